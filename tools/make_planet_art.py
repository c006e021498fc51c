#!/usr/bin/env python3
"""Makes the planet renderer's content, reproducibly.

Writes under data/Models/Planets:
  PlanetResources.script      the candidate textures of every species and suitability
  Planet.x, Planet_LOD1.x, Planet_LOD2.x   the unit sphere at three levels of detail
  Glow.x                      the glow shell: a flat ring the glow effect widens
  Noise.dds                   the detail noise (32-bit uncompressed)
  *.tga                       surfaces, population lights, clouds and the glow ramp

The textures are value noise coloured by a small palette per kind of world; a
fixed seed per texture keeps every run identical.

Run from anywhere: python3 tools/make_planet_art.py
"""
import math
import os
import random
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT_DIR = os.path.join(ROOT, "data", "Models", "Planets")

WIDTH, HEIGHT = 128, 64

SPECIES = ["Human", "Rezid", "Rededo", "Roru", "_NPC", "Varu"]
SUITABILITIES = ["Ideal", "Good", "Poor", "Dead"]

# Palettes from low ground to high ground: (height, (r, g, b)).
SURFACES = {
    "surface_ocean": [(0.0, (18, 40, 110)), (0.52, (30, 70, 150)), (0.55, (70, 120, 60)),
                      (0.75, (40, 90, 40)), (1.0, (200, 200, 190))],
    "surface_temperate": [(0.0, (30, 60, 120)), (0.4, (50, 90, 150)), (0.45, (110, 130, 70)),
                          (0.8, (120, 100, 70)), (1.0, (230, 230, 220))],
    "surface_desert": [(0.0, (120, 80, 50)), (0.5, (190, 140, 80)), (1.0, (230, 200, 140))],
    "surface_barren": [(0.0, (60, 60, 62)), (0.6, (110, 106, 100)), (1.0, (170, 165, 160))],
    "surface_crimson": [(0.0, (70, 20, 20)), (0.5, (150, 60, 40)), (1.0, (220, 150, 100))],
}
# Per suitability, the surfaces a species may see (each species its own order).
SURFACE_BY_SUITABILITY = {
    "Ideal": ["surface_ocean", "surface_temperate"],
    "Good": ["surface_temperate", "surface_crimson"],
    "Poor": ["surface_desert", "surface_crimson"],
    "Dead": ["surface_barren"],
}
HAZE = {
    "Ideal": "0.45 0.65 1.0 0.6",
    "Good": "0.6 0.75 0.9 0.45",
    "Poor": "0.9 0.7 0.45 0.3",
    "Dead": "0.5 0.5 0.5 0",
}
SPECIES_TINT = {
    "Human": (1.0, 1.0, 1.0), "Rezid": (0.9, 1.0, 0.85), "Rededo": (1.0, 0.9, 0.9),
    "Roru": (0.9, 0.95, 1.0), "_NPC": (1.0, 1.0, 1.0), "Varu": (1.0, 0.95, 0.85),
}


