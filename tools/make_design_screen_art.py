#!/usr/bin/env python3
"""Draws the pieces of the ship design screen's weapon selector and weapon
bank groups.

    python3 tools/make_design_screen_art.py [data-dir]

Writes GUI/DesignScreen.tga: the weapon information tab's three pieces (an
outer rounded corner, the fill and an inner corner, white, tinted when drawn)
and the three weapon group buttons (one, two and three pips in a ring); and
replaces the block of GUI/SpriteTable.csv that starts with the
"# Design screen pieces" comment with one row per picture. The same run gives
the same pixels. Python 3 standard library only.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gui_art import replace_table_section  # noqa: E402
from make_strategy_icons import Canvas  # noqa: E402

ATLAS = "GUI/DesignScreen.tga"
SECTION = "# Design screen pieces"
TAB = 8
BUTTON = 24
WHITE = (255, 255, 255)


def outer_corner(u, v):
    # A quarter disc whose centre is the piece's bottom right.
    return (1 - u) ** 2 + (1 - v) ** 2 <= 1.0


def inner_corner(u, v):
    # The inverse: filled away from the top left's quarter disc.
    return u * u + v * v >= 1.0


def fill(u, v):
    return True


def pips(count):
    def inside(u, v):
        r = (u * u + v * v) ** 0.5
        if 0.78 < r < 0.95:
            return True
        spots = {1: [(0.0, 0.0)], 2: [(-0.3, 0.0), (0.3, 0.0)], 3: [(-0.35, 0.2), (0.35, 0.2), (0.0, -0.3)]}
        return any((u - x) ** 2 + (v - y) ** 2 < 0.045 for x, y in spots[count])
    return inside


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    canvas = Canvas(3 * TAB + 3 * BUTTON, BUTTON)
    rows = []
    for i, (name, inside) in enumerate([("WEAPONLIST_TAB_OUTERCORNERTL", outer_corner),
                                        ("WEAPONLIST_TAB_FILL", fill),
                                        ("WEAPONLIST_TAB_INNERCORNERTL", inner_corner)]):
        for y in range(TAB):
            for x in range(TAB):
                u = (x + 0.5) / TAB
                v = (y + 0.5) / TAB
                if inside(u, v):
                    canvas.blend(i * TAB + x, y, WHITE, 1.0)
        rows.append("%s,%s,%d,0,%d,%d" % (name, ATLAS, i * TAB, TAB, TAB))
    for g in range(3):
        x0 = 3 * TAB + g * BUTTON
        canvas.shape(x0, 0, BUTTON, pips(g + 1), WHITE)
        rows.append("SHIPDESIGN_GROUP_BUTTON%d,%s,%d,0,%d,%d" % (g, ATLAS, x0, BUTTON, BUTTON))
    canvas.save_tga(os.path.join(data, ATLAS))
    block = [SECTION + ": the weapon tab's pieces and the weapon group buttons,",
             "# drawn by tools/make_design_screen_art.py (which writes these rows)."] + rows
    replace_table_section(os.path.join(data, "GUI", "SpriteTable.csv"), SECTION, block)


if __name__ == "__main__":
    main()
