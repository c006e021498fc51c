#!/usr/bin/env python3
"""Draws the pieces of the combat setup cards.

    python3 tools/make_combatsetup_art.py [data-dir]

Writes GUI/CombatSetup.tga (the encounter card's background, border patch
and owners strip; the side cards' background, border and avatar overlay; the
six encounter action marks in a large and a small size, idle and lit; one
picture per encounter kind and for the unknown enemy, the rebel computer
players and the trade raiders; the fleet table's guard mark) and replaces the
block of GUI/SpriteTable.csv that starts with the "# Combat setup pieces"
comment with one row per piece. The same run gives the same pixels. Python 3
standard library only.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gui_art import Packer, replace_table_section  # noqa: E402
from make_strategy_icons import Canvas  # noqa: E402

ATLAS = "GUI/CombatSetup.tga"
ATLAS_W, ATLAS_H = 1024, 1024
SECTION = "# Combat setup pieces"

PLATE = (14, 24, 40)
RIM = (110, 160, 210)
LIT = (240, 220, 130)

ACTIONS = ["OBSERVE", "IGNORE", "FIGHT", "FIGHTIF", "AUTOPEACE", "AUTO"]
KINDS = ["VonNeumann", "Meteor", "Swarm", "Derelict", "Monitor", "Pirate", "SystemKiller", "PuppetMaster",
         "SlaversRefuel", "SwarmQueen", "GasCloud", "CrowsNest", "GravTrap", "Locust", "Berserker",
         "CrowDefenders", "UNKNOWN", "REBELAI", "TRADERAIDER"]


def plate(fill, rim, alpha=0.92):
    def paint(canvas, x, y, w, h):
        for j in range(h):
            for i in range(w):
                edge = i in (0, w - 1) or j in (0, h - 1)
                shade = tuple(int(c * (1.0 - 0.35 * j / max(1, h - 1))) for c in fill)
                canvas.blend(x + i, y + j, rim if edge else shade, 1.0 if edge else alpha)
    return paint


def outline(colour):
    def paint(canvas, x, y, w, h):
        for j in range(h):
            for i in range(w):
                if i < 2 or j < 2 or i >= w - 2 or j >= h - 2:
                    canvas.blend(x + i, y + j, colour, 1.0)
    return paint


def corner_overlay(canvas, x, y, w, h):
    for j in range(h):
        for i in range(w):
            if i >= w - 1 - j:
                canvas.blend(x + i, y + j, RIM, 0.8)


# Each action has a mark of its own: an eye, a bar, crossed blades, a blade
# with a ring, a dove-like arc and a circling arrow, drawn as simple strokes.
def action_mark(index, lit):
    colour = LIT if lit else RIM

    def paint(canvas, x, y, w, h):
        cx, cy, r = (w - 1) / 2.0, (h - 1) / 2.0, min(w, h) / 2.0 - 1
        for j in range(h):
            for i in range(w):
                dx, dy = (i - cx) / r, (j - cy) / r
                d = math.hypot(dx, dy)
                if d <= 1.0:
                    canvas.blend(x + i, y + j, PLATE, 0.9)
                if abs(d - 0.95) < 0.08:
                    canvas.blend(x + i, y + j, colour, 1.0)
                on = False
                if index == 0:
                    on = abs(dx * dx / 0.5 + dy * dy / 0.12 - 1.0) < 0.25 or d < 0.18
                elif index == 1:
                    on = abs(dy) < 0.12 and abs(dx) < 0.6
                elif index == 2:
                    on = (abs(dx - dy) < 0.12 or abs(dx + dy) < 0.12) and d < 0.7
                elif index == 3:
                    on = (abs(dx - dy) < 0.12 and d < 0.7) or abs(d - 0.45) < 0.07
                elif index == 4:
                    on = abs(math.hypot(dx, dy + 0.3) - 0.5) < 0.09 and dy < 0.1
                else:
                    on = abs(d - 0.55) < 0.09 and not (dx > 0.2 and dy < -0.1)
                if on:
                    canvas.blend(x + i, y + j, colour, 1.0)
    return paint


def kind_picture(index):
    # A dark field with a pattern of rings and spokes that differs per kind.
    hue = ((index * 53) % 180 + 40, (index * 97) % 160 + 50, (index * 31) % 140 + 80)

    def paint(canvas, x, y, w, h):
        cx, cy = (w - 1) / 2.0, (h - 1) / 2.0
        spokes = 3 + index % 5
        for j in range(h):
            for i in range(w):
                dx, dy = i - cx, j - cy
                d = math.hypot(dx, dy) / (min(w, h) / 2.0)
                a = math.atan2(dy, dx)
                canvas.blend(x + i, y + j, PLATE, 1.0)
                if abs(d - 0.3 - 0.1 * (index % 3)) < 0.05 or (d < 0.8 and abs(math.sin(a * spokes)) < 0.08):
                    canvas.blend(x + i, y + j, hue, 0.9)
    return paint


def guard_mark(canvas, x, y, w, h):
    # A shield outline.
    cx = (w - 1) / 2.0
    for j in range(h):
        half = (w / 2.0 - 2) * (1.0 if j < h / 2 else max(0.0, 1.0 - (j - h / 2) / (h / 2.0)))
        for i in range(w):
            if abs(abs(i - cx) - half) < 1.2 or (j in (2, 3) and abs(i - cx) <= half):
                canvas.blend(x + i, y + j, RIM, 1.0)


def pieces():
    # The encounter card is as large as its layout's constants need (a
    # versus plate centred at 330 with a column of 176-wide side cards on
    # each side) and small enough beside the encounter list on a 1024 x 768
    # screen; the large pieces come first so that the atlas holds them all.
    out = [
        ("COMBATSETUP_BACKGROUND", 660, 400, plate((20, 32, 52), RIM)),
        ("COMBATSETUP_CARD_BACKGROUND", 176, 150, plate((22, 36, 58), RIM)),
        ("COMBATSETUP_CARD_BORDER", 176, 150, outline((255, 255, 255))),
        ("COMBATSETUP_BORDER_PATCH", 660, 400, outline(RIM)),
        ("COMBATSETUP_BACKGROUND_OWNERS", 200, 32, plate((28, 44, 70), RIM)),
        ("COMBATSETUP_CARD_AVATAROVERLAY", 24, 24, corner_overlay),
        ("ACTION_ICON_GUARD", 24, 24, guard_mark),
    ]
    for index, name in enumerate(ACTIONS):
        for state, lit in (("IDLE", False), ("MOUSEOVER", True)):
            out.append(("ENCACTION_%s_%s_LG" % (name, state), 48, 48, action_mark(index, lit)))
            out.append(("ENCACTION_%s_%s_SM" % (name, state), 32, 32, action_mark(index, lit)))
    for index, name in enumerate(KINDS):
        out.append(("COMBATSETUP_CARD_SCENARIO_" + name, 80, 48, kind_picture(index)))
    return out


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    canvas = Canvas(ATLAS_W, ATLAS_H)
    packer = Packer(canvas)
    for name, width, height, paint in pieces():
        packer.place(name, width, height, paint)
    canvas.save_tga(os.path.join(data, ATLAS))
    block = [SECTION + ": the encounter card and its side cards, the encounter",
             "# action marks, the kinds' pictures and the guard mark, drawn by",
             "# tools/make_combatsetup_art.py (which writes these rows)."]
    block += ["%s,%s,%d,%d,%d,%d" % (name, ATLAS, x, y, w, h) for name, x, y, w, h in packer.rows]
    replace_table_section(os.path.join(data, "GUI", "SpriteTable.csv"), SECTION, block)


if __name__ == "__main__":
    main()
