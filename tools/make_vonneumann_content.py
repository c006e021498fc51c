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
  tools/make_ship_models.py writes, so that the beams start there.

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
}

# file: (seconds, start hz, end hz, noise share)
SOUNDS = {
    "vneumann_integrate_child.wav": (1.2, 180.0, 520.0, 0.15),
    "vneumann_integrate_mom.wav": (2.5, 90.0, 360.0, 0.2),
    "vneumann_disintegrate_target.wav": (1.5, 140.0, 70.0, 0.6),
    "vneumann_transfer_to_mom.wav": (0.8, 700.0, 1100.0, 0.05),
}

# model file: [(frame, position)], each added after the hull's EngineNode.
FRAMES = {
    "Species/_NPC/art/sections/_VNeumannMom.X": [("Emitter", (0.0, 60.0, 0.0))],
    "Species/_NPC/art/sections/_VNeumannBaby.X": [("Collector", (0.0, 6.5, 0.0))],
    "Species/_NPC/art/sections/_VNeumannBaby_dam.X": [("Collector", (0.0, 6.5, 0.0))],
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


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def add_frames(text, frames):
    for name, (x, y, z) in frames:
        if "Frame %s {" % name in text:
            continue
        block = " Frame %s {\n  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, %g,%g,%g,1;; }\n }\n" % (
            name, x, y, z)
        anchor = text.index(" Frame EngineNode {")
        close = text.index(" }\n", anchor) + 3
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
        path = os.path.join(data, "Sound", "Combat", name)
        tmp = path + ".tmp"
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with wave.open(tmp, "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(RATE)
            out.writeframes(sound(seconds, start, end, share, 401 + i))
        with open(tmp, "rb") as f:
            bytes_ = f.read()
        os.remove(tmp)
        write_if_changed(path, bytes_)
    for model, frames in sorted(FRAMES.items()):
        path = os.path.join(data, model)
        with open(path) as f:
            text = f.read()
        write_if_changed(path, add_frames(text, frames).encode("utf-8"))


if __name__ == "__main__":
    main()
