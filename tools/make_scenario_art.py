#!/usr/bin/env python3
"""Draws the pictures the scenario key files name.

    python3 tools/make_scenario_art.py [data-dir]

Writes Scenarios/Images/CivilWar.tga (two factions' star fields facing each
other across a bright Earth), Scenarios/Images/Tournament.tga (a ring of
equal worlds) and Scenarios/Images/EndFlesh.tga (a galaxy split by a dark
rift, red machine worlds scattered through it),
Scenarios/Images/BrokenEmpire.tga (violet shards of a fallen core, the heirs
at its edge and a red Varu world at the rim),
Scenarios/Images/RezidInvasion.tga (an armada falling on the edge-on galactic
plane) and Scenarios/Images/MasterVoice.tga (the Varu's voice reaching four
home worlds), Scenarios/Images/CrownJewels.tga (a golden crown set with jewels above a
split galaxy), Scenarios/Images/HolyLands.tga (a home world ringed by
five glowing holy worlds), Scenarios/Images/UpstartApes.tga (a blue Earth
facing the Rededo border worlds under the empire's distant glow),
Scenarios/Images/Tutorial.tga (a blue home world, a dotted course to its
first colony and a green Roru world beyond), each
128 x 96 over a star
field. The same run gives the same pixels. Python 3 standard library only.
"""

import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_strategy_icons import Canvas  # noqa: E402

WIDTH, HEIGHT = 128, 96


def disc(u, v):
    return u * u + v * v <= 1.0


def star_field(seed, tint):
    canvas = Canvas(WIDTH, HEIGHT)
    rng = random.Random(seed)
    for y in range(HEIGHT):
        for x in range(WIDTH):
            fade = 1.0 - y / HEIGHT
            canvas.blend(x, y, (int(tint[0] * fade), int(tint[1] * fade), int(tint[2] * fade)), 1.0)
    for _ in range(160):
        level = rng.randint(90, 255)
        canvas.blend(rng.randrange(WIDTH), rng.randrange(HEIGHT), (level, level, level), 1.0)
    return canvas


