#!/usr/bin/env python3
"""Draws the pictures of the battle HUD's command panels.

    python3 tools/make_combathud_panel_art.py [data-dir]

Writes GUI/CombatHUDPanels.tga: the fleet command panel's surround (header,
fill, footer), the selection command panel's surround (fill, footer), the
weapon control panel's background, the group controls' background and their
three group frames, all light grey so that the HUD tints them with
BARCOLOR_COMBAT; and the toggles in their own colours (layer "ON" and "OFF",
each idle, pressed, mouse-over and, where the HUD has one, disabled): the
fleet's hold fire and rally, the cloak, select-all, a group's hold fire and
only-my-target. Replaces the block of GUI/SpriteTable.csv that starts with
the "# Combat HUD panels" comment with one row per picture. The same run
gives the same pixels. Python 3 standard library only.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gui_art import Packer, replace_table_section  # noqa: E402
from make_strategy_icons import Canvas  # noqa: E402

ATLAS = "GUI/CombatHUDPanels.tga"
ATLAS_W, ATLAS_H = 512, 256
SECTION = "# Combat HUD panels"
BODY = (70, 78, 90)      # tinted by BARCOLOR_COMBAT: a dark blue body
RIM = (255, 255, 255)
RULE = (200, 200, 200)
TOGGLE = 24


def smooth(t):
    t = min(max(t, 0.0), 1.0)
    return t * t * (3 - 2 * t)


def framed(body_alpha, top=False, bottom=False, left=True, right=True, corner=6, rules=()):
    """A translucent body with a bright rim on the sides asked for and soft
    rounded corners where two rims meet; rules are extra rows (y, x0, x1)
    with x in fractions of the width."""
    def paint(canvas, x, y, w, h):
        for j in range(h):
            for i in range(w):
                # Rounded corners: outside the quarter circle is empty.
                cx = cy = None
                if top and j < corner:
                    cy = corner - j - 0.5
                if bottom and j >= h - corner:
                    cy = j - (h - corner) + 0.5
                if left and i < corner:
                    cx = corner - i - 0.5
                if right and i >= w - corner:
                    cx = i - (w - corner) + 0.5
                if cx is not None and cy is not None:
                    d = (cx * cx + cy * cy) ** 0.5
                    if d > corner:
                        continue
                    if d > corner - 2:
                        canvas.blend(x + i, y + j, RIM, 0.9)
                        continue
                edge = (left and i < 2) or (right and i >= w - 2) or (top and j < 2) or (bottom and j >= h - 2)
                if edge:
                    canvas.blend(x + i, y + j, RIM, 0.9)
                    continue
                shade = 0.85 + 0.15 * (1.0 - j / max(h - 1, 1))
                canvas.blend(x + i, y + j, tuple(int(c * shade) for c in BODY), body_alpha)
        for (ry, fx0, fx1) in rules:
            for i in range(int(fx0 * w), int(fx1 * w)):
                u = (i - fx0 * w) / max((fx1 - fx0) * w, 1)
                canvas.blend(x + i, y + ry, RULE, 0.8 * smooth(min(u, 1.0 - u) * 6))
    return paint


def group_frame(canvas, x, y, w, h):
    """A group's frame: a rounded outline with a lighter cap for its number."""
    framed(0.35, top=True, bottom=True, corner=5)(canvas, x, y, w, h)
    for j in range(3, 22):
        for i in range(3, w - 3):
            canvas.blend(x + i, y + j, RIM, 0.18)


def disc(u, v, r):
    return u * u + v * v < r * r


def ring(u, v, r0, r1):
    d = (u * u + v * v) ** 0.5
    return r0 < d < r1


def stop_icon(u, v):
    # A ring crossed by a bar: hold fire.
    return ring(u, v, 0.45, 0.62) or (abs(v + u) < 0.12 and u * u + v * v < 0.5)


def flag_icon(u, v):
    # A pennant on a staff: the rally point.
    if -0.45 < u < -0.3 and -0.65 < v < 0.7:
        return True
    if not -0.3 <= u < 0.55:
        return False
    t = (u + 0.3) / 0.85
    return -0.65 + t * 0.35 < v < 0.05 - t * 0.35


def eye_icon(u, v):
    # An eye: the cloak.
    lens = abs(v) < 0.42 * (1.0 - u * u / 0.5) if abs(u) < 0.7 else False
    outline = lens and not (abs(v) < 0.28 * (1.0 - u * u / 0.42) if abs(u) < 0.64 else False)
    return outline or disc(u, v, 0.2)


def check_icon(u, v):
    # A tick: every group.
    return (abs(v - (u + 0.1)) < 0.14 and -0.5 < u < -0.05) or (abs(v + 1.0 * u - 0.0) < 0.14 and -0.1 < u < 0.55)


