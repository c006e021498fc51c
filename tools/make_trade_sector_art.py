#!/usr/bin/env python3
"""Draws the texture of the star map's trade sector cubes.

    python3 tools/make_trade_sector_art.py [data-dir]

Writes Models/Trade/TradeSector.tga: a 64 x 64 white face with a solid
two-pixel rim and a faint interior, so that a sector's cube shows its edges
and lets the map show through its faces; the painter tints it with the
sector's colour. The same run gives the same pixels. Python 3 standard
library only.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_strategy_icons import Canvas  # noqa: E402

SIZE = 64
RIM = 2
INTERIOR_ALPHA = 0.35


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    canvas = Canvas(SIZE, SIZE)
    for y in range(SIZE):
        for x in range(SIZE):
            edge = min(x, y, SIZE - 1 - x, SIZE - 1 - y) < RIM
            canvas.blend(x, y, (255, 255, 255), 1.0 if edge else INTERIOR_ALPHA)
    canvas.save_tga(os.path.join(data, "Models", "Trade", "TradeSector.tga"))


if __name__ == "__main__":
    main()
