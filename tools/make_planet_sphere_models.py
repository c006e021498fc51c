#!/usr/bin/env python3
"""Makes the planet sphere view's models and its glow texture, reproducibly.

Writes under data/Models/Planets:
  PlanetSphere_1350.X   a sphere of radius 1350 (the view's planets are drawn
                        at their size, so the radius is in the model)
  Ring.X                the glow ring the planet renderer widens around the
                        silhouette
  Glow.dds              the glow ramp: bright at the silhouette, fading out

The main menu's backdrop planet uses them, and so can any other view of a
large planet. Shares the mesh writer of make_planet_art.py.

Run from anywhere: python3 tools/make_planet_sphere_models.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_planet_art import OUT_DIR, glow_file, mesh_file, write_dds  # noqa: E402

RADIUS = 1350.0


def sphere_of_radius(radius, rings, segments):
    """A sphere with a seam column of its own so the texture wraps once."""
    positions, normals, uvs, faces = [], [], [], []
    for r in range(rings + 1):
        v = r / rings
        theta = math.pi * v
        for s in range(segments + 1):
            u = s / segments
            phi = 2.0 * math.pi * u
            n = (math.sin(theta) * math.cos(phi), math.sin(theta) * math.sin(phi), math.cos(theta))
            normals.append(n)
            positions.append(tuple(radius * c for c in n))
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
    return mesh_file("PlanetSphere", positions, normals, uvs, faces)


def glow_ramp(x, y):
    """Along u (x) from the silhouette outwards: a soft white glow."""
    u = x / 63.0
    a = max(0.0, 1.0 - u) ** 2
    level = int(round(255 * a))
    return (level, level, level, level)


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    with open(os.path.join(OUT_DIR, "PlanetSphere_1350.X"), "w", encoding="utf-8", newline="\n") as f:
        f.write(sphere_of_radius(RADIUS, 32, 64))
    with open(os.path.join(OUT_DIR, "Ring.X"), "w", encoding="utf-8", newline="\n") as f:
        f.write(glow_file(96).replace("Mesh Glow {", "Mesh Ring {"))
    write_dds(os.path.join(OUT_DIR, "Glow.dds"), 64, 4, glow_ramp)


if __name__ == "__main__":
    main()