def cross_icon(u, v):
    # A crosshair with a dot: only my target.
    return ring(u, v, 0.42, 0.56) or (abs(u) < 0.08 and 0.2 < abs(v) < 0.75) or \
        (abs(v) < 0.08 and 0.2 < abs(u) < 0.75) or disc(u, v, 0.12)


# The toggle colours: "on" lit in the toggle's colour, "off" a dim outline.
STATES = [
    ("IDLE", 1.0, (34, 44, 58)),
    ("PRESSED", 0.8, (20, 26, 36)),
    ("MOUSEOVER", 1.25, (50, 66, 88)),
    ("DISABLED", 0.45, (30, 30, 30)),
]


def toggle(icon, colour, on, brightness, back, disabled):
    def paint(canvas, x, y, w, h):
        size = min(w, h)
        for j in range(h):
            for i in range(w):
                border = i < 1 or j < 1 or i >= w - 1 or j >= h - 1
                edge = (200, 210, 225) if not disabled else (90, 90, 90)
                canvas.blend(x + i, y + j, edge if border else back, 0.95)
        if disabled:
            tint = (110, 110, 110)
        elif on:
            tint = tuple(min(255, int(c * brightness)) for c in colour)
        else:
            tint = tuple(min(255, int(c * brightness * 0.45)) for c in colour)
        canvas.shape(x + (w - size) // 2, y + (h - size) // 2, size, icon, tint)
        if on and not disabled:
            # A lit bar along the bottom marks the "on" face.
            for i in range(3, w - 3):
                canvas.blend(x + i, y + h - 3, tint, 0.9)
    return paint


TOGGLES = [
    ("COMBATHUD_HOLDFIRE_ALL", stop_icon, (235, 90, 70), True),
    ("COMBATHUD_RALLY_FLEET", flag_icon, (240, 200, 80), True),
    ("COMBATHUD_CLOAKBUTTON", eye_icon, (120, 220, 240), True),
    ("COMBATHUD_GROUPCON_SELECTALL", check_icon, (150, 230, 150), True),
    ("COMBATHUD_GROUPCON_HOLDFIRE", stop_icon, (235, 90, 70), False),
    ("COMBATHUD_ONLYMYTARGET", cross_icon, (240, 170, 80), True),
]


def pieces():
    """In the order they are packed, which fills the rows well."""
    out = []
    # The fleet command panel: 372 wide, its header holds the location line,
    # the title (a rule under it) and the stance row.
    out.append(("COMBATHUD_RESERVESSURROUND_HEADER", 372, 72,
                framed(0.8, top=True, corner=8, rules=[(25, 0.05, 0.8), (43, 0.03, 0.97)])))
    # Stretched over their areas (215 x 342 and 36 x 245).
    out.append(("COMBATHUD_WEAPONS_BG", 64, 64, framed(0.55, top=True, bottom=True, corner=5)))
    out.append(("COMBATHUD_GROUPCON_BG", 36, 64, framed(0.6, top=True, bottom=True, corner=5)))
    for n in (1, 2, 3):
        out.append(("COMBATHUD_GROUPCON_BUTTON%d" % n, 24, 70, group_frame))
    toggles = []
    for prefix, icon, colour, with_disabled in TOGGLES:
        for layer, on in (("ON", True), ("OFF", False)):
            for state, brightness, back in STATES:
                if state == "DISABLED" and not with_disabled:
                    continue
                name = "%s_%s_%s" % (prefix, layer, state)
                toggles.append((name, TOGGLE, TOGGLE, toggle(icon, colour, on, brightness, back, state == "DISABLED")))
    out += toggles[:16]
    # The selection command panel is 241 wide, right-aligned in its corner.
    out.append(("COMBATHUD_RESERVESSURROUND_FOOTER", 372, 18, framed(0.8, bottom=True, corner=8)))
    out += toggles[16:21]
    out.append(("COMBATHUD_WEAPONSSURROUND_FOOTER", 241, 18, framed(0.8, bottom=True, corner=8)))
    out += toggles[21:31]
    out.append(("COMBATHUD_RESERVESSURROUND_FILL", 372, 4, framed(0.8)))
    out += toggles[31:36]
    out.append(("COMBATHUD_WEAPONSSURROUND_FILL", 241, 4, framed(0.8)))
    out += toggles[36:]
    return out


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    canvas = Canvas(ATLAS_W, ATLAS_H)
    packer = Packer(canvas)
    for name, width, height, paint in pieces():
        packer.place(name, width, height, paint)
    canvas.save_tga(os.path.join(data, ATLAS))
    rows = packer.rows
    block = [SECTION + ": the surrounds, backgrounds, group frames and toggles of the fleet,",
             "# selection and weapon control panels, drawn by tools/make_combathud_panel_art.py",
             "# (which writes these rows)."]
    block += ["%s,%s,%d,%d,%d,%d" % (name, ATLAS, x, y, w, h) for name, x, y, w, h in rows]
    replace_table_section(os.path.join(data, "GUI", "SpriteTable.csv"), SECTION, block)


if __name__ == "__main__":
    main()
