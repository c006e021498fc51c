#!/usr/bin/env python3
"""Draws the pictures of the weapon bank icons.

    python3 tools/make_weapon_icon_art.py [data-dir]

Writes GUI/WeaponBankIcons.tga, four 32 by 32 cells: the icon border (a white
frame, tinted by the bank's state when drawn), the unknown weapon, the
destroyed bank and the switched-on mark; and replaces the block of
GUI/SpriteTable.csv that starts with the "# Weapon bank icons" comment with
one row per picture. Also writes GUI/WeaponIcons.dds, the weapon pictures:
one 32 x 32 cell per weapon at the place its "icon_rect" names in its .weapon
file, a glyph of the weapon's kind (beams, cannons, missiles, torpedoes,
boarding craft, ...) in the kind's colour. The same run gives the same pixels.
Python 3 standard library only.
"""

import glob
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gui_art import replace_table_section  # noqa: E402
from make_planet_art import write_dds  # noqa: E402
from make_strategy_icons import Canvas  # noqa: E402

# Not "WeaponIcons.tga": a texture beside a .dds of the same name loads the .dds.
ATLAS = "GUI/WeaponBankIcons.tga"
SECTION = "# Weapon bank icons"
CELL = 32
FRAME = 3
PICTURES = "GUI/WeaponIcons.dds"
PICTURES_SIZE = 256


def border(u, v):
    edge = 1 - 2.0 * FRAME / CELL
    return abs(u) > edge or abs(v) > edge


def unknown(u, v):
    # A hollow diamond with a dot: no picture for this weapon.
    d = abs(u) + abs(v)
    return 0.45 < d < 0.7 or (u * u + v * v) < 0.02


def destroyed(u, v):
    return abs(u - v) < 0.18 or abs(u + v) < 0.18


def toggle(u, v):
    # Four corner brackets.
    near = 0.62
    return (abs(u) > near and abs(v) > 0.3 and abs(v) < 0.85) or (abs(v) > near and abs(u) > 0.3 and abs(u) < 0.85)


PIECES = [
    ("WEAPONICON_BORDER", border, (255, 255, 255)),
    ("WEAPONICON_UNKNOWN", unknown, (190, 200, 215)),
    ("WEAPONICON_DESTROYED", destroyed, (230, 70, 50)),
    ("WEAPONICON_TOGGLEON", toggle, (255, 255, 255)),
]


def replace_section(table_path, rows):
    block = [SECTION + ": the border, unknown, destroyed and switched-on pictures,",
             "# drawn by tools/make_weapon_icon_art.py (which writes these rows)."]
    block += ["%s,%s,%d,0,%d,%d" % (name, ATLAS, i * CELL, CELL, CELL) for i, (name, _, _) in enumerate(rows)]
    replace_table_section(table_path, SECTION, block)


# Colour and glyph of each weapon kind, by the file name's prefix.
KINDS = {
    "bem": ((255, 120, 60), "beam"),
    "las": ((255, 60, 60), "beam"),
    "phs": ((200, 90, 255), "beam"),
    "bal": ((220, 200, 120), "shell"),
    "can": ((240, 170, 60), "shell"),
    "mis": ((120, 220, 255), "arrow"),
    "trp": ((90, 255, 140), "orb"),
    "min": ((255, 230, 80), "star"),
    "brd": ((190, 190, 210), "craft"),
    "clt": ((255, 255, 255), "ring"),
    "emt": ((90, 160, 255), "wave"),
    "grp": ((160, 255, 230), "ring"),
    "rdr": ((130, 255, 90), "wave"),
    "sge": ((255, 90, 160), "orb"),
    "wrt": ((255, 150, 220), "star"),
    "nod": ((150, 150, 255), "ring"),
    "art": ((230, 230, 230), "shell"),
}
DEFAULT_KIND = ((200, 200, 200), "orb")


