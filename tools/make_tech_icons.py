#!/usr/bin/env python3
"""Draws one icon for every technology of the master technology list.

    python3 tools/make_tech_icons.py [data-dir]

Reads TechTree/MasterTechList.tech and writes GUI/TechIcons.tga: a 48 x 48
icon per technology, in list order, sixteen to a row. An icon is a dark disc
with a ring in its family's colour, the family's mark at the top and a shape
of its own in the middle (chosen by the technology's name), so that the
technologies of one family belong together and still differ. The block of
GUI/SpriteTable.csv that starts with the "# Technology icons" comment gets one
TECHICON_<name> row per technology, in place. The same run gives the same
pixels. Python 3 standard library only.
"""

import hashlib
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_strategy_icons import Canvas, polygon  # noqa: E402

ATLAS = "GUI/TechIcons.tga"
SECTION = "# Technology icons"
SIZE = 48
COLUMNS = 16

# Family colours; a family not listed takes a colour from its name.
FAMILY_COLOURS = {
    "BAL": (235, 170, 60),   # ballistics
    "BIO": (90, 210, 110),   # biology
    "CCC": (90, 170, 240),   # command and computing
    "DRV": (200, 120, 240),  # drives
    "IND": (210, 190, 150),  # industry
    "NRG": (250, 230, 90),   # energy
    "SLD": (110, 220, 230),  # shields
    "TRP": (240, 110, 90),   # torpedoes
    "WAR": (230, 80, 130),   # warfare
}


def read_techs(path):
    """The (name, family) pairs of the list, in its order."""
    techs = []
    name = None
    with open(path) as f:
        for line in f:
            words = line.split()
            if len(words) >= 2 and words[0] == "name":
                name = words[1]
            elif len(words) >= 2 and words[0] == "family" and name:
                techs.append((name, words[1]))
                name = None
    return techs


def family_colour(family):
    if family in FAMILY_COLOURS:
        return FAMILY_COLOURS[family]
    digest = hashlib.sha1(family.encode()).digest()
    return tuple(90 + digest[i] * 160 // 255 for i in range(3))


def lighter(rgb, amount):
    return tuple(int(c + (255 - c) * amount) for c in rgb)


def family_mark(family):
    """A small mark above the middle, one per family."""
    digest = hashlib.sha1(("mark" + family).encode()).digest()
    kind = digest[0] % 3
    if kind == 0:
        return lambda u, v: (u * u + (v + 0.62) ** 2) <= 0.012
    if kind == 1:
        return lambda u, v: abs(u) <= 0.16 and abs(v + 0.62) <= 0.06
    return lambda u, v: abs(u) + abs(v + 0.62) <= 0.13


def draw_tech(canvas, x, y, name, family):
    rgb = family_colour(family)
    digest = hashlib.sha1(name.encode()).digest()
    sides = 3 + digest[0] % 5
    turn = digest[1] / 255.0 * math.pi
    radius = 0.36 + digest[2] / 255.0 * 0.14
    canvas.shape(x, y, SIZE, lambda u, v: u * u + v * v <= 0.92, (16, 14, 34))
    canvas.shape(x, y, SIZE, lambda u, v: 0.68 <= u * u + v * v <= 0.92, rgb)
    canvas.shape(x, y, SIZE, polygon(sides, radius, turn), lighter(rgb, 0.35))
    # A hole in the shape for every other name, so neighbours read apart.
    if digest[3] % 2:
        inner = radius * 0.45
        canvas.shape(x, y, SIZE, lambda u, v: u * u + v * v <= inner * inner, (16, 14, 34))
    canvas.shape(x, y, SIZE, family_mark(family), (255, 255, 255))


def write_rows(table_path, rows):
    """Puts the rows in the block of the technology icons, keeping the block's
    place in the table: rows of the block are replaced where they stand, new
    ones follow its last row."""
    with open(table_path) as f:
        lines = f.read().splitlines()
    comment = ["# Technology icons of the research screen and the intelligence screen,",
               "# drawn by tools/make_tech_icons.py (which writes these rows)."]
    if any(line.startswith(SECTION) for line in lines):
        start = next(i for i, line in enumerate(lines) if line.startswith(SECTION))
        end = start + 1
        while end < len(lines) and lines[end].startswith("#"):
            end += 1
        while end < len(lines) and lines[end].startswith("TECHICON_") and \
                not lines[end].startswith("TECHICON_GENERIC,"):
            end += 1
        lines = lines[:start] + comment + rows + lines[end:]
    else:
        while lines and not lines[-1].strip():
            lines.pop()
        lines += [""] + comment + rows
    with open(table_path, "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    techs = read_techs(os.path.join(data, "TechTree", "MasterTechList.tech"))
    if not techs:
        sys.exit("make_tech_icons: no technologies found")
    names = [name for name, _ in techs]
    if len(set(names)) != len(names) or not all(re.fullmatch(r"\w+", n) for n in names):
        sys.exit("make_tech_icons: technology names must be unique words")
    rows_count = (len(techs) + COLUMNS - 1) // COLUMNS
    canvas = Canvas(COLUMNS * SIZE, rows_count * SIZE)
    rows = []
    for i, (name, family) in enumerate(techs):
        x, y = (i % COLUMNS) * SIZE, (i // COLUMNS) * SIZE
        draw_tech(canvas, x, y, name, family)
        rows.append("TECHICON_%s,%s,%d,%d,%d,%d" % (name, ATLAS, x, y, SIZE, SIZE))
    canvas.save_tga(os.path.join(data, ATLAS))
    write_rows(os.path.join(data, "GUI", "SpriteTable.csv"), rows)


if __name__ == "__main__":
    main()
