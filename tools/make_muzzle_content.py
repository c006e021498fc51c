#!/usr/bin/env python3
"""Makes the muzzle flashes and firing sounds the shipped weapons name.

    python3 tools/make_muzzle_content.py [data-dir]

Reads every weapon file (data/Weapons/*.weapon) and writes each file its
"muzzle_effect" and "muzzle_sound" name that the data does not hold yet:

- the effect, under data/Effects: a short burst from Effects/temp.effect as
  tools/make_damage_effects.py makes its own, a blue-white glow for energy
  weapons and orange sparks for the rest, its hue drawn from the name;
- the sound: a shot of 0.1 to 0.3 s, 11025 Hz mono: a falling whine over a
  crackle for energy weapons, a thump of filtered noise for the rest, its
  pitch and length drawn from the name.

Files already present are left alone, so hand-made content wins. The same
run gives the same bytes. Python 3 standard library only.
"""
import math
import os
import re
import struct
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_damage_effects  # noqa: E402
import make_munitions_content as munitions  # noqa: E402

RATE = 11025
ENERGY_CLASSES = ("energy", "laser", "beam", "heavybeam", "emitter")


def top_level_value(text, key):
    """The value of the weapon's own 'key "value"' line (outside every block), or None."""
    depth = 0
    for line in text.splitlines():
        stripped = line.strip()
        if stripped.startswith("//"):
            continue
        if depth == 1:
            match = re.match(r'%s\s+"?([^"\s]+)"?' % key, stripped)
            if match:
                return match.group(1)
        depth += stripped.count("{") - stripped.count("}")
    return None


def weapon_class(text):
    match = re.search(r"(?m)^\s*weaponclass\s+(\S+)", text)
    return match.group(1).lower() if match else ""


def flash_fields(name, energy):
    seed = munitions.seed_of(name)
    hue = (seed % 1000) / 1000.0
    title = "".join(part.capitalize() for part in re.split(r"[^A-Za-z0-9]+", os.path.basename(name)) if part)
    if energy:
        return (title, (0.25, 0), make_damage_effects.GLOW, (0.55 + 0.3 * hue, 0.8, 1.0), 6, 0.0, 0.2, 3.0,
                seed % 997)
    return (title, (0.3, 0), make_damage_effects.SPARK, (1.0, 0.55 + 0.3 * hue, 0.25), 10, 0.0, 0.25, 2.0,
            seed % 997)


def shot(name, energy):
    seed = munitions.seed_of(name)
    seconds = 0.1 + (seed % 5) * 0.05
    count = int(RATE * seconds)
    source = munitions.noise(seed)
    low = 0.0
    phase = 0.0
    start = (900.0 + (seed % 13) * 90.0) if energy else (70.0 + (seed % 9) * 15.0)
    frames = bytearray()
    for i in range(count):
        t = i / count
        if energy:
            phase += 2.0 * math.pi * start * (1.0 - 0.7 * t) / RATE
            raw = 0.7 * math.sin(phase) + 0.25 * next(source)
            envelope = min(1.0, i / (RATE * 0.002)) * (1.0 - t) ** 2
        else:
            alpha = 1.0 - math.exp(-2.0 * math.pi * (2500.0 - 2000.0 * t) / RATE)
            low += alpha * (next(source) - low)
            phase += 2.0 * math.pi * start * (1.0 - 0.4 * t) / RATE
            raw = 1.8 * low + 0.5 * math.sin(phase)
            envelope = min(1.0, i / (RATE * 0.001)) * math.exp(-14.0 * i / RATE) * (1.0 - t)
        sample = max(-1.0, min(1.0, raw * envelope * 0.6))
        frames += struct.pack("<h", int(round(sample * 32767)))
    return bytes(frames)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data")
    with open(os.path.join(data, "Effects", "temp.effect")) as f:
        template = f.read()
    effects, sounds = {}, {}
    weapons = os.path.join(data, "Weapons")
    for file_name in sorted(os.listdir(weapons)):
        if not file_name.endswith(".weapon"):
            continue
        with open(os.path.join(weapons, file_name)) as f:
            text = f.read()
        energy = weapon_class(text) in ENERGY_CLASSES
        effect = top_level_value(text, "muzzle_effect")
        sound = top_level_value(text, "muzzle_sound")
        if effect:
            effects.setdefault(effect, energy)
        if sound:
            sounds.setdefault(sound, energy)
    for name, energy in sorted(effects.items()):
        path = munitions.data_path(data, name)
        if not munitions.exists_any_case(path):
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", newline="\n") as f:
                f.write(make_damage_effects.make(template, flash_fields(name, energy)))
    for name, energy in sorted(sounds.items()):
        path = munitions.data_path(data, name)
        if not munitions.exists_any_case(path):
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with wave.open(path, "wb") as out:
                out.setnchannels(1)
                out.setsampwidth(2)
                out.setframerate(RATE)
                out.writeframes(shot(name, energy))


if __name__ == "__main__":
    main()
