#!/usr/bin/env python3
"""Draws the pieces of the screen bar along the bottom of the strategy screens.

    python3 tools/make_screenbar_art.py [data-dir]

Writes GUI/ScreenBar.tga (the background three-slice, the two overlay
three-slices, the stretched overlay centre and the plate behind the exit
button) and replaces the block of GUI/SpriteTable.csv that starts with the
"# Screen bar" comment with one row per piece. Every piece is white or grey:
the bar tints the background and overlays with its screen's colours. The same
run gives the same pixels. Python 3 standard library only.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gui_art import Packer, replace_table_section  # noqa: E402
from make_strategy_icons import Canvas  # noqa: E402

ATLAS = "GUI/ScreenBar.tga"
ATLAS_W, ATLAS_H = 256, 64
SECTION = "# Screen bar"
HEIGHT = 40
WHITE = (255, 255, 255)


def background(cap):
    """The body: brighter at the top, a light rim on top; the caps round off
    towards their outer side (cap -1 left, 1 right, 0 the stretched middle)."""
    def paint(canvas, x, y, w, h):
        for j in range(h):
            t = j / (h - 1)
            alpha = 0.92 - 0.25 * t
            for i in range(w):
                a = alpha
                if cap:
                    # The outer side fades out over the cap's width.
                    u = (i + 0.5) / w if cap > 0 else 1.0 - (i + 0.5) / w
                    a *= max(0.0, 1.0 - u * u)
                grey = int(200 - 90 * t)
                canvas.blend(x + i, y + j, (grey, grey, grey), a)
            if j < 2:
                for i in range(w):
                    canvas.blend(x + i, y + j, WHITE, 0.9)
    return paint


def overlay(kind):
    """A strip with a bright line along the top and bottom and a faint body.
    kind "l" starts with a slanted end rising to the right, "r" ends with one
    falling to the right, "c" is plain."""
    def paint(canvas, x, y, w, h):
        for j in range(h):
            for i in range(w):
                if kind == "l":
                    inside = i >= (h - 1 - j) * w / h * 0.5
                elif kind == "r":
                    inside = i <= w - 1 - (h - 1 - j) * w / h * 0.5
                else:
                    inside = True
                if not inside:
                    continue
                edge = j < 3 or j >= h - 2
                canvas.blend(x + i, y + j, WHITE, 0.95 if edge else 0.18)
    return paint


def centre(canvas, x, y, w, h):
    # Only the rims: the owner's middle panel shows through.
    for i in range(w):
        canvas.blend(x + i, y, WHITE, 0.9)
        canvas.blend(x + i, y + 1, WHITE, 0.6)
        canvas.blend(x + i, y + h - 1, WHITE, 0.6)


def exit_plate(canvas, x, y, w, h):
    for j in range(h):
        for i in range(w):
            slant = i >= (h - 1 - j) * 0.4
            if slant:
                canvas.blend(x + i, y + j, (34, 40, 52), 0.95)
    for i in range(w):
        canvas.blend(x + i, y, (180, 196, 220), 1.0)
        canvas.blend(x + i, y + 1, (120, 136, 160), 1.0)


def pieces():
    return [
        ("SCREENBAR_BACKGROUND_LEFT", 16, HEIGHT, background(-1)),
        ("SCREENBAR_BACKGROUND_CENTER", 8, HEIGHT, background(0)),
        ("SCREENBAR_BACKGROUND_RIGHT", 16, HEIGHT, background(1)),
        ("SCREENBAR_OVERLAY_LEFT_L", 12, HEIGHT, overlay("l")),
        ("SCREENBAR_OVERLAY_LEFT_C", 8, HEIGHT, overlay("c")),
        ("SCREENBAR_OVERLAY_LEFT_R", 20, HEIGHT, overlay("r")),
        ("SCREENBAR_OVERLAY_RIGHT_L", 20, HEIGHT, overlay("l")),
        ("SCREENBAR_OVERLAY_RIGHT_C", 8, HEIGHT, overlay("c")),
        ("SCREENBAR_OVERLAY_RIGHT_R", 12, HEIGHT, overlay("r")),
        ("SCREENBAR_OVERLAY_CENTER", 8, HEIGHT, centre),
        ("SCREENBAR_EXIT_BACKGROUND", 56, HEIGHT, exit_plate),
    ]


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    canvas = Canvas(ATLAS_W, ATLAS_H)
    packer = Packer(canvas)
    for name, width, height, paint in pieces():
        packer.place(name, width, height, paint)
    canvas.save_tga(os.path.join(data, ATLAS))
    block = [SECTION + ": the background, overlay strips and exit plate of the strategy screens' bar,",
             "# drawn by tools/make_screenbar_art.py (which writes these rows)."]
    block += ["%s,%s,%d,%d,%d,%d" % (name, ATLAS, x, y, w, h) for name, x, y, w, h in packer.rows]
    replace_table_section(os.path.join(data, "GUI", "SpriteTable.csv"), SECTION, block)


if __name__ == "__main__":
    main()
