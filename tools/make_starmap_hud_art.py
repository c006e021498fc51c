#!/usr/bin/env python3
"""Draws the star map's system HUD art and the political map's markers.

    python3 tools/make_starmap_hud_art.py [data-dir]

Writes under GUI/StarMap/ the HUD pictures at the rectangles the system HUD
cuts from them (the caps and backdrops, the fleet rows, scroll bars, species
tabs, defence rings, gate marks, round buttons and action icons), the
political map's atlas GUI/StarMap/PoliticalMap.tga, and replaces the block of
GUI/SpriteTable.csv that starts with "# Star map HUD" with the sprites the
HUD and the political map find by name. The caps, rings, rows and tabs are
white (their alpha shapes them) so that the owner's colour tints them. The same
run gives the same pixels. Python 3 standard library only.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gui_art import replace_table_section  # noqa: E402
from make_strategy_icons import Canvas  # noqa: E402

SECTION = "# Star map HUD"
WHITE = (255, 255, 255)
DARK = (14, 22, 34)


def fill(canvas, x, y, w, h, rgb, alpha):
    for j in range(y, y + h):
        for i in range(x, x + w):
            canvas.blend(i, j, rgb, alpha)


def frame(canvas, x, y, w, h, rgb, alpha, width=2):
    fill(canvas, x, y, w, width, rgb, alpha)
    fill(canvas, x, y + h - width, w, width, rgb, alpha)
    fill(canvas, x, y, width, h, rgb, alpha)
    fill(canvas, x + w - width, y, width, h, rgb, alpha)


def line(canvas, x0, y0, x1, y1, rgb, alpha, width=2.0):
    """An anti-aliased segment."""
    minx, maxx = int(min(x0, x1) - width - 1), int(max(x0, x1) + width + 1)
    miny, maxy = int(min(y0, y1) - width - 1), int(max(y0, y1) + width + 1)
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy or 1.0
    for y in range(miny, maxy + 1):
        for x in range(minx, maxx + 1):
            t = max(0.0, min(1.0, ((x + 0.5 - x0) * dx + (y + 0.5 - y0) * dy) / length2))
            px, py = x0 + t * dx, y0 + t * dy
            d = math.hypot(x + 0.5 - px, y + 0.5 - py)
            a = max(0.0, min(1.0, width / 2.0 + 0.5 - d))
            canvas.blend(x, y, rgb, alpha * a)


def ring(canvas, cx, cy, r_in, r_out, rgb, alpha, x0=0, y0=0, w=None, h=None):
    w = w or canvas.width
    h = h or canvas.height
    for y in range(y0, y0 + h):
        for x in range(x0, x0 + w):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            a = min(max(d - r_in + 0.5, 0.0), 1.0) * min(max(r_out - d + 0.5, 0.0), 1.0)
            canvas.blend(x, y, rgb, alpha * a)


def disc(canvas, cx, cy, r, rgb, alpha, soft=1.0):
    for y in range(int(cy - r - 2), int(cy + r + 2)):
        for x in range(int(cx - r - 2), int(cx + r + 2)):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            canvas.blend(x, y, rgb, alpha * min(max((r - d) / soft + 0.5, 0.0), 1.0))


def glow(canvas, x0, y0, size, rgb, peak, power):
    c = size / 2.0
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - c, y + 0.5 - c) / c
            if d < 1.0:
                canvas.blend(x0 + x, y0 + y, rgb, peak * (1.0 - d) ** power)


def triangle(canvas, x, y, size, rgb, alpha, up):
    """An arrow head in a square cell."""
    for j in range(size):
        for i in range(size):
            v = (j + 0.5) / size
            u = (i + 0.5) / size
            v = 1.0 - v if not up else v
            inside = v > 0.2 and v < 0.8 and abs(u - 0.5) < (v - 0.2) * 0.75
            if inside:
                canvas.blend(x + i, y + j, rgb, alpha)


def plate(canvas, x, y, w, h, alpha_fill=0.35):
    """A cap plate: a soft fill with a bright rule along its bottom and a lit edge."""
    fill(canvas, x, y, w, h, WHITE, alpha_fill)
    fill(canvas, x, y + h - 4, w, 4, WHITE, 0.95)
    fill(canvas, x, y, 3, h, WHITE, 0.8)


def system_caps():
    c = Canvas(512, 512)
    # Unowned cap (0, 0, 461, 90): a thin plate, drawn 57 lower than the others.
    plate(c, 30, 20, 360, 46, 0.18)
    line(c, 390, 64, 335 + 8, 212 - 57 - 20, WHITE, 0.7)
    # Other owner's cap (0, 94, 458, 155): plate and leader towards the star.
    plate(c, 26, 94 + 56, 390, 56)
    line(c, 414, 94 + 110, 340, 94 + 150, WHITE, 0.9, 3.0)
    # Other owner's backdrop (0, 250, 458, 155): a dim field behind the plate.
    fill(c, 20, 250 + 40, 410, 78, WHITE, 0.22)
    frame(c, 20, 250 + 40, 410, 78, WHITE, 0.5)
    return c


def home_cap(enemy):
    c = Canvas(512, 256)
    plate(c, 24, 48, 400, 64)
    line(c, 422, 110, 338, 152, WHITE, 0.9, 3.0)
    # The home mark: a crown of three points over the plate.
    for k in range(3):
        x = 60 + 40 * k
        line(c, x, 46, x + 14, 22, WHITE, 0.9, 3.0)
        line(c, x + 14, 22, x + 28, 46, WHITE, 0.9, 3.0)
    if enemy:
        line(c, 360, 24, 400, 44, WHITE, 0.8, 3.0)
        line(c, 400, 24, 360, 44, WHITE, 0.8, 3.0)
    return c


def user_elements():
    c = Canvas(512, 512)
    # Backdrop, own (1, 1, 450, 150).
    fill(c, 20, 50, 420, 96, WHITE, 0.22)
    frame(c, 20, 50, 420, 96, WHITE, 0.45)
    # Cap, own (1, 154, 450, 150).
    plate(c, 24, 154 + 50, 404, 60)
    line(c, 428, 154 + 108, 334, 154 + 150, WHITE, 0.95, 3.0)
    # Row bar (27, 308, 208, 112) holds the own-system tab (27, 373, 208, 47) at its foot.
    fill(c, 37, 318, 188, 50, DARK, 0.6)
    frame(c, 37, 318, 188, 50, WHITE, 0.85)
    fill(c, 37, 375, 188, 40, WHITE, 0.3)
    frame(c, 37, 375, 188, 40, WHITE, 0.7)
    # Hostile mark (275, 423, 81, 77): a red warning triangle.
    for j in range(60):
        for i in range(70):
            u = (i + 0.5) / 70
            v = (j + 0.5) / 60
            if abs(u - 0.5) < v * 0.5:
                c.blend(280 + i, 430 + j, (220, 40, 30), 0.9 if v < 0.92 else 0.0)
    # Scroll bars (265, 315, 146, 30) and (265, 352, 140, 33).
    fill(c, 267, 318, 142, 24, WHITE, 0.55)
    fill(c, 267, 355, 136, 27, WHITE, 0.55)
    # Scroll arrow (272, 396, 18, 18), pointing down unflipped.
    triangle(c, 272, 396, 18, WHITE, 1.0, False)
    # Species tabs: 0 (140, 442), 1 (7, 442), 2 (381, 442), 3 (381, 380), 129 by 60 each.
    for n, (x, y) in enumerate([(140, 442), (7, 442), (381, 442), (381, 380)]):
        fill(c, x + 4, y + 8, 120, 44, WHITE, 0.6)
        for k in range(n + 1):
            disc(c, x + 24 + 22 * k, y + 30, 8, DARK, 0.9)
    return c


def fleet_tab():
    c = Canvas(128, 64)
    fill(c, 4, 8, 120, 44, WHITE, 0.6)
    for k in range(3):
        line(c, 20 + 30 * k, 44, 34 + 30 * k, 16, DARK, 0.9, 3.0)
    return c


def gate_icon():
    c = Canvas(64, 64)
    ring(c, 32, 32, 18, 26, WHITE, 1.0)
    disc(c, 32, 32, 8, WHITE, 0.8)
    return c


def gate_edge():
    c = Canvas(16, 64)
    for y in range(6, 58):
        for x in range(2, 8):
            c.blend(x, y, WHITE, 0.95)
    return c


def sat_ring(outline):
    c = Canvas(256, 256)
    if outline:
        ring(c, 128, 128, 122, 126, WHITE, 1.0)
        ring(c, 128, 128, 98, 100, WHITE, 0.6)
    else:
        ring(c, 128, 128, 100, 124, WHITE, 0.55)
    return c


def round_button():
    c = Canvas(128, 64)
    for k, lit in enumerate((False, True)):
        disc(c, 32 + 64 * k, 32, 29, DARK, 0.85)
        ring(c, 32 + 64 * k, 32, 26, 30, (120, 200, 255) if lit else WHITE, 1.0, 64 * k, 0, 64, 64)
    return c


def action_icon(kind):
    c = Canvas(64, 64)
    if kind == "refuel":
        disc(c, 32, 38, 14, (255, 210, 90), 1.0)
        line(c, 32, 12, 32, 28, (255, 210, 90), 1.0, 6.0)
    elif kind == "repair":
        line(c, 18, 46, 44, 20, (200, 220, 240), 1.0, 7.0)
        ring(c, 46, 18, 5, 11, (200, 220, 240), 1.0)
    else:
        line(c, 14, 32, 48, 32, (150, 255, 160), 1.0, 6.0)
        line(c, 48, 32, 36, 20, (150, 255, 160), 1.0, 6.0)
        line(c, 48, 32, 36, 44, (150, 255, 160), 1.0, 6.0)
    return c


def marks():
    """The note overlay and the own monitor icon."""
    c = Canvas(64, 32)
    # NOTEBUTTON_OVERLAY (0, 0, 14, 14): a pencil stroke over the note button.
    line(c, 3, 11, 11, 3, (255, 240, 150), 1.0, 2.0)
    # ICON_MONITOR_OWNED (16, 0, 32, 32): an eye in the local player's blue.
    ring(c, 32, 16, 10, 14, (120, 200, 255), 1.0, 16, 0, 32, 32)
    disc(c, 32, 16, 5, (120, 200, 255), 1.0)
    return c


def political_map():
    """Cores, halo and the military threat glow (white: the caller tints them)."""
    c = Canvas(256, 64)
    glow(c, 0, 0, 64, WHITE, 1.0, 1.5)       # POLMAP_CORE_OWNED
    ring(c, 96, 32, 10, 16, WHITE, 1.0, 64, 0, 64, 64)
    disc(c, 96, 32, 6, WHITE, 0.8)            # POLMAP_CORE_EXPLORED
    ring(c, 160, 32, 11, 14, WHITE, 0.8, 128, 0, 64, 64)  # POLMAP_CORE_UNEXPLORED
    glow(c, 192, 0, 64, WHITE, 0.7, 2.5)     # POLMAP_HALO and POLMAP_MILITARY_THREAT
    return c


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    root = os.path.join(data, "GUI", "StarMap")
    pictures = {
        "SystemUI/SystemCaps.tga": system_caps(),
        "SystemUI/HomeSystem.tga": home_cap(False),
        "SystemUI/HomeSystem_Enemy.tga": home_cap(True),
        "SystemUI/UserHUDElements.tga": user_elements(),
        "SystemUI/system_tab_fleet_icons.tga": fleet_tab(),
        "SystemUI/SatRing.tga": sat_ring(False),
        "SystemUI/SatRingOutline.tga": sat_ring(True),
        "SystemUI/Refuel.tga": action_icon("refuel"),
        "SystemUI/Repair.tga": action_icon("repair"),
        "SystemUI/Move.tga": action_icon("move"),
        "SystemUI/HudMarks.tga": marks(),
        "GateIcon.tga": gate_icon(),
        "GateEdge.tga": gate_edge(),
        "FleetUI/RoundButton.tga": round_button(),
        "PoliticalMap.tga": political_map(),
    }
    for name, canvas in pictures.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        canvas.save_tga(path)
    block = [SECTION + ": the system HUD's marks and the political map's markers, drawn",
             "# by tools/make_starmap_hud_art.py (which writes these rows).",
             "NOTEBUTTON_OVERLAY,GUI/StarMap/SystemUI/HudMarks.tga,0,0,14,14",
             "ICON_MONITOR_OWNED,GUI/StarMap/SystemUI/HudMarks.tga,16,0,32,32",
             "POLMAP_CORE_OWNED,GUI/StarMap/PoliticalMap.tga,0,0,64,64",
             "POLMAP_CORE_EXPLORED,GUI/StarMap/PoliticalMap.tga,64,0,64,64",
             "POLMAP_CORE_UNEXPLORED,GUI/StarMap/PoliticalMap.tga,128,0,64,64",
             "POLMAP_HALO,GUI/StarMap/PoliticalMap.tga,192,0,64,64",
             "POLMAP_MILITARY_THREAT,GUI/StarMap/PoliticalMap.tga,192,0,64,64"]
    replace_table_section(os.path.join(data, "GUI", "SpriteTable.csv"), SECTION, block)


if __name__ == "__main__":
    main()
