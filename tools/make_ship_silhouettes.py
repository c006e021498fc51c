#!/usr/bin/env python3
"""Draws the ship silhouettes the weapon panel lays bank icons on.

    python3 tools/make_ship_silhouettes.py [data-dir]

Writes GUI/ShipIcons/<Species>.tga for each species: four cells of 48 by 72,
a destroyer, a cruiser, a dreadnought and a defence platform seen from above,
nose up, so that the command, mission and engine bands of the panel fall on
the bow, the middle and the stern. Each species draws its hulls a little
differently (a sharper or blunter bow, wider or narrower flanks). Replaces the
block of GUI/SpriteTable.csv that starts with the "# Ship silhouettes"
comment; the rows' file names carry "%s" for the species' name. The same run
gives the same pixels. Python 3 standard library only.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gui_art import replace_table_section  # noqa: E402
from make_strategy_icons import Canvas  # noqa: E402

SECTION = "# Ship silhouettes"
FILE = "GUI/ShipIcons/%s.tga"
WIDTH, HEIGHT = 48, 72
SPECIES = ["Human", "Rezid", "Rededo", "Roru", "_NPC", "Varu"]
# Bow sharpness and flank width per species.
STYLE = {"Human": (1.0, 1.0), "Rezid": (1.6, 0.9), "Rededo": (0.7, 1.1), "Roru": (1.2, 1.2), "_NPC": (1.0, 0.8),
         "Varu": (2.0, 1.0)}
CLASSES = [("DESTROYER", 0.45), ("CRUISER", 0.65), ("DREADNOUGHT", 0.85)]
NAMES = ["FLEETMAN_SHIPICON_Destroyer", "FLEETMAN_SHIPICON_Cruiser", "FLEETMAN_SHIPICON_Dreadnought",
         "FLEETMAN_SHIPICON_DEFENCE"]


def hull(width, sharpness, flank):
    def inside(u, v):
        # v from -1 (bow) to 1 (stern); the half width grows from the bow.
        t = (v + 1) / 2
        half = width * flank * min(1.0, (t / 0.35) ** (1 / sharpness)) * (1 - 0.25 * max(0.0, t - 0.8) / 0.2)
        return abs(u) <= half and -0.95 <= v <= 0.95
    return inside


def platform(u, v):
    r = (u * u + (v * 1.5) ** 2) ** 0.5
    return 0.35 < r < 0.8 or (abs(u) < 0.12 and abs(v) < 0.6) or (abs(v * 1.5) < 0.12 and abs(u) < 0.9)


def shape_in(canvas, x0, inside, rgb):
    samples = 3
    for py in range(HEIGHT):
        for px in range(WIDTH):
            hits = 0
            for sy in range(samples):
                for sx in range(samples):
                    u = ((px + (sx + 0.5) / samples) / WIDTH) * 2 - 1
                    v = ((py + (sy + 0.5) / samples) / HEIGHT) * 2 - 1
                    hits += 1 if inside(u, v) else 0
            canvas.blend(x0 + px, py, rgb, hits / (samples * samples))


def replace_section(table_path):
    block = [SECTION + " of the weapon panel, one picture per species (%s), drawn by",
             "# tools/make_ship_silhouettes.py (which writes these rows)."]
    block += ["%s,%s,%d,0,%d,%d" % (name, FILE, i * WIDTH, WIDTH, HEIGHT) for i, name in enumerate(NAMES)]
    replace_table_section(table_path, SECTION, block)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    os.makedirs(os.path.join(data, "GUI", "ShipIcons"), exist_ok=True)
    for species in SPECIES:
        sharpness, flank = STYLE[species]
        canvas = Canvas(WIDTH * 4, HEIGHT)
        for i, (_, width) in enumerate(CLASSES):
            shape_in(canvas, i * WIDTH, hull(width, sharpness, flank), (235, 240, 250))
        shape_in(canvas, 3 * WIDTH, platform, (235, 240, 250))
        canvas.save_tga(os.path.join(data, FILE % species))
    replace_section(os.path.join(data, "GUI", "SpriteTable.csv"))


if __name__ == "__main__":
    main()
