#!/usr/bin/env python3
"""Makes the research screen's technology tree display content.

Reads data/TechTree/MasterTechList.tech and writes, reproducibly:
  data/TechTree/TechTreeDisplay.script      colours, models and background
  data/TechTree/Models/TechTree_<FAM>.x     one model per tech family
  data/TechTree/Models/TechTreeBackground.x the turning rings
  data/TechTree/tech.fx, techBases.fx       the two effects

The tree stands on the inside of a cylinder around the vertical axis, where
the research camera turns: each family fills a sector, each tech sits at a
height given by the longest chain of branches that leads to it. Every tech has
a mesh in a frame named after it (turning about its own vertical axis), every
branch a mesh in a frame "Branch_<from>_<to>"; "Static..." frames hold the
decoration and a "Label" frame marks where the family's name is written.

Run from anywhere: python3 tools/make_techtree_display.py
"""
import math
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data")
TECH_FILE = os.path.join(DATA, "TechTree", "MasterTechList.tech")
OUT_DIR = os.path.join(DATA, "TechTree")
MODEL_DIR = os.path.join(OUT_DIR, "Models")

RADIUS = 150.0          # of the cylinder the techs stand on
LEVEL_HEIGHT = 15.0     # between two depths of the tree
SECTOR_DEGREES = 40.0   # of one family
TECH_SIZE = (4.0, 1.0, 3.0)  # width, thickness, height of a tech's plate
BRANCH_THICKNESS = 0.35
BRANCH_TRIM = 2.2       # kept free at each end of a branch


def read_techs(path):
    """Tech names in file order, with family and allowed targets."""
    text = open(path, encoding="utf-8").read()
    tokens = [t for t in re.findall(r'"[^"]*"|//[^\n]*|\{|\}|[^\s{}"]+', text) if not t.startswith("//")]
    techs, order, i = {}, [], 0
    while i < len(tokens):
        if tokens[i].lower() == "tech" and i + 1 < len(tokens) and tokens[i + 1] == "{":
            i += 2
            depth, tech = 1, {"family": "", "allows": []}
            while depth > 0 and i < len(tokens):
                tok = tokens[i]
                if tok == "{":
                    depth += 1
                    i += 1
                elif tok == "}":
                    depth -= 1
                    i += 1
                elif depth == 1 and i + 1 < len(tokens) and tokens[i + 1] != "{":
                    key, value = tok.lower(), tokens[i + 1].strip('"')
                    if key == "name":
                        tech["name"] = value
                    elif key == "family":
                        tech["family"] = value
                    elif key == "allows":
                        tech["allows"].append(value.split()[0])
                    i += 2
                else:
                    i += 1
            techs[tech["name"]] = tech
            order.append(tech["name"])
        else:
            i += 1
    for tech in techs.values():
        tech["allows"] = [a for a in tech["allows"] if a in techs]
    return techs, order


def depths(techs, order):
    """The longest chain of branches from a root to each tech."""
    sources = {name: [] for name in order}
    for name in order:
        for target in techs[name]["allows"]:
            sources[target].append(name)
    memo = {}

    def depth(name, seen):
        if name in memo:
            return memo[name]
        best = 0
        for source in sources[name]:
            if source not in seen:
                best = max(best, depth(source, seen | {name}) + 1)
        memo[name] = best
        return best

    return {name: depth(name, frozenset()) for name in order}


def families(techs, order):
    out = []
    for name in order:
        family = techs[name]["family"]
        if family not in out:
            out.append(family)
    return out


def layout(techs, order):
    """Position and facing angle of every tech."""
    level = depths(techs, order)
    fams = families(techs, order)
    positions = {}
    for f, family in enumerate(fams):
        centre = math.radians(f * (360.0 / len(fams)))
        rows = {}
        for name in order:
            if techs[name]["family"] == family:
                rows.setdefault(level[name], []).append(name)
        for d, names in rows.items():
            step = math.radians(min(8.0, (SECTOR_DEGREES - 4.0) / len(names)))
            for j, name in enumerate(names):
                angle = centre + (j - (len(names) - 1) / 2.0) * step
                positions[name] = (RADIUS * math.cos(angle), RADIUS * math.sin(angle), d * LEVEL_HEIGHT, angle)
    return positions, fams, level


