#!/usr/bin/env python3
"""Draws the star map's line art and writes its style file.

    python3 tools/make_starmap_lines.py [data-dir]

Writes GUI/StarMap/NodeLines.tga (64 by 16: a round amber end cap at 0..15
and a soft white ribbon at 16..63, which the line colour tints),
GUI/StarMap/FleetLine.tga (the fleet line body), one chevron arrow per
transport in GUI/StarMap/arrow/ (Move_1.tga is the default one) and
GUI/StarMap/Lines.script with the "NodeLine" and "FleetLine" blocks. The same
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
    ]
    with open(path, "w") as f:
        f.write("\n".join(lines))


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    base = os.path.join(data, "GUI", "StarMap")
    os.makedirs(os.path.join(base, "arrow"), exist_ok=True)
    node_lines(os.path.join(base, "NodeLines.tga"))
    fleet_line(os.path.join(base, "FleetLine.tga"))
    arrow(os.path.join(base, "arrow", "Move_1.tga"), 0)
    for _, name, stripes in ARROWS:
        arrow(os.path.join(base, "arrow", name), stripes)
    style(os.path.join(base, "Lines.script"))


if __name__ == "__main__":
    main()
