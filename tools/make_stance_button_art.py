#!/usr/bin/env python3
"""Draws the pictures of the battle HUD's stance buttons.

    python3 tools/make_stance_button_art.py [data-dir]

Writes GUI/StanceButtons.tga, ten 32 by 32 cells: the button's four
backgrounds (idle, mouse-over, pressed, disabled) and the six stance icons
(pursue, aggressive, standoff, normal, break off, retreat) in white, which
the HUD tints by the button's state; and replaces the block of
GUI/SpriteTable.csv that starts with the "# Stance buttons" comment with one
row per picture. The same run gives the same pixels. Python 3 standard
library only.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gui_art import replace_table_section  # noqa: E402
from make_strategy_icons import Canvas  # noqa: E402

ATLAS = "GUI/StanceButtons.tga"
SECTION = "# Stance buttons"
CELL = 32


def background(fill, edge):
    def inside(u, v):
        return max(abs(u), abs(v)) < 0.94
    return inside, fill, edge


def chevrons(count, spacing):
    # count arrow heads pointing up (+v is down in the picture).
    def inside(u, v):
        for k in range(count):
            tip = -0.55 + k * spacing
            w = v - tip
            if 0.0 <= w - abs(u) * 0.8 < 0.22 and abs(u) < 0.6:
                return True
        return False
    return inside


def standoff(u, v):
    # A bar with a gap: keep the distance.
    return (abs(v) < 0.12 and 0.25 < abs(u) < 0.7) or (abs(u) > 0.62 and abs(u) < 0.74 and abs(v) < 0.45)


def normal(u, v):
    d = (u * u + v * v) ** 0.5
    return 0.4 < d < 0.58 or d < 0.12


def breakoff(u, v):
    # Two arrows turning away from each other.
    return (abs(v + u * 0.9) < 0.12 and u < 0 and u > -0.6) or (abs(v - u * 0.9) < 0.12 and u > 0 and u < 0.6) or \
        (abs(u) < 0.1 and -0.1 < v < 0.6)


def retreat(u, v):
    return chevrons(2, 0.4)(u, -v)


ICONS = [
    ("COMBATHUD_STANCEICON_PURSUE", chevrons(3, 0.35)),
    ("COMBATHUD_STANCEICON_AGGRESSIVE", chevrons(2, 0.4)),
    ("COMBATHUD_STANCEICON_STANDOFF", standoff),
    ("COMBATHUD_STANCEICON_NORMAL", normal),
    ("COMBATHUD_STANCEICON_BREAKOFF", breakoff),
    ("COMBATHUD_STANCEICON_RETREAT", retreat),
]

BACKGROUNDS = [
    ("COMBATHUD_STANCEBUTTON_IDLE", (28, 40, 56), (90, 120, 150)),
    ("COMBATHUD_STANCEBUTTON_MOUSEOVER", (40, 60, 84), (150, 190, 230)),
    ("COMBATHUD_STANCEBUTTON_PRESSED", (16, 26, 38), (200, 220, 255)),
    ("COMBATHUD_STANCEBUTTON_DISABLED", (26, 26, 26), (70, 70, 70)),
]


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    names = [name for name, _, _ in BACKGROUNDS] + [name for name, _ in ICONS]
    canvas = Canvas(CELL * len(names), CELL)
    for i, (_, fill, edge) in enumerate(BACKGROUNDS):
        for y in range(CELL):
            for x in range(CELL):
                border = x < 2 or y < 2 or x >= CELL - 2 or y >= CELL - 2
                canvas.blend(i * CELL + x, y, edge if border else fill, 1.0)
    for j, (_, inside) in enumerate(ICONS):
        canvas.shape((len(BACKGROUNDS) + j) * CELL, 0, CELL, inside, (255, 255, 255))
    canvas.save_tga(os.path.join(data, ATLAS))
    block = [SECTION + ": the button backgrounds and the six stance icons,",
             "# drawn by tools/make_stance_button_art.py (which writes these rows)."]
    block += ["%s,%s,%d,0,%d,%d" % (name, ATLAS, i * CELL, CELL, CELL) for i, name in enumerate(names)]
    replace_table_section(os.path.join(data, "GUI", "SpriteTable.csv"), SECTION, block)


if __name__ == "__main__":
    main()
