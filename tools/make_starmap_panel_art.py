#!/usr/bin/env python3
"""Draws the pictures of the star map's status box, news panels and empire
info panel.

    python3 tools/make_starmap_panel_art.py [data-dir]

Writes GUI/StarMapPanels.tga: the status box's two bar layers (left cap,
fill, right cap, 28 pixels high), the gate icon and the rankings, diplomacy
and intelligence bar icons (24 by 24), the empire open button in its idle,
mouse-over and pressed looks (48 by 48), the empire info colour band, the
news panel's button bar, the static noise shown for an event without a
picture (205 by 101) and the framed event background (512 by 112).
Replaces the block of GUI/SpriteTable.csv that starts with the
"# Star map panels" comment. The same run gives the same pixels. Python 3
standard library only.
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gui_art import replace_table_section  # noqa: E402
from make_strategy_icons import Canvas  # noqa: E402

ATLAS = "GUI/StarMapPanels.tga"
SECTION = "# Star map panels"


def rect(canvas, x0, y0, w, h, rgb, alpha):
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            canvas.blend(x, y, rgb, alpha)


def bar_piece(canvas, x0, w, kind, shade, gloss=False):
    """A bar piece 28 high: the caps round off, the fill is plain. The gloss
    layer lies over the first one: light along the top, clear below."""
    for y in range(28):
        v = (y - 13.5) / 14.0
        for x in range(w):
            if kind == "left":
                u = (w - x - 0.5) / w
            elif kind == "right":
                u = (x + 0.5) / w
            else:
                u = 0.0
            d = math.hypot(u, v) if kind != "fill" else abs(v)
            if d <= 1.0:
                a = min(1.0, (1.0 - d) * 6.0)
                if gloss:
                    a *= max(0.0, -v) * 0.6
                light = int(shade * (0.75 + 0.25 * (1.0 - abs(v))))
                canvas.blend(x0 + x, y, (light, light, light), a)


def gate(u, v):
    d = math.hypot(u, v)
    return 0.55 < d < 0.85 or (abs(u) < 0.12 and abs(v) < 0.5)


def trophy(u, v):
    cup = v < 0.1 and abs(u) < 0.6 - 0.3 * max(0.0, v + 0.7) * 0 and math.hypot(u, v + 0.2) < 0.65 and v > -0.75
    stem = abs(u) < 0.12 and 0.1 <= v < 0.55
    base = abs(u) < 0.5 and 0.55 <= v < 0.75
    return cup or stem or base


def handshake(u, v):
    left = abs(v - 0.15 + 0.35 * u) < 0.2 and -0.85 < u < 0.2
    right = abs(v - 0.15 - 0.35 * u) < 0.2 and -0.2 < u < 0.85
    return left or right


def eye(u, v):
    outer = (u / 0.9) ** 2 + (v / 0.5) ** 2 < 1.0
    pupil = math.hypot(u, v) < 0.28
    ring = math.hypot(u, v) < 0.45
    return (outer and not ring) or pupil


def globe(u, v):
    d = math.hypot(u, v)
    return d < 0.85 and (d > 0.72 or abs(u) < 0.08 or abs(v) < 0.08 or abs(math.hypot(u * 2.2, v) - 0.75) < 0.07)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    canvas = Canvas(512, 272)
    rows = []
    for layer, (x0, shade) in enumerate([(0, 255), (40, 255)]):
        bar_piece(canvas, x0, 16, "left", shade, layer == 1)
        bar_piece(canvas, x0 + 16, 8, "fill", shade, layer == 1)
        bar_piece(canvas, x0 + 24, 16, "right", shade, layer == 1)
        n = layer + 1
        rows += [("STATUSBOX_BG%d_CAPL" % n, x0, 0, 16, 28), ("STATUSBOX_BG%d_FILL" % n, x0 + 16, 0, 8, 28),
                 ("STATUSBOX_BG%d_CAPR" % n, x0 + 24, 0, 16, 28)]
    for i, (name, inside) in enumerate([("SYSINFO_ICON_GATE", gate), ("BARBUTTON_RANKINGS", trophy),
                                         ("BARBUTTON_DIPLOMACY", handshake), ("BARBUTTON_INTEL", eye)]):
        x0 = 80 + 24 * i
        canvas.shape(x0, 0, 24, inside, (235, 240, 250))
        rows.append((name, x0, 0, 24, 24))
    for i, (state, ring, body) in enumerate([("IDLE", (140, 170, 210), (24, 40, 64)),
                                              ("MOUSEOVER", (255, 244, 200), (40, 64, 96)),
                                              ("PRESSED", (255, 210, 120), (16, 28, 44))]):
        x0 = 176 + 48 * i
        canvas.shape(x0, 0, 48, lambda u, v: math.hypot(u, v) < 0.95, ring)
        canvas.shape(x0 + 3, 3, 42, lambda u, v: math.hypot(u, v) < 0.95, body)
        canvas.shape(x0 + 8, 8, 32, globe, ring)
        rows.append(("EMPIRE_OPENBTN_" + state, x0, 0, 48, 48))
    rect(canvas, 320, 0, 64, 16, (255, 255, 255), 1.0)
    for x in range(64):
        canvas.blend(320 + x, 15, (0, 0, 0), 0.4)
    rows.append(("EMPIREINFO_COLORBAND", 320, 0, 64, 16))
    rect(canvas, 320, 16, 180, 16, (20, 30, 46), 0.92)
    rect(canvas, 320, 16, 180, 1, (140, 170, 210), 1.0)
    rows.append(("EVENTS_BUTTONBAR", 320, 16, 180, 16))
    noise = random.Random(163)
    for y in range(101):
        for x in range(205):
            g = noise.randrange(40, 220)
            canvas.blend(x, 48 + y, (g, g, g + 10 if g < 245 else g), 1.0)
    rows.append(("EVENTS_IMAGE_STATIC", 0, 48, 205, 101))
    rect(canvas, 0, 156, 512, 112, (12, 20, 34), 0.9)
    rect(canvas, 0, 156, 512, 2, (140, 170, 210), 1.0)
    rect(canvas, 0, 266, 512, 2, (140, 170, 210), 1.0)
    rect(canvas, 303, 159, 209, 107, (4, 8, 14), 1.0)
    rows.append(("EVENTS_BACKGROUND", 0, 156, 512, 112))
    canvas.save_tga(os.path.join(data, ATLAS))
    block = [SECTION + ": the status box, the news panels and the empire info panel,",
             "# drawn by tools/make_starmap_panel_art.py (which writes these rows)."]
    block += ["%s,%s,%d,%d,%d,%d" % (name, ATLAS, x, y, w, h) for name, x, y, w, h in rows]
    replace_table_section(os.path.join(data, "GUI", "SpriteTable.csv"), SECTION, block)


if __name__ == "__main__":
    main()
