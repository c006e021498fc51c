#!/usr/bin/env python3
"""Makes the asteroid models the kind table lists, reproducibly.

Reads data/Models/Asteroids/Asteroids.txt (script tokens, 14 to a kind; the
third token of a kind is its model file) and writes every listed model under
data/ as a lumpy rock: a twice subdivided icosahedron whose corners are pushed
in and out by a few smooth bumps seeded from the file name. The rock's
farthest corner lies at the radius given below for the model's base name, so
the battle's bounding radius of each kind is known: the small rock stays
under 20 (no traffic agent), the others lie well above it.

Axes are the engine's: x right, y forward, z up; the rock is centred on the
origin of its single frame.

Run from anywhere: python3 tools/make_asteroid_models.py
"""
import math
import os
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data")
TABLE = os.path.join(DATA, "Models", "Asteroids", "Asteroids.txt")
TOOL = "tools/make_asteroid_models.py"
TOKENS_PER_KIND = 14

# Bounding radius and colour (diffuse r, g, b) by the model's base name,
# compared without regard to case; others get the default.
ROCKS = {
    "asteroid_large": (110.0, (0.46, 0.42, 0.38)),
    "asteroid_medium": (45.0, (0.5, 0.47, 0.42)),
    "asteroid_small": (16.0, (0.55, 0.52, 0.48)),
    "asteroid_iron": (80.0, (0.42, 0.33, 0.28)),
}
DEFAULT_ROCK = (40.0, (0.5, 0.48, 0.45))
BUMPS = 7
SUBDIVISIONS = 2


def fmt(x):
    text = ("%.4f" % x).rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def table_tokens(path):
    """The tokens of a script file: comments dropped, quotes removed."""
    tokens = []
    with open(path, encoding="utf-8") as f:
        text = f.read()
    i = 0
    while i < len(text):
        c = text[i]
        if c.isspace():
            i += 1
        elif text.startswith("//", i):
            end = text.find("\n", i)
            i = len(text) if end < 0 else end
        elif c in "\"'`":
            end = text.find(c, i + 1)
            end = len(text) if end < 0 else end
            tokens.append(text[i + 1:end])
            i = end + 1
        else:
            start = i
            while i < len(text) and not text[i].isspace():
                i += 1
            tokens.append(text[start:i])
    return tokens


def listed_models():
    tokens = table_tokens(TABLE)
    models = []
    for k in range(len(tokens) // TOKENS_PER_KIND):
        name = tokens[k * TOKENS_PER_KIND + 2]
        if name and name not in models:
            models.append(name)
    return models


def seeded(name):
    state = [zlib.crc32(name.encode("utf-8")) or 1]

    def next_value():
        state[0] = (state[0] * 1103515245 + 12345) & 0x7FFFFFFF
        return state[0] / float(0x7FFFFFFF)
    return next_value


def unit(v):
    length = math.sqrt(sum(c * c for c in v)) or 1.0
    return tuple(c / length for c in v)


def icosphere():
    t = (1.0 + math.sqrt(5.0)) / 2.0
    points = [unit(p) for p in [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t),
                                (0, -1, -t), (0, 1, -t), (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]]
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4), (11, 10, 2),
             (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9), (4, 9, 5),
             (2, 4, 11), (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    for _ in range(SUBDIVISIONS):
        middle = {}

        def mid(a, b):
            key = (min(a, b), max(a, b))
            if key not in middle:
                pa, pb = points[a], points[b]
                points.append(unit(((pa[0] + pb[0]) / 2, (pa[1] + pb[1]) / 2, (pa[2] + pb[2]) / 2)))
                middle[key] = len(points) - 1
            return middle[key]
        refined = []
        for a, b, c in faces:
            ab, bc, ca = mid(a, b), mid(b, c), mid(c, a)
            refined += [(a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)]
        faces = refined
    return points, faces


def rock_points(name, radius):
    rng = seeded(name)
    directions, faces = icosphere()
    bumps = []
    for _ in range(BUMPS):
        axis = unit((rng() * 2 - 1, rng() * 2 - 1, rng() * 2 - 1))
        bumps.append((axis, 0.08 + 0.12 * rng(), 2.0 + 4.0 * rng()))
    # A slightly flattened, stretched body before the bumps.
    stretch = (0.85 + 0.3 * rng(), 1.0 + 0.3 * rng(), 0.75 + 0.2 * rng())
    raw = []
    for d in directions:
        scale = 1.0
        for axis, height, sharpness in bumps:
            dot = d[0] * axis[0] + d[1] * axis[1] + d[2] * axis[2]
            scale += height * (max(dot, 0.0) ** sharpness) - 0.5 * height * (max(-dot, 0.0) ** sharpness)
        raw.append((d[0] * scale * stretch[0], d[1] * scale * stretch[1], d[2] * scale * stretch[2]))
    farthest = max(math.sqrt(sum(c * c for c in p)) for p in raw)
    points = [tuple(c * radius / farthest for c in p) for p in raw]
    # Counter-clockwise seen from outside.
    oriented = []
    for a, b, c in faces:
        pa, pb, pc = points[a], points[b], points[c]
        u = (pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2])
        v = (pc[0] - pa[0], pc[1] - pa[1], pc[2] - pa[2])
        n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
        centre = tuple((pa[k] + pb[k] + pc[k]) / 3 for k in range(3))
        outward = n[0] * centre[0] + n[1] * centre[1] + n[2] * centre[2] >= 0
        oriented.append((a, b, c) if outward else (a, c, b))
    return points, oriented


