#!/usr/bin/env python3
"""Makes the tactical view's marker meshes, reproducibly.

Writes the five models the COMBATHUD_MODEL_* values of data/Data/globals.txt
name, as flat glowing shapes (emissive material, both windings so that no
side is culled):

  waypoint          a diamond ring lying on the battle plane (x-y)
  waypointsprint    the same ring with two chevrons pointing forward (+y)
  explicittarget    four corner brackets in the y-z plane (the view turns
                    the model's x axis towards the camera)
  mousetargetpoint  a four-sided spike pointing down its forward axis (-y)
  mousenavpoint     a three-bladed star across its forward axis (x-z plane)
  selection         a round ring on the battle plane with a notch ahead (+y)
  enemy             a ring of four arcs in the y-z plane, facing the camera

The flat markers are 5 units across their half width: the view scales them
by a fifth of the marked radius. The pointer markers are drawn unscaled.

Axes are the engine's: x right, y forward, z up.

Run from anywhere: python3 tools/make_combathud_models.py
"""
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data")
GLOBALS = os.path.join(DATA, "Data", "globals.txt")
TOOL = "tools/make_combathud_models.py"

# Diffuse and emissive colour by marker (r, g, b).
COLOURS = {
    "waypoint": (0.3, 0.9, 0.4),
    "waypointsprint": (0.95, 0.85, 0.25),
    "explicittarget": (1.0, 0.2, 0.15),
    "mousetargetpoint": (1.0, 0.35, 0.25),
    "mousenavpoint": (0.35, 0.8, 1.0),
    "selection": (0.3, 0.75, 1.0),
    "enemy": (1.0, 0.3, 0.2),
}


def number(x):
    text = ("%.4f" % x).rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def quad_strip_loop(outer, inner):
    """Faces of a closed band between two loops of equal length."""
    n = len(outer)
    points = list(outer) + list(inner)
    faces = []
    for i in range(n):
        j = (i + 1) % n
        faces.append((i, j, n + i))
        faces.append((j, n + j, n + i))
    return points, faces


def merge(parts):
    points, faces = [], []
    for p, f in parts:
        base = len(points)
        points += p
        faces += [tuple(base + i for i in face) for face in f]
    return points, faces


def diamond_ring():
    outer = [(0.0, 5.0, 0.0), (5.0, 0.0, 0.0), (0.0, -5.0, 0.0), (-5.0, 0.0, 0.0)]
    inner = [(0.0, 4.0, 0.0), (4.0, 0.0, 0.0), (0.0, -4.0, 0.0), (-4.0, 0.0, 0.0)]
    return quad_strip_loop(outer, inner)


def chevron(tip_y):
    # A flat arrow head on the plane, pointing to +y.
    points = [(0.0, tip_y, 0.0), (1.8, tip_y - 1.6, 0.0), (1.2, tip_y - 2.2, 0.0), (0.0, tip_y - 1.0, 0.0),
              (-1.2, tip_y - 2.2, 0.0), (-1.8, tip_y - 1.6, 0.0)]
    faces = [(0, 1, 3), (1, 2, 3), (0, 3, 5), (3, 4, 5)]
    return points, faces


def waypoint():
    return diamond_ring()


def waypoint_sprint():
    return merge([diamond_ring(), chevron(2.2), chevron(0.2)])


def corner(sy, sz):
    # An L in the y-z plane at the corner (sy, sz) of a 10 by 10 square.
    y, z = 5.0 * sy, 5.0 * sz
    t, arm = 0.7 * -1.0, 3.0
    points = [(0.0, y, z), (0.0, y - arm * sy, z), (0.0, y - arm * sy, z + t * sz), (0.0, y + t * sy, z + t * sz),
              (0.0, y + t * sy, z - arm * sz), (0.0, y, z - arm * sz)]
    faces = [(0, 1, 2), (0, 2, 3), (0, 3, 4), (0, 4, 5)]
    return points, faces


def explicit_target():
    return merge([corner(sy, sz) for sy in (1, -1) for sz in (1, -1)])


def mouse_target_point():
    # Apex at the origin, base 8 units up the forward axis.
    points = [(0.0, 0.0, 0.0), (2.0, 8.0, 0.0), (0.0, 8.0, 2.0), (-2.0, 8.0, 0.0), (0.0, 8.0, -2.0)]
    faces = [(0, 1, 2), (0, 2, 3), (0, 3, 4), (0, 4, 1), (1, 4, 3), (1, 3, 2)]
    return points, faces


