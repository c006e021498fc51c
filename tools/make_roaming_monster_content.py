#!/usr/bin/env python3
"""Makes the roaming monsters' battle content: the system killer's and the
puppet master's beams.

    python3 tools/make_roaming_monster_content.py [data-dir]

- the beam, impact and muzzle particle effects under data/Effects
  (SysKillerBeam*.effect: a wide white-gold burn; PuppetMasterBeam*.effect: a
  thin violet thread), from Effects/temp.effect as
  tools/make_damage_effects.py makes its own
  (the beams' barrels, Weapons/art/SysKillerBeam_1..3.X and
  PuppetMasterBeam_1..3.X, are tools/make_ship_models.py's, as every
  listed weapon's).

Writes only these files; the same run gives the same bytes. Python 3
standard library only.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_damage_effects  # noqa: E402

# file: (effect name, (length, loops), look, rgb, initial, rate, lifetime, size, seed)
EFFECTS = {
    "SysKillerBeam.effect": ("SysKillerBeam", (4.0, -1), make_damage_effects.GLOW, (1.0, 0.92, 0.7), 16, 60.0,
                             0.8, 24.0, 307),
    "SysKillerBeam_hit.effect": ("SysKillerBeamHit", (2.0, -1), make_damage_effects.GLOW, (1.0, 0.75, 0.4), 24,
                                 50.0, 1.4, 40.0, 311),
    "SysKillerBeam_muzzle.effect": ("SysKillerBeamMuzzle", (2.0, -1), make_damage_effects.GLOW, (1.0, 0.95, 0.8),
                                    10, 30.0, 0.6, 18.0, 313),
    "PuppetMasterBeam.effect": ("PuppetMasterBeam", (4.0, -1), make_damage_effects.GLOW, (0.7, 0.35, 1.0), 8, 40.0,
                                0.5, 3.0, 317),
    "PuppetMasterBeam_hit.effect": ("PuppetMasterBeamHit", (2.0, -1), make_damage_effects.GLOW, (0.8, 0.5, 1.0),
                                    12, 30.0, 0.9, 6.0, 331),
    "PuppetMasterBeam_muzzle.effect": ("PuppetMasterBeamMuzzle", (2.0, -1), make_damage_effects.GLOW,
                                       (0.85, 0.6, 1.0), 6, 20.0, 0.4, 2.5, 337),
}

def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data")
    with open(os.path.join(data, "Effects", "temp.effect")) as f:
        template = f.read()
    for name, fields in sorted(EFFECTS.items()):
        write_if_changed(os.path.join(data, "Effects", name),
                         make_damage_effects.make(template, fields).encode("utf-8"))


if __name__ == "__main__":
    main()
