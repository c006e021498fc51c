#!/usr/bin/env python3
"""Draws the pictures of the toggle tiles and of the political map's player tiles.

    python3 tools/make_polmap_panel_art.py [data-dir]

Writes GUI/IconTiles.tga: the player tile's plate (white, tinted by the
player's colour), the game setup tiles' icon background, and the two
nine-piece highlight sets (idle and mouse-over: four corners, four edges and
the centre, 8 by 8 each) that a checked tile shows round its frame; and
replaces the block of GUI/SpriteTable.csv that starts with the "# Icon tiles"
comment with one row per picture. The same run gives the same pixels.
Python 3 standard library only.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gui_art import replace_table_section  # noqa: E402
from make_strategy_icons import Canvas  # noqa: E402

ATLAS = "GUI/IconTiles.tga"
SECTION = "# Icon tiles"
PIECE = 8
PIECES = ["TLC", "TRC", "BLC", "BRC", "TE", "BE", "LE", "RE", "Center"]
SETS = [("IDLE", (150, 200, 255), 0.75), ("MOUSEOVER", (255, 236, 170), 1.0)]


def plate(canvas, x0, y0, size):
    # A rounded plate, bright at the top, fading a little towards the bottom.
    r = size * 0.18
    for y in range(size):
        for x in range(size):
            cx = min(max(x + 0.5, r), size - r)
            cy = min(max(y + 0.5, r), size - r)
            d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
            cover = max(0.0, min(1.0, r - d + 0.5))
            shade = 255 - int(60 * y / size)
            canvas.blend(x0 + x, y0 + y, (shade, shade, shade), cover)


def icon_background(canvas, x0, y0, size):
    for y in range(size):
        for x in range(size):
            t = y / size
            rgb = (int(18 + 20 * t), int(26 + 28 * t), int(40 + 36 * t))
            canvas.blend(x0 + x, y0 + y, rgb, 0.9)


def piece(canvas, x0, y0, name, rgb, alpha):
    # A two-pixel glowing line along the outer side(s) the piece lies on.
    outer = {"TLC": "tl", "TRC": "tr", "BLC": "bl", "BRC": "br", "TE": "t", "BE": "b", "LE": "l", "RE": "r",
             "Center": ""}[name]
    for y in range(PIECE):
        for x in range(PIECE):
            d = PIECE
            if "t" in outer:
                d = min(d, y)
            if "b" in outer:
                d = min(d, PIECE - 1 - y)
            if "l" in outer:
                d = min(d, x)
            if "r" in outer:
                d = min(d, PIECE - 1 - x)
            if d < 2:
                canvas.blend(x0 + x, y0 + y, rgb, alpha)
            elif d < 4:
                canvas.blend(x0 + x, y0 + y, rgb, alpha * 0.3)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    canvas = Canvas(160, 72)
    rows = []
    plate(canvas, 0, 0, 64)
    rows.append("POLMAP_PLAYERBUTTON_PLAYERCOLOR,%s,0,0,64,64" % ATLAS)
    icon_background(canvas, 64, 0, 64)
    rows.append("GAMESETUPOPTIONS_ICON_BG,%s,64,0,64,64" % ATLAS)
    for s, (set_name, rgb, alpha) in enumerate(SETS):
        for i, name in enumerate(PIECES):
            x, y = 128 + s * 16 + (i % 2) * PIECE, (i // 2) * PIECE
            piece(canvas, x, y, name, rgb, alpha)
            rows.append("GAMESETUP_ICONBUTTON_%s_%s,%s,%d,%d,%d,%d" % (set_name, name, ATLAS, x, y, PIECE, PIECE))
    canvas.save_tga(os.path.join(data, ATLAS))
    block = [SECTION + ": the player tile's plate, the setup tiles' icon background and",
             "# their highlight pieces, drawn by tools/make_polmap_panel_art.py (which writes these rows)."]
    replace_table_section(os.path.join(data, "GUI", "SpriteTable.csv"), SECTION, block + rows)


if __name__ == "__main__":
    main()
