#!/usr/bin/env python3
"""Draws the shared skin of the strategy screens and the front end.

    python3 tools/make_skin_art.py [data-dir]

Writes GUI/StockSkin.tga (the frames, buttons, arrows, slider tracks and
thumbs, screen-bar icons, bars and the list cursor of the stock UI styles) and
replaces the block of GUI/SpriteTable.csv that starts with the "# Stock skin"
comment with one row per piece. The same run gives the same pixels. Python 3
standard library only.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gui_art import EDGE_DARK, EDGE_LIGHT, STATES, Packer, bevel, fill, mix, plain, replace_table_section  # noqa: E402
from make_strategy_icons import Canvas  # noqa: E402

ATLAS = "GUI/StockSkin.tga"
ATLAS_W, ATLAS_H = 256, 256
SECTION = "# Stock skin"
STATE_NAMES = ("IDLE", "MOUSEOVER", "PRESSED", "DISABLED")
WHITE = (255, 255, 255)

# Frames: (prefix, edge width, body colour, body alpha, line alpha, has centre).
# Light pieces take their caller's tint; the darker ones are backgrounds.
FRAMES = [
    ("STANDARD_BACKGROUND", 6, (22, 30, 44), 235, 255, True),
    ("SHADOW_BACKGROUND", 6, (0, 0, 0), 150, 0, True),
    ("EDIT_BACKGROUND", 3, WHITE, 255, 255, True),
    ("TITLEBG", 4, (38, 54, 78), 240, 255, True),
    ("TECHINFO_BENEFITBG", 4, (30, 48, 40), 230, 255, True),
    ("VERYTHIN_BORDER", 1, WHITE, 0, 255, False),
    ("VERYTHIN_BORDER_FILL", 1, WHITE, 255, 0, True),
    ("POPUP_BORDER", 4, (16, 22, 32), 245, 255, True),
    ("POPUP_ITEMHL", 3, WHITE, 255, 0, True),
    ("MAINMENU_DIALOGBG", 8, (14, 20, 34), 240, 255, True),
    ("COMBATHUD_SELECTIONSTANCES_BG", 5, (18, 26, 40), 220, 255, True),
]


def frame_piece(kind, width, body, body_alpha, line_alpha):
    """One piece of a frame: a light line on the outer side over the body colour."""
    line = mix(body, WHITE, 0.6) if body != WHITE else WHITE

    def paint(canvas, x, y, w, h):
        for j in range(h):
            for i in range(w):
                if body_alpha:
                    canvas.blend(x + i, y + j, body, body_alpha / 255.0)
                if not line_alpha or kind == "CENTER":
                    continue
                on_line = (kind in ("CORNER", "HEDGE") and j == 0) or (kind in ("CORNER", "VEDGE") and i == 0)
                if on_line:
                    canvas.blend(x + i, y + j, line, line_alpha / 255.0)
    return paint


def frames():
    out = []
    for prefix, width, body, body_alpha, line_alpha, centre in FRAMES:
        out.append((prefix + "_CORNER", width, width, frame_piece("CORNER", width, body, body_alpha, line_alpha)))
        if centre:
            out.append((prefix + "_CENTER", 8, 8, frame_piece("CENTER", width, body, body_alpha, line_alpha)))
        out.append((prefix + "_HEDGE", 8, width, frame_piece("HEDGE", width, body, body_alpha, line_alpha)))
        out.append((prefix + "_VEDGE", width, 8, frame_piece("VEDGE", width, body, body_alpha, line_alpha)))
    return out


def state_look(state):
    colour, alpha = STATES[state]
    light, dark = (EDGE_DARK, EDGE_LIGHT) if state == "PRESSED" else (EDGE_LIGHT, EDGE_DARK)
    return colour, alpha, light, dark


def button(state, sides="tlbr"):
    colour, alpha, light, dark = state_look(state)

    def paint(canvas, x, y, w, h):
        fill(canvas, x, y, w, h, colour, alpha, 0.25)
        bevel(canvas, x, y, w, h, light, dark, alpha, sides)
    return paint


def glyph(draw, base_state=None):
    """A button face (when base_state is given) with a light glyph drawn by draw(u, v) -> bool."""
    def paint(canvas, x, y, w, h):
        if base_state:
            button(base_state)(canvas, x, y, w, h)
        canvas.shape(x, y, min(w, h), draw, WHITE if base_state != "DISABLED" else (150, 150, 150))
    return paint


def triangle(direction):
    def inside(u, v):
        if direction == "LEFT":
            u = -u
        elif direction == "UP":
            u, v = -v, u
        elif direction == "DOWN":
            u, v = v, u
        return -0.35 < u < 0.45 and abs(v) < (0.45 - u) * 0.7
    return inside


def circle(radius, ring=None):
    def inside(u, v):
        d = math.hypot(u, v)
        return d < radius and (ring is None or d > ring)
    return inside


def cross(u, v):
    return (abs(u - v) < 0.18 or abs(u + v) < 0.18) and abs(u) < 0.55 and abs(v) < 0.55


def plus(u, v):
    return (abs(u) < 0.14 and abs(v) < 0.55) or (abs(v) < 0.14 and abs(u) < 0.55)


def minus(u, v):
    return abs(v) < 0.14 and abs(u) < 0.55


def bars(u, v):
    return abs(v) < 0.6 and any(abs(u - c) < 0.1 for c in (-0.4, 0.0, 0.4))


# Screen-bar and political-map icons: simple original glyphs.
ICONS = {
    "BARBUTTON_CHAT": lambda u, v: (abs(u) < 0.6 and -0.45 < v < 0.2) or (-0.4 < u < -0.1 and 0.2 <= v < 0.5 - u),
    "BARBUTTON_INFO": lambda u, v: (abs(u) < 0.12 and -0.1 < v < 0.6) or math.hypot(u, v + 0.4) < 0.14,
    "BARBUTTON_FLEETLINES": lambda u, v: abs(v - u * 0.5) < 0.1 and abs(u) < 0.7 or math.hypot(u - 0.6, v - 0.3) < 0.15,
    "BARBUTTON_STARS": lambda u, v: abs(u) * abs(v) < 0.03 and math.hypot(u, v) < 0.7,
    "BARBUTTON_OBJECTIVES": circle(0.6, 0.42),
    "BARBUTTON_POLMAP": lambda u, v: (abs(u) < 0.6 and abs(v) < 0.6) and (u * v > 0),
    "BARBUTTON_TRADE": lambda u, v: (abs(v + 0.25) < 0.1 or abs(v - 0.25) < 0.1) and abs(u) < 0.6,
    "BARBUTTON_TOGGLE": circle(0.55, 0.3),
    "BARBUTTON_ENEMYNODES": cross,
    "BARBUTTON_SENSORNET": lambda u, v: any(abs(math.hypot(u, v + 0.5) - r) < 0.08 for r in (0.35, 0.65)) and v < 0.3,
    "POLMAP_BUTTON_ALLIANCE": lambda u, v: math.hypot(u + 0.25, v) < 0.35 or math.hypot(u - 0.25, v) < 0.35,
    "POLMAP_BUTTON_COMBAT": cross,
    "POLMAP_BUTTON_MILITARY": lambda u, v: abs(u) < 0.55 and -0.5 < v < 0.5 and v > abs(u) - 0.2,
}


def icon(inside):
    def paint(canvas, x, y, w, h):
        canvas.shape(x, y, min(w, h), inside, WHITE)
    return paint


def gradient_bar(horizontal_alpha):
    def paint(canvas, x, y, w, h):
        for j in range(h):
            for i in range(w):
                canvas.blend(x + i, y + j, WHITE, horizontal_alpha(i / max(w - 1, 1), j / max(h - 1, 1)))
    return paint


def rounded_cap(left):
    def paint(canvas, x, y, w, h):
        def inside(u, v):
            uu = (u + 1) / 2  # 0 left, 1 right
            if not left:
                uu = 1 - uu
            r = 1.0
            return uu >= 0.5 or math.hypot((uu - 0.5) * 2, v) < r
        for j in range(h):
            for i in range(w):
                u = (i + 0.5) / w * 2 - 1
                v = (j + 0.5) / h * 2 - 1
                if inside(u, v):
                    canvas.blend(x + i, y + j, WHITE, 1.0)
    return paint


def round_button(state):
    colour = mix(STATES[state][0], WHITE, 0.2)

    def paint(canvas, x, y, w, h):
        canvas.shape(x, y, min(w, h), circle(0.92), colour)
    return paint


def track(colour):
    return plain(mix(colour, (0, 0, 0), 0.3), 255, 0.2, "tb", EDGE_DARK, EDGE_LIGHT)


def pieces():
    out = frames()
    for state in STATE_NAMES:
        out.append(("EMPIRE_SLIDER_THUMB_" + state, 10, 18, button(state)))
    for direction in ("LEFT", "RIGHT", "UP", "DOWN"):
        for state in STATE_NAMES:
            out.append(("BRIM_ARROW_BUTTON_%s_%s" % (direction, state), 16, 16, glyph(triangle(direction), state)))
    for state in ("IDLE", "MOUSEOVER", "PRESSED"):
        out.append(("PANEL_CLOSE_BUTTON_" + state, 14, 14, glyph(cross, state)))
        out.append(("EVENTS_NEXT_" + state, 14, 14, glyph(triangle("RIGHT"), state)))
        out.append(("EVENTS_PREV_" + state, 14, 14, glyph(triangle("LEFT"), state)))
        out.append(("BRIM_LIST_EXPAND_" + state, 12, 12, glyph(plus, state)))
        out.append(("BRIM_LIST_COLLAPSE_" + state, 12, 12, glyph(minus, state)))
        out.append(("NOTEBUTTON_" + state, 14, 14, glyph(bars, state)))
    out.append(("TRASH_BUTTON", 16, 16, icon(lambda u, v: abs(u) < 0.45 - 0.1 * v and -0.35 < v < 0.65 or
                                              (abs(u) < 0.6 and -0.55 < v < -0.4))))
    for state in STATE_NAMES:
        out.append(("ROUNDBUTTON_" + state, 20, 20, round_button(state)))
    out.append(("SCREENBAR_BUTTONBG", 28, 28, plain(WHITE, 255, 0.0, "tlbr", WHITE, (160, 160, 160))))
    out.append(("SCREENBAR_BUTTONBG_CHECK", 28, 28, plain(WHITE, 255, 0.15, "tlbr", WHITE, (200, 200, 200))))
    for name, inside in ICONS.items():
        out.append((name, 24, 24, icon(inside)))
    # Stand-alone pieces of the bar and background helpers; all white, tinted by the caller.
    out.append(("FLEETMAN_BACKGROUND_GRADIENT_EDGE", 16, 20, gradient_bar(lambda u, v: 0.35 + 0.65 * u)))
    out.append(("FLEETMAN_BACKGROUND_GRADIENT_FILL", 8, 20, gradient_bar(lambda u, v: 1.0 - 0.4 * v)))
    out.append(("LIST_GROUPHEADER_CAPL", 8, 16, rounded_cap(True)))
    out.append(("LIST_GROUPHEADER_CAPR", 8, 16, rounded_cap(False)))
    out.append(("LIST_GROUPHEADER_FILL", 8, 16, plain(WHITE)))
    out.append(("FLEETLIST_SHIPBG_CORNER", 6, 6, rounded_cap(True)))
    out.append(("FLEETLIST_SHIPBG_FILL", 8, 8, plain(WHITE)))
    out.append(("THINBORDERFILL_PLAYERCOLOR_CORNER", 6, 6, rounded_cap(False)))
    out.append(("THINBORDERFILL_PLAYERCOLOR_FILL", 6, 8, plain(WHITE)))
    out.append(("ICON_CURSOR", 8, 8, plain(WHITE, 120)))
    # The lazily built looks.
    for state in ("IDLE", "DISABLED", "MOUSEOVER", "PRESSED"):
        out.append(("ENDTURN_%s_LEFT" % state, 10, 30, button(state, "tlb")))
        out.append(("ENDTURN_%s_CENTER" % state, 16, 30, button(state, "tb")))
        out.append(("ENDTURN_%s_RIGHT" % state, 10, 30, button(state, "tbr")))
        out.append(("EXITSCREEN_" + state, 20, 20, glyph(cross, state)))
        out.append(("SUPPORT_BUTTON_" + state, 18, 18, glyph(plus, state)))
    for prefix, colour in (("OVERHARVEST", (150, 70, 40)), ("CLIMATEHAZARD", (60, 130, 90)),
                           ("SYSTEMBUDGET", (60, 90, 150)), ("EMPIREBUDGET", (120, 100, 50))):
        out.append((prefix + "_IDLE_TRACK_CAPL", 5, 10, track(colour)))
        out.append((prefix + "_IDLE_TRACK_CENTER", 8, 10, track(colour)))
        out.append((prefix + "_IDLE_TRACK_CAPR", 5, 10, track(colour)))
    out.append(("CLIMATEHAZARD_IDLE_THUMB", 10, 18, button("IDLE")))
    out.append(("SUPPORT_SLIDER_IDLE_FULL", 8, 10, plain((90, 190, 110), 255, 0.2)))
    out.append(("SUPPORT_SLIDER_IDLE_REQUESTED", 8, 10, plain((220, 190, 80), 255, 0.2)))
    out.append(("SUPPORT_SLIDER_IDLE_EMPTY", 8, 10, plain((40, 44, 52), 255, 0.1)))
    for kind, inside in (("KICK", cross), ("OPEN", circle(0.55, 0.32)), ("AI", bars),
                         ("PASSWORD", lambda u, v: math.hypot(u, v + 0.25) < 0.3 or (abs(u) < 0.1 and v > 0))):
        for state in ("IDLE", "MOUSEOVER", "PRESSED"):
            out.append(("SLOT_BUTTON_%s_%s" % (kind, state), 16, 16, glyph(inside, state)))
    for state in ("IDLE", "MOUSEOVER", "PRESSED"):
        out.append(("THIN_EDIT_BUTTON_%s_LEFT" % state, 5, 18, button(state, "tlb")))
        out.append(("THIN_EDIT_BUTTON_%s_CENTER" % state, 8, 18, button(state, "tb")))
        out.append(("THIN_EDIT_BUTTON_%s_RIGHT" % state, 5, 18, button(state, "tbr")))
    # Page buttons are white, tinted by the page colours of Data/globals.txt.
    out.append(("EMPIRE_PAGEBTN_CENTER", 8, 22, plain(WHITE, 255, 0.25, "t", WHITE, (120, 120, 120))))
    out.append(("EMPIRE_PAGEBTN_LEFT", 6, 22, plain(WHITE, 255, 0.25, "tl", WHITE, (120, 120, 120))))
    out.append(("EMPIRE_PAGEBTN_RIGHT", 6, 22, plain(WHITE, 255, 0.25, "tr", WHITE, (120, 120, 120))))
    return out


def replace_section(table_path, rows):
    block = [SECTION + ": the frames, buttons, sliders, icons and bars of the shared skin of",
             "# the strategy screens and the front end, drawn by tools/make_skin_art.py (which writes these rows)."]
    block += ["%s,%s,%d,%d,%d,%d" % (name, ATLAS, x, y, w, h) for name, x, y, w, h in rows]
    replace_table_section(table_path, SECTION, block)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    canvas = Canvas(ATLAS_W, ATLAS_H)
    packer = Packer(canvas)
    names = set()
    for name, width, height, paint in pieces():
        if name in names:
            raise SystemExit("make_skin_art: %s twice" % name)
        names.add(name)
        packer.place(name, width, height, paint)
    canvas.save_tga(os.path.join(data, ATLAS))
    replace_section(os.path.join(data, "GUI", "SpriteTable.csv"), packer.rows)


if __name__ == "__main__":
    main()