def box(centre, axes, half):
    """A box as separate faces (crisp normals): vertices and triangles."""
    (cx, cy, cz), (u, v, w), (hu, hv, hw) = centre, axes, half
    def corner(su, sv, sw):
        return tuple(c + su * hu * a + sv * hv * b + sw * hw * e for c, a, b, e in zip((cx, cy, cz), u, v, w))
    faces = [
        [(1, -1, -1), (1, 1, -1), (1, 1, 1), (1, -1, 1)],
        [(-1, 1, -1), (-1, -1, -1), (-1, -1, 1), (-1, 1, 1)],
        [(1, 1, -1), (-1, 1, -1), (-1, 1, 1), (1, 1, 1)],
        [(-1, -1, -1), (1, -1, -1), (1, -1, 1), (-1, -1, 1)],
        [(-1, -1, 1), (1, -1, 1), (1, 1, 1), (-1, 1, 1)],
        [(-1, 1, -1), (1, 1, -1), (1, -1, -1), (-1, -1, -1)],
    ]
    vertices, triangles = [], []
    for face in faces:
        base = len(vertices)
        vertices.extend(corner(*c) for c in face)
        triangles.extend([(base, base + 1, base + 2), (base, base + 2, base + 3)])
    return vertices, triangles


def arc_strip(radius_in, radius_out, z, start, end, segments, dashed=False):
    """A flat strip along an arc (an annulus piece), dashed when asked."""
    vertices, triangles = [], []
    for s in range(segments):
        if dashed and s % 2:
            continue
        a0 = start + (end - start) * s / segments
        a1 = start + (end - start) * (s + 1) / segments
        base = len(vertices)
        for a in (a0, a1):
            vertices.append((radius_in * math.cos(a), radius_in * math.sin(a), z))
            vertices.append((radius_out * math.cos(a), radius_out * math.sin(a), z))
        triangles.extend([(base, base + 1, base + 3), (base, base + 3, base + 2)])
    return vertices, triangles


def fmt(x, places=4):
    text = ("%.*f" % (places, x)).rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def mesh_text(name, vertices, triangles, indent):
    pad = " " * indent
    lines = [pad + "Mesh %s {" % name, pad + " %d;" % len(vertices)]
    for i, (x, y, z) in enumerate(vertices):
        end = ";;" if i == len(vertices) - 1 else ";,"
        lines.append(pad + "  %s;%s;%s%s" % (fmt(x), fmt(y), fmt(z), end))
    lines.append(pad + " %d;" % len(triangles))
    for i, (a, b, c) in enumerate(triangles):
        end = ";;" if i == len(triangles) - 1 else ";,"
        lines.append(pad + "  3;%d,%d,%d%s" % (a, b, c, end))
    lines.append(pad + "}")
    return lines


def frame_text(name, matrix, mesh_lines, indent=0):
    pad = " " * indent
    # Rotations keep enough digits to stay orthonormal.
    rows = [",".join(fmt(v, 7) for v in row) for row in matrix]
    lines = [pad + "Frame %s {" % name, pad + " FrameTransformMatrix {"]
    lines.append(pad + "  " + ",\n  ".join(rows) + ";;")
    lines.append(pad + " }")
    lines.extend(mesh_lines)
    lines.append(pad + "}")
    return lines


def translation(x, y, z):
    return [(1, 0, 0, 0), (0, 1, 0, 0), (0, 0, 1, 0), (x, y, z, 1)]


def facing_inwards(x, y, z, angle):
    """Rows right, forward (towards the axis), up; then the position."""
    c, s = math.cos(angle), math.sin(angle)
    return [(-s, c, 0, 0), (-c, -s, 0, 0), (0, 0, 1, 0), (x, y, z, 1)]


