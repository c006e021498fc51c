#!/usr/bin/env python3
"""Draws the decal textures: the default decal and the weapon-hit scorch mark.

Both are uncompressed 32-bit TGA images built from simple radial shapes, so
the output depends only on this script. Python 3 standard library only.

    python3 tools/make_decal_art.py [data-dir]

The data directory defaults to data/ beside this script's folder. Writes
decals/default.tga and decals/scorch.tga.
"""

import math
import os
import struct
import sys

SIZE = 64


def write_tga(path, size, pixel):
    """pixel(x, y) gives (r, g, b, a) 0-255 with y counted from the top."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, size, size, 32, 8 | 0x20)
    rows = bytearray()
    for y in range(size):
        for x in range(size):
            r, g, b, a = pixel(x, y)
            rows += bytes((b, g, r, a))
    with open(path, "wb") as out:
        out.write(header)
        out.write(rows)


def clamp(value):
    return max(0, min(255, int(round(value))))


def default_pixel(x, y):
    # A light disc with a darker ring and a cross, fading out at its rim: a
    # plainly visible placeholder mark.
    cx = cy = (SIZE - 1) / 2.0
    dx, dy = (x - cx) / cx, (y - cy) / cy
    d = math.hypot(dx, dy)
    if d > 1.0:
        return (0, 0, 0, 0)
    ring = abs(d - 0.7) < 0.08
    cross = min(abs(dx), abs(dy)) < 0.06 and d < 0.55
    shade = 150 if ring or cross else 235
    alpha = 255 if d < 0.85 else (1.0 - d) / 0.15 * 255
    return (shade, shade, clamp(shade * 0.9), clamp(alpha))


def scorch_pixel(x, y):
    # A burnt patch: a hot centre fading through brown to soot, ragged at its
    # edge by a few fixed waves around the circle.
    cx = cy = (SIZE - 1) / 2.0
    dx, dy = (x - cx) / cx, (y - cy) / cy
    d = math.hypot(dx, dy)
    angle = math.atan2(dy, dx)
    rim = 0.8 + 0.08 * math.sin(5 * angle) + 0.05 * math.sin(11 * angle + 1.3)
    if d >= rim:
        return (0, 0, 0, 0)
    t = d / rim
    heat = max(0.0, 1.0 - t / 0.3)
    r = 40 + 180 * heat
    g = 30 + 110 * heat
    b = 24 + 30 * heat
    alpha = 230 * min(1.0, (1.0 - t) / 0.35)
    return (clamp(r), clamp(g), clamp(b), clamp(alpha))


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    folder = os.path.join(data, "decals")
    os.makedirs(folder, exist_ok=True)
    write_tga(os.path.join(folder, "default.tga"), SIZE, default_pixel)
    write_tga(os.path.join(folder, "scorch.tga"), SIZE, scorch_pixel)


if __name__ == "__main__":
    main()
