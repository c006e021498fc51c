#!/usr/bin/env python3
"""Draws the tab pieces of the saved-game and game lists.

    python3 tools/make_gamelist_art.py [data-dir]

Writes GUI/GameListTab.tga, 64 x 32, white on clear so that the lists tint
the pieces: at x 0 the tab's left end (12 wide, a slanted edge), at x 16 its
centre (8 wide), at x 32 its right end (12 wide, slanted the other way) and
at x 48 the extension (8 wide: a two-pixel line along the bottom that runs
on to the row's right edge). Every piece is 27 high. The same run gives the
same pixels. Python 3 standard library only.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_strategy_icons import Canvas  # noqa: E402

HEIGHT = 27
END = 12
FILL_ALPHA = 0.55
RIM_ALPHA = 1.0


def tab_pixel(canvas, x, y, inside, rim):
    if inside:
        canvas.blend(x, y, (255, 255, 255), RIM_ALPHA if rim else FILL_ALPHA)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    canvas = Canvas(64, 32)
    for y in range(HEIGHT):
        # The slant: the top row starts END - 1 pixels in, the bottom row at 0.
        inset = (END - 1) * (HEIGHT - 1 - y) // (HEIGHT - 1)
        for x in range(END):
            tab_pixel(canvas, x, y, x >= inset, x - inset < 2 or y < 2 or y >= HEIGHT - 2)
            tab_pixel(canvas, 32 + END - 1 - x, y, x >= inset, x - inset < 2 or y < 2 or y >= HEIGHT - 2)
        for x in range(8):
            tab_pixel(canvas, 16 + x, y, True, y < 2 or y >= HEIGHT - 2)
            if y >= HEIGHT - 2:
                canvas.blend(48 + x, y, (255, 255, 255), RIM_ALPHA)
    canvas.save_tga(os.path.join(data, "GUI", "GameListTab.tga"))


if __name__ == "__main__":
    main()