def write_file(path, lines):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def family_model(family, techs, order, positions, fams, level):
    lines = ["xof 0303txt 0032", "// Tech tree model of the %s family, made by tools/make_techtree_display.py" % family, ""]
    members = [n for n in order if techs[n]["family"] == family]
    ident = ((1, 0, 0), (0, 1, 0), (0, 0, 1))
    half = tuple(s / 2.0 for s in TECH_SIZE)
    for name in members:
        x, y, z, angle = positions[name]
        vertices, triangles = box((0, 0, 0), ident, half)
        lines += frame_text(name, facing_inwards(x, y, z, angle), mesh_text(name + "_Mesh", vertices, triangles, 1))
    for name in members:
        for target in techs[name]["allows"]:
            a, b = positions[name], positions[target]
            d = [b[i] - a[i] for i in range(3)]
            length = math.sqrt(sum(c * c for c in d))
            u = [c / length for c in d]
            side = [u[1], -u[0], 0.0]
            if math.hypot(side[0], side[1]) < 1e-6:
                side = [1.0, 0.0, 0.0]
            n = math.sqrt(sum(c * c for c in side))
            v = [c / n for c in side]
            w = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
            mid = [(a[i] + b[i]) / 2.0 for i in range(3)]
            span = max(length / 2.0 - BRANCH_TRIM, 0.2)
            t = BRANCH_THICKNESS / 2.0
            vertices, triangles = box((0, 0, 0), (u, v, w), (span, t, t))
            frame = "Branch_%s_%s" % (name, target)
            lines += frame_text(frame, translation(*mid), mesh_text(frame + "_Mesh", vertices, triangles, 1))
    centre = math.radians(fams.index(family) * (360.0 / len(fams)))
    half_sector = math.radians(SECTOR_DEGREES / 2.0)
    top = max(level[n] for n in members) * LEVEL_HEIGHT
    vertices, triangles = arc_strip(RADIUS - 6.0, RADIUS + 6.0, -8.0, centre - half_sector, centre + half_sector, 10)
    lines += frame_text("Static_Floor_" + family, translation(0, 0, 0),
                        mesh_text("Static_Floor_%s_Mesh" % family, vertices, triangles, 1))
    edge = centre + half_sector
    vertices, triangles = box((RADIUS * math.cos(edge), RADIUS * math.sin(edge), (top - 3.0) / 2.0), ident,
                              (0.3, 0.3, (top + 13.0) / 2.0))
    lines += frame_text("Static_Post_" + family, translation(0, 0, 0),
                        mesh_text("Static_Post_%s_Mesh" % family, vertices, triangles, 1))
    label_z = max(level.values()) * LEVEL_HEIGHT + 12.0
    lines += frame_text("Label", facing_inwards(RADIUS * math.cos(centre), RADIUS * math.sin(centre), label_z, centre),
                        [])
    write_file(os.path.join(MODEL_DIR, "TechTree_%s.x" % family), lines)


def background_model():
    lines = ["xof 0303txt 0032", "// Turning rings behind the tech tree, made by tools/make_techtree_display.py", ""]
    rings = [("Ring_Low", 230.0, -30.0), ("Ring_LeftLow", 215.0, -20.0), ("Ring_High", 230.0, 170.0),
             ("Ring_LeftHigh", 215.0, 160.0)]
    for name, radius, z in rings:
        vertices, triangles = arc_strip(radius - 3.0, radius + 3.0, z, 0.0, 2.0 * math.pi, 36, dashed=True)
        lines += frame_text(name, translation(0, 0, 0), mesh_text(name + "_Mesh", vertices, triangles, 1))
    write_file(os.path.join(MODEL_DIR, "TechTreeBackground.x"), lines)


def display_script(fams):
    lines = [
        "// The research screen's technology tree: colours of the tech and branch",
        "// meshes by state, the tech tree models (one per family, with the text",
        "// written at its \"Label\" frame) and the turning background.",
        "// Made by tools/make_techtree_display.py.",
        "techcolors",
        "{",
        "    researched_tech \"0.36 0.80 1.0 1.0\"",
        "    researchable_tech \"0.95 0.78 0.30 1.0\"",
        "    hidden_tech \"0.30 0.30 0.36 1.0\"",
        "    // Researched branches take BRIM_DEFAULT_COLOR.",
        "    researched_branch \"1.0 1.0 1.0 1.0\"",
        "    researchable_branch \"0.80 0.70 0.36 1.0\"",
        "    static_mesh \"0.22 0.32 0.46 1.0\"",
        "    selected_branch \"1.0 0.95 0.60 1.0\"",
        "    selected_researched_branch \"0.60 1.0 1.0 1.0\"",
        "    researching_tech_from \"0.95 0.78 0.30 1.0\"",
        "    researching_tech_to \"1.0 1.0 0.70 1.0\"",
        "    researching_branch_from \"0.80 0.70 0.36 1.0\"",
        "    researching_branch_to \"1.0 1.0 0.70 1.0\"",
        "}",
    ]
    for family in fams:
        lines += [
            "TechTreeModelInfo",
            "{",
            "    ModelFilename \"TechTree/Models/TechTree_%s.x\"" % family,
            "    Label \"@TECHNAME_%s_Root\"" % family,
            "}",
        ]
    lines += [
        "TechTreeBackground",
        "{",
        "    ModelFilename \"TechTree/Models/TechTreeBackground.x\"",
        "    rotation_speed 0.040",
        "    rotation_speed 0.025",
        "    rotation_speed 0.030",
        "    rotation_speed 0.015",
        "}",
    ]
    write_file(os.path.join(OUT_DIR, "TechTreeDisplay.script"), lines)


