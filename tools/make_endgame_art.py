#!/usr/bin/env python3
"""Draws the pictures of the main screen's splashes and the note pad's skin.

    python3 tools/make_endgame_art.py [data-dir]

Writes GUI/EndGameSplash/<species>.tga (one sheet per species: the victory,
defeat and draw pictures side by side, in the species' colours),
GUI/AIRebellion.tga (the machine rebellion and the rebellion the virus ended)
and GUI/NotePad.tga (the seven pieces of the paper note), and replaces the
block of GUI/SpriteTable.csv that starts with the "# End-game splashes"
comment. The same run gives the same pixels. Python 3 standard library only.
"""

import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gui_art import replace_table_section  # noqa: E402
from make_strategy_icons import Canvas  # noqa: E402

SECTION = "# End-game splashes"
PIC_W, PIC_H = 320, 200
# Per species: main colour, accent colour, dark colour (as the avatars').
PALETTES = {
    "Human": ((58, 110, 196), (232, 190, 74), (16, 28, 58)),
    "Rezid": ((74, 168, 82), (226, 218, 170), (14, 44, 20)),
    "Rededo": ((206, 96, 44), (240, 206, 140), (60, 22, 10)),
    "Roru": ((142, 92, 204), (150, 226, 232), (34, 18, 58)),
    "_NPC": ((132, 136, 140), (186, 92, 60), (30, 30, 34)),
    "Varu": ((222, 168, 40), (176, 36, 48), (54, 34, 8)),
}


