#!/usr/bin/env python3
"""Makes the content of ships' arrivals and of the battle's moon, reproducibly.

Writes under data/:
  Models/Combat/NodeTube_Destroyer.X, NodeTube_Cruiser.X, NodeTube_Dreadnought.X
                             the node-drive tube by ship class: an open funnel
                             along +y (forward) from its mouth at the origin,
                             1.4 times as long as its bounding-sphere radius,
                             so the tube reaches its tail when stretched
  Textures/Combat/NodeDrive.tga, NodeDrive2.tga
                             the tube's two drive layers: streaks running along
                             the tube and a ring pattern across it
  Models/Planets/spacepotato.X
                             the battle's moon: a lumpy rock about 400 across

Axes are the engine's: x right, y forward, z up. A fixed seed per file keeps
every run identical.

Run from anywhere: python3 tools/make_arrival_art.py
"""
import math
import os
import random
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
TOOL = "tools/make_arrival_art.py"


def fmt(x):
    text = ("%.4f" % x).rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    return True


def write_tga(path, width, height, pixel):
    """32-bit uncompressed TGA, top row first; pixel(x, y) gives (r, g, b, a)."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    body = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixel(x, y)
            body += bytes((b, g, r, a))
    return write_if_changed(path, header + bytes(body))


def mesh_file(comment, name, positions, normals, uvs, faces, colour):
    def listing(items, each):
        return ",\n".join("  " + each(i) for i in items) + ";;"

    lines = ["xof 0303txt 0032", "// %s, made by %s" % (comment, TOOL), "Mesh %s {" % name, " %d;" % len(positions)]
    lines.append(listing(positions, lambda p: "%s;%s;%s" % tuple(fmt(c) for c in p)))
    lines.append(" %d;" % len(faces))
    lines.append(listing(faces, lambda f: "3;%d,%d,%d" % f))
    lines.append(" MeshNormals {")
    lines.append(" %d;" % len(normals))
    lines.append(listing(normals, lambda n: "%s;%s;%s" % tuple(fmt(c) for c in n)))
    lines.append(" %d;" % len(faces))
    lines.append(listing(faces, lambda f: "3;%d,%d,%d" % f))
    lines.append(" }")
    lines.append(" MeshTextureCoords {")
    lines.append(" %d;" % len(uvs))
    lines.append(listing(uvs, lambda t: "%s;%s" % tuple(fmt(c) for c in t)))
    lines.append(" }")
    lines.append(" MeshMaterialList { 1; 1; 0;;")
    lines.append("  Material { %s;%s;%s;1;; 8; 0.2;0.2;0.2;; 0;0;0;; }" % tuple(fmt(c) for c in colour))
    lines.append(" }")
    lines.append("}")
    return ("\n".join(lines) + "\n").encode("ascii")


def normalised(v):
    length = math.sqrt(sum(c * c for c in v)) or 1.0
    return tuple(c / length for c in v)


# ---- The node-drive tube ----

TUBE_RINGS = 12
TUBE_SIDES = 20


def tube_file(label, length):
    """A funnel open at both ends: wide at its mouth (y = 0), narrowing to
    about two thirds further on. Its radius makes the bounding sphere's radius
    length / 1.4."""
    sphere = length / 1.4
    mouth = math.sqrt(max(sphere * sphere - (0.5 * length) ** 2, 1.0))
    positions, normals, uvs, faces = [], [], [], []
    for ring in range(TUBE_RINGS + 1):
        v = ring / TUBE_RINGS
        y = v * length
        radius = mouth * (1.0 - 0.35 * v * v)
        # The slope of the wall tilts its normals towards the mouth.
        slope = 0.7 * v * mouth / length
        for side in range(TUBE_SIDES + 1):
            u = side / TUBE_SIDES
            angle = 2.0 * math.pi * u
            x, z = math.cos(angle), math.sin(angle)
            positions.append((radius * x, y, radius * z))
            # Seen from inside: the ship travels through it.
            normals.append(normalised((-x, -slope, -z)))
            uvs.append((u, v))
    stride = TUBE_SIDES + 1
    for ring in range(TUBE_RINGS):
        for side in range(TUBE_SIDES):
            a = ring * stride + side
            b, c, d = a + 1, a + stride, a + stride + 1
            faces.append((a, c, b))
            faces.append((b, c, d))
    return mesh_file("The node-drive tube of a " + label, "NodeTube", positions, normals, uvs, faces,
                     (0.38, 0.84, 0.89))


DRIVE_SIZE = 64
_streak_rng = random.Random(4711)
# Each column's streak: its strength and where along the tube it peaks.
STREAKS = [(_streak_rng.random(), _streak_rng.random() * 2.0 * math.pi) for _ in range(DRIVE_SIZE)]


def drive_streaks(x, y, size=DRIVE_SIZE):
    strength, phase = STREAKS[x]
    along = 0.5 + 0.5 * math.sin(2.0 * math.pi * y / size * 2.0 + phase)
    value = strength * strength * along
    edge = min(1.0, 4.0 * min(y, size - 1 - y) / size + 0.25)
    level = int(255 * value * edge)
    return (level, level, level, level)


def drive_rings(x, y, size=DRIVE_SIZE):
    across = 0.5 + 0.5 * math.cos(2.0 * math.pi * y / size * 6.0)
    shimmer = 0.75 + 0.25 * math.sin(2.0 * math.pi * x / size * 3.0 + y * 0.3)
    level = int(255 * across * across * shimmer)
    return (level, level, level, level)


# ---- The moon ----

def potato_file():
    rng = random.Random(1969)
    rings, segments = 14, 24
    radii = (460.0, 390.0, 340.0)
    # A few broad bumps and dents: (direction, height, width).
    bumps = []
    for _ in range(9):
        d = normalised((rng.uniform(-1, 1), rng.uniform(-1, 1), rng.uniform(-1, 1)))
        bumps.append((d, rng.uniform(-0.12, 0.1), rng.uniform(0.4, 0.9)))

    def surface(theta, phi):
        d = (math.sin(theta) * math.cos(phi), math.sin(theta) * math.sin(phi), math.cos(theta))
        scale = 1.0
        for direction, height, width in bumps:
            closeness = sum(a * b for a, b in zip(d, direction))
            scale += height * math.exp(-(1.0 - closeness) / (width * width) * 4.0)
        return tuple(radii[i] * d[i] * scale for i in range(3))

    positions, uvs, faces = [], [], []
    for r in range(rings + 1):
        v = r / rings
        for s in range(segments + 1):
            u = s / segments
            positions.append(surface(math.pi * v, 2.0 * math.pi * u))
            uvs.append((u, v))
    stride = segments + 1
    for r in range(rings):
        for s in range(segments):
            a, b = r * stride + s, r * stride + s + 1
            c, d = a + stride, b + stride
            if r > 0:
                faces.append((a, c, b))
            if r < rings - 1:
                faces.append((b, c, d))
    # Smooth normals: the sum of the faces' normals at each corner.
    sums = [[0.0, 0.0, 0.0] for _ in positions]
    for f in faces:
        p0, p1, p2 = (positions[i] for i in f)
        e1 = tuple(p1[k] - p0[k] for k in range(3))
        e2 = tuple(p2[k] - p0[k] for k in range(3))
        n = (e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0])
        for i in f:
            for k in range(3):
                sums[i][k] += n[k]
    normals = []
    for i, total in enumerate(sums):
        n = normalised(total)
        # Point outwards whatever the winding gave.
        if sum(a * b for a, b in zip(n, positions[i])) < 0.0:
            n = tuple(-c for c in n)
        normals.append(n)
    return mesh_file("The battle's moon", "SpacePotato", positions, normals, uvs, faces, (0.45, 0.42, 0.38))


def main():
    written = []
    for label, file_name, length in (("destroyer", "NodeTube_Destroyer.X", 200.0),
                                     ("cruiser", "NodeTube_Cruiser.X", 300.0),
                                     ("dreadnought", "NodeTube_Dreadnought.X", 420.0)):
        path = os.path.join(ROOT, "Models", "Combat", file_name)
        if write_if_changed(path, tube_file(label, length)):
            written.append(path)
    for file_name, pixel in (("NodeDrive.tga", drive_streaks), ("NodeDrive2.tga", drive_rings)):
        path = os.path.join(ROOT, "Textures", "Combat", file_name)
        if write_tga(path, DRIVE_SIZE, DRIVE_SIZE, pixel):
            written.append(path)
    path = os.path.join(ROOT, "Models", "Planets", "spacepotato.X")
    if write_if_changed(path, potato_file()):
        written.append(path)
    for path in written:
        print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
