#!/usr/bin/env python3
"""Makes the models of the heavy defence platforms, reproducibly.

For every platform section named in PLATFORMS it reads the section file
(its model, destroyed model, sockets and the nodes of its weapon mounts) and
writes under data/:
  the `model` of the section        a station: a flat many-sided ring around
                                    a raised hub, with the sockets at the
                                    ring's front and back edge and the mounts
                                    spread around the top of the ring
  the `dam_model`                   the same station, broken and darker:
                                    what stays of it when it is destroyed

Axes are the engine's: x right, y forward, z up (row vectors, translation in
the last matrix row). Nodes keep the identity orientation.

Run from anywhere: python3 tools/make_platform_models.py
"""
import math
import os
import re
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data")
TOOL = "tools/make_platform_models.py"

# Section file, station width across (x and y), hull colour.
PLATFORMS = [
    ("Species/Human/sections/CRDefencePlatform.shipsection", 60.0, (0.6, 0.63, 0.68)),
    ("Species/Human/sections/DNDefencePlatform.shipsection", 110.0, (0.56, 0.6, 0.66)),
]
RING_SIDES = 12
HUB_SIDES = 6


def fmt(x):
    text = ("%.4f" % x).rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def read_platform(path):
    """The model names, sockets and mount nodes of a section file."""
    text = open(os.path.join(DATA, path), encoding="utf-8").read()
    text = re.sub(r"//[^\n]*", "", text)

    def key(name):
        found = re.search(r"^\s*%s\s+\"?([^\"\s]+)\"?\s*$" % name, text, re.M | re.I)
        return found.group(1) if found else ""

    mounts = re.findall(r"mount\s*\{[^{}]*?\bnode\s+(\S+)", text, re.I)
    return {"model": key("model"), "dam_model": key("dam_model"), "fore": key("socket_fore"),
            "aft": key("socket_aft"), "mounts": mounts}


class Mesh:
    def __init__(self):
        self.positions = []
        self.faces = []

    def prism(self, corners, z0, z1):
        """A closed prism over a polygon (counter-clockwise seen from +z)."""
        n = len(corners)
        low = len(self.positions)
        for x, y in corners:
            self.positions.append((x, y, z0))
        high = len(self.positions)
        for x, y in corners:
            self.positions.append((x, y, z1))
        for i in range(n):
            j = (i + 1) % n
            self.faces.append((low + i, low + j, high + j, high + i))
        self.faces.append(tuple(high + i for i in range(n)))
        self.faces.append(tuple(low + i for i in reversed(range(n))))


def polygon(sides, radius, turn, jitter=None):
    out = []
    for i in range(sides):
        angle = turn + 2.0 * math.pi * i / sides
        r = radius * (jitter[i] if jitter else 1.0)
        out.append((r * math.cos(angle), r * math.sin(angle)))
    return out


def face_normal(mesh, face):
    nx = ny = nz = 0.0
    for k in range(len(face)):
        x0, y0, z0 = mesh.positions[face[k]]
        x1, y1, z1 = mesh.positions[face[(k + 1) % len(face)]]
        nx += (y0 - y1) * (z0 + z1)
        ny += (z0 - z1) * (x0 + x1)
        nz += (x0 - x1) * (y0 + y1)
    length = math.sqrt(nx * nx + ny * ny + nz * nz) or 1.0
    return (nx / length, ny / length, nz / length)


def station(width, broken, seed):
    """The ring and hub of a station; the ring's top height is returned too."""
    state = [zlib.crc32(seed.encode("utf-8")) or 1]

    def rng():
        state[0] = (state[0] * 1103515245 + 12345) & 0x7FFFFFFF
        return state[0] / float(0x7FFFFFFF)

    radius = width / 2.0
    thickness = 0.12 * width
    sides = RING_SIDES - 2 if broken else RING_SIDES
    jitter = [0.8 + 0.3 * rng() for _ in range(sides)] if broken else None
    mesh = Mesh()
    # A point of the ring on the +y axis: the sockets sit on the front and
    # back edges.
    mesh.prism(polygon(sides, radius, math.pi / 2.0, jitter), -thickness / 2.0, thickness / 2.0)
    hub_height = 0.5 * thickness if broken else thickness
    mesh.prism(polygon(HUB_SIDES, 0.3 * radius, 0.0), thickness / 2.0, thickness / 2.0 + hub_height)
    return mesh, radius, thickness / 2.0


