#!/usr/bin/env python3
"""Draws the pictures of the message composer's choices.

    python3 tools/make_comm_icons.py [data-dir]

Writes GUI/CommIcons.tga: one 64 by 64 picture per message kind (the kind's
key + "_ICON": declarations round, requests with a corner notch), the two
recipient groups, the two expiry choices and the owner halo of a system
icon; and replaces the block of GUI/SpriteTable.csv that starts with the
"# Communication icons" comment with one row per picture. The same run gives
the same pixels. Python 3 standard library only.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gui_art import replace_table_section  # noqa: E402
from make_strategy_icons import Canvas, draw_icon  # noqa: E402

ATLAS = "GUI/CommIcons.tga"
SECTION = "# Communication icons"
CELL = 64

KINDS = [
    "COMMDEC_I_WANT", "COMMDEC_I_DONT_WANT", "COMMDEC_I_SAW", "COMMREQ_SYSTEM_STATS", "COMMDEC_SYSTEM_STATS",
    "COMMDEC_MY_STATS", "COMMREQ_RALLY_AT", "COMMREQ_ATTACK_AT", "COMMREQ_DEFEND_AT", "COMMDEC_SEVERED_ALLIANCE",
    "COMMREQ_SEVER_ALLIANCE", "COMMREQ_MONEY", "COMMREQ_RESEARCH", "COMMREQ_HARASS_PLAYER", "COMMREQ_HARASS_SYSTEM",
    "COMMREQ_STOP_HARASSING_ME", "COMMREQ_STOP_HARASSING_PLAYER", "COMMREQ_STOP_HARASSING_SYSTEM", "COMMDEC_CURSE",
    "COMMDEC_THANKS", "COMMDEC_SORRY", "COMMDEC_I_HATE", "COMMDEC_I_LIKE", "COMMDEC_SYSTEM_NOTES",
    "COMMREQ_STOP_MINING", "COMMREQ_STOP_COLONIZING",
]


def people(count):
    # count small heads with shoulders across the cell.
    def inside(u, v):
        for k in range(count):
            cx = (k - (count - 1) / 2.0) * 0.5
            if (u - cx) ** 2 + (v + 0.25) ** 2 <= 0.03:
                return True
            if abs(u - cx) <= 0.2 and 0.0 <= v <= 0.35 and (u - cx) ** 2 + (v - 0.35) ** 2 <= 0.06:
                return True
        return False
    return inside


def hourglass(u, v):
    return abs(v) <= 0.6 and abs(u) <= abs(v) * 0.8 + 0.06


def never(u, v):
    # Two rings side by side: without end.
    return 0.06 <= (u + 0.28) ** 2 + v * v <= 0.12 or 0.06 <= (u - 0.28) ** 2 + v * v <= 0.12


def urgent(u, v):
    return (abs(u) <= 0.09 and -0.6 <= v <= 0.2) or u * u + (v - 0.45) ** 2 <= 0.015


def halo(u, v):
    d = u * u + v * v
    return 0.62 <= d <= 0.92


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    names = [kind + "_ICON" for kind in KINDS] + [
        "COMMICON_RECIPIENT_ALL", "COMMICON_RECIPIENT_ALLIANCE", "COMMICON_EXPIRES_NEVER",
        "COMMICON_EXPIRES_URGENT", "COMMICON_PLAYERHALO"]
    columns = 8
    canvas = Canvas(CELL * columns, CELL * ((len(names) + columns - 1) // columns))
    rows = []
    for i, name in enumerate(names):
        x, y = (i % columns) * CELL, (i // columns) * CELL
        if name.endswith("_ICON"):
            draw_icon(canvas, x, y, CELL, name)
            if name.startswith("COMMREQ_"):
                canvas.shape(x, y, CELL, lambda u, v: u >= 0.55 and v <= -0.55, (255, 214, 120))
        elif name == "COMMICON_RECIPIENT_ALL":
            canvas.shape(x, y, CELL, people(3), (200, 220, 255))
        elif name == "COMMICON_RECIPIENT_ALLIANCE":
            canvas.shape(x, y, CELL, people(2), (150, 230, 170))
        elif name == "COMMICON_EXPIRES_NEVER":
            canvas.shape(x, y, CELL, never, (200, 220, 255))
        elif name == "COMMICON_EXPIRES_URGENT":
            canvas.shape(x, y, CELL, urgent, (255, 120, 90))
        else:
            canvas.shape(x, y, CELL, halo, (255, 255, 255))
        rows.append("%s,%s,%d,%d,%d,%d" % (name, ATLAS, x, y, CELL, CELL))
    canvas.save_tga(os.path.join(data, ATLAS))
    block = [SECTION + ": one picture per message kind and the composer's fixed choices,",
             "# drawn by tools/make_comm_icons.py (which writes these rows)."]
    replace_table_section(os.path.join(data, "GUI", "SpriteTable.csv"), SECTION, block + rows)


if __name__ == "__main__":
    main()
