#!/usr/bin/env python3
"""Draws the pieces of the refuel and repair panels.

    python3 tools/make_support_art.py [data-dir]

Writes GUI/SupportPanel.tga (the panel's background, the two title icons, the
caps and tracks of the available and required bars, and the full and empty
halves of a supply ship's availability bar) and replaces the block of
GUI/SpriteTable.csv that starts with the "# Support panel pieces" comment with
one row per piece. The same run gives the same pixels. Python 3 standard
library only.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gui_art import Packer, replace_table_section  # noqa: E402
from make_strategy_icons import Canvas  # noqa: E402

ATLAS = "GUI/SupportPanel.tga"
ATLAS_W, ATLAS_H = 256, 128
SECTION = "# Support panel pieces"

PLATE = (14, 24, 38)
RIM = (90, 140, 186)
FUEL = (236, 176, 60)
REPAIR = (96, 214, 124)
NEED = (214, 84, 64)


def background(canvas, x, y, w, h):
    # A dark plate, lighter towards the top, with a one-pixel rim.
    for j in range(h):
        t = j / max(1, h - 1)
        shade = tuple(int(c * (1.25 - 0.45 * t)) for c in PLATE)
        for i in range(w):
            edge = i in (0, w - 1) or j in (0, h - 1)
            canvas.blend(x + i, y + j, RIM if edge else shade, 1.0 if edge else 0.92)


def fuel_icon(canvas, x, y, w, h):
    # A drop of fuel.
    cx, cy, r = (w - 1) / 2.0, h * 0.62, w * 0.32
    for j in range(h):
        for i in range(w):
            dx, dy = i - cx, j - cy
            inside = dx * dx + dy * dy <= r * r
            if not inside and j < cy:
                # the tip: a triangle up to the top
                half = r * (j - h * 0.1) / max(1.0, cy - h * 0.1)
                inside = j >= h * 0.1 and abs(dx) <= half
            if inside:
                canvas.blend(x + i, y + j, FUEL, 1.0)


def repair_icon(canvas, x, y, w, h):
    # A cross in a ring.
    cx, cy = (w - 1) / 2.0, (h - 1) / 2.0
    outer, inner = w * 0.46, w * 0.36
    for j in range(h):
        for i in range(w):
            d = math.hypot(i - cx, j - cy)
            bar = (abs(i - cx) <= w * 0.09 and abs(j - cy) <= inner * 0.8) or \
                  (abs(j - cy) <= h * 0.09 and abs(i - cx) <= inner * 0.8)
            if inner <= d <= outer or bar:
                canvas.blend(x + i, y + j, REPAIR, 1.0)


def bar_cap(colour):
    # The rounded left end of a bar; drawn mirrored at the right end.
    def paint(canvas, x, y, w, h):
        for j in range(h):
            for i in range(w):
                dy = abs(j - (h - 1) / 2.0) / (h / 2.0)
                dx = (w - 1 - i) / float(w)
                if dx * dx + dy * dy <= 1.0:
                    light = 1.0 - 0.35 * dy
                    canvas.blend(x + i, y + j, tuple(int(c * light) for c in colour), 1.0)
    return paint


def bar_track(colour):
    def paint(canvas, x, y, w, h):
        for j in range(h):
            dy = abs(j - (h - 1) / 2.0) / (h / 2.0)
            light = 1.0 - 0.35 * dy
            for i in range(w):
                canvas.blend(x + i, y + j, tuple(int(c * light) for c in colour), 1.0)
    return paint


def avail_half(full):
    # Ten cells of a supply ship's stock: lit when full, dim when empty.
    def paint(canvas, x, y, w, h):
        for j in range(h):
            for i in range(w):
                gap = i % 5 == 4
                if gap:
                    continue
                edge = j in (0, h - 1)
                colour = FUEL if full else (60, 60, 70)
                canvas.blend(x + i, y + j, RIM if edge else colour, 1.0 if full else 0.8)
    return paint


def pieces():
    return [
        ("SUPPORT_BACKGROUND", 64, 64, background),
        ("SUPPORT_REFUEL_TITLEICON", 24, 24, fuel_icon),
        ("SUPPORT_REPAIR_TITLEICON", 24, 24, repair_icon),
        ("SUPPORT_BAR_AVAILABLE_CAP", 6, 12, bar_cap(FUEL)),
        ("SUPPORT_BAR_AVAILABLE_TRACK", 8, 12, bar_track(FUEL)),
        ("SUPPORT_BAR_REQUIRED_CAP", 6, 12, bar_cap(NEED)),
        ("SUPPORT_BAR_REQUIRED_TRACK", 8, 12, bar_track(NEED)),
        ("SUPPORT_SHIPAVAILBAR_FULL", 50, 8, avail_half(True)),
        ("SUPPORT_SHIPAVAILBAR_EMPTY", 50, 8, avail_half(False)),
    ]


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    canvas = Canvas(ATLAS_W, ATLAS_H)
    packer = Packer(canvas)
    for name, width, height, paint in pieces():
        packer.place(name, width, height, paint)
    canvas.save_tga(os.path.join(data, ATLAS))
    block = [SECTION + ": the refuel and repair panels' background, title icons,",
             "# supply bars and ship availability bar, drawn by tools/make_support_art.py",
             "# (which writes these rows)."]
    block += ["%s,%s,%d,%d,%d,%d" % (name, ATLAS, x, y, w, h) for name, x, y, w, h in packer.rows]
    replace_table_section(os.path.join(data, "GUI", "SpriteTable.csv"), SECTION, block)


if __name__ == "__main__":
    main()
