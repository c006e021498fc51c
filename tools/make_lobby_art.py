#!/usr/bin/env python3
"""Draws the combat lobby's background picture.

    python3 tools/make_lobby_art.py [data-dir]

Writes GUI/CombatLobby.tga, 512 x 256: a dark blue gradient with a soft
violet nebula band across it and a field of stars. The lobby's setting
"combatlobbybg_tex GUI/CombatLobby.tga" shows it (all of it, or the region
"combatlobbybg_reg" names). The same run gives the same pixels. Python 3
standard library only.
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_strategy_icons import Canvas  # noqa: E402

WIDTH, HEIGHT = 512, 256


def draw(path):
    canvas = Canvas(WIDTH, HEIGHT)
    for y in range(HEIGHT):
        for x in range(WIDTH):
            t = y / (HEIGHT - 1)
            # The band runs from lower left to upper right, brightest in the middle.
            band = math.exp(-(((y - HEIGHT * (0.75 - 0.5 * x / WIDTH)) / 40.0) ** 2))
            glow = band * (0.6 + 0.4 * math.sin(x / 37.0) * math.cos(y / 23.0))
            r = int(6 + 10 * t + 70 * glow)
            g = int(10 + 14 * t + 30 * glow)
            b = int(28 + 30 * t + 90 * glow)
            canvas.blend(x, y, (min(r, 255), min(g, 255), min(b, 255)), 1.0)
    rng = random.Random(122)
    for _ in range(700):
        x, y = rng.randrange(WIDTH), rng.randrange(HEIGHT)
        level = rng.randrange(120, 256)
        canvas.blend(x, y, (level, level, min(255, level + 20)), rng.uniform(0.5, 1.0))
    for _ in range(24):
        x, y = rng.randrange(2, WIDTH - 2), rng.randrange(2, HEIGHT - 2)
        for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1)):
            canvas.blend(x + dx, y + dy, (200, 210, 255), 0.45)
        canvas.blend(x, y, (255, 255, 255), 1.0)
    canvas.save_tga(path)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    gui = os.path.join(data, "GUI")
    os.makedirs(gui, exist_ok=True)
    draw(os.path.join(gui, "CombatLobby.tga"))


if __name__ == "__main__":
    main()
