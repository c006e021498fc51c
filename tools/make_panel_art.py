#!/usr/bin/env python3
"""Draws the shared pieces of the strategy panels.

    python3 tools/make_panel_art.py [data-dir]

Writes GUI/PanelPieces.tga (the faded box's soft edges and body, the faded
separator's end and fill, the title bar's background, the star map's faded
edge, the combat setup's fuzzy border) and replaces the block
of GUI/SpriteTable.csv that starts with the "# Panel pieces" comment with one
row per piece. The pieces are white and take their caller's tint; only their
alpha fades. The same run gives the same pixels. Python 3 standard library
only.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gui_art import Packer, replace_table_section  # noqa: E402
from make_strategy_icons import Canvas  # noqa: E402

ATLAS = "GUI/PanelPieces.tga"
ATLAS_W, ATLAS_H = 512, 128
SECTION = "# Panel pieces"
BODY = (12, 18, 30)
WHITE = (255, 255, 255)


def smooth(t):
    t = min(max(t, 0.0), 1.0)
    return t * t * (3 - 2 * t)


def faded(colour, peak, across, along):
    """A piece whose alpha is peak times across(u) times along(v), u and v from 0 to 1."""
    def paint(canvas, x, y, w, h):
        for j in range(h):
            v = (j + 0.5) / h
            for i in range(w):
                u = (i + 0.5) / w
                a = peak * across(u) * along(v)
                canvas.blend(x + i, y + j, colour, a)
    return paint


def flat(_):
    return 1.0


def rising(t):
    return smooth(t)


def falling(t):
    return smooth(1.0 - t)


def title_paint(canvas, x, y, w, h):
    """A dark band that fades out to the right, with a light rule along its bottom."""
    for j in range(h):
        for i in range(w):
            u = (i + 0.5) / w
            a = 0.85 * smooth((1.0 - u) * 1.6)
            shade = 1.0 - 0.35 * (j / max(h - 1, 1))
            canvas.blend(x + i, y + j, tuple(int(c * shade) for c in (40, 58, 86)), a)
        if j >= h - 2:
            for i in range(w):
                u = (i + 0.5) / w
                canvas.blend(x + i, y + j, (170, 196, 228), 0.9 * smooth((1.0 - u) * 1.3))


def pieces():
    out = []
    # The soft top or bottom edge: its alpha falls toward the outer side, the
    # piece's bottom (the bottom edge is drawn as it stands, the top flipped).
    edge = lambda v: smooth(v)  # noqa: E731
    out.append(("FADEDBOX_EDGE_LEFT", 24, 12, faded(BODY, 0.8, rising, lambda v: 1.0 - edge(v))))
    out.append(("FADEDBOX_EDGE_FILL", 8, 12, faded(BODY, 0.8, flat, lambda v: 1.0 - edge(v))))
    out.append(("FADEDBOX_EDGE_RIGHT", 24, 12, faded(BODY, 0.8, falling, lambda v: 1.0 - edge(v))))
    out.append(("FADEDBOX_CENTER_LEFT", 24, 16, faded(BODY, 0.8, rising, flat)))
    out.append(("FADEDBOX_CENTER_FILL", 8, 16, faded(BODY, 0.8, flat, flat)))
    out.append(("FADEDBOX_CENTER_RIGHT", 24, 16, faded(BODY, 0.8, falling, flat)))
    # The separator: a thin white rule whose end fades in from the left.
    rule = lambda v: 1.0 if 0.25 <= v <= 0.75 else 0.35  # noqa: E731
    out.append(("FADEDSEPARATOR_END", 48, 4, faded(WHITE, 0.9, rising, rule)))
    out.append(("FADEDSEPARATOR_FILL", 8, 4, faded(WHITE, 0.9, flat, rule)))
    out.append(("TITLEBAR_BACKGROUND", 400, 48, title_paint))
    # The shade along the star map's left edge, next to the side panels: dark
    # at the left, clear at the right, stretched over the map's height.
    out.append(("STARMAP_FADED_EDGE", 32, 64, faded(BODY, 0.9, falling, flat)))
    # The soft upper edge of the combat setup's lower shade: clear at the top,
    # solid at the bottom, stretched over the view's width and drawn in black.
    out.append(("BRIM_FUZZY_BORDER_HEDGE", 32, 16, faded(WHITE, 1.0, flat, falling)))
    return out


def replace_section(table_path, rows):
    block = [SECTION + ": the faded box, the faded separator and the title bar of the strategy",
             "# panels, drawn by tools/make_panel_art.py (which writes these rows)."]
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
