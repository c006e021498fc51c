#!/usr/bin/env python3
"""Draws the shading of the pie charts' discs.

    python3 tools/make_pie_gradient.py [data-dir]

Writes GUI/piegradient.tga: 4 by 64 pixels, every column alike, top row
first. The chart reads the first column from the rim (v 0, the top row) to
the centre (v 1 and beyond, clamped): a soft darkening towards the rim that
makes the flat disc look rounded. The same run gives the same pixels.
Python 3 standard library only.
"""

import os
import struct
import sys

WIDTH = 4
HEIGHT = 64
RIM = 0.55  # brightness at the rim; the centre is full white


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, WIDTH, HEIGHT, 32, 0x28)
    pixels = bytearray()
    for y in range(HEIGHT):
        t = y / (HEIGHT - 1)
        # Eases out: most of the darkening stays near the rim.
        level = RIM + (1.0 - RIM) * (1.0 - (1.0 - t) ** 2)
        grey = int(round(level * 255))
        pixels += bytes((grey, grey, grey, 255)) * WIDTH
    path = os.path.join(data, "GUI", "piegradient.tga")
    with open(path, "wb") as out:
        out.write(header + bytes(pixels))


if __name__ == "__main__":
    main()
