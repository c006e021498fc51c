#!/usr/bin/env python3
"""Draws the diplomatic table pictures of the alliance dialogs.

    python3 tools/make_diptable_art.py [data-dir]

Writes GUI/DipTable.tga (512 x 512). For each playable species (Human,
Rezid, Rededo, Roru, Varu) a host picture of 240 x 80 (the table, lit from
above, with the host's envoy seated at its left end) in the left column, and
a guest picture of 80 x 80 (the guest's envoy, seated) in the right column,
one species a row. The sprite table's DIPTABLE_HOST_<species> and
DIPTABLE_GUEST_<species> entries name them; the dialogs draw the guest over
the host picture's right end. The same run gives the same pixels. Python 3
standard library only.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_strategy_icons import Canvas  # noqa: E402

SIZE = 512
HOST_W, HOST_H = 240, 80
GUEST = 80
# Envoy colours and head shapes by species.
SPECIES = [
    ("Human", (120, 170, 230), "round"),
    ("Rezid", (200, 120, 220), "tall"),
    ("Rededo", (230, 170, 90), "wide"),
    ("Roru", (120, 210, 140), "round"),
    ("Varu", (220, 90, 90), "tall"),
]
TABLE = (92, 66, 40)
TABLE_TOP = (150, 112, 70)
BACK = (16, 20, 34)


def envoy(canvas, cx, base, rgb, head):
    # Shoulders: a half disc; head: a disc or an ellipse over it.
    for y in range(base - 26, base):
        for x in range(cx - 18, cx + 19):
            if (x - cx) ** 2 + ((y - base) * 1.2) ** 2 <= 18 ** 2:
                canvas.blend(x, y, rgb, 1.0)
    rx, ry = {"round": (9, 9), "tall": (7, 12), "wide": (12, 8)}[head]
    hy = base - 26 - ry
    for y in range(hy - ry, hy + ry + 1):
        for x in range(cx - rx, cx + rx + 1):
            if ((x - cx) / rx) ** 2 + ((y - hy) / ry) ** 2 <= 1.0:
                light = 1.0 - 0.35 * max(0.0, (y - hy) / ry)
                canvas.blend(x, y, tuple(int(c * light) for c in rgb), 1.0)


def host(canvas, ox, oy, rgb, head):
    for y in range(HOST_H):
        for x in range(HOST_W):
            fade = 0.6 + 0.4 * math.sin(math.pi * x / HOST_W)
            canvas.blend(ox + x, oy + y, tuple(int(c * fade) for c in BACK), 1.0)
    envoy(canvas, ox + 36, oy + 62, rgb, head)
    for y in range(58, 72):
        for x in range(12, HOST_W - 12):
            canvas.blend(ox + x, oy + y, TABLE_TOP if y < 61 else TABLE, 1.0)


def guest(canvas, ox, oy, rgb, head):
    envoy(canvas, ox + GUEST // 2, oy + 62, rgb, head)
    for y in range(58, 72):
        for x in range(0, GUEST - 8):
            canvas.blend(ox + x, oy + y, TABLE_TOP if y < 61 else TABLE, 1.0)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    canvas = Canvas(SIZE, SIZE)
    for row, (_, rgb, head) in enumerate(SPECIES):
        host(canvas, 0, row * HOST_H, rgb, head)
        guest(canvas, HOST_W + 16, row * HOST_H, rgb, head)
    canvas.save_tga(os.path.join(data, "GUI", "DipTable.tga"))


if __name__ == "__main__":
    main()
