#!/usr/bin/env python3
"""Makes the battle intro's camera paths, reproducibly.

Each path is a model with two frames under one root: CameraNode, which the
camera sits on, and TargetNode, which it looks at, and one animation set
(CameraFlight) that flies the camera node in from afar towards the arrival
area while the target stays at the path's origin. The battle puts the
origin at the local player's arrival point and turns the path with it.

The families' paths differ in where they start and how they swing in; the
counts and names match the *_CAMERA_* values of data/Data/Combat/camera.txt.

Axes are the engine's: x right, y forward, z up.

Run from anywhere: python3 tools/make_camera_paths.py
"""
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "data", "Data", "Combat", "CameraPaths")
TOOL = "tools/make_camera_paths.py"
TICKS_PER_SECOND = 4800
ANIM_NAME = "CameraFlight"

# family: list of (seconds, start angle deg, end angle deg, start distance,
# end distance, start height, end height) per path.
FAMILIES = {
    "Human": [(8.0, -60.0, 10.0, 3200.0, 900.0, 900.0, 260.0),
              (7.0, 200.0, 150.0, 2800.0, 800.0, 300.0, 320.0)],
    "Rezid": [(8.0, 30.0, -20.0, 3000.0, 850.0, 1400.0, 300.0),
              (6.5, 120.0, 60.0, 2600.0, 900.0, 200.0, 240.0),
              (7.5, -150.0, -90.0, 3400.0, 1000.0, 700.0, 400.0)],
    "Rededo": [(8.0, 90.0, 0.0, 3000.0, 900.0, 600.0, 250.0),
               (7.0, -100.0, -10.0, 2500.0, 850.0, 1100.0, 300.0)],
    "Roru": [(9.0, 180.0, 20.0, 3600.0, 950.0, 500.0, 280.0),
             (7.0, 0.0, 45.0, 2700.0, 800.0, 1200.0, 350.0)],
}
KEYS = 9


def fmt(v):
    text = "%.3f" % v
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def matrix(x, y, z):
    return "1,0,0,0, 0,1,0,0, 0,0,1,0, %s,%s,%s,1;;" % (fmt(x), fmt(y), fmt(z))


def camera_keys(path):
    seconds, a0, a1, d0, d1, h0, h1 = path
    keys = []
    for i in range(KEYS):
        u = i / (KEYS - 1)
        # Eased in and out, so the flight starts and settles gently.
        s = u * u * (3.0 - 2.0 * u)
        angle = math.radians(a0 + (a1 - a0) * s)
        distance = d0 + (d1 - d0) * s
        height = h0 + (h1 - h0) * s
        keys.append((seconds * u, math.sin(angle) * distance, -math.cos(angle) * distance, height))
    return keys


def model_text(family, number, path):
    keys = camera_keys(path)
    x, y, z = keys[0][1:]
    parts = ["%d;3;%s,%s,%s;;" % (round(t * TICKS_PER_SECOND), fmt(kx), fmt(ky), fmt(kz))
             for t, kx, ky, kz in keys]
    lines = [
        "xof 0303txt 0032",
        "// Camera path %s %d, made by %s" % (family, number, TOOL),
        "",
        "Frame PathRoot {",
        " FrameTransformMatrix { %s }" % matrix(0, 0, 0),
        " Frame CameraNode {",
        "  FrameTransformMatrix { %s }" % matrix(x, y, z),
        " }",
        " Frame TargetNode {",
        "  FrameTransformMatrix { %s }" % matrix(0, 0, 0),
        " }",
        "}",
        "",
        "AnimationSet %s {" % ANIM_NAME,
        " Animation { { CameraNode }",
        "  AnimationKey { 2; %d; %s; }" % (len(parts), ", ".join(parts)),
        " }",
        "}",
        "",
    ]
    return "\n".join(lines)


def main():
    os.makedirs(OUT, exist_ok=True)
    for family, paths in FAMILIES.items():
        for number, path in enumerate(paths, start=1):
            name = os.path.join(OUT, "%sPath%d.x" % (family, number))
            with open(name, "w", newline="\n") as out:
                out.write(model_text(family, number, path))


if __name__ == "__main__":
    main()