def civil_war(path):
    canvas = star_field(4, (20, 24, 60))
    rng = random.Random(40)
    for side, rgb in ((-1, (90, 150, 255)), (1, (255, 150, 70))):
        for _ in range(14):
            x = WIDTH // 2 + side * rng.randint(18, 58)
            y = rng.randint(10, HEIGHT - 12)
            canvas.shape(x, y, 5, disc, rgb)
    canvas.shape(WIDTH // 2 - 10, HEIGHT // 2 - 10, 20, disc, (60, 130, 220))
    canvas.shape(WIDTH // 2 - 4, HEIGHT // 2 - 6, 8, disc, (80, 190, 90))
    canvas.save_tga(path)


def tournament(path):
    canvas = star_field(6, (30, 30, 30))
    for k in range(8):
        angle = 2 * math.pi * k / 8
        x = int(WIDTH / 2 + 36 * math.cos(angle))
        y = int(HEIGHT / 2 + 32 * math.sin(angle))
        canvas.shape(x - 5, y - 5, 10, disc, (220, 200, 90))
    canvas.shape(WIDTH // 2 - 6, HEIGHT // 2 - 6, 12, disc, (240, 240, 240))
    canvas.save_tga(path)


def end_flesh(path):
    canvas = star_field(9, (40, 10, 20))
    for y in range(HEIGHT):
        for x in range(WIDTH // 2 - 6, WIDTH // 2 + 6):
            canvas.blend(x, y, (0, 0, 0), 0.85)
    rng = random.Random(90)
    for _ in range(12):
        canvas.shape(rng.randint(70, WIDTH - 8), rng.randint(6, HEIGHT - 10), 6, disc, (110, 200, 120))
    for _ in range(7):
        canvas.shape(rng.randint(4, WIDTH - 10), rng.randint(4, HEIGHT - 10), 6, disc, (230, 40, 40))
    canvas.save_tga(path)


def broken_empire(path):
    canvas = star_field(12, (30, 14, 40))
    rng = random.Random(120)
    # The shattered core: violet shards around the middle.
    for _ in range(10):
        angle = rng.uniform(0, 2 * math.pi)
        reach = rng.randint(4, 22)
        x = int(WIDTH / 2 + reach * math.cos(angle))
        y = int(HEIGHT / 2 + reach * math.sin(angle))
        canvas.shape(x - 4, y - 4, 8, disc, (170, 90, 220))
    # The heirs at the edge, the Varu at the rim.
    for k in range(3):
        angle = 2 * math.pi * k / 3 + 0.5
        canvas.shape(int(WIDTH / 2 + 50 * math.cos(angle)) - 4, int(HEIGHT / 2 + 38 * math.sin(angle)) - 4, 8,
                     disc, (240, 220, 120))
    canvas.shape(6, 6, 10, disc, (220, 60, 40))
    canvas.save_tga(path)


def rezid_invasion(path):
    canvas = star_field(15, (10, 30, 25))
    # The galactic plane seen edge-on, the defenders' worlds on it.
    for x in range(8, WIDTH - 8):
        canvas.blend(x, HEIGHT * 2 // 3, (120, 160, 200), 0.6)
    for k in range(4):
        canvas.shape(18 + k * 28, HEIGHT * 2 // 3 - 4, 8, disc, (90, 170, 255))
    # The armada falling from above: green wedges in a wide V.
    rng = random.Random(150)
    for k in range(9):
        x = WIDTH // 2 + (k - 4) * 11
        y = 10 + abs(k - 4) * 6 + rng.randint(0, 3)
        for dy in range(6):
            for dx in range(-dy // 2, dy // 2 + 1):
                canvas.blend(x + dx, y + dy, (110, 230, 90), 1.0)
    canvas.save_tga(path)


def master_voice(path):
    canvas = star_field(18, (35, 20, 10))
    # Four home worlds, each with its own colour, joined to the Varu's voice.
    cx, cy = WIDTH // 2, HEIGHT // 2
    homes = ((24, 20, (90, 150, 255)), (WIDTH - 24, 20, (110, 230, 90)), (24, HEIGHT - 20, (240, 200, 80)),
             (WIDTH - 24, HEIGHT - 20, (200, 110, 230)))
    for x, y, rgb in homes:
        for step in range(40):
            t = step / 40.0
            canvas.blend(int(cx + (x - cx) * t), int(cy + (y - cy) * t), (230, 120, 60), 0.7)
        canvas.shape(x - 6, y - 6, 12, disc, rgb)
    canvas.shape(cx - 9, cy - 9, 18, disc, (230, 80, 40))
    canvas.save_tga(path)


def crown_jewels(path):
    canvas = star_field(12, (36, 16, 48))
    for y in range(HEIGHT):
        for x in range(WIDTH // 2 - 4, WIDTH // 2 + 4):
            canvas.blend(x, y, (0, 0, 0), 0.7)
    gold = (230, 190, 60)
    base_y = 62
    for x in range(34, 94):
        for y in range(base_y, base_y + 10):
            canvas.blend(x, y, gold, 1.0)
    # Five points of the crown, each with a jewel at its tip.
    jewels = ((220, 40, 60), (60, 200, 90), (70, 110, 240), (60, 200, 90), (220, 40, 60))
    for k, rgb in enumerate(jewels):
        tip_x = 38 + k * 13
        height = 22 if k % 2 == 0 else 30
        for y in range(base_y - height, base_y):
            half = int(6 * (y - (base_y - height)) / height)
            for x in range(tip_x - half, tip_x + half + 1):
                canvas.blend(x, y, gold, 1.0)
        canvas.shape(tip_x - 3, base_y - height - 6, 6, disc, rgb)
    for k in range(4):
        canvas.shape(42 + k * 13, base_y + 2, 5, disc, jewels[k])
    canvas.save_tga(path)


def holy_lands(path):
    canvas = star_field(15, (50, 30, 10))
    cx, cy = WIDTH // 2, HEIGHT // 2
    for radius in (12, 20, 28, 36, 44):
        for k in range(180):
            angle = 2 * math.pi * k / 180
            canvas.blend(int(cx + radius * math.cos(angle)), int(cy + radius * 0.8 * math.sin(angle)),
                         (120, 90, 40), 0.6)
    canvas.shape(cx - 6, cy - 6, 12, disc, (80, 150, 230))
    for ring, radius in enumerate((12, 20, 28, 36, 44)):
        angle = 0.7 + ring * 1.3
        x = int(cx + radius * math.cos(angle))
        y = int(cy + radius * 0.8 * math.sin(angle))
        canvas.shape(x - 6, y - 6, 12, disc, (255, 220, 120))
        canvas.shape(x - 3, y - 3, 6, disc, (255, 250, 210))
    canvas.save_tga(path)


def upstart_apes(path):
    canvas = star_field(21, (40, 16, 50))
    # The distant empire: a wide violet glow at the top left.
    for y in range(HEIGHT):
        for x in range(WIDTH):
            d = math.hypot(x - 8, y - 6)
            if d < 44:
                canvas.blend(x, y, (150, 70, 200), 0.5 * (1.0 - d / 44))
    rng = random.Random(51)
    for _ in range(6):
        x = rng.randint(14, 54)
        y = rng.randint(30, HEIGHT - 14)
        canvas.shape(x - 4, y - 4, 8, disc, (210, 140, 60))
    cx, cy = 92, 52
    canvas.shape(cx - 15, cy - 15, 30, disc, (50, 110, 220))
    canvas.shape(cx - 9, cy - 8, 10, disc, (70, 170, 80))
    canvas.shape(cx + 1, cy + 2, 8, disc, (70, 170, 80))
    for k in range(90):
        angle = 2 * math.pi * k / 90
        canvas.blend(int(cx + 21 * math.cos(angle)), int(cy + 21 * math.sin(angle)), (200, 220, 255), 0.5)
    canvas.save_tga(path)


def tutorial(path):
    canvas = star_field(31, (14, 30, 44))
    home = (30, 60)
    colony = (70, 40)
    # The first course: dots from the home world to the colony.
    for k in range(1, 12):
        t = k / 12
        canvas.shape(int(home[0] + (colony[0] - home[0]) * t) - 1, int(home[1] + (colony[1] - home[1]) * t) - 1,
                     3, disc, (200, 220, 255))
    canvas.shape(home[0] - 12, home[1] - 12, 24, disc, (50, 110, 220))
    canvas.shape(home[0] - 7, home[1] - 7, 8, disc, (70, 170, 80))
    canvas.shape(colony[0] - 5, colony[1] - 5, 10, disc, (230, 210, 110))
    canvas.shape(104, 22, 12, disc, (110, 200, 120))
    canvas.save_tga(path)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    images = os.path.join(data, "Scenarios", "Images")
    os.makedirs(images, exist_ok=True)
    civil_war(os.path.join(images, "CivilWar.tga"))
    tournament(os.path.join(images, "Tournament.tga"))
    end_flesh(os.path.join(images, "EndFlesh.tga"))
    broken_empire(os.path.join(images, "BrokenEmpire.tga"))
    rezid_invasion(os.path.join(images, "RezidInvasion.tga"))
    master_voice(os.path.join(images, "MasterVoice.tga"))
    crown_jewels(os.path.join(images, "CrownJewels.tga"))
    holy_lands(os.path.join(images, "HolyLands.tga"))
    upstart_apes(os.path.join(images, "UpstartApes.tga"))
    tutorial(os.path.join(images, "Tutorial.tga"))


if __name__ == "__main__":
    main()
