#!/usr/bin/env python3
"""Writes the star map's system marker effects from Effects/temp.effect.

    python3 tools/make_starmap_markers.py [data-dir]

The twelve marker slots of a star system use eleven files: the ownership
rings (home, owned, enemy), the sun (seven emitters, which the star map
colours), the gate, a recent battle, a note, the trade selection and the
rally, defend and attack orders. Every marker loops until the map stops it.
Each is the template with its own name, colour, texture, shader and count.
The same run gives the same files. Python 3 standard library only.
"""

import os
import re
import sys

ADD = '"Particles/ParticleAdditive.fx"'
BLEND = '"Particles/ParticleAlphaBlend.fx"'
GLOW = '"Textures/particle_glow.tga"'
SPARK = '"Textures/particle_spark.tga"'
SMOKE = '"Textures/particle_smoke.tga"'

# file, name, colour (r, g, b), texture, shader, initial particles, seed
MARKERS = [
    ("PlanetOwnership_Home.effect", "HomeRing", (1.0, 1.0, 1.0), GLOW, ADD, 8, 11),
    ("PlanetOwnership.effect", "OwnedRing", (1.0, 1.0, 1.0), GLOW, ADD, 5, 12),
    ("PlanetOwnership_Enemy.effect", "EnemyRing", (1.0, 1.0, 1.0), SPARK, ADD, 5, 13),
    ("SystemGate.effect", "Gate", (0.55, 0.8, 1.0), GLOW, ADD, 6, 14),
    ("RecentBattle.effect", "RecentBattle", (1.0, 0.45, 0.2), SMOKE, BLEND, 6, 15),
    ("SystemNote.effect", "Note", (1.0, 0.95, 0.5), GLOW, ADD, 2, 16),
    ("Trade_Selection.effect", "TradeSelection", (0.4, 1.0, 0.55), GLOW, ADD, 4, 17),
    ("Rally.effect", "Rally", (0.35, 0.75, 1.0), SPARK, ADD, 4, 18),
    ("Defend.effect", "Defend", (0.45, 1.0, 0.45), SPARK, ADD, 4, 19),
    ("Attack.effect", "Attack", (1.0, 0.3, 0.25), SPARK, ADD, 4, 20),
    ("PlanetSelection.effect", "Selection", (1.0, 1.0, 1.0), GLOW, ADD, 6, 21),
]
SUN_EMITTERS = 7


def set_key(text, key, value):
    return re.sub(r"(?m)^(\s*)%s .*$" % key, lambda m: "%s%s %s" % (m.group(1), key, value), text)


def emitter_text(template, name, colour, texture, shader, count, seed):
    text = template
    for key, value in [
        ("NAME", '"%s"' % name), ("TEXTUREFILENAME", texture), ("SHADERFILENAME", shader),
        ("COLOR_R", "%.6f" % colour[0]), ("COLOR_G", "%.6f" % colour[1]), ("COLOR_B", "%.6f" % colour[2]),
        ("NUMINITIALPARTICLES", str(count)), ("SEED", str(seed)), ("RANDOMIZESEED", "FALSE"),
    ]:
        text = set_key(text, key, value)
    return text


def split(template):
    """Header up to NUM_EMITTERS, the one emitter, and the system's tail."""
    lines = template.split("\n")
    start = next(i for i, l in enumerate(lines) if l.startswith("NUM_EMITTERS")) + 1
    end = next(i for i, l in enumerate(lines) if l.startswith("NUMTYPES_WHENSAVED"))
    return "\n".join(lines[:start]), "\n".join(lines[start:end]), "\n".join(lines[end:])


def write(path, header, emitters, tail):
    header = set_key(header, "EFFECTLOOPS", "-1")
    header = set_key(header, "NUM_EMITTERS", str(len(emitters)))
    with open(path, "w", newline="\n") as f:
        f.write("\n".join([header] + emitters + [tail]))


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    effects = os.path.join(data, "Effects")
    with open(os.path.join(effects, "temp.effect")) as f:
        header, emitter, tail = split(f.read())
    for file_name, name, colour, texture, shader, count, seed in MARKERS:
        write(os.path.join(effects, file_name), header,
              [emitter_text(emitter, name, colour, texture, shader, count, seed)], tail)
    suns = [emitter_text(emitter, "Sun%d" % i, (1.0, 0.9, 0.7), GLOW, ADD, 3, 30 + i) for i in range(SUN_EMITTERS)]
    write(os.path.join(effects, "Sun.effect"), header, suns, tail)


if __name__ == "__main__":
    main()
