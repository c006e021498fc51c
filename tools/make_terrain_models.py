#!/usr/bin/env python3
"""Makes the content of the battle's node points, reproducibly.

Writes under data/:
  Models/Combat/NodePointRing.X
                  the node point's ring: a flat band in the x-z plane facing
                  -y (the camera looks along +y at it), inner radius 0.7,
                  outer 1.0; the ring effect scales it by the node point's
                  radius. u runs around the ring, v across the band (0 inside)
  Textures/Combat/NodePointRing.tga
                  the band's glow: brightest in the middle of v, with soft
                  pulses along u
  Render/NodePoint.fx
                  the ring effect: the band placed at Origin, turned by
                  NewWorld to face the camera, sized by Radius, tinted by
                  HazeColour x HazeIntensity, its glow widened by GlowWidth,
                  added over the scene
  Effects/NodePoint.effect
                  the particle glow at the ring's centre, looping

The moon's rock (Models/Planets/spacepotato.X) comes from
tools/make_arrival_art.py. Python 3 standard library only; the same run gives
the same bytes.

Run from anywhere: python3 tools/make_terrain_models.py
"""
import math
import os
import re
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
TOOL = "tools/make_terrain_models.py"

RING_SIDES = 64
# Radii of the band's three circles and their v across it.
RING_BANDS = ((0.7, 0.0), (0.85, 0.5), (1.0, 1.0))
TEXTURE_SIZE = 64


def number(x):
    text = ("%.4f" % x).rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def store(path, data):
    """Writes the bytes when they differ from the file's; True when written."""
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    return True


def ring_model():
    positions, uvs, faces = [], [], []
    for radius, v in RING_BANDS:
        for side in range(RING_SIDES + 1):
            u = side / RING_SIDES
            angle = 2.0 * math.pi * u
            positions.append((radius * math.cos(angle), 0.0, radius * math.sin(angle)))
            uvs.append((u, v))
    stride = RING_SIDES + 1
    for band in range(len(RING_BANDS) - 1):
        for side in range(RING_SIDES):
            a = band * stride + side
            b, c, d = a + 1, a + stride, a + stride + 1
            faces.append((a, b, c))
            faces.append((b, d, c))
    normals = [(0.0, -1.0, 0.0)] * len(positions)

    def block(items, each):
        return ",\n".join("  " + each(i) for i in items) + ";;"

    lines = ["xof 0303txt 0032", "// The node point's ring, made by %s" % TOOL, "Mesh NodePointRing {",
             " %d;" % len(positions), block(positions, lambda p: ";".join(number(c) for c in p)),
             " %d;" % len(faces), block(faces, lambda f: "3;%d,%d,%d" % f),
             " MeshNormals {", " %d;" % len(normals), block(normals, lambda n: ";".join(number(c) for c in n)),
             " %d;" % len(faces), block(faces, lambda f: "3;%d,%d,%d" % f), " }",
             " MeshTextureCoords {", " %d;" % len(uvs), block(uvs, lambda t: ";".join(number(c) for c in t)),
             " }",
             " MeshMaterialList { 1; 1; 0;;",
             "  Material { 0.35;0.63;1;1;; 8; 0;0;0;; 0.35;0.63;1;; }",
             " }",
             "}"]
    return ("\n".join(lines) + "\n").encode("ascii")


def ring_texel(x, y):
    u = (x + 0.5) / TEXTURE_SIZE
    v = (y + 0.5) / TEXTURE_SIZE
    across = math.exp(-((v - 0.5) / 0.22) ** 2)
    pulse = 0.8 + 0.2 * math.sin(2.0 * math.pi * 6.0 * u) ** 2
    alpha = across * pulse
    white = across ** 3
    return tuple(max(0, min(255, int(round(c * 255)))) for c in
                 (0.6 + 0.4 * white, 0.75 + 0.25 * white, 1.0, alpha))


