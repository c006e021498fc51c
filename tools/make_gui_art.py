#!/usr/bin/env python3
"""Draws the stock art of the interface framework's controls and frames.

    python3 tools/make_gui_art.py [data-dir]

Writes GUI/BrimControls.tga (the pieces of the stock appearance sets: the
left-centre-right button in its four states, the scroll bar, the list
background, the slider, the check box, the list selection, and the thin
border frames in their plain and filled variants), GUI/WhiteBlock.bmp (16 by
16 opaque white: the solid fill) and replaces the block of GUI/SpriteTable.csv
that starts with the "# Stock controls" comment with one row per piece. The
same run gives the same pixels. Python 3 standard library only.
"""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_strategy_icons import Canvas  # noqa: E402

ATLAS = "GUI/BrimControls.tga"
ATLAS_SIZE = 256
SECTION = "# Stock controls"

# Base colours of the four control states (steel blue; disabled is grey and
# partly transparent).
STATES = {
    "IDLE": ((46, 66, 96), 255),
    "MOUSEOVER": ((70, 100, 142), 255),
    "PRESSED": ((30, 44, 68), 255),
    "DISABLED": ((64, 66, 72), 190),
}
EDGE_LIGHT = (150, 176, 210)
EDGE_DARK = (14, 20, 30)
ACCENT = (220, 232, 245)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


class Packer:
    """Places pieces left to right in rows of the atlas."""

    def __init__(self, canvas):
        self.canvas = canvas
        self.x = self.y = self.row = 0
        self.rows = []

    def place(self, name, width, height, paint):
        # A 1-pixel margin round every piece repeats its outer pixels, so that
        # filtering at a stretched piece's border never reads a neighbour.
        if self.x + width + 2 > self.canvas.width:
            self.x, self.y, self.row = 0, self.y + self.row + 2, 0
        x, y = self.x + 1, self.y + 1
        if y + height + 1 > self.canvas.height:
            raise SystemExit("make_gui_art: the atlas is full at " + name)
        paint(self.canvas, x, y, width, height)
        self.extrude(x, y, width, height)
        self.rows.append((name, x, y, width, height))
        self.x += width + 2
        self.row = max(self.row, height)

    def extrude(self, x, y, w, h):
        px, cw = self.canvas.pixels, self.canvas.width

        def copy(sx, sy, dx, dy):
            s, d = (sy * cw + sx) * 4, (dy * cw + dx) * 4
            px[d:d + 4] = px[s:s + 4]
        for i in range(w):
            copy(x + i, y, x + i, y - 1)
            copy(x + i, y + h - 1, x + i, y + h)
        for j in range(-1, h + 1):
            copy(x, y + j, x - 1, y + j)
            copy(x + w - 1, y + j, x + w, y + j)


def fill(canvas, x, y, w, h, colour, alpha=255, shade=0.0):
    """A vertical gradient from colour lightened by shade at the top to darkened at the bottom."""
    for j in range(h):
        t = j / max(h - 1, 1)
        c = mix(mix(colour, (255, 255, 255), shade), mix(colour, (0, 0, 0), shade), t)
        for i in range(w):
            canvas.blend(x + i, y + j, c, alpha / 255.0)


def bevel(canvas, x, y, w, h, light, dark, alpha=255, sides="tlbr"):
    a = alpha / 255.0
    for i in range(w):
        if "t" in sides:
            canvas.blend(x + i, y, light, a)
        if "b" in sides:
            canvas.blend(x + i, y + h - 1, dark, a)
    for j in range(h):
        if "l" in sides:
            canvas.blend(x, y + j, light, a)
        if "r" in sides:
            canvas.blend(x + w - 1, y + j, dark, a)


def button_piece(state, sides):
    colour, alpha = STATES[state]
    light, dark = (EDGE_DARK, EDGE_LIGHT) if state == "PRESSED" else (EDGE_LIGHT, EDGE_DARK)

    def paint(canvas, x, y, w, h):
        fill(canvas, x, y, w, h, colour, alpha, 0.25)
        bevel(canvas, x, y, w, h, light, dark, alpha, sides)
    return paint


