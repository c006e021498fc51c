#!/usr/bin/env python3
"""Makes the star map's sky and star art.

    python3 tools/make_starmap_art.py [data-dir]

Writes, reproducibly:
  Models/Skysphere/StratSkybox.tga      256 x 128 faint deep-blue sky of the strategy map
  Models/Skysphere/StratStar.tga        32 x 32 white glow of a far system
  Models/Skysphere/StratStarCenter.tga  32 x 32 white core of a far system
  GUI/StarMap/SensorRange.tga           64 x 64 white ring of a sensor range, soft inside

Python 3 standard library only; the pieces come from make_sky_art.py.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_sky_art import ROOT, glow, nebula, tga, write_file  # noqa: E402


def darker(pixels, factor):
    return [tuple(int(c * factor) for c in p) for p in pixels]



def sensor_ring(size):
    pixels = []
    for y in range(size):
        for x in range(size):
            r = math.hypot((x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1)
            rim = max(0.0, 1.0 - abs(r - 0.94) / 0.05)
            fill = 0.12 * r * r if r < 0.94 else 0.0
            a = min(1.0, rim + fill)
            pixels.append((255, 255, 255, int(round(a * 255))))
    return pixels


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data")
    sky = os.path.join(data, "Models", "Skysphere")
    # The strategy sky stays dim so the systems' colours read over it.
    write_file(os.path.join(sky, "StratSkybox.tga"), tga(256, 128, darker(nebula(seed=0x57A77), 0.5), 3))
    write_file(os.path.join(sky, "StratStar.tga"), tga(32, 32, glow(32, 0.5, 0.6), 4))
    write_file(os.path.join(sky, "StratStarCenter.tga"), tga(32, 32, glow(32, 0.2, 0.0), 4))
    write_file(os.path.join(data, "GUI", "StarMap", "SensorRange.tga"), tga(64, 64, sensor_ring(64), 4))


if __name__ == "__main__":
    main()
