#!/usr/bin/env python3
"""Draws the pieces of the research screen.

    python3 tools/make_research_art.py [data-dir]

Writes GUI/ResearchScreen.tga: the title and budget backgrounds, the budget
chart's shadow, the generic technology icon and ship picture, the three-column
name background of the technology headers, the progress bar's border, fill and
name shadow, the benefit arrow and the summary frame's four pieces; and
replaces the block of GUI/SpriteTable.csv that starts with the
"# Research screen pieces" comment with one row per picture. The same run
gives the same pixels. Python 3 standard library only.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gui_art import replace_table_section  # noqa: E402
from make_strategy_icons import Canvas  # noqa: E402

ATLAS = "GUI/ResearchScreen.tga"
SECTION = "# Research screen pieces"
WHITE = (255, 255, 255)
VIOLET = (150, 130, 230)
DEEP = (24, 16, 52)

# name, x, y, width, height
PIECES = [
    ("RESEARCH_TITLEBG", 0, 0, 300, 64),
    ("TECHICON_GENERIC", 304, 0, 48, 48),
    ("RESEARCH_BUDGET_SHADOW", 356, 0, 48, 48),
    ("TECHINFO_BENEFIT_ARROW", 408, 0, 32, 32),
    ("TECHINFO_NAMEBG_CAPTOP", 444, 0, 16, 32),
    ("TECHINFO_NAMEBG_CAPFILL", 464, 0, 16, 4),
    ("TECHINFO_NAMEBG_CENTERTOP", 484, 0, 8, 32),
    ("TECHINFO_NAMEBG_CENTERFILL", 496, 0, 8, 4),
    ("TECHINFO_PROGRESS_BORDER", 0, 64, 380, 28),
    ("TECHINFO_PROGRESS_FILL", 0, 96, 380, 28),
    ("TECHINFO_SUMMARYBG_CORNER", 400, 64, 8, 8),
    ("TECHINFO_SUMMARYBG_CENTER", 412, 64, 8, 8),
    ("TECHINFO_SUMMARYBG_HEDGE", 424, 64, 8, 8),
    ("TECHINFO_SUMMARYBG_VEDGE", 436, 64, 8, 8),
    ("TECHINFO_NAME_SHADOW", 0, 128, 380, 28),
    ("TECHSHIP_GENERIC", 0, 160, 164, 82),
]


def fill(canvas, x0, y0, w, h, colour):
    for y in range(h):
        for x in range(w):
            rgb, alpha = colour(x / max(w - 1, 1), y / max(h - 1, 1))
            canvas.blend(x0 + x, y0 + y, rgb, alpha)


def title_bg(u, v):
    # A violet band fading out to the right, brighter along its top edge.
    edge = 1.0 if v < 0.06 or v > 0.94 else 0.0
    return (VIOLET if edge else DEEP), (0.9 if edge else 0.75) * (1.0 - 0.7 * u)


def icon(u, v):
    r = math.hypot(u - 0.5, v - 0.5) * 2
    if r > 1.0:
        return WHITE, 0.0
    if r > 0.82:
        return VIOLET, 1.0
    spokes = abs(math.sin(6 * math.atan2(v - 0.5, u - 0.5)))
    return WHITE, 0.35 + 0.5 * spokes * (1 - r)


def shadow(u, v):
    r = math.hypot(u - 0.5, v - 0.5) * 2
    return (0, 0, 0), max(0.0, 1.0 - r) * 0.8


def arrow(u, v):
    # An upward triangle; drawn flipped for a decrease.
    inside = v > 0.15 and abs(u - 0.5) < (v - 0.15) * 0.55 and v < 0.85
    return WHITE, 1.0 if inside else 0.0


def cap_top(u, v):
    # The rounded end of the name background: a quarter disc at the outer top.
    r = math.hypot(1.0 - u, 1.0 - v)
    if r > 1.0:
        return DEEP, 0.0
    return (VIOLET if r > 0.85 else DEEP), 0.85


def plain(u, v):
    return DEEP, 0.85


def centre_top(u, v):
    return (VIOLET if v < 0.1 else DEEP), 0.85


def border(u, v):
    edge = u < 0.02 or u > 0.98 or v < 0.1 or v > 0.9
    return WHITE, 0.9 if edge else 0.0


def progress_fill(u, v):
    # A pale violet the names stay readable on, tinted when drawn, a little
    # brighter in the middle.
    return (120, 100, 200), 0.7 + 0.25 * (1 - abs(v - 0.5) * 2)


def name_shadow(u, v):
    return (0, 0, 0), 0.45


def summary(u, v):
    return DEEP, 0.9


def summary_edge(u, v):
    return VIOLET, 0.95


def ship(u, v):
    # A ship's silhouette on a dark field.
    body = abs(v - 0.5) < 0.12 * (1 - abs(u - 0.5) * 1.6) + 0.02 and 0.1 < u < 0.9
    wing = abs(v - 0.5) < 0.3 * (1 - abs(u - 0.55) * 4) and 0.35 < u < 0.75
    if body or wing:
        return VIOLET, 1.0
    return DEEP, 0.8


DRAW = {
    "RESEARCH_TITLEBG": title_bg,
    "TECHICON_GENERIC": icon,
    "RESEARCH_BUDGET_SHADOW": shadow,
    "TECHINFO_BENEFIT_ARROW": arrow,
    "TECHINFO_NAMEBG_CAPTOP": cap_top,
    "TECHINFO_NAMEBG_CAPFILL": plain,
    "TECHINFO_NAMEBG_CENTERTOP": centre_top,
    "TECHINFO_NAMEBG_CENTERFILL": plain,
    "TECHINFO_PROGRESS_BORDER": border,
    "TECHINFO_PROGRESS_FILL": progress_fill,
    "TECHINFO_SUMMARYBG_CORNER": summary_edge,
    "TECHINFO_SUMMARYBG_CENTER": summary,
    "TECHINFO_SUMMARYBG_HEDGE": summary_edge,
    "TECHINFO_SUMMARYBG_VEDGE": summary_edge,
    "TECHINFO_NAME_SHADOW": name_shadow,
    "TECHSHIP_GENERIC": ship,
}


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    canvas = Canvas(512, 256)
    rows = []
    for name, x, y, w, h in PIECES:
        fill(canvas, x, y, w, h, DRAW[name])
        rows.append("%s,%s,%d,%d,%d,%d" % (name, ATLAS, x, y, w, h))
    canvas.save_tga(os.path.join(data, ATLAS))
    block = [SECTION + ": backgrounds, the technology headers and summaries,",
             "# drawn by tools/make_research_art.py (which writes these rows)."] + rows
    replace_table_section(os.path.join(data, "GUI", "SpriteTable.csv"), SECTION, block)


if __name__ == "__main__":
    main()