def face_normal(points, face):
    a, b, c = (points[i] for i in face)
    u = (b[0] - a[0], b[1] - a[1], b[2] - a[2])
    v = (c[0] - a[0], c[1] - a[1], c[2] - a[2])
    return unit((u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]))


def model_text(name, radius, colour):
    points, faces = rock_points(name, radius)
    lines = ["xof 0303txt 0032", "// Asteroid %s, made by %s" % (os.path.basename(name), TOOL), ""]
    lines.append("Frame Asteroid {")
    lines.append(" FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }")
    lines.append(" Mesh Asteroid_Mesh {")
    lines.append("  %d;" % len(points))
    for i, p in enumerate(points):
        end = ";;" if i == len(points) - 1 else ";,"
        lines.append("   %s;%s;%s%s" % (fmt(p[0]), fmt(p[1]), fmt(p[2]), end))

    def face_list(entries):
        out = ["  %d;" % len(entries)]
        for i, f in enumerate(entries):
            end = ";;" if i == len(entries) - 1 else ";,"
            out.append("   %d;%s%s" % (len(f), ",".join(str(c) for c in f), end))
        return out

    lines += face_list(faces)
    # One normal per face: a faceted rock.
    lines.append("  MeshNormals {")
    lines.append("  %d;" % len(faces))
    for i, f in enumerate(faces):
        n = face_normal(points, f)
        end = ";;" if i == len(faces) - 1 else ";,"
        lines.append("   %s;%s;%s%s" % (fmt(n[0]), fmt(n[1]), fmt(n[2]), end))
    lines += face_list([(i,) * 3 for i in range(len(faces))])
    lines.append("  }")
    lines.append("  MeshMaterialList { 1; 1; 0;;")
    lines.append("   Material { %s;%s;%s;1;; 4; 0.05;0.05;0.05;; 0;0;0;; }" % tuple(fmt(c) for c in colour))
    lines.append("  }")
    lines.append(" }")
    lines.append("}")
    return "\n".join(lines) + "\n"


def write_if_changed(path, text):
    data = text.encode("ascii")
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    return True


def main():
    written = []
    for name in listed_models():
        base = os.path.splitext(os.path.basename(name.replace("\\", "/")))[0].lower()
        radius, colour = ROCKS.get(base, DEFAULT_ROCK)
        path = os.path.join(DATA, *name.replace("\\", "/").split("/"))
        write_if_changed(path, model_text(name, radius, colour))
        written.append(path)
    total = sum(os.path.getsize(p) for p in written)
    print("%d model files, %d bytes" % (len(written), total))


if __name__ == "__main__":
    main()