def model_text(comment, mesh, colour, nodes):
    lines = ["xof 0303txt 0032", "// %s, made by %s" % (comment, TOOL), ""]
    lines.append("Frame Hull {")
    lines.append(" FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }")
    lines.append(" Mesh Hull_Mesh {")
    lines.append("  %d;" % len(mesh.positions))
    for i, p in enumerate(mesh.positions):
        end = ";;" if i == len(mesh.positions) - 1 else ";,"
        lines.append("   %s;%s;%s%s" % (fmt(p[0]), fmt(p[1]), fmt(p[2]), end))

    def face_list(faces):
        out = ["  %d;" % len(faces)]
        for i, f in enumerate(faces):
            end = ";;" if i == len(faces) - 1 else ";,"
            out.append("   %d;%s%s" % (len(f), ",".join(str(c) for c in f), end))
        return out

    lines += face_list(mesh.faces)
    lines.append("  MeshNormals {")
    lines.append("  %d;" % len(mesh.faces))
    for i, f in enumerate(mesh.faces):
        n = face_normal(mesh, f)
        end = ";;" if i == len(mesh.faces) - 1 else ";,"
        lines.append("   %s;%s;%s%s" % (fmt(n[0]), fmt(n[1]), fmt(n[2]), end))
    lines += face_list([(i,) * len(f) for i, f in enumerate(mesh.faces)])
    lines.append("  }")
    lines.append("  MeshMaterialList { 1; 1; 0;;")
    lines.append("   Material { %s;%s;%s;1;; 8; 0.2;0.2;0.2;; 0;0;0;; }" % tuple(fmt(c) for c in colour))
    lines.append("  }")
    lines.append(" }")
    for name, (x, y, z) in nodes:
        lines.append(" Frame %s {" % name)
        lines.append("  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, %s,%s,%s,1;; }" % (fmt(x), fmt(y), fmt(z)))
        lines.append(" }")
    lines.append("}")
    return "\n".join(lines) + "\n"


def nodes_of(platform, radius, top):
    nodes = []
    if platform["fore"]:
        nodes.append((platform["fore"], (0.0, radius, 0.0)))
    if platform["aft"]:
        nodes.append((platform["aft"], (0.0, -radius, 0.0)))
    mounts = platform["mounts"]
    for i, name in enumerate(mounts):
        # Around the ring's top, half way out, the first one forward.
        angle = math.pi / 2.0 - 2.0 * math.pi * i / max(len(mounts), 1)
        nodes.append((name, (0.65 * radius * math.cos(angle), 0.65 * radius * math.sin(angle), top)))
    names = [n for n, _ in nodes]
    if len(set(names)) != len(names):
        raise SystemExit("%s: node names used twice in %s" % (TOOL, names))
    return nodes


def write_if_changed(path, text):
    data = text.encode("ascii")
    full = os.path.join(DATA, path)
    if os.path.exists(full):
        with open(full, "rb") as f:
            if f.read() == data:
                return
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(data)


def main():
    count = 0
    for section, width, colour in PLATFORMS:
        platform = read_platform(section)
        if not platform["model"]:
            raise SystemExit("%s: %s names no model" % (TOOL, section))
        name = os.path.splitext(os.path.basename(section))[0]
        mesh, radius, top = station(width, False, name)
        write_if_changed(platform["model"], model_text("Station %s" % name, mesh, colour,
                                                       nodes_of(platform, radius, top)))
        count += 1
        # Every class of station leaves its wreck when destroyed.
        if not platform["dam_model"]:
            raise SystemExit("%s: %s names no dam_model" % (TOOL, section))
        mesh, radius, top = station(width, True, name + "_dam")
        dark = tuple(c * 0.45 for c in colour)
        write_if_changed(platform["dam_model"], model_text("Broken station %s" % name, mesh, dark,
                                                           nodes_of(platform, radius, top)))
        count += 1
    print("%d platform models" % count)


if __name__ == "__main__":
    main()
