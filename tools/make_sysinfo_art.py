#!/usr/bin/env python3
"""Draws the pictures of the main screen's star system panel.

    python3 tools/make_sysinfo_art.py [data-dir]

Writes GUI/SystemInfo.tga: the three pieces of the system summary frame
(top, fill, bottom) and of the button bar under the empire panel, both as
wide as the screen's left column (300 pixels); the abandon and slave toggle
buttons (28 by 28); and the defence platform badges of the three ship
classes (16 by 16). Replaces the block of GUI/SpriteTable.csv that starts with
the "# System info panel" comment with one row per picture. The same run
gives the same pixels. Python 3 standard library only.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gui_art import replace_table_section  # noqa: E402
from make_strategy_icons import Canvas  # noqa: E402

ATLAS = "GUI/SystemInfo.tga"
SECTION = "# System info panel"
WIDTH = 300
FILL = (12, 20, 34)
EDGE = (86, 120, 160)
BAR_FILL = (20, 30, 44)
BAR_EDGE = (120, 140, 170)


def rect(canvas, x0, y0, w, h, rgb, alpha):
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            canvas.blend(x, y, rgb, alpha)


def frame_pieces(canvas, y0, heights, fill, edge, alpha):
    """Top, fill and bottom pieces of a vertical three-piece frame."""
    top, middle, bottom = heights
    y = y0
    rect(canvas, 0, y, WIDTH, top, fill, alpha)
    rect(canvas, 0, y, WIDTH, 2, edge, 1.0)
    y += top
    rect(canvas, 0, y, WIDTH, middle, fill, alpha)
    y += middle
    rect(canvas, 0, y, WIDTH, bottom, fill, alpha)
    rect(canvas, 0, y + bottom - 2, WIDTH, 2, edge, 1.0)
    for x in (0, 1, WIDTH - 2, WIDTH - 1):
        for yy in range(y0, y + bottom):
            canvas.blend(x, yy, edge, 1.0)


def abandon(u, v):
    # A struck-through flag: the colony is given up.
    pole = abs(u + 0.45) < 0.07 and -0.7 < v < 0.75
    flag = -0.45 < u < 0.55 and -0.7 < v < -0.05
    strike = abs(u - v) < 0.12 and abs(u) < 0.75
    return (pole or flag) and not strike or strike


def chains(u, v):
    # Two links of a chain.
    def link(cx, cy):
        du, dv = (u - cx) / 0.42, (v - cy) / 0.26
        d = (du * du + dv * dv) ** 0.5
        return 0.62 < d < 1.0
    return link(-0.32, -0.18) or link(0.32, 0.18)


def satellite(size):
    def inside(u, v):
        body = abs(u) < 0.22 * size and abs(v) < 0.22 * size
        panels = abs(v) < 0.12 * size and 0.3 * size < abs(u) < 0.9
        return body or panels
    return inside


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    canvas = Canvas(WIDTH, 76)
    frame_pieces(canvas, 0, (12, 4, 12), FILL, EDGE, 0.86)
    frame_pieces(canvas, 28, (8, 4, 8), BAR_FILL, BAR_EDGE, 0.9)
    rows = [
        ("SYSINFO_SYSTEMSUM_TOP", 0, 0, WIDTH, 12),
        ("SYSINFO_SYSTEMSUM_FILL", 0, 12, WIDTH, 4),
        ("SYSINFO_SYSTEMSUM_BTM", 0, 16, WIDTH, 12),
        ("SYSINFO_BUTTONBAR_TOP", 0, 28, WIDTH, 8),
        ("SYSINFO_BUTTONBAR_FILL", 0, 36, WIDTH, 4),
        ("SYSINFO_BUTTONBAR_BTM", 0, 40, WIDTH, 8),
    ]
    for i, (name, inside, rgb) in enumerate([("SYSINFO_ABANDON_BTN", abandon, (230, 80, 60)),
                                              ("SYSINFO_SLAVE_TOGGLE_BTN", chains, (220, 200, 150))]):
        x0 = i * 28
        rect(canvas, x0, 48, 28, 28, (30, 36, 48), 0.9)
        canvas.shape(x0 + 2, 50, 24, inside, rgb)
        rows.append((name, x0, 48, 28, 28))
    for j, (name, size) in enumerate([("Destroyer", 0.7), ("Cruiser", 0.85), ("Dreadnought", 1.0)]):
        x0 = 56 + j * 16
        canvas.shape(x0, 48, 16, satellite(size), (200, 220, 255))
        rows.append(("SYSINFO_ICON_DEFSATS_" + name, x0, 48, 16, 16))
    canvas.save_tga(os.path.join(data, ATLAS))
    block = [SECTION + ": the summary frame, the button bar, the abandon and slave",
             "# buttons and the defence platform badges, drawn by tools/make_sysinfo_art.py",
             "# (which writes these rows)."]
    block += ["%s,%s,%d,%d,%d,%d" % (name, ATLAS, x, y, w, h) for name, x, y, w, h in rows]
    replace_table_section(os.path.join(data, "GUI", "SpriteTable.csv"), SECTION, block)


if __name__ == "__main__":
    main()