EFFECT_SHARED = """shared
{
uniform mat4 WORLD;
uniform mat4 VIEWPROJECTION;
uniform vec4 LightAmbient;
uniform vec3 Light1Dir;
uniform vec4 Light1Diffuse;
uniform vec3 Light2Dir;
uniform vec4 Light2Diffuse;
uniform int numLights;
uniform vec4 Diffuse;
uniform vec4 Emissive;
}

vertex VS_Main
{
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
out vec3 vNormal;
void main()
{
    vNormal = (WORLD * vec4(inNormal, 0.0)).xyz;
    gl_Position = VIEWPROJECTION * (WORLD * vec4(inPosition, 1.0));
    // The projection's depth runs from 0 to 1, GL's from -1 to 1.
    gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;
}
}
"""

TECH_EFFECT = """// Tech and branch meshes of the tech tree: one colour per draw ("Diffuse", with
// "Emissive" added), lit by the scene's ambient light and up to two lights.
// Made by tools/make_techtree_display.py.
""" + EFFECT_SHARED + """
fragment PS_Tech
{
in vec3 vNormal;
out vec4 outColour;
void main()
{
    vec3 n = normalize(vNormal);
    vec3 light = LightAmbient.rgb;
    if (numLights > 0)
        light += Light1Diffuse.rgb * max(dot(n, -Light1Dir), 0.0);
    if (numLights > 1)
        light += Light2Diffuse.rgb * max(dot(n, -Light2Dir), 0.0);
    outColour = vec4(Diffuse.rgb * light + Emissive.rgb, Diffuse.a);
}
}

technique Tech level "High"
{
    pass P0
    {
        vertex VS_Main
        fragment PS_Tech
        depthtest true
        depthwrite true
        blend none
        cull none
    }
}
"""

BASE_EFFECT = """// The tech tree's static decoration and turning background: one colour per
// draw, half lit by the lights so that the tree stands out in front of it.
// Made by tools/make_techtree_display.py.
""" + EFFECT_SHARED + """
fragment PS_Base
{
in vec3 vNormal;
out vec4 outColour;
void main()
{
    vec3 n = normalize(vNormal);
    vec3 light = LightAmbient.rgb;
    if (numLights > 0)
        light += 0.5 * Light1Diffuse.rgb * abs(dot(n, Light1Dir));
    if (numLights > 1)
        light += 0.5 * Light2Diffuse.rgb * abs(dot(n, Light2Dir));
    outColour = vec4(Diffuse.rgb * light + Emissive.rgb, Diffuse.a);
}
}

technique Bases level "High"
{
    pass P0
    {
        vertex VS_Main
        fragment PS_Base
        depthtest true
        depthwrite true
        blend none
        cull none
    }
}
"""


def main():
    techs, order = read_techs(TECH_FILE)
    if not order:
        sys.exit("no techs in " + TECH_FILE)
    positions, fams, level = layout(techs, order)
    os.makedirs(MODEL_DIR, exist_ok=True)
    for family in fams:
        family_model(family, techs, order, positions, fams, level)
    background_model()
    display_script(fams)
    with open(os.path.join(OUT_DIR, "tech.fx"), "w", encoding="utf-8", newline="\n") as f:
        f.write(TECH_EFFECT)
    with open(os.path.join(OUT_DIR, "techBases.fx"), "w", encoding="utf-8", newline="\n") as f:
        f.write(BASE_EFFECT)
    print("%d techs in %d families" % (len(order), len(fams)))


if __name__ == "__main__":
    main()
