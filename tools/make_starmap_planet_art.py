#!/usr/bin/env python3
"""Makes the star map's planet meshes and textures, reproducibly.

The names are those of Data/Strategy/starmap.txt (lookups ignore case):
  Models/Planets/starmap_planet.X, starmap_planet_lod1.X, starmap_planet_lod2.X
                               the unit sphere at three levels of detail
  Models/Planets/starmap_planet_ring.X   a flat ring around the planet
  Textures/Planets/starmap_noise.tga     the detail noise of the small planets
  Textures/Planets/starmap_ring.tga      the ring band (bright edges, faint gaps)
  Textures/Planets/starmap_blank.tga     an unexplored planet: a dim, hazy grey
  Textures/Planets/starmap_null.tga      clear black: no lights, no clouds

Star map planets are small on screen, so the spheres and textures are
coarser than the battle planets'. Reuses the helpers of make_planet_art.py.

Run from anywhere: python3 tools/make_starmap_planet_art.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_planet_art import ROOT, mesh_file, sphere_file, value_noise, write_tga  # noqa: E402

MODEL_DIR = os.path.join(ROOT, "data", "Models", "Planets")
TEXTURE_DIR = os.path.join(ROOT, "data", "Textures", "Planets")


def ring_file(segments, inner, outer):
    """A flat annulus in the x-y plane (the planet's equator after the map's
    half turn); u runs across the band, v around it. Both faces are listed so
    the ring shows from above and below."""
    positions, normals, uvs, faces = [], [], [], []
    for s in range(segments + 1):
        phi = 2.0 * math.pi * s / segments
        c, si = math.cos(phi), math.sin(phi)
        for u, radius in ((0.0, inner), (1.0, outer)):
            positions.append((c * radius, si * radius, 0.0))
            normals.append((0.0, 0.0, 1.0))
            uvs.append((u, s / segments))
    for s in range(segments):
        a, b, c, d = 2 * s, 2 * s + 1, 2 * s + 2, 2 * s + 3
        faces += [(a, b, c), (c, b, d), (a, c, b), (c, d, b)]
    return mesh_file("Ring", positions, normals, uvs, faces)


def write_text(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    os.makedirs(MODEL_DIR, exist_ok=True)
    os.makedirs(TEXTURE_DIR, exist_ok=True)
    for name, (rings, segments) in (("starmap_planet", (16, 32)), ("starmap_planet_lod1", (10, 20)),
                                    ("starmap_planet_lod2", (6, 12))):
        write_text(os.path.join(MODEL_DIR, name + ".X"), sphere_file(rings, segments))
    write_text(os.path.join(MODEL_DIR, "starmap_planet_ring.X"), ring_file(48, 1.3, 2.0))

    detail = value_noise(500, 32, 32, octaves=3)
    write_tga(os.path.join(TEXTURE_DIR, "starmap_noise.tga"), 32, 32,
              lambda x, y: (int(detail[y][x] * 255),) * 3 + (255,))

    bands = value_noise(501, 64, 4, octaves=4)

    def ring(x, y):
        # Bright near both edges of the band, thin gaps between.
        edge = 1.0 - min(x, 63 - x) / 32.0
        a = min(255, int(255 * (0.25 + 0.5 * edge) * (0.4 + 0.6 * bands[0][x])))
        return (220, 205, 170, a)
    write_tga(os.path.join(TEXTURE_DIR, "starmap_ring.tga"), 64, 4, ring)

    haze = value_noise(502, 64, 32, octaves=4)
    write_tga(os.path.join(TEXTURE_DIR, "starmap_blank.tga"), 64, 32,
              lambda x, y: tuple(int(v * (0.6 + 0.4 * haze[y][x])) for v in (120, 124, 135)) + (255,))
    write_tga(os.path.join(TEXTURE_DIR, "starmap_null.tga"), 4, 4, lambda x, y: (0, 0, 0, 0))


if __name__ == "__main__":
    main()
