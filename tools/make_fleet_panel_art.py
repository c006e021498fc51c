#!/usr/bin/env python3
"""Draws the pieces of the fleet panels.

    python3 tools/make_fleet_panel_art.py [data-dir]

Writes GUI/FleetPanelPieces.tga (the fleet info panel's button bar as a top
cap, a stretched middle and a bottom cap; the fleet layout editor's title
strips and the caps and fill of its command quota bar) and replaces the block
of GUI/SpriteTable.csv that starts with the "# Fleet panel pieces" comment
with one row per piece. The same run gives the same pixels. Python 3
standard library only.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gui_art import Packer, replace_table_section  # noqa: E402
from make_strategy_icons import Canvas  # noqa: E402

ATLAS = "GUI/FleetPanelPieces.tga"
ATLAS_W, ATLAS_H = 256, 64
SECTION = "# Fleet panel pieces"

PLATE = (16, 30, 46)
RIM = (96, 150, 196)
GLOW = (150, 200, 240)


def bar_cap(top):
    # A plate with a bright rim along the outer edge and a fading glow inside.
    def paint(canvas, x, y, w, h):
        for j in range(h):
            depth = j if top else h - 1 - j
            for i in range(w):
                if depth == 0:
                    canvas.blend(x + i, y + j, RIM, 1.0)
                elif depth == 1:
                    canvas.blend(x + i, y + j, GLOW, 0.55)
                else:
                    canvas.blend(x + i, y + j, PLATE, 0.9)
    return paint


def bar_fill(canvas, x, y, w, h):
    for j in range(h):
        for i in range(w):
            canvas.blend(x + i, y + j, PLATE, 0.9)


def title_strip(colour):
    # Darker towards the bottom, a thin light line at the top.
    def paint(canvas, x, y, w, h):
        for j in range(h):
            t = j / max(1, h - 1)
            shade = tuple(int(c * (1.0 - 0.45 * t)) for c in colour)
            for i in range(w):
                canvas.blend(x + i, y + j, GLOW if j == 0 else shade, 0.8 if j == 0 else 0.95)
    return paint


def quota_cap(canvas, x, y, w, h):
    # A rounded top end of the vertical quota bar.
    for j in range(h):
        for i in range(w):
            dx = abs(i - (w - 1) / 2.0) / (w / 2.0)
            dy = (h - 1 - j) / float(h)
            if dx * dx + (1.0 - dy) * (1.0 - dy) * 0.25 <= 1.0:
                canvas.blend(x + i, y + j, RIM if j == 0 else PLATE, 1.0 if j == 0 else 0.9)


def quota_fill(canvas, x, y, w, h):
    for j in range(h):
        for i in range(w):
            edge = i in (0, w - 1)
            canvas.blend(x + i, y + j, RIM if edge else PLATE, 1.0 if edge else 0.9)


def pieces():
    return [
        ("FLEETINFO_BUTTONBAR_TOP", 64, 6, bar_cap(True)),
        ("FLEETINFO_BUTTONBAR_FILL", 64, 4, bar_fill),
        ("FLEETINFO_BUTTONBAR_BTM", 64, 6, bar_cap(False)),
        ("FLEETMAN_LAYOUT_TITLEBG", 96, 24, title_strip((40, 80, 112))),
        ("FLEETMAN_LAYOUT_LIST_TITLEBG", 64, 20, title_strip((34, 68, 96))),
        ("FLEETMAN_QUOTABG_CAP", 12, 8, quota_cap),
        ("FLEETMAN_QUOTABG_FILL", 12, 4, quota_fill),
    ]


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    canvas = Canvas(ATLAS_W, ATLAS_H)
    packer = Packer(canvas)
    for name, width, height, paint in pieces():
        packer.place(name, width, height, paint)
    canvas.save_tga(os.path.join(data, ATLAS))
    block = [SECTION + ": the fleet info panel's button bar and the layout",
             "# editor's title strips and quota bar, drawn by tools/make_fleet_panel_art.py",
             "# (which writes these rows)."]
    block += ["%s,%s,%d,%d,%d,%d" % (name, ATLAS, x, y, w, h) for name, x, y, w, h in packer.rows]
    replace_table_section(os.path.join(data, "GUI", "SpriteTable.csv"), SECTION, block)


if __name__ == "__main__":
    main()
