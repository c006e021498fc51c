#!/usr/bin/env python3
"""Draws the lobby's pictures: the slot cards' layers, the species emblems
of the cards and of the lobby's title, the team tab and the background.

    python3 tools/make_lobby_slot_art.py [data-dir]

Writes GUI/Lobby.tga (1024 x 384). Row 0: SLOTPANEL_BACKGROUND (180 x 96, a
light card the slot colour tints), SLOTPANEL_OVERLAY (its bevelled edge),
SLOTPANEL_PLAYERCOLOR (a band along the foot the player's colour tints),
SLOTPANEL_TEAMTAB (24 x 20) and LOBBY_BACKGROUND (128 x 96, a dark gradient
stretched over the screen). Rows 1 and 2: SLOTSPECIES_RANDOM and one
SLOTSPECIES_<species> per species (180 x 96, a faint emblem at the card's
left). Row 3: LOBBY_SPECIES_RANDOM and one LOBBY_SPECIES_<species> per
species (96 x 96). The sprite table's rows name the pieces. The same run
gives the same pixels. Python 3 standard library only.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_strategy_icons import Canvas  # noqa: E402

WIDTH, HEIGHT = 1024, 384
CARD_W, CARD_H = 180, 96
EMBLEM = 96
# Species in index order, with the sides of their emblem (0: a disc) and its hue.
SPECIES = [
    ("Human", 4, (120, 170, 255)),
    ("Rezid", 3, (255, 150, 80)),
    ("Rededo", 6, (120, 230, 140)),
    ("Roru", 5, (230, 120, 230)),
    ("_NPC", 0, (200, 200, 200)),
    ("Varu", 8, (250, 220, 90)),
]
RANDOM_HUE = (180, 190, 210)


def fill(canvas, x0, y0, w, h, colour_at):
    for y in range(h):
        for x in range(w):
            rgb, alpha = colour_at(x, y)
            canvas.blend(x0 + x, y0 + y, rgb, alpha)


def inside_emblem(sides):
    def inside(u, v):
        r = math.hypot(u, v)
        if sides == 0:
            return 0.55 < r < 0.85
        step = 2 * math.pi / sides
        theta = (math.atan2(v, u) + math.pi / 2) % step - step / 2
        edge = 0.85 * math.cos(math.pi / sides)
        inner = 0.55 * math.cos(math.pi / sides)
        d = r * math.cos(theta)
        return inner < d < edge

    return inside


def inside_random(u, v):
    # A ring open at its foot with a dot below: "any species".
    r = math.hypot(u, v + 0.2)
    arc = 0.35 < r < 0.6 and not (v > -0.2 and abs(u) < 0.25 and v + 0.2 > 0)
    dot = math.hypot(u, v - 0.7) < 0.12
    return arc or dot


def card_layers(canvas):
    # The card: near white, a little darker towards the foot.
    fill(canvas, 0, 0, CARD_W, CARD_H, lambda x, y: ((int(250 - 40 * y / CARD_H),) * 3, 1.0))

    def bevel(x, y):
        d = min(x, y, CARD_W - 1 - x, CARD_H - 1 - y)
        if d > 3:
            return (0, 0, 0), 0.0
        light = x < 4 or y < 4
        return ((255, 255, 255) if light else (60, 60, 70)), 0.9 - 0.2 * d

    fill(canvas, 180, 0, CARD_W, CARD_H, bevel)

    def band(x, y):
        return (255, 255, 255), (1.0 if CARD_H - 14 <= y < CARD_H - 4 and 4 <= x < CARD_W - 4 else 0.0)

    fill(canvas, 360, 0, CARD_W, CARD_H, band)

    def tab(x, y):
        # A tab with its lower right corner cut.
        return (235, 235, 240), (1.0 if x + (y - 10) < 24 or y < 10 else 0.0)

    fill(canvas, 540, 0, 24, 20, tab)

    def background(x, y):
        t = y / 95.0
        glow = max(0.0, 1.0 - math.hypot((x - 64) / 64.0, (y - 20) / 60.0))
        return (int(8 + 20 * glow), int(10 + 24 * glow), int(20 + 40 * (1 - t) + 30 * glow)), 1.0

    fill(canvas, 576, 0, 128, 96, background)


def card_emblem(canvas, x0, y0, inside, hue):
    # A faint emblem on the card's left, under its name and buttons.
    canvas.shape(x0 + 8, y0 + (CARD_H - 80) // 2, 80, inside, hue)
    for y in range(CARD_H):
        for x in range(CARD_W):
            i = ((y0 + y) * canvas.width + x0 + x) * 4
            canvas.pixels[i + 3] = canvas.pixels[i + 3] * 2 // 5


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    canvas = Canvas(WIDTH, HEIGHT)
    card_layers(canvas)
    cards = [("RANDOM", inside_random, RANDOM_HUE)] + [(n, inside_emblem(s), h) for n, s, h in SPECIES]
    for k, (name, inside, hue) in enumerate(cards):
        x0, y0 = (k % 5) * CARD_W, 96 + (k // 5) * CARD_H
        card_emblem(canvas, x0, y0, inside, hue)
    for k, (name, inside, hue) in enumerate(cards):
        canvas.shape(k * EMBLEM, 288, EMBLEM, inside, hue)
    canvas.save_tga(os.path.join(data, "GUI", "Lobby.tga"))


if __name__ == "__main__":
    main()