def ring_texture():
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, TEXTURE_SIZE, TEXTURE_SIZE, 32, 0x28)
    body = bytearray()
    for y in range(TEXTURE_SIZE):
        for x in range(TEXTURE_SIZE):
            r, g, b, a = ring_texel(x, y)
            body += bytes((b, g, r, a))
    return header + bytes(body)


RING_EFFECT = """// The node point's ring, made by %s. The band model lies in the
// x-z plane with unit outer radius; it is sized by Radius, turned by NewWorld
// (right, forward from the camera, up) so it always faces the camera, and
// placed at Origin. The band's texture gives the glow, tinted by HazeColour
// and HazeIntensity; GlowWidth above 1 widens the glow, below 1 narrows it.
// The camera comes from the scene.
include "../Effects/Lib/Common.fxh"

shared
{
uniform vec3 Origin;
uniform mat4 NewWorld;
uniform vec4 HazeColour;
uniform float HazeIntensity;
uniform float Radius;
uniform sampler2D Texture0Param;
uniform float GlowWidth;
}

vertex VS_NodePointRing
{
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord;
out vec2 vTexCoord;
void main()
{
    vTexCoord = inTexCoord;
    vec3 world = Origin + (NewWorld * vec4(inPosition * Radius, 0.0)).xyz;
    vec4 clip = VIEWPROJECTION * vec4(world, 1.0);
    clip.z = clip.z * 2.0 - clip.w;
    gl_Position = clip;
}
}

fragment PS_NodePointRing
{
in vec2 vTexCoord;
out vec4 outColour;
void main()
{
    // An unbound texture reads as size 0: the band then glows evenly.
    vec4 band = textureSize(Texture0Param, 0).x > 0 ? texture(Texture0Param, vTexCoord) : vec4(1.0);
    float glow = pow(clamp(band.a, 0.0, 1.0), 1.0 / max(GlowWidth, 0.05));
    outColour = vec4(HazeColour.rgb * band.rgb * HazeIntensity * glow, HazeColour.a * glow);
}
}

sampler Texture0Param { filter linear  mipfilter linear  address wrap }

technique NodePointRing level "High"
{
    pass P0
    {
        vertex VS_NodePointRing
        fragment PS_NodePointRing
        depthtest true
        depthwrite false
        blend add
        cull none
    }
}
""" % TOOL


def set_key(text, key, value):
    """Sets every line 'KEY ...' of the effect text to the value."""
    return re.sub(r"(?m)^(\s*)%s .*$" % key, lambda m: "%s%s %s" % (m.group(1), key, value), text)


def glow_effect():
    with open(os.path.join(ROOT, "Effects", "temp.effect")) as f:
        text = f.read()
    for key, value in (("EFFECTLENGTH", "4.000000"), ("EFFECTLOOPS", "-1"), ("NAME", '"NodePointGlow"'),
                       ("SIZE", "40"), ("VISIBLITYSPHERESIZE", "200.000000"),
                       ("VISIBLITYDISTANCE", "60000.000000"),
                       ("TEXTUREFILENAME", '"Textures/particle_glow.tga"'),
                       ("SHADERFILENAME", '"Particles/ParticleAdditive.fx"'),
                       ("COLOR_R", "0.350000"), ("COLOR_G", "0.630000"), ("COLOR_B", "1.000000"),
                       ("NUMINITIALPARTICLES", "8"), ("SEED", "97"), ("RANDOMIZESEED", "FALSE")):
        text = set_key(text, key, value)
    return text.encode("ascii")


def main():
    written = []
    for parts, data in ((("Models", "Combat", "NodePointRing.X"), ring_model()),
                        (("Textures", "Combat", "NodePointRing.tga"), ring_texture()),
                        (("Render", "NodePoint.fx"), RING_EFFECT.encode("ascii")),
                        (("Effects", "NodePoint.effect"), glow_effect())):
        path = os.path.join(ROOT, *parts)
        if store(path, data):
            written.append(path)
    for path in written:
        print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
