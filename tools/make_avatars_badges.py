#!/usr/bin/env python3
"""Draws the avatar and badge pictures and writes the two tables that list them.

Every picture is built from a few flat geometric shapes in its species' colours,
so the output depends only on this script: running it again gives the same
pixels. Python 3 standard library only (PNG written with zlib and struct).

    python3 tools/make_avatars_badges.py [data-dir]

The data directory defaults to data/ beside this script's folder. Writes
Avatars/AvatarTable.txt, Badges/BadgeTable.txt and the PNG files they name.
"""

import math
import os
import struct
import sys
import zlib

AVATAR_SIZE = 128
BADGE_SIZE = 64
SUPERSAMPLE = 3  # samples per pixel along each axis, for smooth edges

# Per species: main colour, accent colour, dark colour (RGB 0-255).
PALETTES = {
    "Human": ((58, 110, 196), (232, 190, 74), (16, 28, 58)),
    "Rezid": ((74, 168, 82), (226, 218, 170), (14, 44, 20)),
    "Rededo": ((206, 96, 44), (240, 206, 140), (60, 22, 10)),
    "Roru": ((142, 92, 204), (150, 226, 232), (34, 18, 58)),
    "_NPC": ((132, 136, 140), (186, 92, 60), (30, 30, 34)),
    "Varu": ((222, 168, 40), (176, 36, 48), (54, 34, 8)),
}

# Avatars: (species, name, style number). The style picks the ornament.
AVATARS = [
    ("Human", "hum_commodore", 0),
    ("Human", "hum_envoy", 1),
    ("Human", "hum_pilot", 2),
    ("Human", "hum_engineer", 3),
    ("Rezid", "rez_broodmaster", 0),
    ("Rezid", "rez_stalker", 1),
    ("Rezid", "rez_seer", 2),
    ("Rezid", "rez_warden", 3),
    ("Rededo", "red_chanter", 0),
    ("Rededo", "red_forgewright", 1),
    ("Rededo", "red_oracle", 2),
    ("Rededo", "red_sentinel", 3),
    ("Roru", "ror_scholar", 0),
    ("Roru", "ror_archivist", 1),
    ("Roru", "ror_navigator", 2),
    ("Roru", "ror_keeper", 3),
    ("_NPC", "npc_rebel", 0),
    ("_NPC", "npc_derelict", 1),
    ("Varu", "var_matriarch", 0),
    ("Varu", "var_swarmer", 1),
    ("Varu", "var_tender", 2),
    ("Varu", "var_herald", 3),
]

# Badges: (species, name, outline, symbol, earned). Earned badges carry the
# markers that the profile statistics unlock: "_gw25" with the species' own
# name for 25 wins with that species, "_gw100" for 25 wins with each species.
BADGES = [
    ("Human", "hum_aegis", "shield", "star", False),
    ("Human", "hum_lodestar", "circle", "compass", False),
    ("Human", "hum_wingmark", "hexagon", "wings", False),
    ("Human", "hum_anchor", "diamond", "chevrons", False),
    ("Human", "human_gw25_valor", "laurel", "star", True),
    ("Human", "human_gw100_concord", "crown", "star", True),
    ("Rezid", "rez_fang", "shield", "fangs", False),
    ("Rezid", "rez_coil", "circle", "spiral", False),
    ("Rezid", "rez_talon", "diamond", "talons", False),
    ("Rezid", "rez_spire", "hexagon", "spire", False),
    ("Rezid", "rezid_gw25_valor", "laurel", "fangs", True),
    ("Rezid", "rezid_gw100_concord", "crown", "spire", True),
    ("Rededo", "red_ember", "circle", "flame", False),
    ("Rededo", "red_anvil", "shield", "anvil", False),
    ("Rededo", "red_sunwheel", "hexagon", "sunwheel", False),
    ("Rededo", "red_keystone", "diamond", "keystone", False),
    ("Rededo", "rededo_gw25_valor", "laurel", "sunwheel", True),
    ("Rededo", "rededo_gw100_concord", "crown", "flame", True),
    ("Roru", "ror_lens", "circle", "lens", False),
    ("Roru", "ror_lattice", "hexagon", "lattice", False),
    ("Roru", "ror_orbit", "diamond", "orbit", False),
    ("Roru", "ror_glyph", "shield", "glyph", False),
    ("Roru", "roru_gw25_valor", "laurel", "lens", True),
    ("Roru", "roru_gw100_concord", "crown", "orbit", True),
    ("_NPC", "npc_rebel_mark", "shield", "cross", False),
    ("_NPC", "npc_derelict_mark", "circle", "broken", False),
    ("Varu", "var_hive", "hexagon", "hive", False),
    ("Varu", "var_mandible", "shield", "mandibles", False),
    ("Varu", "var_bloom", "circle", "bloom", False),
    ("Varu", "var_sting", "diamond", "sting", False),
    ("Varu", "varu_gw25_valor", "laurel", "hive", True),
    ("Varu", "varu_gw100_concord", "crown", "bloom", True),
]


