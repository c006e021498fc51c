#!/usr/bin/env python3
"""Makes the battle planet's models, reproducibly.

Writes under data/Models/Planets:
  PlanetSphere_1350.X   the battle planet's sphere, radius 1350
  Ring.X                the glow ring the planet renderer widens around it

Both reuse the planet renderer's mesh writer (make_planet_art.py), so the
sphere has the same seam and texture layout as the strategy screens' planet.

Run from anywhere: python3 tools/make_planet_models.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import make_planet_art as art  # noqa: E402

RADIUS = 1350.0


def battle_sphere(rings, segments, radius):
    """The unit sphere of the planet art, scaled to the radius."""
    text = art.sphere_file(rings, segments)
    out = []
    in_positions = False
    count = 0
    for line in text.split("\n"):
        if line.startswith("Mesh "):
            out.append("Mesh PlanetSphere {")
            in_positions = True
            continue
        if in_positions and count == 0 and line.strip().endswith(";") and line.strip()[:-1].isdigit():
            count = int(line.strip()[:-1])
            out.append(line)
            continue
        if in_positions and count > 0:
            body = line.strip().rstrip(",").rstrip(";")
            parts = [p for p in body.split(";") if p != ""]
            xyz = [float(p) * radius for p in parts[:3]]
            end = ";;" if line.strip().endswith(";;") else ","
            out.append("  %s;%s;%s%s" % (art.fmt(xyz[0]), art.fmt(xyz[1]), art.fmt(xyz[2]), end))
            count -= 1
            if count == 0:
                in_positions = False
            continue
        out.append(line)
    return "\n".join(out)


def main():
    os.makedirs(art.OUT_DIR, exist_ok=True)
    with open(os.path.join(art.OUT_DIR, "PlanetSphere_1350.X"), "w", encoding="utf-8", newline="\n") as f:
        f.write(battle_sphere(24, 48, RADIUS))
    with open(os.path.join(art.OUT_DIR, "Ring.X"), "w", encoding="utf-8", newline="\n") as f:
        f.write(art.glow_file(48).replace("Mesh Glow {", "Mesh Ring {"))


if __name__ == "__main__":
    main()