def mouse_nav_point():
    points, faces = [], []
    for blade in range(3):
        a = 2.0 * math.pi * blade / 3.0
        b = a + math.pi / 9.0
        c = a - math.pi / 9.0
        base = len(points)
        points += [(0.0, 0.0, 0.0), (6.0 * math.cos(a), 0.0, 6.0 * math.sin(a)),
                   (2.0 * math.cos(b), 0.0, 2.0 * math.sin(b)), (2.0 * math.cos(c), 0.0, 2.0 * math.sin(c))]
        faces += [(base, base + 2, base + 1), (base, base + 1, base + 3)]
    return points, faces


def circle(radius, count, start=0.0, span=2.0 * math.pi):
    return [(radius * math.cos(start + span * i / count), radius * math.sin(start + span * i / count))
            for i in range(count + 1)]


def open_band(outer, inner):
    """Faces of an open band between two polylines of equal length."""
    n = len(outer)
    points = list(outer) + list(inner)
    faces = []
    for i in range(n - 1):
        faces.append((i, i + 1, n + i))
        faces.append((i + 1, n + i + 1, n + i))
    return points, faces


def selection():
    ring = quad_strip_loop([(x, y, 0.0) for x, y in circle(5.0, 32)[:-1]],
                           [(x, y, 0.0) for x, y in circle(4.4, 32)[:-1]])
    return merge([ring, chevron(6.6)])


def enemy():
    parts = []
    for k in range(4):
        start = k * math.pi / 2.0 + math.pi / 12.0
        outer = [(0.0, y, z) for y, z in circle(5.0, 8, start, math.pi / 3.0)]
        inner = [(0.0, y, z) for y, z in circle(4.3, 8, start, math.pi / 3.0)]
        parts.append(open_band(outer, inner))
    return merge(parts)


SHAPES = {
    "selection": selection,
    "enemy": enemy,
    "waypoint": waypoint,
    "waypointsprint": waypoint_sprint,
    "explicittarget": explicit_target,
    "mousetargetpoint": mouse_target_point,
    "mousenavpoint": mouse_nav_point,
}


def model_text(kind, points, faces):
    # Both windings: the markers are seen from either side.
    faces = list(faces) + [(a, c, b) for a, b, c in faces]
    r, g, b = COLOURS[kind]

    def block(items, each):
        return ",\n".join("  " + each(i) for i in items) + ";;"

    normals = [(0.0, 0.0, 1.0)] * len(points)
    lines = ["xof 0303txt 0032", "// Tactical marker %s, made by %s" % (kind, TOOL),
             "Mesh CombatHud_%s {" % kind,
             " %d;" % len(points), block(points, lambda p: ";".join(number(c) for c in p)),
             " %d;" % len(faces), block(faces, lambda f: "3;%d,%d,%d" % f),
             " MeshNormals {", " %d;" % len(normals), block(normals, lambda n: ";".join(number(c) for c in n)),
             " %d;" % len(faces), block(faces, lambda f: "3;%d,%d,%d" % f), " }",
             " MeshMaterialList { 1; 1; 0;;",
             "  Material { %s;%s;%s;1;; 4; 0;0;0;; %s;%s;%s;; }" % tuple(number(c) for c in (r, g, b, r, g, b)),
             " }",
             "}"]
    return ("\n".join(lines) + "\n").encode("ascii")


def listed_paths():
    """The marker models globals.txt names, by kind."""
    paths = {}
    with open(GLOBALS, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) == 2 and parts[0].startswith("COMBATHUD_MODEL_") and parts[1].endswith(".model"):
                kind = parts[0][len("COMBATHUD_MODEL_"):].lower()
                if kind in SHAPES:
                    paths[kind] = parts[1]
    return paths


def store(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    return True


def main():
    paths = listed_paths()
    missing = sorted(set(SHAPES) - set(paths))
    if missing:
        raise SystemExit("make_combathud_models: globals.txt names no model for %s" % ", ".join(missing))
    for kind, name in sorted(paths.items()):
        points, faces = SHAPES[kind]()
        path = os.path.join(DATA, *name.split("/"))
        store(path, model_text(kind, points, faces))
        print(path)


if __name__ == "__main__":
    main()
