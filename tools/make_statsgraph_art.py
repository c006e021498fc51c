#!/usr/bin/env python3
"""Draws the series buttons of the empire panel's statistics graph.

    python3 tools/make_statsgraph_art.py [data-dir]

Writes GUI/StatsGraph.tga: nine 64 x 55 button pictures (population, trade,
savings, colonies, technologies, battles, ships, ships lost, ships killed),
white on transparent so that the button's state colour tints them; and
replaces the block of GUI/SpriteTable.csv that starts with the
"# Statistics graph buttons" comment with one row per picture. The same run
gives the same pixels. Python 3 standard library only.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gui_art import replace_table_section  # noqa: E402
from make_strategy_icons import Canvas  # noqa: E402

ATLAS = "GUI/StatsGraph.tga"
SECTION = "# Statistics graph buttons"
WIDTH, HEIGHT = 64, 55
PER_ROW = 4
WHITE = (255, 255, 255)


def cell(canvas, x0, y0, inside, shade=1.0):
    """Fills the cell's points for which inside(u, v) holds; u runs from -1 to 1
    across the cell's height-sized centre square, v from -1 (top) to 1."""
    samples = 3
    for py in range(HEIGHT):
        for px in range(WIDTH):
            hits = 0
            for sy in range(samples):
                for sx in range(samples):
                    u = ((px + (sx + 0.5) / samples) - WIDTH / 2) / (HEIGHT / 2)
                    v = ((py + (sy + 0.5) / samples) - HEIGHT / 2) / (HEIGHT / 2)
                    hits += 1 if inside(u, v) else 0
            if hits:
                canvas.blend(x0 + px, y0 + py, WHITE, shade * hits / (samples * samples))


def disc(cx, cy, r):
    return lambda u, v: (u - cx) ** 2 + (v - cy) ** 2 < r * r


def ring(cx, cy, r0, r1):
    return lambda u, v: r0 * r0 < (u - cx) ** 2 + (v - cy) ** 2 < r1 * r1


def segment(x0, y0, x1, y1, half):
    def inside(u, v):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((u - x0) * dx + (v - y0) * dy) / (dx * dx + dy * dy)))
        return (u - x0 - t * dx) ** 2 + (v - y0 - t * dy) ** 2 < half * half
    return inside


def any_of(*shapes):
    return lambda u, v: any(shape(u, v) for shape in shapes)


def person(cx, scale):
    head = disc(cx, -0.35 * scale, 0.22 * scale)
    body = lambda u, v: (((u - cx) / (0.38 * scale)) ** 2 + ((v - 0.45 * scale) / (0.5 * scale)) ** 2 < 1
                         and v < 0.62)
    return any_of(head, body)


def population():
    return any_of(person(-0.75, 0.8), person(0.75, 0.8), person(0.0, 1.0))


def trade():
    top = any_of(segment(-0.9, -0.35, 0.7, -0.35, 0.09), segment(0.7, -0.35, 0.4, -0.6, 0.09),
                 segment(0.7, -0.35, 0.4, -0.1, 0.09))
    bottom = any_of(segment(0.9, 0.35, -0.7, 0.35, 0.09), segment(-0.7, 0.35, -0.4, 0.1, 0.09),
                    segment(-0.7, 0.35, -0.4, 0.6, 0.09))
    return any_of(top, bottom)


def savings():
    coins = [lambda u, v, cy=cy: ((u / 0.6) ** 2 + ((v - cy) / 0.22) ** 2) < 1 for cy in (0.5, 0.15, -0.2)]
    return any_of(*coins, lambda u, v: abs(u) < 0.6 and -0.2 < v < 0.5)


def colonies():
    planet = disc(0.0, 0.0, 0.5)
    band = lambda u, v: abs(((u * 0.94 + v * 0.34) / 1.0) ** 2 / 0.9 + ((v * 0.94 - u * 0.34) / 0.25) ** 2 - 1) < 0.25
    return any_of(planet, lambda u, v: band(u, v) and not (v < 0 and u * u + v * v < 0.3))


def techs():
    orbit = lambda a: (lambda u, v: abs((((u * math.cos(a) + v * math.sin(a)) / 0.85) ** 2
                                        + ((v * math.cos(a) - u * math.sin(a)) / 0.3) ** 2) - 1) < 0.22)
    return any_of(disc(0, 0, 0.16), orbit(0.0), orbit(math.pi / 3), orbit(-math.pi / 3))


def battles():
    return any_of(segment(-0.7, 0.7, 0.7, -0.7, 0.1), segment(0.7, 0.7, -0.7, -0.7, 0.1),
                  segment(-0.75, 0.35, -0.35, 0.75, 0.08), segment(0.75, 0.35, 0.35, 0.75, 0.08))


def hull(u, v):
    # An arrowhead ship pointing right.
    return -0.75 < u < 0.85 and abs(v) < 0.45 * (0.85 - u) / 1.6 + 0.05


def ships():
    return any_of(lambda u, v: hull(u * 1.3 + 0.45, v * 1.3 + 0.4), lambda u, v: hull(u * 1.3 - 0.2, v * 1.3 - 0.45),
                  lambda u, v: hull(u * 1.3 - 0.55, v * 1.3 + 0.55))


def ships_lost():
    cross = any_of(segment(-0.6, -0.6, 0.6, 0.6, 0.08), segment(-0.6, 0.6, 0.6, -0.6, 0.08))
    return lambda u, v: hull(u, v) != cross(u, v)


def ships_killed():
    return any_of(ring(0, 0, 0.55, 0.68), segment(-0.95, 0, -0.3, 0, 0.06), segment(0.3, 0, 0.95, 0, 0.06),
                  segment(0, -0.95, 0, -0.3, 0.06), segment(0, 0.3, 0, 0.95, 0.06), disc(0, 0, 0.12))


PICTURES = [
    ("GRAPHBUTTON_POPULATION", population),
    ("GRAPHBUTTON_TRADE", trade),
    ("GRAPHBUTTON_SAVINGS", savings),
    ("GRAPHBUTTON_COLONIES", colonies),
    ("GRAPHBUTTON_TECHS", techs),
    ("GRAPHBUTTON_BATTLES", battles),
    ("GRAPHBUTTON_SHIPS", ships),
    ("GRAPHBUTTON_SHIPS_LOST", ships_lost),
    ("GRAPHBUTTON_SHIPS_KILLED", ships_killed),
]


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    canvas = Canvas(PER_ROW * WIDTH, 3 * 64)
    rows = []
    for i, (name, picture) in enumerate(PICTURES):
        x0, y0 = (i % PER_ROW) * WIDTH, (i // PER_ROW) * 64
        cell(canvas, x0, y0, picture())
        rows.append("%s,%s,%d,%d,%d,%d" % (name, ATLAS, x0, y0, WIDTH, HEIGHT))
    canvas.save_tga(os.path.join(data, ATLAS))
    block = [SECTION + ": the statistics graph's series buttons, drawn by",
             "# tools/make_statsgraph_art.py (which writes these rows)."]
    replace_table_section(os.path.join(data, "GUI", "SpriteTable.csv"), SECTION, block + rows)


if __name__ == "__main__":
    main()
