#!/usr/bin/env python3
"""Draws the pictures of the diplomacy screen's player panels.

    python3 tools/make_diplomacy_art.py [data-dir]

Writes GUI/Diplomacy.tga: the pieces of a panel's colour band (a rounded
corner, the fill beside and below it and the dark strip at its foot, all white
so that the player's colour tints them), the attitude arrow (pointing up: the
panel flips it for a falling attitude), the agreements button's icon and the
give-savings icon; and replaces the block of GUI/SpriteTable.csv that starts
with the "# Diplomacy panels" comment with one row per picture. The same run
gives the same pixels. Python 3 standard library only.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gui_art import replace_table_section  # noqa: E402
from make_strategy_icons import Canvas  # noqa: E402

ATLAS = "GUI/Diplomacy.tga"
SECTION = "# Diplomacy panels"
WHITE = (255, 255, 255)


def corner(canvas, x0, y0, size):
    # A quarter circle rounding the band's top-left corner.
    for y in range(size):
        for x in range(size):
            d = ((size - x - 0.5) ** 2 + (size - y - 0.5) ** 2) ** 0.5
            cover = max(0.0, min(1.0, size - d + 0.5))
            canvas.blend(x0 + x, y0 + y, WHITE, cover)


def block(canvas, x0, y0, w, h):
    for y in range(h):
        for x in range(w):
            canvas.blend(x0 + x, y0 + y, WHITE, 1.0)


def arrow(canvas, x0, y0, size):
    # An upward arrow: a triangle head over a shaft.
    for y in range(size):
        for x in range(size):
            u, v = (x + 0.5) / size, (y + 0.5) / size
            head = v < 0.55 and abs(u - 0.5) < v * 0.9
            shaft = v >= 0.5 and abs(u - 0.5) < 0.14
            if head or shaft:
                canvas.blend(x0 + x, y0 + y, (120, 230, 120), 1.0)


def handshake(canvas, x0, y0, size):
    # Two interlocking rings for the agreements.
    for y in range(size):
        for x in range(size):
            for cx in (0.36, 0.64):
                d = (((x + 0.5) / size - cx) ** 2 + ((y + 0.5) / size - 0.5) ** 2) ** 0.5
                if 0.16 < d < 0.26:
                    canvas.blend(x0 + x, y0 + y, (230, 210, 140), 1.0)


def coins(canvas, x0, y0, size):
    # A stack of three coins.
    for i in range(3):
        cy = 0.72 - i * 0.18
        for y in range(size):
            for x in range(size):
                u, v = (x + 0.5) / size, (y + 0.5) / size
                if ((u - 0.5) / 0.32) ** 2 + ((v - cy) / 0.12) ** 2 < 1.0:
                    shade = 200 + 20 * i
                    canvas.blend(x0 + x, y0 + y, (shade, int(shade * 0.8), 40), 1.0)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    canvas = Canvas(128, 64)
    rows = []
    corner(canvas, 0, 0, 16)
    rows.append("PLAYERCOLOR_CORNER,%s,0,0,16,16" % ATLAS)
    block(canvas, 16, 0, 16, 16)
    rows.append("PLAYERCOLOR_CORNERFILL,%s,16,0,16,16" % ATLAS)
    block(canvas, 32, 0, 16, 16)
    rows.append("PLAYERCOLOR_BOTTOMFILL,%s,32,0,16,16" % ATLAS)
    block(canvas, 48, 0, 16, 4)
    rows.append("PLAYERCOLOR_STRIP,%s,48,0,16,4" % ATLAS)
    arrow(canvas, 0, 16, 32)
    rows.append("DIPRELATION_ARROW,%s,0,16,32,32" % ATLAS)
    handshake(canvas, 32, 16, 24)
    rows.append("BARBUTTON_OLDALLIANCE,%s,32,16,24,24" % ATLAS)
    coins(canvas, 64, 0, 64)
    rows.append("COMMICON_GIVE_MONEY,%s,64,0,64,64" % ATLAS)
    canvas.save_tga(os.path.join(data, ATLAS))
    block_rows = [SECTION + ": the colour band pieces, the attitude arrow and two button icons,",
                  "# drawn by tools/make_diplomacy_art.py (which writes these rows)."]
    replace_table_section(os.path.join(data, "GUI", "SpriteTable.csv"), SECTION, block_rows + rows)


if __name__ == "__main__":
    main()
