#!/usr/bin/env python3
"""Draws the battle loading screen's pictures, reproducibly.

    python3 tools/make_combatload_art.py [data-dir]

Writes GUI/CombatLoad.tga (title bar cap and fill, the screen haze pieces,
the player colour bar, the versus and observe emblems and the planet haze)
and GUI/CombatLoadSides.tga (one side emblem per species and for the rebels
and the swarm larva), at the places the sprite table's rows name (SPRITES
below; the rows are appended to GUI/SpriteTable.csv when missing).
Python 3 standard library only.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_strategy_icons import Canvas  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

PIECES = "GUI/CombatLoad.tga"
SIDES = "GUI/CombatLoadSides.tga"
SPRITES = [
    ("TITLEBAR_CAP", PIECES, 0, 0, 24, 48),
    ("TITLEBAR_FILL", PIECES, 24, 0, 8, 48),
    ("COMBATLOAD_SCREENHAZE_CORNER", PIECES, 32, 0, 32, 32),
    ("COMBATLOAD_SCREENHAZE_HEDGE", PIECES, 64, 0, 8, 32),
    ("COMBATLOAD_SCREENHAZE_VEDGE", PIECES, 72, 0, 32, 8),
    ("COMBATLOAD_PLAYERCOLOR", PIECES, 0, 48, 256, 16),
    ("COMBATLOAD_VERSUS", PIECES, 0, 64, 96, 96),
    ("COMBATLOAD_OBSERVE", PIECES, 96, 64, 96, 96),
    ("COMBATLOAD_PLANETHAZE", PIECES, 0, 160, 128, 128),
]
SIDE_NAMES = ["Human", "Rezid", "Rededo", "Roru", "_NPC", "Varu", "REBELAI", "SWARMQUEENLARVA"]
SIDE_SIZE = 160
for index, name in enumerate(SIDE_NAMES):
    SPRITES.append(("COMBATLOAD_PLAYERBG_" + name, SIDES, (index % 4) * SIDE_SIZE, (index // 4) * SIDE_SIZE,
                    SIDE_SIZE, SIDE_SIZE))


def box(canvas, x0, y0, w, h, colour_at):
    for y in range(h):
        for x in range(w):
            rgb, alpha = colour_at((x + 0.5) / w, (y + 0.5) / h)
            canvas.blend(x0 + x, y0 + y, rgb, alpha)


def draw_pieces(path):
    c = Canvas(256, 288)
    # Title bar: a rounded cap fading into a flat fill (tinted red when drawn).
    box(c, 0, 0, 24, 48, lambda u, v: ((255, 255, 255),
                                        0.9 if (1 - u) ** 2 + ((v - 0.5) * 2) ** 2 * 0.6 <= 1.0 and u > 0.1 else 0.0))
    box(c, 24, 0, 8, 48, lambda u, v: ((255, 255, 255), 0.9 if abs(v - 0.5) < 0.47 else 0.0))
    # Haze: soft dark edges.
    box(c, 32, 0, 32, 32, lambda u, v: ((0, 0, 0), max(0.0, 1 - math.hypot(u, v)) * 0.8))
    box(c, 64, 0, 8, 32, lambda u, v: ((0, 0, 0), (1 - v) * 0.8))
    box(c, 72, 0, 32, 8, lambda u, v: ((0, 0, 0), (1 - u) * 0.8))
    # Player colour bar: white, brightest at its inner end (the middle of the screen).
    box(c, 0, 48, 256, 16, lambda u, v: ((255, 255, 255), (0.25 + 0.75 * u) * (1 - abs(v - 0.5) * 1.6)))

    # Versus: two crossed blades in a ring.
    def versus(u, v):
        x, y = u * 2 - 1, v * 2 - 1
        r = math.hypot(x, y)
        ring = 0.78 < r < 0.9
        blade = (abs(x - y) < 0.14 or abs(x + y) < 0.14) and r < 0.72
        return ((230, 230, 240), 1.0 if ring or blade else 0.0)
    box(c, 0, 64, 96, 96, versus)

    # Observe: an eye, a lens inside an almond.
    def observe(u, v):
        x, y = u * 2 - 1, v * 2 - 1
        almond = abs(y) < 0.55 * (1 - x * x)
        outline = almond and abs(y) > 0.55 * (1 - x * x) - 0.1
        pupil = math.hypot(x, y) < 0.26
        return ((230, 230, 240), 1.0 if outline or pupil else 0.0)
    box(c, 96, 64, 96, 96, observe)
    # Planet haze: a soft ring of light around the preview.
    box(c, 0, 160, 128, 128, lambda u, v: ((140, 180, 255),
                                            max(0.0, 1 - abs(math.hypot(u * 2 - 1, v * 2 - 1) - 0.93) * 8) * 0.6))
    c.save_tga(path)


def draw_sides(path):
    c = Canvas(SIDE_SIZE * 4, SIDE_SIZE * 2)
    for index, _ in enumerate(SIDE_NAMES):
        sides = 3 + index  # each side its own many-pointed mark
        hue = index / len(SIDE_NAMES)
        rgb = tuple(int(120 + 120 * math.cos(2 * math.pi * (hue + k / 3.0))) for k in range(3))

        def mark(u, v, sides=sides, rgb=rgb):
            x, y = u * 2 - 1, v * 2 - 1
            r = math.hypot(x, y)
            a = math.atan2(y, x)
            star = r < 0.45 + 0.25 * math.cos(sides * a)
            ring = 0.86 < r < 0.94
            glow = max(0.0, 0.35 - r * 0.35)
            if star or ring:
                return (rgb, 0.95)
            return ((20, 24, 40), glow)
        box(c, (index % 4) * SIDE_SIZE, (index // 4) * SIDE_SIZE, SIDE_SIZE, SIDE_SIZE, mark)
    c.save_tga(path)


def add_rows(table):
    with open(table, encoding="utf-8") as f:
        text = f.read()
    names = {line.split(",")[0] for line in text.splitlines() if line and not line.startswith("#")}
    missing = [row for row in SPRITES if row[0] not in names]
    if not missing:
        return
    with open(table, "a", encoding="utf-8", newline="\n") as f:
        if not text.endswith("\n"):
            f.write("\n")
        for name, file, x, y, w, h in missing:
            f.write("%s,%s,%d,%d,%d,%d\n" % (name, file, x, y, w, h))


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data")
    draw_pieces(os.path.join(data, PIECES))
    draw_sides(os.path.join(data, SIDES))
    add_rows(os.path.join(data, "GUI", "SpriteTable.csv"))


if __name__ == "__main__":
    main()
