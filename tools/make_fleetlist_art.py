#!/usr/bin/env python3
"""Draws the pieces of the fleet ship lists.

    python3 tools/make_fleetlist_art.py [data-dir]

Writes GUI/FleetListPieces.tga (the layout buttons of the fleet entries'
headers: a small formation grid with the lead ship's marker, in a checked
"ON" and a clear "OFF" form for each of the idle, disabled, pressed and
mouse-over states) and replaces the block of GUI/SpriteTable.csv that starts
with the "# Fleet list pieces" comment with one row per piece. The same run
gives the same pixels. Python 3 standard library only.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gui_art import Packer, replace_table_section  # noqa: E402
from make_strategy_icons import Canvas  # noqa: E402

ATLAS = "GUI/FleetListPieces.tga"
ATLAS_W, ATLAS_H = 128, 64
SECTION = "# Fleet list pieces"
SIZE = 16

# Per state: frame colour, grid colour and the lead marker's colour.
STATES = {
    "IDLE": ((120, 150, 190), (90, 110, 140), (230, 200, 110)),
    "DISABLED": ((70, 76, 86), (55, 60, 68), (95, 95, 90)),
    "PRESSED": ((255, 210, 120), (170, 140, 90), (255, 240, 190)),
    "MOUSEOVER": ((200, 225, 255), (130, 160, 200), (255, 230, 140)),
}


def button(frame, grid, lead, checked):
    def paint(canvas, x, y, w, h):
        # A dark plate with a one-pixel frame.
        for j in range(h):
            for i in range(w):
                edge = i in (0, w - 1) or j in (0, h - 1)
                canvas.blend(x + i, y + j, frame if edge else (14, 20, 32), 1.0 if edge else 0.85)
        # A 3 by 3 grid of dots: the formation.
        for gy in range(3):
            for gx in range(3):
                cx, cy = x + 4 + gx * 4, y + 4 + gy * 4
                for dj in range(2):
                    for di in range(2):
                        canvas.blend(cx + di - 1, cy + dj - 1, grid, 0.9)
        # The lead ship: a filled diamond when checked, an outline when clear.
        cx, cy = x + w // 2, y + h // 2
        for dj in range(-3, 4):
            for di in range(-3, 4):
                d = abs(di) + abs(dj)
                if d <= 3 and (checked or d == 3):
                    canvas.blend(cx + di, cy + dj, lead, 1.0)
    return paint


def pieces():
    out = []
    for state, (frame, grid, lead) in STATES.items():
        for part, checked in (("ON", True), ("OFF", False)):
            out.append(("FLEETMAN_LAYOUTBTN_%s_%s" % (state, part), SIZE, SIZE,
                        button(frame, grid, lead, checked)))
    return out


def replace_section(table_path, rows):
    block = [SECTION + ": the layout buttons of the fleet entries' headers, drawn by",
             "# tools/make_fleetlist_art.py (which writes these rows)."]
    block += ["%s,%s,%d,%d,%d,%d" % (name, ATLAS, x, y, w, h) for name, x, y, w, h in rows]
    replace_table_section(table_path, SECTION, block)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    canvas = Canvas(ATLAS_W, ATLAS_H)
    packer = Packer(canvas)
    for name, width, height, paint in pieces():
        packer.place(name, width, height, paint)
    canvas.save_tga(os.path.join(data, ATLAS))
    replace_section(os.path.join(data, "GUI", "SpriteTable.csv"), packer.rows)


if __name__ == "__main__":
    main()
