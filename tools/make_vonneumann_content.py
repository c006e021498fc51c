#!/usr/bin/env python3
"""Makes the Von Neumann machines' battle content.

    python3 tools/make_vonneumann_content.py [data-dir]

- the beam and glow particle effects under data/Effects (VonHarvest.effect,
  VonBeam.effect, VonGlow.effect), from Effects/temp.effect as
  tools/make_damage_effects.py makes its own;
- the four transfer sounds under data/Sound/Combat (11025 Hz mono): a rising
  hum for a child's and a mother's emission, a grinding crackle for a
  collection, a soft chirp for a transfer to the mother;
- the "Emitter" frame of the mother's model and the "Collector" frame of the
  child's (and its destroyed model), added to the hull models that
  tools/make_ship_models.py writes, so that the beams start there;
- the Berserker's: its "PyramidNode01"-"PyramidNode14" runway frames (seven
  down each flank) and its "DiscLauncher" frame (under the stern), the
  pyramid's "PlanetDuster01" beam frame, the sterilising beam's effect
  (VonHarvestBerserk.effect) and the EMPulsar disc's flash
  (VonEMPulsar.effect), the beam's hiss (Sounds/Weapons/
  bem_planetduster_impact.wav, looped) and the pulse's thump
  (Sounds/sfx/von_empulsar.wav).

Writes only these files; the same run gives the same bytes. Python 3
standard library only.
"""
import math
import os
import struct
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_damage_effects  # noqa: E402

RATE = 11025

# file: (effect name, (length, loops), look, rgb, initial, rate, lifetime, size, seed)
EFFECTS = {
    "VonHarvest.effect": ("VonHarvest", (4.0, -1), make_damage_effects.GLOW, (0.95, 0.55, 0.25), 8, 30.0,
                          1.2, 6.0, 211),
    "VonBeam.effect": ("VonBeam", (4.0, -1), make_damage_effects.GLOW, (0.95, 0.35, 0.35), 8, 40.0, 0.6, 3.0,
                       223),
    "VonGlow.effect": ("VonGlow", (2.0, -1), make_damage_effects.GLOW, (1.0, 0.45, 0.4), 12, 16.0, 1.0, 12.0,
                       227),
    "VonHarvestBerserk.effect": ("VonHarvestBerserk", (5.0, -1), make_damage_effects.GLOW, (0.55, 0.85, 0.35),
                                 10, 50.0, 0.8, 8.0, 229),
    "VonEMPulsar.effect": ("VonEMPulsar", (1.5, 1), make_damage_effects.GLOW, (0.45, 0.65, 1.0), 40, 20.0, 0.9,
                           60.0, 233),
}

# file: (seconds, start hz, end hz, noise share)
SOUNDS = {
    "vneumann_integrate_child.wav": (1.2, 180.0, 520.0, 0.15),
    "vneumann_integrate_mom.wav": (2.5, 90.0, 360.0, 0.2),
    "vneumann_disintegrate_target.wav": (1.5, 140.0, 70.0, 0.6),
    "vneumann_transfer_to_mom.wav": (0.8, 700.0, 1100.0, 0.05),
}

# path under data: (seconds, start hz, end hz, noise share)
BERSERKER_SOUNDS = {
    "Sounds/Weapons/bem_planetduster_impact.wav": (2.0, 110.0, 110.0, 0.7),
    "Sounds/sfx/von_empulsar.wav": (0.9, 420.0, 60.0, 0.35),
}

PYRAMID_NODES = [("PyramidNode%02d" % (i + 1), (18.0 if i < 7 else -18.0, 45.0 - 15.0 * (i % 7), 4.0))
                 for i in range(14)]

# model file: [(frame, position)], each added after the hull's EngineNode.
FRAMES = {
    "Species/_NPC/art/sections/_VNeumannMom.X": [("Emitter", (0.0, 60.0, 0.0))],
    "Species/_NPC/art/sections/_VNeumannBaby.X": [("Collector", (0.0, 6.5, 0.0))],
    "Species/_NPC/art/sections/_VNeumannBaby_dam.X": [("Collector", (0.0, 6.5, 0.0))],
    "Species/_NPC/art/sections/_VNeumannBerserker.X": PYRAMID_NODES + [("DiscLauncher", (0.0, -52.0, -8.0))],
    "Species/_NPC/art/sections/_VNeumannPyramid.X": [("PlanetDuster01", (0.0, 0.0, -4.0))],
    "Species/_NPC/art/sections/_VNeumannPyramid_dam.X": [("PlanetDuster01", (0.0, 0.0, -4.0))],
}


def noise(seed):
    state = seed & 0xFFFFFFFF
    while True:
        state = (state * 1664525 + 1013904223) & 0xFFFFFFFF
        yield (state >> 8) / float(1 << 23) - 1.0


def sound(seconds, start, end, share, seed):
    count = int(RATE * seconds)
    source = noise(seed)
    phase = 0.0
    low = 0.0
    frames = bytearray()
    for i in range(count):
        t = i / count
        phase += 2.0 * math.pi * (start + (end - start) * t) / RATE
        low += 0.2 * (next(source) - low)
        raw = (1.0 - share) * (0.7 * math.sin(phase) + 0.3 * math.sin(2.0 * phase)) + share * 3.0 * low
        envelope = min(1.0, t / 0.1) * min(1.0, (1.0 - t) / 0.2)
        sample = max(-1.0, min(1.0, raw * envelope * 0.5))
        frames += struct.pack("<h", int(round(sample * 32767)))
    return bytes(frames)


def write_sound(path, seconds, start, end, share, seed):
    tmp = path + ".tmp"
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(tmp, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(sound(seconds, start, end, share, seed))
    with open(tmp, "rb") as f:
        bytes_ = f.read()
    os.remove(tmp)
    write_if_changed(path, bytes_)


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def add_frames(text, frames):
    # Each goes right after EngineNode: in reverse, they end in list order.
    for name, (x, y, z) in reversed(frames):
        block = " Frame %s {\n  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, %g,%g,%g,1;; }\n }\n" % (
            name, x, y, z)
        # Earlier runs hung the frames inside EngineNode: they move out to
        # sit beside it, where their positions are the hull's own.
        text = text.replace(block, "", 1)
        anchor = text.index(" Frame EngineNode {")
        close = text.index("\n }\n", anchor) + 4
        text = text[:close] + block + text[close:]
    return text


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data")
    with open(os.path.join(data, "Effects", "temp.effect")) as f:
        template = f.read()
    for name, fields in sorted(EFFECTS.items()):
        write_if_changed(os.path.join(data, "Effects", name),
                         make_damage_effects.make(template, fields).encode("utf-8"))
    for i, (name, (seconds, start, end, share)) in enumerate(sorted(SOUNDS.items())):
        write_sound(os.path.join(data, "Sound", "Combat", name), seconds, start, end, share, 401 + i)
    for i, (name, (seconds, start, end, share)) in enumerate(sorted(BERSERKER_SOUNDS.items())):
        write_sound(os.path.join(data, *name.split("/")), seconds, start, end, share, 421 + i)
    for model, frames in sorted(FRAMES.items()):
        path = os.path.join(data, model)
        with open(path) as f:
            text = f.read()
        write_if_changed(path, add_frames(text, frames).encode("utf-8"))


if __name__ == "__main__":
    main()
