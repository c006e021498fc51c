#!/usr/bin/env python3
"""Makes the particle effects' pictures and the effect files that use them.

    python3 tools/make_particle_art.py [data-dir]

Writes Effects/Textures/particle_glow.tga (a soft round glow), particle_spark.tga
(a bright streak along v), particle_smoke.tga (a grey puff with a little
grain) and particle_bolt.tga (a band bright in the middle of u, for beams,
trails and lightning), 32 x 32 with alpha. Then the effect files
Effects/ricochet.effect (sparks and a flash, drawn additively) and
Effects/smoke.effect (a drifting puff, alpha blended), written from
Effects/temp.effect with their own names, colours, textures and shaders
(Effects/Particles/ParticleAdditive.fx and ParticleAlphaBlend.fx). The same
run gives the same bytes. Python 3 standard library only.
"""

import math
import os
import re
import struct
import sys

SIZE = 32


def save_tga(path, pixels):
    """pixels: rows top first of (r, g, b, a) tuples."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, SIZE, SIZE, 32, 0x28)
    body = bytearray()
    for row in pixels:
        for r, g, b, a in row:
            body += bytes((b, g, r, a))
    with open(path, "wb") as f:
        f.write(header + bytes(body))


def picture(texel):
    """texel(u, v) -> (r, g, b, a) floats 0..1 at the centre of each pixel."""
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            u, v = (x + 0.5) / SIZE, (y + 0.5) / SIZE
            row.append(tuple(max(0, min(255, int(c * 255 + 0.5))) for c in texel(u, v)))
        rows.append(row)
    return rows


def glow(u, v):
    r = min(1.0, math.hypot(u - 0.5, v - 0.5) * 2)
    a = (1 - r) ** 2
    return (1.0, 1.0, 1.0, a)


def spark(u, v):
    across = max(0.0, 1 - abs(u - 0.5) * 6)
    along = math.sin(math.pi * v)
    return (1.0, 0.95, 0.8, across * along)


def grain(x, y):
    """A fixed pseudo-random value in [0, 1) for a pixel."""
    n = (x * 374761393 + y * 668265263) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return (n & 0xFFFF) / 65536.0


def smoke(u, v):
    r = min(1.0, math.hypot(u - 0.5, v - 0.5) * 2)
    shade = 0.55 + 0.2 * grain(int(u * SIZE), int(v * SIZE))
    return (shade, shade, shade, 0.8 * (1 - r * r) * (0.8 + 0.2 * grain(int(v * SIZE), int(u * SIZE))))


def bolt(u, v):
    across = max(0.0, 1 - abs(u - 0.5) * 2)
    return (0.8 + 0.2 * across, 0.9 + 0.1 * across, 1.0, across ** 1.5)


def set_key(text, key, value):
    """Sets every line 'KEY ...' of the tracker block to the value."""
    return re.sub(r"(?m)^(\s*)%s .*$" % key, lambda m: "%s%s %s" % (m.group(1), key, value), text)


def write_effect(effects, template, name, fields):
    text = template
    for key, value in fields:
        text = set_key(text, key, value)
    with open(os.path.join(effects, name), "w", newline="\n") as f:
        f.write(text)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    effects = os.path.join(data, "Effects")
    textures = os.path.join(effects, "Textures")
    os.makedirs(textures, exist_ok=True)
    for name, texel in (("glow", glow), ("spark", spark), ("smoke", smoke), ("bolt", bolt)):
        save_tga(os.path.join(textures, "particle_%s.tga" % name), picture(texel))

    with open(os.path.join(effects, "temp.effect")) as f:
        template = f.read()
    write_effect(effects, template, "ricochet.effect", [
        ("EFFECTLENGTH", "0.600000"), ("EFFECTLOOPS", "0"), ("NAME", '"Ricochet"'),
        ("TEXTUREFILENAME", '"Textures/particle_spark.tga"'),
        ("SHADERFILENAME", '"Particles/ParticleAdditive.fx"'),
        ("COLOR_R", "1.000000"), ("COLOR_G", "0.800000"), ("COLOR_B", "0.450000"),
        ("NUMINITIALPARTICLES", "12"), ("SEED", "31"),
    ])
    write_effect(effects, template, "smoke.effect", [
        ("EFFECTLENGTH", "3.000000"), ("EFFECTLOOPS", "0"), ("NAME", '"Smoke"'),
        ("TEXTUREFILENAME", '"Textures/particle_smoke.tga"'),
        ("SHADERFILENAME", '"Particles/ParticleAlphaBlend.fx"'),
        ("COLOR_R", "0.700000"), ("COLOR_G", "0.700000"), ("COLOR_B", "0.750000"),
        ("NUMINITIALPARTICLES", "6"), ("SEED", "53"),
    ])


if __name__ == "__main__":
    main()
