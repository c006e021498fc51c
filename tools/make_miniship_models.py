#!/usr/bin/env python3
"""Makes the star map's mini ships, trade sector markers and their effect.

    python3 tools/make_miniship_models.py [data-dir]

Writes Models/MiniShip/ (one mesh per species, one per encounter kind with a
star-map model of its own, the default mesh and the shared texture
MiniShip.tga), Models/Trade/SectorSecure.X and SectorUnsecure.X, and
Render/Miniship.fx. The meshes are a few dozen faces each in text .X form
with texture coordinates, pointing along +y (the engine's forward) and about
0.35 world units long: the map tints them with the owner's colour. The same
run gives the same files. Python 3 standard library only.
"""

import math
import os
import struct
import sys

TOOL = "tools/make_miniship_models.py"
SPECIES = ["Human", "Rezid", "Rededo", "Roru", "_NPC", "Varu"]
ENCOUNTERS = ["SystemKiller", "PuppetMaster", "SwarmQueen", "Locust"]


def fmt(x):
    text = "%.5f" % x
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def hull(rings):
    """A closed loft through rings of (y, [(x, z), ...]) with equal point counts, capped at both ends."""
    positions, faces, uvs = [], [], []
    n = len(rings[0][1])
    for k, (y, points) in enumerate(rings):
        for i, (x, z) in enumerate(points):
            positions.append((x, y, z))
            uvs.append((i / n, k / (len(rings) - 1)))
    for k in range(len(rings) - 1):
        for i in range(n):
            a, b = k * n + i, k * n + (i + 1) % n
            c, d = (k + 1) * n + (i + 1) % n, (k + 1) * n + i
            faces.append((a, b, c, d))
    # Caps: the first ring's points reversed, the last in order.
    faces.append(tuple(reversed(range(n))))
    faces.append(tuple((len(rings) - 1) * n + i for i in range(n)))
    return positions, faces, uvs


def ring(sides, half_width, half_height, turn=0.0):
    return [(half_width * math.cos(turn + 2 * math.pi * i / sides), half_height * math.sin(turn + 2 * math.pi * i / sides))
            for i in range(sides)]


def normal(positions, face):
    p0, p1, p2 = positions[face[0]], positions[face[1]], positions[face[2]]
    u = [p1[i] - p0[i] for i in range(3)]
    v = [p2[i] - p0[i] for i in range(3)]
    n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
    length = math.sqrt(sum(c * c for c in n)) or 1.0
    return tuple(c / length for c in n)


def x_text(name, comment, mesh):
    positions, faces, uvs = mesh
    lines = ["xof 0303txt 0032", "// %s, made by %s" % (comment, TOOL), "", "Mesh %s {" % name, " %d;" % len(positions)]
    lines += ["  %s;%s;%s;%s" % (fmt(p[0]), fmt(p[1]), fmt(p[2]), ";" if i == len(positions) - 1 else ",")
              for i, p in enumerate(positions)]
    lines.append(" %d;" % len(faces))
    lines += ["  %d;%s;%s" % (len(f), ",".join(map(str, f)), ";" if i == len(faces) - 1 else ",") for i, f in enumerate(faces)]
    lines.append(" MeshNormals {")
    lines.append(" %d;" % len(faces))
    for i, f in enumerate(faces):
        n = normal(positions, f)
        lines.append("  %s;%s;%s;%s" % (fmt(n[0]), fmt(n[1]), fmt(n[2]), ";" if i == len(faces) - 1 else ","))
    lines.append(" %d;" % len(faces))
    lines += ["  %d;%s;%s" % (len(f), ",".join([str(i)] * len(f)), ";" if i == len(faces) - 1 else ",")
              for i, f in enumerate(faces)]
    lines.append(" }")
    lines.append(" MeshTextureCoords {")
    lines.append(" %d;" % len(uvs))
    lines += ["  %s;%s;%s" % (fmt(u), fmt(v), ";" if i == len(uvs) - 1 else ",") for i, (u, v) in enumerate(uvs)]
    lines.append(" }")
    lines.append(" MeshMaterialList { 1; 1; 0;;")
    lines.append("  Material { 1;1;1;1;; 8; 0.2;0.2;0.2;; 0;0;0;; }")
    lines.append(" }")
    lines.append("}")
    return "\n".join(lines) + "\n"


