#!/usr/bin/env python3
"""Draws the star map's line art and writes its style file.

    python3 tools/make_starmap_lines.py [data-dir]

Writes GUI/StarMap/NodeLines.tga (64 by 16: a round amber end cap at 0..15
and a soft white ribbon at 16..63, which the line colour tints),
GUI/StarMap/FleetLine.tga (the fleet line body), one chevron arrow per
transport in GUI/StarMap/arrow/ (Move_1.tga is the default one), the
measuring line's GUI/StarMap/DistanceLine.tga (64 by 16: a rose end cap and
a ribbon), the gate line's GUI/StarMap/GateLine.tga (64 by 16: a cyan
chevron end and a cyan band), the move line's GUI/StarMap/MoveLine.tga (80 by
16: green tail, green body, green-to-red transition, red body, red head, 16
pixels each) and GUI/StarMap/Lines.script with the "NodeLine", "FleetLine",
"TradeLine", "DistanceLine", "GateLine" and "MoveLine" blocks. The same
run gives the same pixels. Python 3 standard library only.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_strategy_icons import Canvas  # noqa: E402

# Arrow files by transport, in the order of the style's keys.
ARROWS = [
    ("STLTexture", "STL.tga", 1),
    ("WarpTexture", "Warp.tga", 2),
    ("StutterTexture", "Stutter.tga", 3),
    ("NodeTexture", "Node.tga", 1),
    ("TeleportTexture", "Teleport.tga", 2),
    ("FarcastTexture", "Farcast.tga", 3),
]


def node_lines(path):
    c = Canvas(64, 16)
    # End cap: an opaque amber disc with a soft rim.
    for y in range(16):
        for x in range(16):
            d = math.hypot(x + 0.5 - 8, y + 0.5 - 8) / 8
            a = 1.0 if d < 0.75 else max(0.0, (1.0 - d) / 0.25)
            c.blend(x, y, (255, 190, 40), a)
    # Ribbon: white, opaque in the middle, fading to the edges.
    for y in range(16):
        a = max(0.0, 1.0 - abs(y + 0.5 - 8) / 8) ** 0.5
        for x in range(16, 64):
            c.blend(x, y, (255, 255, 255), a)
    c.save_tga(path)


def fleet_line(path):
    c = Canvas(32, 8)
    for y in range(8):
        a = max(0.0, 1.0 - abs(y + 0.5 - 4) / 4)
        for x in range(32):
            c.blend(x, y, (255, 255, 255), a)
    c.save_tga(path)


def ribbon_alpha(y, height=16):
    return max(0.0, 1.0 - abs(y + 0.5 - height / 2) / (height / 2)) ** 0.5


def distance_line(path):
    c = Canvas(64, 16)
    for y in range(16):
        for x in range(16):
            d = math.hypot(x + 0.5 - 8, y + 0.5 - 8) / 8
            a = 1.0 if d < 0.6 else max(0.0, (1.0 - d) / 0.4)
            c.blend(x, y, (255, 170, 170), a)
        for x in range(16, 64):
            c.blend(x, y, (255, 255, 255), ribbon_alpha(y))
    c.save_tga(path)


def gate_line(path):
    c = Canvas(64, 16)
    for y in range(16):
        for x in range(16):
            # A chevron pointing along the line.
            v = abs(y + 0.5 - 8) / 8
            u = (x + 0.5) / 16
            inside = abs(u - 0.3 - v * 0.5) < 0.22
            c.blend(x, y, (90, 230, 255), 1.0 if inside else 0.0)
        for x in range(16, 64):
            c.blend(x, y, (90, 230, 255), ribbon_alpha(y))
    c.save_tga(path)


def move_line(path):
    """Five 16-pixel pieces: green tail, green body, transition, red body, red head."""
    c = Canvas(80, 16)
    green, red = (40, 235, 70), (240, 50, 40)
    for y in range(16):
        a = ribbon_alpha(y)
        for x in range(80):
            piece, local = divmod(x, 16)
            t = (local + 0.5) / 16
            if piece == 0:  # tail: fades in from the start
                c.blend(x, y, green, a * t)
            elif piece == 1:
                c.blend(x, y, green, a)
            elif piece == 2:
                mix = tuple(int(g + (r - g) * t) for g, r in zip(green, red))
                c.blend(x, y, mix, a)
            elif piece == 3:
                c.blend(x, y, red, a)
            else:  # head: an arrow point
                v = abs(y + 0.5 - 8) / 8
                c.blend(x, y, red, 1.0 if v < 1.0 - t else 0.0)
    c.save_tga(path)


def arrow(path, stripes):
    """A chevron pointing along +u, with 1 to 3 stripes telling the transport."""
    c = Canvas(32, 32)

    def inside(u, v):
        body = abs(v) < 0.9 and -0.9 < u - abs(v) * 0.9 < 0.0
        if not body:
            return False
        band = int((u + 1) * 0.5 * 6)
        return band % 2 == 0 or band // 2 >= stripes

    c.shape(0, 0, 32, inside, (255, 255, 255))
    c.save_tga(path)


def style(path):
    lines = [
        "// The star map's line styles. Written by tools/make_starmap_lines.py.",
        "",
        "NodeLine {",
        '    SourceTexture "GUI/StarMap/NodeLines.tga"',
        '    EndRect "0 0 16 16"',
        '    LineRect "16 0 48 16"',
        "    SystemRadiusMod 1.0",
        "    LineWidth 0.12",
        "    EndLength 0.3",
        "}",
        "",
        "FleetLine {",
        '    LineTexture "GUI/StarMap/FleetLine.tga"',
    ]
    for key, name, _ in ARROWS:
        lines.append('    %s "GUI/StarMap/arrow/%s"' % (key, name))
    lines += [
        '    LineRect "0 0 32 32"',
        "    ArrowLength 0.6",
        "    GapLength 0.4",
        "    LineWidth 0.05",
        "    ArrowWidth 0.2",
        "    LoopTime 2.0",
        "}",
        "",
        "TradeLine {",
        '    LineTexture "GUI/StarMap/FleetLine.tga"',
        '    LineRect "0 0 32 8"',
        "    GapLength 0.5",
        "    LineWidth 0.08",
        "    LoopTime 3.0",
        "}",
        "",
        "DistanceLine {",
        '    SourceTexture "GUI/StarMap/DistanceLine.tga"',
        '    EndRect "0 0 16 16"',
        '    LineRect "16 0 48 16"',
        "    SystemRadiusMod 1.2",
        "    LineWidth 0.1",
        "    EndLength 0.25",
        "    DEBUG_UseSimpleLine false",
        "}",
        "",
        "GateLine {",
        '    SourceTexture "GUI/StarMap/GateLine.tga"',
        '    EndRect "0 0 16 16"',
        '    LineRect "16 0 48 16"',
        '    LineColour "0.55 0.9 1.0 0.85"',
        "    SystemRadiusMod 1.0",
        "    LineWidth 0.15",
        "    EndLength 0.2",
        "    BeginningFade 0.2",
        "    EndFade 0.8",
        "    LoopTime 1.0",
        "    tiled true",
        "    tileLength 1.5",
        "    startLineLength 0.4",
        "    endLineLength 0.4",
        "}",
        "",
        "MoveLine {",
        '    SourceTexture "GUI/StarMap/MoveLine.tga"',
        '    GreenTailRect "0 0 16 16"',
        '    GreenRect "16 0 16 16"',
        '    TransitionRect "32 0 16 16"',
        '    RedRect "48 0 16 16"',
        '    RedHeadRect "64 0 16 16"',
        '    GreenHeadRect "64 0 16 16"',
        '    RedTailRect "0 0 16 16"',
        "    SystemRadiusMod 1.1",
        "    LineWidth 0.14",
        "    TailLength 0.3",
        "    HeadLength 0.45",
        "    TransitionLength 0.6",
        "    DEBUG_UseSimpleLine false",
        "    DEBUG_LockDestination false",
        "    DEBUG_ForceOutOfRange false",
        "    DEBUG_ReloadOnFleetChange false",
        "}",
        "",
    ]
    with open(path, "w") as f:
        f.write("\n".join(lines))


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    base = os.path.join(data, "GUI", "StarMap")
    os.makedirs(os.path.join(base, "arrow"), exist_ok=True)
    node_lines(os.path.join(base, "NodeLines.tga"))
    fleet_line(os.path.join(base, "FleetLine.tga"))
    distance_line(os.path.join(base, "DistanceLine.tga"))
    gate_line(os.path.join(base, "GateLine.tga"))
    move_line(os.path.join(base, "MoveLine.tga"))
    arrow(os.path.join(base, "arrow", "Move_1.tga"), 0)
    for _, name, stripes in ARROWS:
        arrow(os.path.join(base, "arrow", name), stripes)
    style(os.path.join(base, "Lines.script"))


if __name__ == "__main__":
    main()
