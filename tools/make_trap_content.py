#!/usr/bin/env python3
"""Makes the gravity trap's content:
- the spring effect data/Effects/GravTrap.effect, from Effects/temp.effect as
  tools/make_damage_effects.py makes its own;
- the spring sound data/Sounds/sfx/GravTrap.wav, a falling hum under rumble.
Run from anywhere; writes only files whose bytes change."""
import os
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_damage_effects  # noqa: E402
import make_vonneumann_content as von  # noqa: E402

# file: (effect name, (length, loops), look, rgb, initial, rate, lifetime, size, seed)
EFFECTS = {
    "GravTrap.effect": ("GravTrap", (3.0, 0), make_damage_effects.GLOW, (0.45, 0.55, 1.0), 24, 60.0, 2.5,
                        400.0, 613),
}

# file: (seconds, start hz, end hz, noise share)
SOUNDS = {
    "GravTrap.wav": (2.5, 220.0, 45.0, 0.45),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data")
    with open(os.path.join(data, "Effects", "temp.effect")) as f:
        template = f.read()
    for name, fields in sorted(EFFECTS.items()):
        von.write_if_changed(os.path.join(data, "Effects", name),
                             make_damage_effects.make(template, fields).encode("utf-8"))
    for i, (name, (seconds, start, end, share)) in enumerate(sorted(SOUNDS.items())):
        path = os.path.join(data, "Sounds", "sfx", name)
        tmp = path + ".tmp"
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with wave.open(tmp, "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(von.RATE)
            out.writeframes(von.sound(seconds, start, end, share, 811 + i))
        with open(tmp, "rb") as f:
            bytes_ = f.read()
        os.remove(tmp)
        von.write_if_changed(path, bytes_)


if __name__ == "__main__":
    main()
