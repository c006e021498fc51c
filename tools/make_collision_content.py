#!/usr/bin/env python3
"""Makes what a battle shows and plays when something hits the terrain.

    python3 tools/make_collision_content.py [data-dir]

Writes, from Effects/temp.effect, Effects/collide_asteroid.effect: a short
burst of grey rock dust, drawn alpha-blended with the smoke texture of
tools/make_particle_art.py (asteroids, the moon and debris show it where they
are hit). It also synthesises the two collision sounds that
Data/Combat/actor.txt names and the blast of an assault shuttle's strafing
that Data/Combat/assaultshuttle.txt names, 16-bit mono at 11025 Hz:
  Sound/Combat/actor_asteroid_collide_sound.wav   a short, cracking knock
  Sound/Combat/actor_moon_collide_sound.wav       a long, deep thud
  Sound/Combat/assaultshuttle_strafe_explosion_sound_name.wav
                                                  a rumbling blast
Both are noise shaped by a falling low-pass and a decaying envelope with a
low tone under it. The noise comes from a fixed generator, so the same run
gives the same bytes. Python 3 standard library only.
"""

import math
import os
import re
import struct
import sys
import wave

RATE = 11025

# name: (seconds, tone start Hz, tone end Hz, low-pass start Hz, low-pass end Hz, decay per second, seed)
SOUNDS = {
    "actor_asteroid_collide_sound": (0.45, 150.0, 90.0, 2600.0, 500.0, 9.0, 17),
    "actor_moon_collide_sound": (1.2, 70.0, 38.0, 900.0, 160.0, 3.5, 29),
    "assaultshuttle_strafe_explosion_sound_name": (0.8, 95.0, 45.0, 1800.0, 260.0, 5.0, 41),
}

EFFECT_FIELDS = [
    ("EFFECTLENGTH", "1.500000"), ("EFFECTLOOPS", "0"), ("NAME", '"CollideAsteroid"'),
    ("TEXTUREFILENAME", '"Textures/particle_smoke.tga"'),
    ("SHADERFILENAME", '"Particles/ParticleAlphaBlend.fx"'),
    ("COLOR_R", "0.520000"), ("COLOR_G", "0.480000"), ("COLOR_B", "0.440000"),
    ("NUMINITIALPARTICLES", "14"), ("SEED", "97"),
]


def set_key(text, key, value):
    """Sets every line 'KEY ...' of the effect text to the value."""
    return re.sub(r"(?m)^(\s*)%s .*$" % key, lambda m: "%s%s %s" % (m.group(1), key, value), text)


def noise(seed):
    """A fixed stream of values in [-1, 1)."""
    state = seed
    while True:
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        yield state / float(0x40000000) - 1.0


def synthesise(seconds, tone_start, tone_end, cut_start, cut_end, decay, seed):
    count = int(RATE * seconds)
    source = noise(seed)
    phase = 0.0
    low = 0.0
    frames = bytearray()
    for i in range(count):
        t = i / count
        # One-pole low-pass whose corner falls as the knock fades.
        cut = cut_start + (cut_end - cut_start) * t
        alpha = 1.0 - math.exp(-2.0 * math.pi * cut / RATE)
        low += alpha * (next(source) - low)
        phase += 2.0 * math.pi * (tone_start + (tone_end - tone_start) * t) / RATE
        value = 0.75 * low * 2.5 + 0.45 * math.sin(phase)
        # A quick rise, so the sound starts without a click, and an
        # exponential fall that reaches silence at the end.
        envelope = min(1.0, i / (RATE * 0.003)) * math.exp(-decay * i / RATE) * (1.0 - t)
        sample = max(-1.0, min(1.0, value * envelope * 0.55))
        frames += struct.pack("<h", int(round(sample * 32767)))
    return bytes(frames)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    effects = os.path.join(data, "Effects")
    with open(os.path.join(effects, "temp.effect")) as f:
        text = f.read()
    for key, value in EFFECT_FIELDS:
        text = set_key(text, key, value)
    with open(os.path.join(effects, "collide_asteroid.effect"), "w", newline="\n") as f:
        f.write(text)

    folder = os.path.join(data, "Sound", "Combat")
    os.makedirs(folder, exist_ok=True)
    for name, fields in SOUNDS.items():
        with wave.open(os.path.join(folder, name + ".wav"), "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(RATE)
            out.writeframes(synthesise(*fields))


if __name__ == "__main__":
    main()