# --- shapes: each is a function (x, y) -> bool over the square [-1, 1]^2, y down


def circle(cx, cy, r):
    r2 = r * r
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r2


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def ring(cx, cy, r0, r1):
    a, b = r0 * r0, r1 * r1
    return lambda x, y: a <= (x - cx) ** 2 + (y - cy) ** 2 <= b


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def polygon(points):
    pts = list(points)
    n = len(pts)

    def inside(x, y):
        hit = False
        j = n - 1
        for i in range(n):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit

    return inside


def regular(n, cx, cy, r, turn=0.0):
    return polygon(
        (cx + r * math.sin(turn + 2 * math.pi * k / n), cy - r * math.cos(turn + 2 * math.pi * k / n))
        for k in range(n)
    )


def star(n, cx, cy, r_out, r_in, turn=0.0):
    pts = []
    for k in range(2 * n):
        r = r_out if k % 2 == 0 else r_in
        a = turn + math.pi * k / n
        pts.append((cx + r * math.sin(a), cy - r * math.cos(a)))
    return polygon(pts)


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(shape, cut):
    return lambda x, y: shape(x, y) and not cut(x, y)


def rotated(shape, cx, cy, angle):
    c, s = math.cos(-angle), math.sin(-angle)
    return lambda x, y: shape(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c)


def mirrored(shape):
    return union(shape, lambda x, y: shape(-x, y))


def mirror_x(shape):
    return lambda x, y: shape(-x, y)


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


# --- rendering


def render(size, layers, background=None):
    """layers: (shape, colour) pairs, the last on top. background: None for
    transparent, or a function (x, y) -> colour. Returns RGBA rows."""
    rows = []
    n = SUPERSAMPLE
    step = 2.0 / (size * n)
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = g = b = a = 0
            for sy in range(n):
                y = -1.0 + (py * n + sy + 0.5) * step
                for sx in range(n):
                    x = -1.0 + (px * n + sx + 0.5) * step
                    colour = None
                    for shape, c in reversed(layers):
                        if shape(x, y):
                            colour = c
                            break
                    if colour is None and background is not None:
                        colour = background(x, y)
                    if colour is not None:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        a += 1
            total = n * n
            if a:
                row += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / total)))
            else:
                row += bytes((0, 0, 0, 0))
        rows.append(bytes(row))
    return rows