def arrow(up):
    def paint(canvas, x, y, w, h):
        fill(canvas, x, y, w, h, STATES["IDLE"][0], 255, 0.2)
        bevel(canvas, x, y, w, h, EDGE_LIGHT, EDGE_DARK)
        for j in range(4):
            row = y + 6 + (j if up else 3 - j)
            for i in range(-j, j + 1):
                canvas.blend(x + w // 2 + i, row, ACCENT, 1.0)
    return paint


def plain(colour, alpha=255, shade=0.0, sides="", light=EDGE_LIGHT, dark=EDGE_DARK):
    def paint(canvas, x, y, w, h):
        fill(canvas, x, y, w, h, colour, alpha, shade)
        if sides:
            bevel(canvas, x, y, w, h, light, dark, alpha, sides)
    return paint


def checkbox(state, checked):
    colour, alpha = STATES[state]

    def paint(canvas, x, y, w, h):
        fill(canvas, x, y, w, h, mix(colour, (0, 0, 0), 0.4), alpha)
        bevel(canvas, x, y, w, h, EDGE_DARK, EDGE_LIGHT, alpha)
        if checked:
            for k in range(4, w - 4):
                for d in (0, 1):
                    canvas.blend(x + k, y + k + d - 1, ACCENT, alpha / 255.0)
                    canvas.blend(x + w - 1 - k, y + k + d - 1, ACCENT, alpha / 255.0)
    return paint


def thumb(state):
    colour, alpha = STATES[state]

    def paint(canvas, x, y, w, h):
        fill(canvas, x, y, w, h, mix(colour, (255, 255, 255), 0.2), alpha, 0.3)
        bevel(canvas, x, y, w, h, EDGE_LIGHT, EDGE_DARK, alpha)
        for j in range(4, h - 4, 3):
            for i in range(3, w - 3):
                canvas.blend(x + i, y + j, EDGE_DARK, 0.6 * alpha / 255.0)
    return paint


def border_corner(width):
    """A corner piece: the line along the top and the left edge (mirrored for the others)."""
    def paint(canvas, x, y, w, h):
        for i in range(w):
            for j in range(h):
                if i < width or j < width:
                    canvas.blend(x + i, y + j, FRAME_LINE, 1.0 if (i == 0 or j == 0) else 0.5)
    return paint


def border_edge(horizontal, width):
    def paint(canvas, x, y, w, h):
        for i in range(w):
            for j in range(h):
                depth = j if horizontal else i
                if depth < width:
                    canvas.blend(x + i, y + j, FRAME_LINE, 1.0 if depth == 0 else 0.5)
    return paint


# Frames are drawn tinted by their caller's colour: light pieces let that colour show.
FRAME_LINE = (255, 255, 255)
FILLS = {"NG": ((255, 255, 255), 255), "SG": ((255, 255, 255), 224), "LG": ((236, 240, 248), 255)}


def pieces():
    out = []
    for state in ("IDLE", "MOUSEOVER", "PRESSED", "DISABLED"):
        out.append(("BRIM_LCRBUTTON_%s_LEFT" % state, 8, 24, button_piece(state, "tlb")))
        out.append(("BRIM_LCRBUTTON_%s_CENTER" % state, 16, 24, button_piece(state, "tb")))
        out.append(("BRIM_LCRBUTTON_%s_RIGHT" % state, 8, 24, button_piece(state, "tbr")))
    out.append(("BRIM_SCROLLBAR_IDLE_BUTTONUP", 16, 16, arrow(True)))
    out.append(("BRIM_SCROLLBAR_IDLE_BUTTONDN", 16, 16, arrow(False)))
    track = mix(STATES["IDLE"][0], (0, 0, 0), 0.5)
    out.append(("BRIM_SCROLLBAR_IDLE_TRACK_CAP", 16, 6, plain(track, 255, 0.0, "tlr", EDGE_DARK, EDGE_DARK)))
    out.append(("BRIM_SCROLLBAR_IDLE_TRACK_CTR", 16, 16, plain(track, 255, 0.0, "lr", EDGE_DARK, EDGE_DARK)))
    out.append(("BRIM_SCROLLBAR_IDLE_THUMB_CAP", 16, 8, plain(STATES["MOUSEOVER"][0], 255, 0.2, "tlr")))
    out.append(("BRIM_SCROLLBAR_IDLE_THUMB_CTR", 16, 16, plain(STATES["MOUSEOVER"][0], 255, 0.0, "lr")))
    back = (10, 16, 26)
    out.append(("BRIM_LIST_IDLE_BACKGROUND_CORNER", 6, 6, plain(back, 220, 0.0, "tl", EDGE_DARK, EDGE_DARK)))
    out.append(("BRIM_LIST_IDLE_BACKGROUND_CENTER", 16, 16, plain(back, 220)))
    out.append(("BRIM_LIST_IDLE_BACKGROUND_VEDGE", 6, 16, plain(back, 220, 0.0, "l", EDGE_DARK, EDGE_DARK)))
    out.append(("BRIM_LIST_IDLE_BACKGROUND_HEDGE", 16, 6, plain(back, 220, 0.0, "t", EDGE_DARK, EDGE_DARK)))
    out.append(("BRIM_LIST_SELECTION", 16, 16, plain((255, 255, 255), 110)))
    out.append(("BRIM_SLIDER_TRACK_IDLE_CAPL", 6, 12, plain(track, 255, 0.0, "tlb", EDGE_DARK, EDGE_LIGHT)))
    out.append(("BRIM_SLIDER_TRACK_IDLE_CENTER", 16, 12, plain(track, 255, 0.0, "tb", EDGE_DARK, EDGE_LIGHT)))
    out.append(("BRIM_SLIDER_TRACK_IDLE_CAPR", 6, 12, plain(track, 255, 0.0, "tbr", EDGE_DARK, EDGE_LIGHT)))
    for state in ("IDLE", "MOUSEOVER", "PRESSED", "DISABLED"):
        out.append(("BRIM_SLIDER_THUMB_%s" % state, 12, 20, thumb(state)))
    for state in ("IDLE", "DISABLED", "MOUSEOVER", "PRESSED"):
        out.append(("BRIM_CHECKBOX_%s_CHECKED" % state, 16, 16, checkbox(state, True)))
        out.append(("BRIM_CHECKBOX_%s_UNCHECKED" % state, 16, 16, checkbox(state, False)))
    # The thin frames: 4-pixel edges, the border a line, the fills a solid body.
    out.append(("THIN_BORDER_CORNER", 4, 4, border_corner(2)))
    out.append(("THIN_BORDER_HEDGE", 16, 4, border_edge(True, 2)))
    out.append(("THIN_BORDER_VEDGE", 4, 16, border_edge(False, 2)))
    for variant, (colour, alpha) in FILLS.items():
        out.append(("THIN_BORDER_FILL_CORNER_" + variant, 4, 4, plain(colour, alpha)))
        out.append(("THIN_BORDER_FILL_CENTER_" + variant, 16, 16, plain(colour, alpha)))
        out.append(("THIN_BORDER_FILL_HEDGE_" + variant, 16, 4, plain(colour, alpha)))
        out.append(("THIN_BORDER_FILL_VEDGE_" + variant, 4, 16, plain(colour, alpha)))
    return out


def save_white_bmp(path, size=16):
    """An uncompressed 24-bit BMP, every pixel white."""
    row = size * 3
    pad = (4 - row % 4) % 4
    image = (b"\xff" * row + b"\x00" * pad) * size
    header = struct.pack("<2sIHHI", b"BM", 54 + len(image), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 24, 0, len(image), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + image)


def replace_table_section(table_path, section, block, row_prefix=None):
    """Writes the block (its comment lines, then its rows) at the end of the
    table in place of the block whose first line starts with section. The old
    block is its comment lines and the rows after them up to a blank line, a
    comment or a row that is not the block's own (its name neither written by
    the new block nor starting with row_prefix): rows another tool or a hand
    appended straight after the block stay where they are."""
    names = {line.split(",", 1)[0] for line in block if line and not line.startswith("#")}
    with open(table_path) as f:
        lines = f.read().splitlines()
    if any(line.startswith(section) for line in lines):
        start = next(i for i, line in enumerate(lines) if line.startswith(section))
        end = start + 1
        while end < len(lines) and lines[end].startswith("#"):
            end += 1
        while end < len(lines) and lines[end].strip() and not lines[end].startswith("#"):
            name = lines[end].split(",", 1)[0]
            if name not in names and not (row_prefix and name.startswith(row_prefix)):
                break
            end += 1
        lines = lines[:start] + lines[end:]
        while lines and not lines[-1].strip():
            lines.pop()
    with open(table_path, "w") as f:
        f.write("\n".join(lines + [""] + block) + "\n")


def replace_section(table_path, rows):
    block = [SECTION + ": the pieces of the framework's stock appearance sets and thin",
             "# frames, drawn by tools/make_gui_art.py (which writes these rows)."]
    block += ["%s,%s,%d,%d,%d,%d" % (name, ATLAS, x, y, w, h) for name, x, y, w, h in rows]
    replace_table_section(table_path, SECTION, block)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    gui = os.path.join(data, "GUI")
    canvas = Canvas(ATLAS_SIZE, ATLAS_SIZE)
    packer = Packer(canvas)
    for name, width, height, paint in pieces():
        packer.place(name, width, height, paint)
    canvas.save_tga(os.path.join(data, ATLAS))
    save_white_bmp(os.path.join(gui, "WhiteBlock.bmp"))
    replace_section(os.path.join(gui, "SpriteTable.csv"), packer.rows)


if __name__ == "__main__":
    main()
