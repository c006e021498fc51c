#!/usr/bin/env python3
"""Draws the loading feedback's pictures.

    python3 tools/make_loading_art.py [data-dir]

Writes GUI/LoadScreen_Anim00.tga .. GUI/LoadScreen_Anim03.tga (the strategy
loading screen's four animation frames: a ring of eight dots whose bright dot
moves on by two each frame), GUI/LoadBar.tga (the load progress bar's skin:
track and bar caps and middles, the dot and the glow, at the places the sprite
table's LOADBAR_ rows name) and one splash picture,
GUI/SplashArt/Loading/Loading01.tga (a star field over a dark gradient). The
same run gives the same pixels. Python 3 standard library only.
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_strategy_icons import Canvas  # noqa: E402

# Sprite name: x, y, width, height inside GUI/LoadBar.tga (kept in step with
# the rows of GUI/SpriteTable.csv).
LOADBAR = {
    "LOADBAR_TRACK_L": (0, 0, 6, 16),
    "LOADBAR_TRACK_M": (8, 0, 4, 16),
    "LOADBAR_TRACK_R": (16, 0, 6, 16),
    "LOADBAR_BAR_L": (0, 16, 5, 12),
    "LOADBAR_BAR_M": (8, 16, 4, 12),
    "LOADBAR_BAR_R": (16, 16, 5, 12),
    "LOADBAR_DOT": (24, 0, 8, 8),
    "LOADBAR_GLOW": (32, 0, 24, 24),
}


def fill(canvas, x, y, w, h, inside, rgb):
    """Fills the points of the box for which inside(u, v) holds, u and v from 0 to 1."""
    for py in range(h):
        for px in range(w):
            if inside((px + 0.5) / w, (py + 0.5) / h):
                canvas.blend(x + px, y + py, rgb, 1.0)


def draw_frames(gui):
    for frame in range(4):
        canvas = Canvas(32, 32)
        for dot in range(8):
            angle = 2 * math.pi * dot / 8
            bright = (dot - 2 * frame) % 8
            level = 255 if bright == 0 else 90 + 15 * (8 - bright)
            canvas.shape(int(13 + 11 * math.cos(angle)), int(13 + 11 * math.sin(angle)), 6,
                         lambda u, v: u * u + v * v <= 0.9, (level, level, min(255, level + 30)))
        canvas.save_tga(os.path.join(gui, "LoadScreen_Anim%02d.tga" % frame))


def draw_loadbar(gui):
    canvas = Canvas(64, 32)
    track = (40, 48, 64)
    bar = (90, 160, 230)
    for name, (x, y, w, h) in LOADBAR.items():
        if name.startswith("LOADBAR_TRACK"):
            fill(canvas, x, y, w, h, lambda u, v: 0.1 <= v <= 0.9, track)
        elif name.startswith("LOADBAR_BAR"):
            fill(canvas, x, y, w, h, lambda u, v: 0.15 <= v <= 0.85, bar)
        elif name == "LOADBAR_DOT":
            canvas.shape(x, y, w, lambda u, v: u * u + v * v <= 0.8, (255, 255, 255))
        else:
            for py in range(h):
                for px in range(w):
                    u = (px + 0.5) / w * 2 - 1
                    v = (py + 0.5) / h * 2 - 1
                    canvas.blend(x + px, y + py, (160, 210, 255), max(0.0, 1 - math.sqrt(u * u + v * v)) * 0.8)
    canvas.save_tga(os.path.join(gui, "LoadBar.tga"))


def draw_splash(gui):
    folder = os.path.join(gui, "SplashArt", "Loading")
    os.makedirs(folder, exist_ok=True)
    width, height = 256, 160
    canvas = Canvas(width, height)
    for y in range(height):
        shade = 10 + 30 * y // height
        for x in range(width):
            canvas.blend(x, y, (shade // 2, shade // 2, shade), 1.0)
    stars = random.Random(52)
    for _ in range(180):
        level = stars.randint(120, 255)
        canvas.blend(stars.randrange(width), stars.randrange(height), (level, level, level), 1.0)
    canvas.save_tga(os.path.join(folder, "Loading01.tga"))


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    gui = os.path.join(data, "GUI")
    os.makedirs(gui, exist_ok=True)
    draw_frames(gui)
    draw_loadbar(gui)
    draw_splash(gui)


if __name__ == "__main__":
    main()
