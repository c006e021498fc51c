#!/usr/bin/env python3
"""Draws the pictures of the game setup panels.

    python3 tools/make_gamesetup_art.py [data-dir]

Writes GUI/GameSetup.tga: a row of 64 by 64 cells with the five panel icons
(players, money, computer players, timer, options) and the five playable
species' emblems, and under it 128 by 128 cells with one picture per map
shape (star dots laid out in the shape). Replaces the block of
GUI/SpriteTable.csv that starts with the "# Game setup panels" comment with
one row per picture. The same run gives the same pixels. Python 3 standard
library only.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gui_art import replace_table_section  # noqa: E402
from make_strategy_icons import Canvas  # noqa: E402

ATLAS = "GUI/GameSetup.tga"
SECTION = "# Game setup panels"
ICON = 64
SHAPE = 128
SHAPE_COLUMNS = 6


def ring(r0, r1):
    return lambda u, v: r0 < math.hypot(u, v) < r1


def players(u, v):
    # Two heads and shoulders.
    for cx in (-0.35, 0.35):
        if math.hypot(u - cx, v + 0.3) < 0.2 or (math.hypot(u - cx, v - 0.45) < 0.35 and v > 0.2):
            return True
    return False


def money(u, v):
    # A stack of three coins.
    return any(abs(v - y) < 0.12 and abs(u) < 0.6 for y in (-0.4, 0.0, 0.4)) or ring(0.0, 0.0)(u, v)


def computer(u, v):
    # A chip with pins.
    body = abs(u) < 0.45 and abs(v) < 0.45
    pins = (abs(u) < 0.7 and abs(v) < 0.7) and (int((u + 1) * 5) % 2 == 0 or int((v + 1) * 5) % 2 == 0) and \
        (abs(u) > 0.5 or abs(v) > 0.5) and (abs(u) < 0.45 or abs(v) < 0.45)
    return (body and not (abs(u) < 0.3 and abs(v) < 0.3)) or pins


def timer(u, v):
    d = math.hypot(u, v)
    hand = (abs(u) < 0.07 and -0.55 < v < 0.02) or (abs(v) < 0.07 and -0.02 < u < 0.4)
    return 0.62 < d < 0.78 or hand or (abs(u) < 0.12 and -0.95 < v < -0.8)


def options(u, v):
    # Three switches.
    return any(abs(v - y) < 0.06 and abs(u) < 0.7 or math.hypot(u - x, v - y) < 0.18
               for y, x in ((-0.5, -0.3), (0.0, 0.35), (0.5, -0.1)))


def emblem(sides, turn):
    def inside(u, v):
        a = math.atan2(v, u) - turn
        r = math.cos(math.pi / sides) / max(math.cos(((a % (2 * math.pi / sides)) - math.pi / sides)), 1e-6)
        d = math.hypot(u, v)
        return 0.5 * r < d < 0.85 * r or d < 0.2
    return inside


ICONS = [
    ("GAMESETUP_ICON_PLAYER", players, (200, 220, 255)),
    ("GAMESETUP_ICON_MONEY", money, (250, 220, 120)),
    ("GAMESETUP_ICON_AI", computer, (160, 240, 200)),
    ("GAMESETUP_ICON_TIMER", timer, (220, 230, 250)),
    ("GAMESETUP_ICON_OPTIONS", options, (230, 200, 250)),
    ("GAMESETUP_SPECIES_Human", emblem(4, 0.0), (120, 170, 255)),
    ("GAMESETUP_SPECIES_Rezid", emblem(3, -math.pi / 2), (255, 140, 90)),
    ("GAMESETUP_SPECIES_Rededo", emblem(6, 0.0), (130, 230, 130)),
    ("GAMESETUP_SPECIES_Roru", emblem(5, -math.pi / 2), (240, 220, 110)),
    ("GAMESETUP_SPECIES_Varu", emblem(8, 0.3), (210, 130, 240)),
]


class Lcg:
    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x7FFFFFFF


def spiral_points(rng, arms, twist, count):
    out = []
    for i in range(count):
        t = rng.next()
        arm = i % arms
        a = arm * 2 * math.pi / arms + t * twist
        r = 0.1 + 0.8 * t
        out.append((r * math.cos(a) + (rng.next() - 0.5) * 0.12, r * math.sin(a) + (rng.next() - 0.5) * 0.12))
    return out


def shape_points(name):
    rng = Lcg(sum(ord(c) for c in name))
    pts = []
    if name in ("Sphere", "Globular", "Random", "Custom", "Tournament"):
        spread = 0.55 if name == "Globular" else 0.85
        while len(pts) < 90:
            u, v = rng.next() * 2 - 1, rng.next() * 2 - 1
            if math.hypot(u, v) < spread:
                pts.append((u, v))
        if name == "Random":
            pts = [(u * 0.9, v * 0.9) for u, v in pts]
    elif name == "Clusters":
        for cx, cy in ((-0.5, -0.4), (0.5, -0.3), (0.0, 0.5), (-0.55, 0.45), (0.5, 0.45)):
            for _ in range(16):
                pts.append((cx + (rng.next() - 0.5) * 0.35, cy + (rng.next() - 0.5) * 0.35))
    elif name == "Spiral":
        pts = spiral_points(rng, 2, 4.5, 100)
    elif name == "Barred":
        pts = spiral_points(rng, 2, 3.0, 70) + [((rng.next() - 0.5) * 0.9, (rng.next() - 0.5) * 0.15) for _ in range(25)]
    elif name == "Arm":
        pts = spiral_points(rng, 1, 3.5, 80)
    elif name == "Hourglass":
        while len(pts) < 90:
            u, v = rng.next() * 2 - 1, rng.next() * 2 - 1
            if abs(u) < abs(v) * 0.9 + 0.08 and abs(v) < 0.85:
                pts.append((u, v))
    elif name == "Rift":
        while len(pts) < 90:
            u, v = rng.next() * 2 - 1, rng.next() * 2 - 1
            if math.hypot(u, v) < 0.85 and abs(u + v * 0.3) > 0.15:
                pts.append((u, v))
    elif name in ("Hollow", "Ring"):
        r0, r1 = (0.6, 0.85) if name == "Hollow" else (0.55, 0.7)
        while len(pts) < 90:
            u, v = rng.next() * 2 - 1, rng.next() * 2 - 1
            if r0 < math.hypot(u, v) < r1:
                pts.append((u, v))
    elif name == "Collision":
        for cx, cy in ((-0.35, -0.2), (0.35, 0.2)):
            for _ in range(45):
                a, r = rng.next() * 2 * math.pi, rng.next() * 0.45
                pts.append((cx + r * math.cos(a), cy + r * math.sin(a) * 0.6))
    elif name in ("2D", "Disk"):
        while len(pts) < 90:
            u, v = rng.next() * 2 - 1, (rng.next() * 2 - 1) * (0.25 if name == "Disk" else 0.85)
            if math.hypot(u, v / (0.3 if name == "Disk" else 1.0)) < 0.9:
                pts.append((u, v))
    elif name == "Tube":
        pts = [((rng.next() * 2 - 1) * 0.85, (rng.next() - 0.5) * 0.3) for _ in range(90)]
    elif name == "Nursery":
        for _ in range(90):
            a, r = rng.next() * 2 * math.pi, rng.next() ** 2 * 0.85
            pts.append((r * math.cos(a), r * math.sin(a)))
    return pts


SHAPES = ["Sphere", "Clusters", "Spiral", "Arm", "Hourglass", "Rift", "Tournament", "Custom", "Hollow",
          "Collision", "2D", "Globular", "Random", "Tube", "Ring", "Nursery", "Barred", "Disk"]


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    rows = (len(SHAPES) + SHAPE_COLUMNS - 1) // SHAPE_COLUMNS
    canvas = Canvas(max(SHAPE * SHAPE_COLUMNS, ICON * len(ICONS)), ICON + SHAPE * rows)
    block = [SECTION + ": the panel icons, the species emblems and one picture",
             "# per map shape, drawn by tools/make_gamesetup_art.py (which writes these rows)."]
    for i, (name, inside, rgb) in enumerate(ICONS):
        canvas.shape(i * ICON, 0, ICON, inside, rgb)
        block.append("%s,%s,%d,0,%d,%d" % (name, ATLAS, i * ICON, ICON, ICON))
    for i, name in enumerate(SHAPES):
        x0, y0 = (i % SHAPE_COLUMNS) * SHAPE, ICON + (i // SHAPE_COLUMNS) * SHAPE
        for u, v in shape_points(name):
            px, py = x0 + int((u + 1) * SHAPE / 2), y0 + int((v + 1) * SHAPE / 2)
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    canvas.blend(px + dx, py + dy, (255, 255, 255), 1.0 if dx == 0 and dy == 0 else 0.35)
        block.append("GAMESETUP_STARMAP_%s,%s,%d,%d,%d,%d" % (name.upper(), ATLAS, x0, y0, SHAPE, SHAPE))
    canvas.save_tga(os.path.join(data, ATLAS))
    replace_table_section(os.path.join(data, "GUI", "SpriteTable.csv"), SECTION, block)


if __name__ == "__main__":
    main()