def species_ship(index):
    """A dart whose cross-section and sweep differ by species."""
    sides = [4, 6, 3, 5, 8, 4][index]
    turn = [math.pi / 4, 0.0, math.pi / 2, math.pi / 2, 0.0, 0.0][index]
    wide = [0.10, 0.08, 0.12, 0.09, 0.07, 0.11][index]
    return hull([(-0.17, ring(sides, wide, 0.03, turn)),
                 (-0.05, ring(sides, wide * 0.9, 0.04, turn)),
                 (0.10, ring(sides, wide * 0.45, 0.025, turn)),
                 (0.18, ring(sides, 0.01, 0.005, turn))])


def encounter_ship(index):
    """Bigger and rounder than players' ships, so that monsters read apart."""
    sides = [10, 7, 9, 6][index]
    return hull([(-0.22, ring(sides, 0.05, 0.05)),
                 (-0.10, ring(sides, 0.15, 0.12)),
                 (0.08, ring(sides, 0.13, 0.10)),
                 (0.22, ring(sides, 0.03, 0.03))])


def flat(sides):
    """A thin plate in the map's plane (x, y), 0.6 across."""
    positions, faces, uvs = [], [], []
    for z in (-0.02, 0.02):
        for i in range(sides):
            a = math.pi / 2 + 2 * math.pi * i / sides
            positions.append((0.3 * math.cos(a), 0.3 * math.sin(a), z))
            uvs.append((0.5 + 0.5 * math.cos(a), 0.5 + 0.5 * math.sin(a)))
    faces.append(tuple(reversed(range(sides))))
    faces.append(tuple(sides + i for i in range(sides)))
    for i in range(sides):
        j = (i + 1) % sides
        faces.append((i, j, sides + j, sides + i))
    return positions, faces, uvs


def texture(path):
    """A light hull with darker panel lines; the owner's colour tints it."""
    w = h = 64
    pixels = bytearray()
    for y in range(h):
        for x in range(w):
            v = 235
            if x % 16 == 0 or y % 16 == 0:
                v = 150
            pixels += bytes((v, v, v, 255))
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, w, h, 32, 0x28)
    write(path, header + bytes(pixels))


EFFECT = """// Mini ships and trade sector markers on the star map: the mesh's texture
// (TEXTURE) tinted by COLOR, lit softly from the camera's side so that the
// shapes read at any angle. Placement by WORLD; the camera comes from the
// scene. Made by %s.
include "../Effects/Lib/Common.fxh"

shared
{
uniform vec4 MiniColour;
uniform sampler2D MiniTexture;
}

semantic COLOR MiniColour
semantic TEXTURE MiniTexture
sampler MiniTexture { filter linear  mipfilter none  address wrap }

vertex VS_Miniship
{
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord;
out vec3 vNormal;
out vec2 vTexCoord;
void main()
{
    vNormal = SceneWorldNormal(inNormal);
    vTexCoord = inTexCoord;
    gl_Position = SceneClipPosition(inPosition);
}
}

fragment PS_Miniship
{
in vec3 vNormal;
in vec2 vTexCoord;
out vec4 outColour;
void main()
{
    vec4 texel = textureSize(MiniTexture, 0).x > 0 ? texture(MiniTexture, vTexCoord) : vec4(1.0);
    float light = 0.55 + 0.45 * abs(normalize(vNormal).z);
    outColour = vec4(MiniColour.rgb * texel.rgb * light, MiniColour.a * texel.a);
}
}

technique Miniship level "High"
{
    pass P0
    {
        vertex VS_Miniship
        fragment PS_Miniship
        depthtest true
        depthwrite true
        blend alpha
        cull none
    }
}
""" % TOOL


def write(path, data):
    if isinstance(data, str):
        data = data.encode("ascii")
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    ships = os.path.join(data, "Models", "MiniShip")
    for index, name in enumerate(SPECIES):
        write(os.path.join(ships, name + "MiniShip.x"), x_text(name + "MiniShip", "the %s mini ship" % name,
                                                               species_ship(index)))
    for index, name in enumerate(ENCOUNTERS):
        write(os.path.join(ships, name + "MiniShip.x"), x_text(name + "MiniShip", "the %s mini ship" % name,
                                                               encounter_ship(index)))
    write(os.path.join(ships, "defaultminiship.X"), x_text("DefaultMiniShip", "the default mini ship", species_ship(0)))
    texture(os.path.join(ships, "MiniShip.tga"))
    trade = os.path.join(data, "Models", "Trade")
    write(os.path.join(trade, "SectorSecure.X"), x_text("SectorSecure", "the secure trade sector marker", flat(4)))
    write(os.path.join(trade, "SectorUnsecure.X"), x_text("SectorUnsecure", "the unsecure trade sector marker", flat(3)))
    write(os.path.join(data, "Render", "Miniship.fx"), EFFECT)


if __name__ == "__main__":
    main()