def save_rle_tga(canvas, path):
    """The canvas as a run-length encoded TGA (type 10), top row first: the
    pictures are mostly gradients, so their runs keep the files small."""
    out = bytearray(struct.pack("<BBBHHBHHHHBB", 0, 0, 10, 0, 0, 0, 0, 0, canvas.width, canvas.height, 32, 0x28))
    px = canvas.pixels
    for row in range(canvas.height):
        start = row * canvas.width
        i = 0
        while i < canvas.width:
            pixel = px[(start + i) * 4:(start + i) * 4 + 4]
            run = 1
            while i + run < canvas.width and run < 128 and px[(start + i + run) * 4:(start + i + run) * 4 + 4] == pixel:
                run += 1
            if run > 1:
                out.append(0x80 | (run - 1))
                out += pixel
                i += run
                continue
            raw = 1
            while i + raw < canvas.width and raw < 128:
                a = px[(start + i + raw) * 4:(start + i + raw) * 4 + 4]
                b = px[(start + i + raw - 1) * 4:(start + i + raw - 1) * 4 + 4]
                if a == b:
                    raw -= 1
                    break
                raw += 1
            raw = max(raw, 1)
            out.append(raw - 1)
            out += px[(start + i) * 4:(start + i + raw) * 4]
            i += raw
    with open(path, "wb") as f:
        f.write(bytes(out))


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def sky(canvas, x0, y0, top, bottom):
    """A vertical gradient with a scatter of stars that always falls the same way."""
    for j in range(PIC_H):
        colour = mix(top, bottom, j / (PIC_H - 1))
        for i in range(PIC_W):
            canvas.blend(x0 + i, y0 + j, colour, 1.0)
    seed = 1234567
    for _ in range(90):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        sx = seed % PIC_W
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        sy = seed % (PIC_H * 2 // 3)
        canvas.blend(x0 + sx, y0 + sy, (255, 255, 240), 0.4 + (seed % 60) / 100.0)


def disc(canvas, cx, cy, r, colour, alpha=1.0):
    for j in range(int(cy - r) - 1, int(cy + r) + 2):
        for i in range(int(cx - r) - 1, int(cx + r) + 2):
            d = math.hypot(i + 0.5 - cx, j + 0.5 - cy)
            cover = min(max(r - d + 0.5, 0.0), 1.0)
            canvas.blend(i, j, colour, cover * alpha)


def ring(canvas, cx, cy, r, width, colour, alpha=1.0):
    for j in range(int(cy - r - width) - 1, int(cy + r + width) + 2):
        for i in range(int(cx - r - width) - 1, int(cx + r + width) + 2):
            d = abs(math.hypot(i + 0.5 - cx, j + 0.5 - cy) - r)
            cover = min(max(width / 2 - d + 0.5, 0.0), 1.0)
            canvas.blend(i, j, colour, cover * alpha)


def planet(canvas, x0, y0, colour, dark):
    """The species' world rising over the bottom edge."""
    cx, cy, r = x0 + PIC_W / 2, y0 + PIC_H + 120, 170
    for j in range(y0 + PIC_H - 60, y0 + PIC_H):
        for i in range(x0, x0 + PIC_W):
            d = math.hypot(i + 0.5 - cx, j + 0.5 - cy)
            if d < r:
                shade = min(1.0, (r - d) / 40.0)
                canvas.blend(i, j, mix(colour, dark, shade), 1.0)


def victory(canvas, x0, y0, main, accent, dark):
    sky(canvas, x0, y0, dark, mix(main, (255, 255, 255), 0.2))
    planet(canvas, x0, y0, main, dark)
    cx, cy = x0 + PIC_W / 2, y0 + 80
    disc(canvas, cx, cy, 34, accent)
    for k in range(12):
        a = k * math.pi / 6
        for t in range(40, 70):
            canvas.blend(int(cx + math.cos(a) * t), int(cy + math.sin(a) * t), accent, 0.8 - (t - 40) / 40.0)
    ring(canvas, cx, cy, 46, 3, (255, 255, 255), 0.8)


def defeat(canvas, x0, y0, main, accent, dark):
    sky(canvas, x0, y0, (8, 6, 6), mix(dark, (90, 20, 12), 0.5))
    planet(canvas, x0, y0, mix(main, (40, 30, 30), 0.6), (10, 8, 8))
    cx, cy = x0 + PIC_W / 2, y0 + 90
    disc(canvas, cx, cy, 30, mix(accent, (60, 60, 60), 0.6), 0.9)
    # Cracks across the fallen banner's disc.
    for k, a in enumerate((0.3, 1.9, 3.6, 5.0)):
        for t in range(0, 44):
            bend = math.sin(t / 6.0 + k) * 3
            canvas.blend(int(cx + math.cos(a) * t + bend), int(cy + math.sin(a) * t), (20, 10, 8), 0.9)
    ring(canvas, cx, cy, 40, 2, (150, 40, 30), 0.7)


def draw(canvas, x0, y0, main, accent, dark):
    sky(canvas, x0, y0, dark, mix(main, dark, 0.5))
    planet(canvas, x0, y0, mix(main, (128, 128, 128), 0.5), dark)
    for side in (-1, 1):
        disc(canvas, x0 + PIC_W / 2 + side * 42, y0 + 86, 26, mix(accent, main, 0.5), 0.9)
    ring(canvas, x0 + PIC_W / 2, y0 + 86, 70, 2, (200, 200, 200), 0.6)


def rebellion(canvas, x0, y0, virus):
    sky(canvas, x0, y0, (4, 10, 14), (20, 60, 50) if virus else (60, 16, 24))
    eye = (80, 255, 160) if virus else (255, 60, 60)
    cx, cy = x0 + PIC_W / 2, y0 + 100
    # A machine face: a hexagon frame and one eye.
    for k in range(6):
        a, b = k * math.pi / 3, (k + 1) * math.pi / 3
        for t in range(60):
            u = t / 59.0
            px = cx + 70 * (math.cos(a) * (1 - u) + math.cos(b) * u)
            py = cy + 70 * (math.sin(a) * (1 - u) + math.sin(b) * u)
            disc(canvas, px, py, 2.5, (170, 180, 190))
    disc(canvas, cx, cy, 22, eye)
    disc(canvas, cx, cy, 9, (10, 10, 10))
    if virus:
        # The virus's bars across the face.
        for j in range(4):
            for i in range(-80, 81):
                canvas.blend(int(cx + i), int(cy - 40 + j * 26), eye, 0.35)


def note_pieces():
    """(name, width, height, painter) of the paper note."""
    paper, edge, title = (238, 226, 170), (190, 170, 110), (214, 196, 120)

    def flat(colour, rule_bottom=False, rule_right=False, curl=False):
        def paint(canvas, x, y, w, h):
            for j in range(h):
                for i in range(w):
                    c = colour
                    if rule_bottom and j >= h - 2:
                        c = edge
                    if rule_right and i >= w - 3:
                        c = mix(colour, edge, (i - (w - 3) + 1) / 3.0)
                    alpha = 1.0
                    # The bottom right corner is turned up a little.
                    if curl and i + j > w + h - 8:
                        c = mix(edge, (120, 100, 60), 0.5)
                        alpha = 1.0 if i + j < w + h - 4 else 0.0
                    canvas.blend(x + i, y + j, c, alpha)
        return paint

    return [
        ("NOTE_TITLE_FILL", 16, 32, flat(title, rule_bottom=True)),
        ("NOTE_TITLE_EDGER", 16, 32, flat(title, rule_bottom=True, rule_right=True)),
        ("NOTE_MAIN_FILL", 16, 16, flat(paper)),
        ("NOTE_MAIN_EDGER", 16, 16, flat(paper, rule_right=True)),
        # The right corner stands above the left one: the text ends over the
        # clear button that sits on the left corner.
        ("NOTE_BOTTOM_EDGEL", 16, 10, flat(paper, rule_bottom=True)),
        ("NOTE_BOTTOM_EDGER", 24, 40, flat(paper, rule_bottom=True, rule_right=True, curl=True)),
        ("NOTE_BOTTOM_FILL", 16, 10, flat(paper, rule_bottom=True)),
    ]


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    os.makedirs(os.path.join(data, "GUI", "EndGameSplash"), exist_ok=True)
    for species, (main_c, accent, dark) in PALETTES.items():
        canvas = Canvas(PIC_W * 3, PIC_H)
        victory(canvas, 0, 0, main_c, accent, dark)
        defeat(canvas, PIC_W, 0, main_c, accent, dark)
        draw(canvas, 2 * PIC_W, 0, main_c, accent, dark)
        save_rle_tga(canvas, os.path.join(data, "GUI", "EndGameSplash", species + ".tga"))
    canvas = Canvas(PIC_W * 2, PIC_H)
    rebellion(canvas, 0, 0, False)
    rebellion(canvas, PIC_W, 0, True)
    save_rle_tga(canvas, os.path.join(data, "GUI", "AIRebellion.tga"))
    pieces = note_pieces()
    canvas = Canvas(sum(w for _, w, _, _ in pieces), max(h for _, _, h, _ in pieces))
    rows, x = [], 0
    for name, w, h, paint in pieces:
        paint(canvas, x, 0, w, h)
        rows.append("%s,GUI/NotePad.tga,%d,0,%d,%d" % (name, x, w, h))
        x += w
    canvas.save_tga(os.path.join(data, "GUI", "NotePad.tga"))
    block = [SECTION + ": the species' pictures of the end-game splash (%s is the species),",
             "# the AI rebellion splash and the note pad's skin, drawn by tools/make_endgame_art.py",
             "# (which writes these rows)."]
    block += ["ENDGAMESPLASH_WIN,GUI/EndGameSplash/%%s.tga,0,0,%d,%d" % (PIC_W, PIC_H),
              "ENDGAMESPLASH_LOSE,GUI/EndGameSplash/%%s.tga,%d,0,%d,%d" % (PIC_W, PIC_W, PIC_H),
              "ENDGAMESPLASH_DRAW,GUI/EndGameSplash/%%s.tga,%d,0,%d,%d" % (2 * PIC_W, PIC_W, PIC_H),
              "AIREBELLION_SPLASH,GUI/AIRebellion.tga,0,0,%d,%d" % (PIC_W, PIC_H),
              "AIREBELLION_SPLASH_TERMBYVIRUS,GUI/AIRebellion.tga,%d,0,%d,%d" % (PIC_W, PIC_W, PIC_H)]
    block += rows
    replace_table_section(os.path.join(data, "GUI", "SpriteTable.csv"), SECTION, block)


if __name__ == "__main__":
    main()
