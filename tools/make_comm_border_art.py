#!/usr/bin/env python3
"""Draws the border pieces of the communication window.

    python3 tools/make_comm_border_art.py [data-dir]

Writes GUI/CommBorder.tga (64 x 32): four 12 x 12 corner brackets (top-left,
top-right, bottom-left, bottom-right) and four edge strips (top 8 x 4,
bottom 8 x 12 with its band at the foot, left and right 4 x 8), light steel with a darker inner line, so
the window's frame reads over the grey fill and over the pages. The sprite
table's COMMBORDER_* entries name the pieces. The same run gives the same
pixels. Python 3 standard library only.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_strategy_icons import Canvas  # noqa: E402

WIDTH, HEIGHT = 64, 32
CORNER = 12
BAND = 4
LIGHT = (190, 205, 225)
DARK = (70, 85, 110)


def corner(canvas, ox, oy, flip_x, flip_y):
    for y in range(CORNER):
        for x in range(CORNER):
            lx = CORNER - 1 - x if flip_x else x
            ly = CORNER - 1 - y if flip_y else y
            # An L of the band's width along the outer edges.
            if lx < BAND or ly < BAND:
                inner = lx == BAND - 1 or ly == BAND - 1
                canvas.blend(ox + x, oy + y, DARK if inner else LIGHT, 1.0)


def strip(canvas, ox, oy, w, h, vertical, flip):
    for y in range(h):
        for x in range(w):
            depth = x if vertical else y
            if flip:
                depth = (w if vertical else h) - 1 - depth
            canvas.blend(ox + x, oy + y, DARK if depth == BAND - 1 else LIGHT, 1.0)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    canvas = Canvas(WIDTH, HEIGHT)
    corner(canvas, 0, 0, False, False)
    corner(canvas, 12, 0, True, False)
    corner(canvas, 24, 0, False, True)
    corner(canvas, 36, 0, True, True)
    strip(canvas, 48, 0, 8, BAND, False, False)
    # The bottom fill is drawn at the bottom corners' height: its band is at
    # the foot of a piece as high as a corner.
    strip(canvas, 56, CORNER - BAND, 8, BAND, False, True)
    strip(canvas, 0, 12, BAND, 8, True, False)
    strip(canvas, 4, 12, BAND, 8, True, True)
    canvas.save_tga(os.path.join(data, "GUI", "CommBorder.tga"))


if __name__ == "__main__":
    main()