def value_noise(seed, width, height, octaves=5):
    """Tileable fractal value noise in 0..1, as rows of floats."""
    rng = random.Random(seed)
    layers = []
    for octave in range(octaves):
        cells = 4 << octave
        cw, ch = cells, max(2, cells // 2)
        grid = [[rng.random() for _ in range(cw)] for _ in range(ch)]
        layers.append((grid, cw, ch, 0.5 ** octave))
    total = sum(weight for _, _, _, weight in layers)
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            value = 0.0
            for grid, cw, ch, weight in layers:
                gx, gy = x * cw / width, y * ch / height
                x0, y0 = int(gx), int(gy)
                fx, fy = gx - x0, gy - y0
                fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
                x1, y1 = (x0 + 1) % cw, min(y0 + 1, ch - 1)
                top = grid[y0][x0] * (1 - fx) + grid[y0][x1] * fx
                bottom = grid[y1][x0] * (1 - fx) + grid[y1][x1] * fx
                value += weight * (top * (1 - fy) + bottom * fy)
            row.append(value / total)
        rows.append(row)
    return rows


def palette(stops, h):
    for (h0, c0), (h1, c1) in zip(stops, stops[1:]):
        if h <= h1:
            t = 0.0 if h1 == h0 else (h - h0) / (h1 - h0)
            return tuple(int(a + (b - a) * t) for a, b in zip(c0, c1))
    return stops[-1][1]


def write_tga(path, width, height, pixel):
    """32-bit uncompressed TGA, top row first; pixel(x, y) gives (r, g, b, a)."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    body = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixel(x, y)
            body += bytes((b, g, r, a))
    with open(path, "wb") as f:
        f.write(header + bytes(body))


def write_dds(path, width, height, pixel):
    """32-bit uncompressed DDS (A8R8G8B8), one level."""
    flags = 0x1 | 0x2 | 0x4 | 0x1000 | 0x8  # caps, height, width, pixel format, pitch
    pixel_format = struct.pack("<IIIIIIII", 32, 0x41, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    header = struct.pack("<II", 0x20534444, 124)
    header += struct.pack("<IIIIII", flags, height, width, width * 4, 0, 1)
    header += b"\0" * 44 + pixel_format + struct.pack("<IIIII", 0x1000, 0, 0, 0, 0)
    body = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixel(x, y)
            body += bytes((b, g, r, a))
    with open(path, "wb") as f:
        f.write(header + bytes(body))


def fmt(x):
    text = ("%.5f" % x).rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def sphere_file(rings, segments):
    """A unit sphere with a seam column of its own so the texture wraps once."""
    positions, uvs, faces = [], [], []
    for r in range(rings + 1):
        v = r / rings
        theta = math.pi * v
        for s in range(segments + 1):
            u = s / segments
            phi = 2.0 * math.pi * u
            positions.append((math.sin(theta) * math.cos(phi), math.sin(theta) * math.sin(phi), math.cos(theta)))
            uvs.append((u, v))
    stride = segments + 1
    for r in range(rings):
        for s in range(segments):
            a, b = r * stride + s, r * stride + s + 1
            c, d = a + stride, b + stride
            if r > 0:
                faces.append((a, c, b))
            if r < rings - 1:
                faces.append((b, c, d))
    return mesh_file("Planet", positions, positions, uvs, faces)


def glow_file(segments):
    """A ring in the x-z plane: u 0 on the silhouette, u 1 on the outer edge
    (the glow effect moves those out by the glow width)."""
    positions, normals, uvs, faces = [], [], [], []
    for s in range(segments + 1):
        phi = 2.0 * math.pi * s / segments
        p = (math.cos(phi), 0.0, math.sin(phi))
        for u in (0.0, 1.0):
            positions.append(p)
            normals.append((0.0, -1.0, 0.0))
            uvs.append((u, s / segments))
    for s in range(segments):
        a, b, c, d = 2 * s, 2 * s + 1, 2 * s + 2, 2 * s + 3
        faces.append((a, b, c))
        faces.append((c, b, d))
    return mesh_file("Glow", positions, normals, uvs, faces)


def mesh_file(name, positions, normals, uvs, faces):
    def listing(items, each):
        return ",\n".join("  " + each(i) for i in items) + ";;"

    lines = ["xof 0303txt 0032", "Mesh %s {" % name, " %d;" % len(positions)]
    lines.append(listing(positions, lambda p: "%s;%s;%s" % tuple(fmt(c) for c in p)))
    lines.append(" %d;" % len(faces))
    lines.append(listing(faces, lambda f: "3;%d,%d,%d" % f))
    lines.append(" MeshNormals {")
    lines.append(" %d;" % len(normals))
    lines.append(listing(normals, lambda n: "%s;%s;%s" % tuple(fmt(c) for c in n)))
    lines.append(" %d;" % len(faces))
    lines.append(listing(faces, lambda f: "3;%d,%d,%d" % f))
    lines.append(" }")
    lines.append(" MeshTextureCoords {")
    lines.append(" %d;" % len(uvs))
    lines.append(listing(uvs, lambda t: "%s;%s" % tuple(fmt(c) for c in t)))
    lines.append(" }")
    # One material for every face: the planet effects draw subset 0.
    lines.append(" MeshMaterialList { 1; 1; 0;;")
    lines.append("  Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }")
    lines.append(" }")
    lines.append("}")
    return "\n".join(lines) + "\n"


def make_textures():
    for index, (name, stops) in enumerate(sorted(SURFACES.items())):
        noise = value_noise(100 + index, WIDTH, HEIGHT)
        write_tga(os.path.join(OUT_DIR, name + ".tga"), WIDTH, HEIGHT,
                  lambda x, y: palette(stops, noise[y][x]) + (255,))
    # Population lights: black where nobody lives, warm points where cities are.
    city = value_noise(200, WIDTH, HEIGHT, octaves=6)
    for level, threshold in (("none", 2.0), ("low", 0.66), ("moderate", 0.6), ("high", 0.54)):
        def lights(x, y, threshold=threshold):
            t = max(0.0, (city[y][x] - threshold) / (1.0 - threshold)) if threshold < 1.0 else 0.0
            glow = min(255, int(t * 900))
            return (glow, int(glow * 0.8), int(glow * 0.45), glow)
        write_tga(os.path.join(OUT_DIR, "population_%s.tga" % level), WIDTH, HEIGHT, lights)
    for index, name in enumerate(("clouds_thin", "clouds_thick")):
        clouds = value_noise(300 + index, WIDTH, HEIGHT)
        cover = 0.55 if index == 0 else 0.45

        def cloud(x, y, clouds=clouds, cover=cover):
            a = max(0.0, (clouds[y][x] - cover) / (1.0 - cover))
            return (255, 255, 255, min(255, int(a * 400)))
        write_tga(os.path.join(OUT_DIR, name + ".tga"), WIDTH, HEIGHT, cloud)
    # The glow ramp: bright at the silhouette (u 0), gone at the outer edge.
    write_tga(os.path.join(OUT_DIR, "glow_ramp.tga"), 64, 4,
              lambda x, y: (255, 255, 255, int(255 * (1.0 - x / 63.0) ** 2)))
    detail = value_noise(400, 64, 64, octaves=4)
    write_dds(os.path.join(OUT_DIR, "Noise.dds"), 64, 64,
              lambda x, y: (int(detail[y][x] * 255),) * 3 + (255,))


def resource_script():
    lines = ["// The candidate textures of planets by species and suitability, for battles",
             "// (Combat_) and the strategy screens (Strat_). Written by tools/make_planet_art.py.", ""]
    population = [("NoPopulation", "none"), ("LowPopulation", "low"), ("ModeratePopulation", "moderate"),
                  ("HighPopulation", "high")]
    for s_index, species in enumerate(SPECIES):
        lines.append("%s {" % species)
        for suitability in SUITABILITIES:
            lines.append("    %s {" % suitability)
            surfaces = SURFACE_BY_SUITABILITY[suitability]
            # Each species sees its worlds' surfaces in an order of its own.
            surfaces = surfaces[s_index % len(surfaces):] + surfaces[:s_index % len(surfaces)]
            for context in ("Combat", "Strat"):
                for surface in surfaces:
                    lines.append("        %s_Surface \"Models/Planets/%s.tga\"" % (context, surface))
                for key, level in population:
                    lines.append("        %s_%s \"Models/Planets/population_%s.tga\"" % (context, key, level))
                clouds = ["clouds_thin"] if suitability == "Dead" else ["clouds_thin", "clouds_thick"]
                for cloud in clouds:
                    lines.append("        %s_Atmosphere \"Models/Planets/%s.tga\"" % (context, cloud))
            tint = SPECIES_TINT[species]
            r, g, b, a = (float(v) for v in HAZE[suitability].split())
            lines.append("        HazeColour \"%s %s %s %s\"" % (fmt(r * tint[0]), fmt(g * tint[1]), fmt(b * tint[2]), fmt(a)))
            lines.append("        GlowTexture \"Models/Planets/glow_ramp.tga\"")
            lines.append("    }")
        lines.append("}")
        lines.append("")
    return "\n".join(lines)


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    make_textures()
    for name, (rings, segments) in (("Planet", (24, 48)), ("Planet_LOD1", (12, 24)), ("Planet_LOD2", (6, 12))):
        with open(os.path.join(OUT_DIR, name + ".x"), "w", encoding="utf-8", newline="\n") as f:
            f.write(sphere_file(rings, segments))
    with open(os.path.join(OUT_DIR, "Glow.x"), "w", encoding="utf-8", newline="\n") as f:
        f.write(glow_file(48))
    with open(os.path.join(OUT_DIR, "PlanetResources.script"), "w", encoding="utf-8", newline="\n") as f:
        f.write(resource_script())


if __name__ == "__main__":
    main()