def glyph_strength(glyph, u, v):
    """How much of the glyph covers the cell point (u, v in -1..1): 0..1."""
    r = math.hypot(u, v)
    if glyph == "beam":
        return max(0.0, 1.0 - abs(v) * 6.0) * (1.0 if abs(u) < 0.85 else 0.0) + max(0.0, 0.5 - r) * 0.6
    if glyph == "shell":
        body = 1.0 if abs(v) < 0.22 and -0.7 < u < 0.45 else 0.0
        tip = 1.0 if u >= 0.45 and abs(v) < 0.22 * (0.85 - u) / 0.4 else 0.0
        return max(body, tip)
    if glyph == "arrow":
        shaft = 1.0 if abs(v) < 0.1 and -0.75 < u < 0.3 else 0.0
        head = 1.0 if 0.3 <= u < 0.8 and abs(v) < (0.8 - u) * 0.9 else 0.0
        fins = 1.0 if -0.75 < u < -0.45 and abs(v) < 0.35 and abs(v) > 0.1 else 0.0
        return max(shaft, head, fins)
    if glyph == "orb":
        return max(0.0, min(1.0, (0.6 - r) * 6.0)) + max(0.0, 0.9 - r) * 0.3
    if glyph == "star":
        angle = math.atan2(v, u)
        spike = 0.35 + 0.35 * abs(math.cos(angle * 2.0)) ** 4
        return 1.0 if r < spike else 0.0
    if glyph == "craft":
        hull = 1.0 if abs(v) < 0.3 * (1.0 - abs(u)) + 0.05 and abs(u) < 0.8 else 0.0
        return hull
    if glyph == "ring":
        return max(0.0, 1.0 - abs(r - 0.55) * 8.0)
    if glyph == "wave":
        return max(0.0, 1.0 - abs(v - 0.35 * math.sin(u * 5.0)) * 7.0) if abs(u) < 0.85 else 0.0
    return 0.0


def write_weapon_pictures(data):
    cells = []
    for path in sorted(glob.glob(os.path.join(data, "Weapons", "*.weapon"))):
        text = open(path, encoding="utf-8").read()
        match = re.search(r'icon_rect\s+"(\d+)\s+(\d+)\s+(\d+)\s+(\d+)"', text)
        if not match or "WeaponIcons.dds" not in text:
            continue
        x, y, w, h = (int(n) for n in match.groups())
        prefix = os.path.basename(path).split("_")[0]
        cells.append((x, y, w, h, KINDS.get(prefix, DEFAULT_KIND)))
    # Later files never repaint a cell an earlier one drew.
    owner = {}
    for cell in cells:
        owner.setdefault((cell[0], cell[1]), cell)

    def pixel(px, py):
        cx, cy = px - px % 32, py - py % 32
        cell = owner.get((cx, cy))
        if not cell:
            return (0, 0, 0, 0)
        x, y, w, h, (colour, glyph) = cell
        u = ((px - x) + 0.5) / w * 2.0 - 1.0
        v = ((py - y) + 0.5) / h * 2.0 - 1.0
        border = 1.0 if px - x in (0, w - 1) or py - y in (0, h - 1) else 0.0
        s = min(1.0, glyph_strength(glyph, u, v))
        back = 0.18
        r = int(colour[0] * (back + (1.0 - back) * s))
        g = int(colour[1] * (back + (1.0 - back) * s))
        b = int(colour[2] * (back + (1.0 - back) * s))
        if border:
            r, g, b = (min(255, c + 60) for c in (r, g, b))
        return (r, g, b, 255)

    write_dds(os.path.join(data, PICTURES), PICTURES_SIZE, PICTURES_SIZE, pixel)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    canvas = Canvas(CELL * len(PIECES), CELL)
    for i, (_, inside, rgb) in enumerate(PIECES):
        if inside is border:
            # Hard edges: the frame's pixels are whole.
            for y in range(CELL):
                for x in range(CELL):
                    if x < FRAME or y < FRAME or x >= CELL - FRAME or y >= CELL - FRAME:
                        canvas.blend(i * CELL + x, y, rgb, 1.0)
        else:
            canvas.shape(i * CELL, 0, CELL, inside, rgb)
    canvas.save_tga(os.path.join(data, ATLAS))
    replace_section(os.path.join(data, "GUI", "SpriteTable.csv"), PIECES)
    write_weapon_pictures(data)


if __name__ == "__main__":
    main()
