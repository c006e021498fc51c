#!/usr/bin/env python3
"""Draws the pictures of the weapon bank icons.

    python3 tools/make_weapon_icon_art.py [data-dir]

Writes GUI/WeaponIcons.tga, four 32 by 32 cells: the icon border (a white
frame, tinted by the bank's state when drawn), the unknown weapon, the
destroyed bank and the switched-on mark; and replaces the block of
GUI/SpriteTable.csv that starts with the "# Weapon bank icons" comment with
one row per picture. The same run gives the same pixels. Python 3 standard
library only.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gui_art import replace_table_section  # noqa: E402
from make_strategy_icons import Canvas  # noqa: E402

ATLAS = "GUI/WeaponIcons.tga"
SECTION = "# Weapon bank icons"
CELL = 32
FRAME = 3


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


if __name__ == "__main__":
    main()