def png_bytes(size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (
        b"\x89PNG\r\n\x1a\n"
        + chunk(b"IHDR", header)
        + chunk(b"IDAT", zlib.compress(raw, 9))
        + chunk(b"IEND", b"")
    )


# --- avatars: a portrait bust on a graded backdrop inside a frame


def head_shape(species):
    if species == "Human":
        return union(circle(0, -0.22, 0.3), rect(-0.09, 0.0, 0.09, 0.18))
    if species == "Rezid":
        crest = union(*(polygon([(dx - 0.07, -0.45), (dx + 0.07, -0.45), (dx * 1.4, -0.78)]) for dx in (-0.16, 0, 0.16)))
        return union(ellipse(0, -0.2, 0.22, 0.34), crest, rect(-0.08, 0.0, 0.08, 0.2))
    if species == "Rededo":
        return union(regular(6, 0, -0.22, 0.33, math.pi / 6), rect(-0.1, 0.0, 0.1, 0.2))
    if species == "Roru":
        return union(ellipse(0, -0.2, 0.42, 0.3), rect(-0.07, 0.0, 0.07, 0.2))
    if species == "Varu":
        antennae = mirrored(rotated(rect(0.1, -0.82, 0.15, -0.4), 0.12, -0.45, 0.45))
        return union(polygon([(-0.34, -0.44), (0.34, -0.44), (0, 0.12)]), antennae, rect(-0.07, 0.0, 0.07, 0.2))
    return union(rect(-0.28, -0.5, 0.28, 0.05), rect(-0.09, 0.0, 0.09, 0.2))  # _NPC: a plain helmet


def eyes(species, colour):
    if species == "Roru":
        return [(union(circle(-0.16, -0.2, 0.06), circle(0.16, -0.2, 0.06)), colour)]
    if species == "Varu":
        return [(mirrored(ellipse(0.13, -0.28, 0.08, 0.045)), colour)]
    if species == "_NPC":
        return [(rect(-0.22, -0.3, 0.22, -0.18), colour)]  # visor
    if species == "Rededo":
        return [(rect(-0.2, -0.26, 0.2, -0.2), colour)]
    return [(mirrored(ellipse(0.11, -0.24, 0.055, 0.035)), colour)]


def ornament(style, main, accent, dark):
    if style == 0:  # rank star on the chest and shoulder bars
        return [
            (star(5, 0, 0.55, 0.14, 0.06), accent),
            (mirrored(rect(0.42, 0.36, 0.66, 0.42)), accent),
        ]
    if style == 1:  # sash across the chest
        return [(rotated(rect(-0.9, 0.48, 0.9, 0.58), 0, 0.53, -0.5), accent)]
    if style == 2:  # collar ring
        return [(minus(ellipse(0, 0.32, 0.36, 0.16), ellipse(0, 0.3, 0.24, 0.1)), accent)]
    return [  # tool belt of studs
        (rect(-0.7, 0.7, 0.7, 0.78), dark),
        *((circle(dx, 0.74, 0.035), accent) for dx in (-0.45, -0.15, 0.15, 0.45)),
    ]


def avatar(species, style):
    main, accent, dark = PALETTES[species]
    light = mix(main, (255, 255, 255), 0.25)
    shade = mix(main, dark, 0.55)
    # Each style turns the backdrop's light source a little.
    angle = 0.6 * style

    def backdrop(x, y):
        t = 0.5 + 0.35 * (x * math.sin(angle) - y * math.cos(angle))
        return mix(dark, shade, max(0.0, min(1.0, t)))

    body = minus(ellipse(0, 0.95, 0.78, 0.62), rect(-1, 1.0, 1, 2))
    layers = [
        (body, main),
        (head_shape(species), light),
        *eyes(species, accent if style != 2 else (245, 245, 245)),
        *ornament(style, main, accent, dark),
        (minus(rect(-1, -1, 1, 1), rect(-0.92, -0.92, 0.92, 0.92)), accent),  # frame
    ]
    return render(AVATAR_SIZE, layers, backdrop)


# --- badges: an outline in the species' colour with a symbol on it


def outline_shapes(kind):
    """Returns (outer, inner) shapes: the rim is outer minus inner."""
    if kind == "shield":
        outer = polygon([(-0.8, -0.85), (0.8, -0.85), (0.8, 0.05), (0, 0.95), (-0.8, 0.05)])
        inner = polygon([(-0.66, -0.72), (0.66, -0.72), (0.66, 0.0), (0, 0.78), (-0.66, 0.0)])
    elif kind == "hexagon":
        outer, inner = regular(6, 0, 0, 0.95), regular(6, 0, 0, 0.8)
    elif kind == "diamond":
        outer, inner = regular(4, 0, 0, 0.97), regular(4, 0, 0, 0.8)
    elif kind == "laurel":  # a smaller round field, so the wreath shows around it
        outer, inner = circle(0, 0, 0.7), circle(0, 0, 0.6)
    else:  # circle and crown use a round field
        outer, inner = circle(0, 0, 0.93), circle(0, 0, 0.79)
    return outer, inner


def symbol_shapes(kind):
    if kind == "star":
        return star(5, 0, 0.02, 0.55, 0.22)
    if kind == "compass":
        return union(star(4, 0, 0, 0.6, 0.14), ring(0, 0, 0.3, 0.38))
    if kind == "wings":
        wing = polygon([(0.05, -0.05), (0.62, -0.32), (0.5, -0.05), (0.62, 0.0), (0.45, 0.12), (0.05, 0.18)])
        return union(mirrored(wing), circle(0, 0.04, 0.12))
    if kind == "chevrons":
        chevron = lambda dy: polygon([(-0.5, dy), (0, dy - 0.3), (0.5, dy), (0.5, dy + 0.16), (0, dy - 0.14), (-0.5, dy + 0.16)])
        return union(chevron(0.0), chevron(0.38))
    if kind == "fangs":
        return mirrored(polygon([(0.08, -0.45), (0.42, -0.45), (0.2, 0.5)]))
    if kind == "spiral":
        return union(*(circle(0.06 * k * math.cos(k * 0.9), 0.06 * k * math.sin(k * 0.9), 0.05 + 0.012 * k) for k in range(1, 10)))
    if kind == "talons":
        claw = lambda a: rotated(polygon([(-0.07, 0.35), (0.07, 0.35), (0.0, -0.5)]), 0, 0.35, a)
        return union(claw(-0.45), claw(0.0), claw(0.45))
    if kind == "spire":
        return union(polygon([(-0.16, 0.5), (0.16, 0.5), (0, -0.6)]), rect(-0.4, 0.45, 0.4, 0.56))
    if kind == "flame":
        return union(ellipse(0, 0.2, 0.3, 0.32), polygon([(-0.28, 0.12), (0.28, 0.12), (0.05, -0.62)]))
    if kind == "anvil":
        return union(rect(-0.5, -0.3, 0.5, -0.1), polygon([(-0.2, -0.1), (0.2, -0.1), (0.3, 0.4), (-0.3, 0.4)]))
    if kind == "sunwheel":
        return union(ring(0, 0, 0.2, 0.32), *(rotated(rect(-0.05, -0.62, 0.05, -0.34), 0, 0, k * math.pi / 4) for k in range(8)))
    if kind == "keystone":
        return polygon([(-0.45, -0.45), (0.45, -0.45), (0.25, 0.45), (-0.25, 0.45)])
    if kind == "lens":
        return union(ring(0, 0, 0.3, 0.42), circle(0, 0, 0.16))
    if kind == "lattice":
        return union(*(circle(0.3 * i, 0.3 * j, 0.09) for i in (-1, 0, 1) for j in (-1, 0, 1)))
    if kind == "orbit":
        return union(circle(0, 0, 0.16), minus(ellipse(0, 0, 0.6, 0.28), ellipse(0, 0, 0.5, 0.2)), circle(0.5, -0.15, 0.08))
    if kind == "glyph":
        return union(rect(-0.06, -0.5, 0.06, 0.45), rect(-0.4, -0.5, 0.4, -0.38), rect(-0.3, 0.05, 0.3, 0.15))
    if kind == "cross":
        bar = rect(-0.5, -0.1, 0.5, 0.1)
        return union(rotated(bar, 0, 0, math.pi / 4), rotated(bar, 0, 0, -math.pi / 4))
    if kind == "broken":
        return minus(ring(0, 0, 0.28, 0.45), rotated(rect(-0.05, -1, 0.05, 1), 0, 0, 0.5))
    if kind == "hive":
        return union(*(regular(6, x, y, 0.17, math.pi / 6) for x, y in ((0, 0), (0, -0.32), (0, 0.32), (0.28, -0.16), (0.28, 0.16), (-0.28, -0.16), (-0.28, 0.16))))
    if kind == "mandibles":
        return mirrored(minus(ring(0.32, 0.0, 0.28, 0.42), rect(-1, -1, 0.3, 1)))
    if kind == "bloom":
        return union(circle(0, 0, 0.14), *(rotated(ellipse(0, -0.32, 0.12, 0.22), 0, 0, k * 2 * math.pi / 6) for k in range(6)))
    if kind == "sting":
        return polygon([(0, 0.6), (0.18, -0.1), (0.08, -0.1), (0.08, -0.55), (-0.08, -0.55), (-0.08, -0.1), (-0.18, -0.1)])
    raise ValueError(kind)


def badge(species, outline, symbol):
    main, accent, dark = PALETTES[species]
    outer, inner = outline_shapes(outline)
    field = mix(main, dark, 0.35)
    layers = [(outer, main), (inner, field), (symbol_shapes(symbol), accent)]
    if outline == "laurel":
        leaf = rotated(ellipse(0, -0.83, 0.08, 0.15), 0, -0.83, 0.5)
        angles = (0.45, 0.85, 1.25, 1.65, 2.05, 2.45)
        leaves = union(*(rotated(leaf, 0, 0, a) for a in angles), *(rotated(mirror_x(leaf), 0, 0, -a) for a in angles))
        layers.insert(0, (leaves, (214, 176, 60)))
    elif outline == "crown":
        points = union(*(rotated(polygon([(-0.12, -0.72), (0.12, -0.72), (0, -0.98)]), 0, 0, a) for a in (-0.7, -0.35, 0, 0.35, 0.7)))
        layers.insert(0, (points, (232, 200, 90)))
        layers.append((ring(0, 0, 0.62, 0.68), (232, 200, 90)))
    return render(BADGE_SIZE, layers)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    data_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, os.pardir, "data")
    data_dir = os.path.normpath(data_dir)

    avatar_lines = [
        "// Avatars a player can take: species, avatar name, picture.",
        "// Made by tools/make_avatars_badges.py; edit there and run it again.",
    ]
    for species, name, style in AVATARS:
        rel = "Avatars/%s.png" % name
        write(os.path.join(data_dir, rel), png_bytes(AVATAR_SIZE, avatar(species, style)))
        avatar_lines.append("%-7s %-18s %s" % (species, name, rel))

    badge_lines = [
        "// Badges a player can fly: species, badge name, picture, earned (1: only",
        "// once the profile's wins unlock it).",
        "// Made by tools/make_avatars_badges.py; edit there and run it again.",
    ]
    for species, name, outline, symbol, earned in BADGES:
        rel = "Badges/%s.png" % name
        write(os.path.join(data_dir, rel), png_bytes(BADGE_SIZE, badge(species, outline, symbol)))
        badge_lines.append("%-7s %-21s %-32s %d" % (species, name, rel, 1 if earned else 0))

    write(os.path.join(data_dir, "Avatars", "AvatarTable.txt"), ("\n".join(avatar_lines) + "\n").encode())
    write(os.path.join(data_dir, "Badges", "BadgeTable.txt"), ("\n".join(badge_lines) + "\n").encode())


if __name__ == "__main__":
    main()
