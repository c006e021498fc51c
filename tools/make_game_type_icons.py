#!/usr/bin/env python3
"""Draws the icons of the game type chooser's five tiles.

    python3 tools/make_game_type_icons.py [data-dir]

Writes GUI/GameTypeIcons.tga (five white 64 x 64 icons side by side, tinted by
the tile's state when drawn: custom game, scenario, single player, internet,
local network) and replaces the block of GUI/SpriteTable.csv that starts with
the "# Game type icons" comment with one row per icon. The same run gives the
same pixels. Python 3 standard library only.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gui_art import replace_table_section  # noqa: E402
from make_strategy_icons import Canvas  # noqa: E402

ATLAS = "GUI/GameTypeIcons.tga"
SECTION = "# Game type icons"
SIZE = 64
WHITE = (255, 255, 255)
GREY = (170, 170, 170)


def custom(canvas, x, y):
    # Three sliders: a game the player sets up.
    for i, knob in enumerate((-0.35, 0.3, -0.05)):
        row = -0.5 + i * 0.5
        canvas.shape(x, y, SIZE, lambda u, v, r=row: abs(v - r) < 0.05 and abs(u) < 0.75, GREY)
        canvas.shape(x, y, SIZE, lambda u, v, r=row, k=knob: (u - k) ** 2 + (v - r) ** 2 < 0.03, WHITE)


def scenario(canvas, x, y):
    # A scroll: a page with a rolled top and bottom.
    canvas.shape(x, y, SIZE, lambda u, v: abs(u) < 0.5 and abs(v) < 0.6, GREY)
    for edge in (-0.65, 0.65):
        canvas.shape(x, y, SIZE, lambda u, v, e=edge: abs(u) < 0.62 and abs(v - e) < 0.1, WHITE)
    for i in range(3):
        line = -0.3 + i * 0.3
        canvas.shape(x, y, SIZE, lambda u, v, r=line: abs(u) < 0.35 and abs(v - r) < 0.04, (60, 60, 60))


def single_player(canvas, x, y):
    # One figure: head and shoulders.
    canvas.shape(x, y, SIZE, lambda u, v: u * u + (v + 0.35) ** 2 < 0.09, WHITE)
    canvas.shape(x, y, SIZE, lambda u, v: v > 0.05 and v < 0.75 and u * u + (v - 0.75) ** 2 < 0.42, WHITE)


def internet(canvas, x, y):
    # A globe: a ring, its equator and two meridians.
    canvas.shape(x, y, SIZE, lambda u, v: 0.55 <= u * u + v * v <= 0.72, WHITE)
    canvas.shape(x, y, SIZE, lambda u, v: abs(v) < 0.05 and u * u < 0.6, WHITE)
    canvas.shape(x, y, SIZE, lambda u, v: abs(u) < 0.05 and v * v < 0.6, WHITE)
    canvas.shape(x, y, SIZE, lambda u, v: 0.13 <= (u / 0.45) ** 2 * 0.2 + v * v * 0.2 / 0.6 * 0.6 <= 0.2
                 and u * u + v * v < 0.6, GREY)


def lan(canvas, x, y):
    # Three small screens joined by a line.
    canvas.shape(x, y, SIZE, lambda u, v: abs(v - 0.45) < 0.04 and abs(u) < 0.7, GREY)
    for cx in (-0.6, 0.0, 0.6):
        canvas.shape(x, y, SIZE, lambda u, v, c=cx: abs(u - c) < 0.04 and 0.1 < v < 0.45, GREY)
        canvas.shape(x, y, SIZE, lambda u, v, c=cx: abs(u - c) < 0.25 and -0.35 < v < 0.1, WHITE)


ICONS = [("CUSTOM", custom), ("SCENARIO", scenario), ("SINGLEPLAYER", single_player),
         ("INTERNET", internet), ("LAN", lan)]


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    canvas = Canvas(SIZE * len(ICONS), SIZE)
    rows = []
    for i, (name, draw) in enumerate(ICONS):
        draw(canvas, i * SIZE, 0)
        rows.append("GAMESETUPOPTIONS_ICON_%s,%s,%d,0,%d,%d" % (name, ATLAS, i * SIZE, SIZE, SIZE))
    canvas.save_tga(os.path.join(data, ATLAS))
    block = [SECTION + ": the game type chooser's tiles, drawn by tools/make_game_type_icons.py",
             "# (which writes these rows)."]
    replace_table_section(os.path.join(data, "GUI", "SpriteTable.csv"), SECTION, block + rows)


if __name__ == "__main__":
    main()
