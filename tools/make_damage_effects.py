#!/usr/bin/env python3
"""Makes the particle effects of ships' hull damage.

    python3 tools/make_damage_effects.py [data-dir]

Writes, from Effects/temp.effect, the looping effects that the damage effect
tables (Data/Combat/damfx_levels.txt) name: light, medium and heavy smoke,
small and large fires, sparks, and the smoke of a blown-off turret
(Effects/DestroyedTurret.effect). Each gets its own name, colour, texture,
shader, particle count, emission rate, lifetime and size; textures and
shaders are those tools/make_particle_art.py makes. The same run gives the
same bytes. Python 3 standard library only.
"""

import os
import re
import sys

SMOKE = ('"Textures/particle_smoke.tga"', '"Particles/ParticleAlphaBlend.fx"')
GLOW = ('"Textures/particle_glow.tga"', '"Particles/ParticleAdditive.fx"')
SPARK = ('"Textures/particle_spark.tga"', '"Particles/ParticleAdditive.fx"')

# name: (effect name, look, rgb, initial particles, rate per second, lifetime, size, seed)
EFFECTS = {
    "DamageSmokeLight.effect": ("SmokeLight", SMOKE, (0.55, 0.55, 0.58), 2, 4.0, 2.0, 1.5, 61),
    "DamageSmokeMedium.effect": ("SmokeMedium", SMOKE, (0.42, 0.42, 0.45), 4, 8.0, 2.5, 2.5, 67),
    "DamageSmokeHeavy.effect": ("SmokeHeavy", SMOKE, (0.25, 0.24, 0.24), 6, 14.0, 3.0, 4.0, 71),
    "DamageFireSmall.effect": ("FireSmall", GLOW, (1.0, 0.55, 0.15), 3, 12.0, 0.8, 1.5, 73),
    "DamageFireLarge.effect": ("FireLarge", GLOW, (1.0, 0.45, 0.1), 6, 24.0, 1.0, 3.0, 79),
    "DamageSparks.effect": ("Sparks", SPARK, (1.0, 0.85, 0.5), 0, 10.0, 0.4, 0.8, 83),
    "DestroyedTurret.effect": ("DestroyedTurret", SMOKE, (0.3, 0.3, 0.32), 3, 6.0, 2.5, 2.0, 89),
}


def set_key(text, key, value):
    """Sets every line 'KEY ...' to the value."""
    return re.sub(r"(?m)^(\s*)%s .*$" % key, lambda m: "%s%s %s" % (m.group(1), key, value), text)


def set_first_value_after(text, marker, value):
    """Sets the first 'VALUE ...' line after the first line holding marker."""
    start = text.index(marker)
    match = re.compile(r"(?m)^(\s*)VALUE .*$").search(text, start)
    return text[: match.start()] + "%sVALUE %.6f" % (match.group(1), value) + text[match.end():]


def make(template, fields):
    name, (texture, shader), rgb, initial, rate, life, size, seed = fields
    text = template
    for key, value in (
        ("EFFECTLENGTH", "2.000000"), ("EFFECTLOOPS", "-1"), ("NAME", '"%s"' % name),
        ("TEXTUREFILENAME", texture), ("SHADERFILENAME", shader),
        ("COLOR_R", "%.6f" % rgb[0]), ("COLOR_G", "%.6f" % rgb[1]), ("COLOR_B", "%.6f" % rgb[2]),
        ("NUMINITIALPARTICLES", str(initial)), ("SEED", str(seed)),
    ):
        text = set_key(text, key, value)
    text = set_first_value_after(text, "CREATIONRATE", rate)
    text = set_first_value_after(text, "PARTICLEDATATYPE 0\n", life)
    text = set_first_value_after(text, "PARTICLEDATATYPE 1\n", size)
    return text


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    effects = os.path.join(data, "Effects")
    with open(os.path.join(effects, "temp.effect")) as f:
        template = f.read()
    for file_name, fields in EFFECTS.items():
        with open(os.path.join(effects, file_name), "w", newline="\n") as f:
            f.write(make(template, fields))


if __name__ == "__main__":
    main()
