#!/usr/bin/env python3
"""Makes the traps' and hazards' battle content:
- the gravity trap's spring effect data/Effects/GravTrap.effect and the crow's
  tractor beam data/Effects/CrowTractorBeam_bullet.effect, from
  Effects/temp.effect as tools/make_damage_effects.py makes its own;
- the spring sound data/Sounds/sfx/GravTrap.wav, a falling hum under rumble,
  and the crow's beam sounds under data/Sounds/Weapons (a rising whine as the
  beam latches on, a low throb looped while it tows);
- the "tractorbeam" frame at the nose of the crow's model (and its destroyed
  model), added to the hull models that tools/make_ship_models.py writes;
- the gas cloud's texture data/Effects/trail1.tga, soft noisy wisps that
  fade to the edge.
Run from anywhere; writes only files whose bytes change."""
import math
import os
import struct
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_damage_effects  # noqa: E402
import make_vonneumann_content as von  # noqa: E402

# file: (effect name, (length, loops), look, rgb, initial, rate, lifetime, size, seed)
EFFECTS = {
    "GravTrap.effect": ("GravTrap", (3.0, 0), make_damage_effects.GLOW, (0.45, 0.55, 1.0), 24, 60.0, 2.5,
                        400.0, 613),
    "CrowTractorBeam_bullet.effect": ("CrowTractorBeam_bullet", (4.0, -1), make_damage_effects.GLOW,
                                      (0.55, 0.95, 0.6), 8, 40.0, 0.5, 3.0, 617),
}

# file: (seconds, start hz, end hz, noise share, noise seed)
SOUNDS = {
    "sfx/GravTrap.wav": (2.5, 220.0, 45.0, 0.45, 811),
    "Weapons/bem_crow_tractor_impact.wav": (1.0, 70.0, 70.0, 0.3, 821),
    "Weapons/bem_crow_tractor_muzzle.wav": (0.6, 400.0, 900.0, 0.1, 823),
}

# model file: [(frame, position)], each added after the hull's EngineNode.
FRAMES = {
    "Species/_NPC/art/sections/_mrgen.X": [("tractorbeam", (0.0, 4.0, 0.0))],
    "Species/_NPC/art/sections/_mrgen_dam.X": [("tractorbeam", (0.0, 4.0, 0.0))],
}

CLOUD_TEXTURE = "Effects/trail1.tga"
CLOUD_TEXTURE_SIZE = 64


def cloud_texture():
    """64 x 64 32-bit TGA: grey wisps of value noise, alpha fading to the rim."""
    n = CLOUD_TEXTURE_SIZE
    grid = 8
    source = von.noise(631)
    lattice = [[(next(source) + 1.0) * 0.5 for _ in range(grid + 1)] for _ in range(grid + 1)]
    for row in lattice:
        row[grid] = row[0]
    lattice[grid] = list(lattice[0])
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, n, n, 32, 0x28)
    body = bytearray()
    for y in range(n):
        for x in range(n):
            gx, gy = x * grid / n, y * grid / n
            ix, iy = int(gx), int(gy)
            fx, fy = gx - ix, gy - iy
            top = lattice[iy][ix] * (1 - fx) + lattice[iy][ix + 1] * fx
            bottom = lattice[iy + 1][ix] * (1 - fx) + lattice[iy + 1][ix + 1] * fx
            value = top * (1 - fy) + bottom * fy
            r = math.hypot(x - n / 2 + 0.5, y - n / 2 + 0.5) / (n / 2)
            alpha = max(0.0, 1.0 - r) * value
            grey = int(round(160 + 95 * value))
            body += bytes((grey, grey, grey, int(round(255 * alpha))))
    return header + bytes(body)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data")
    with open(os.path.join(data, "Effects", "temp.effect")) as f:
        template = f.read()
    for name, fields in sorted(EFFECTS.items()):
        von.write_if_changed(os.path.join(data, "Effects", name),
                             make_damage_effects.make(template, fields).encode("utf-8"))
    for name, (seconds, start, end, share, seed) in sorted(SOUNDS.items()):
        path = os.path.join(data, "Sounds", *name.split("/"))
        tmp = path + ".tmp"
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with wave.open(tmp, "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(von.RATE)
            out.writeframes(von.sound(seconds, start, end, share, seed))
        with open(tmp, "rb") as f:
            bytes_ = f.read()
        os.remove(tmp)
        von.write_if_changed(path, bytes_)
    for model, frames in sorted(FRAMES.items()):
        path = os.path.join(data, model)
        with open(path) as f:
            text = f.read()
        von.write_if_changed(path, von.add_frames(text, frames).encode("utf-8"))
    von.write_if_changed(os.path.join(data, CLOUD_TEXTURE), cloud_texture())


if __name__ == "__main__":
    main()
