#!/usr/bin/env python3
"""Makes the content the shipped bolt, siege, missile, mine, torpedo, beam, lightning, node cannon, grapple
and rider payloads name, reproducibly.

    python3 tools/make_munitions_content.py [data-dir]

Reads every weapon file (data/Weapons/*.weapon), takes its payload block
of a kind in PAYLOADS and writes each file the block names that the data
does not hold yet, and the glow every beam leaves where it burns
(Effects/BeamBurnIn.Effect, which the game names itself):

- effects (effect, impact_effect, planet_impact_effect, expire_effect,
  ricochet_effect, area_impact_effect, coll_effect, and a rider's
  prefire_effect, detach_effect, attach_effect, boarding_effect) under data/Effects,
  made from Effects/temp.effect as tools/make_damage_effects.py makes its
  own: a projectile's own effect loops while it flies (a glow for energy
  rounds, sparks for the rest), every other one is a short burst;
- the node cannon's beam and the grapple's hook (beam_effect, hook_effect)
  loop like a projectile's own effect;
- sounds (impact_sound, planet_impact_sound, expire_sound, ricochet_sound,
  coll_sound, break_sound): short knocks in the manner of tools/make_collision_content.py,
  their pitch and length drawn from the name, 11025 Hz mono;
- models (model): for siege rounds and mines a small rough rock, an
  icosahedron pushed in and out by a fixed noise; for missiles a dart along
  +Y with its "Thrust" frame at the tail (the frame "thrust_node" names);
  all in the .X text form;
- the plasma torpedo's collision mesh, Weapons/art/trp_collision.x: a
  rough ball;
- textures (chain_tex): a grapple's chain, 32 x 64 RGBA TGA, two links of
  dark steel along v with clear space beside them, tiling along the chain.

Files already present are left alone, so hand-made content wins. The same
run gives the same bytes. Python 3 standard library only.
"""
import math
import os
import re
import struct
import sys
import wave
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_damage_effects  # noqa: E402

TOOL = "tools/make_munitions_content.py"
RATE = 11025
EFFECT_KEYS = ("effect", "impact_effect", "planet_impact_effect", "expire_effect", "ricochet_effect",
               "area_impact_effect", "coll_effect", "thrust_effect", "trigger_effect", "beam_effect",
               "hook_effect", "prefire_effect", "detach_effect", "attach_effect", "boarding_effect")
SOUND_KEYS = ("impact_sound", "planet_impact_sound", "expire_sound", "ricochet_sound", "coll_sound",
              "thrust_sound", "trigger_sound", "break_sound", "prefire_sound", "detach_sound", "attach_sound")
MODEL_KEYS = ("model",)
TEXTURE_KEYS = ("chain_tex",)
PAYLOADS = ("bolt", "siege", "missile", "mine", "torpedo", "beam", "chainlightning", "nodecannon", "grapple",
            "rider")
ENERGY_CLASSES = ("energy", "laser", "beam", "heavybeam", "emitter", "tractorbeam", "nodecannon")
# The glow a beam leaves on the part it burns, which the game names itself.
BEAM_BURN_IN = "Effects/BeamBurnIn.Effect"
# The plasma torpedo's collision mesh, which the game names itself.
TORPEDO_COLLISION = "Weapons/art/trp_collision.x"
THRUST_NODE = "Thrust"


def payload_blocks(text):
    """Yields (kind, weapon class, {key: value}) for the payload blocks named in PAYLOADS:
    the key lines of the block itself, its sub-blocks (the range table) skipped."""
    weapon_class = ""
    match = re.search(r"(?m)^\s*weaponclass\s+(\S+)", text)
    if match:
        weapon_class = match.group(1)
    lines = text.splitlines()
    for index, line in enumerate(lines):
        kind = line.strip().lower()
        if kind not in PAYLOADS or index + 1 >= len(lines) or lines[index + 1].strip() != "{":
            continue
        keys = {}
        depth = 0
        for inner in lines[index + 1:]:
            stripped = inner.strip()
            if stripped.endswith("{") or stripped == "{":
                depth += 1
                continue
            if stripped == "}":
                depth -= 1
                if depth == 0:
                    break
                continue
            found = re.match(r'\s*(\w+)\s+"([^"]*)"', inner)
            if found and depth == 1:
                keys[found.group(1).lower()] = found.group(2)
        yield kind, weapon_class, keys


def seed_of(name):
    return zlib.crc32(name.lower().encode("ascii")) & 0x7FFFFFFF


def data_path(data, name):
    """The file under data for a name the game asks for: its folder as the data spells it."""
    parts = name.replace("\\", "/").split("/")
    folder = data
    for part in parts[:-1]:
        entries = {entry.lower(): entry for entry in os.listdir(folder)} if os.path.isdir(folder) else {}
        folder = os.path.join(folder, entries.get(part.lower(), part))
    return os.path.join(folder, parts[-1])


def exists_any_case(path):
    folder, leaf = os.path.split(path)
    return os.path.isdir(folder) and leaf.lower() in (entry.lower() for entry in os.listdir(folder))


def effect_fields(name, key, energy):
    seed = seed_of(name)
    hue = (seed % 1000) / 1000.0
    if energy:
        rgb = (0.35 + 0.3 * hue, 0.75, 1.0)
        look = make_damage_effects.GLOW
    else:
        rgb = (1.0, 0.6 + 0.3 * hue, 0.3)
        look = make_damage_effects.SPARK
    title = "".join(part.capitalize() for part in re.split(r"[^A-Za-z0-9]+", os.path.basename(name)) if part)
    if key in ("effect", "thrust_effect", "trigger_effect", "beam_effect", "hook_effect"):
        # Follows the round while it flies.
        return (title, (1.0, -1), look, rgb, 4, 30.0, 0.25, 1.5, seed % 997)
    if key in ("area_impact_effect", "planet_impact_effect", "coll_effect"):
        return (title, (1.5, 0), make_damage_effects.GLOW, rgb, 24, 0.0, 1.2, 8.0, seed % 997)
    return (title, (0.8, 0), look, rgb, 12, 0.0, 0.6, 2.0, seed % 997)


def noise(seed):
    state = seed
    while True:
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        yield state / float(0x40000000) - 1.0


def knock(name):
    """A short knock: filtered noise and a falling tone, its pitch and length from the name."""
    seed = seed_of(name)
    seconds = 0.25 + (seed % 7) * 0.03
    tone = 90.0 + (seed % 11) * 25.0
    count = int(RATE * seconds)
    source = noise(seed)
    low = 0.0
    phase = 0.0
    frames = bytearray()
    for i in range(count):
        t = i / count
        alpha = 1.0 - math.exp(-2.0 * math.pi * (1800.0 - 1400.0 * t) / RATE)
        low += alpha * (next(source) - low)
        phase += 2.0 * math.pi * tone * (1.0 - 0.5 * t) / RATE
        envelope = min(1.0, i / (RATE * 0.003)) * math.exp(-9.0 * i / RATE) * (1.0 - t)
        sample = max(-1.0, min(1.0, (1.6 * low + 0.4 * math.sin(phase)) * envelope * 0.6))
        frames += struct.pack("<h", int(round(sample * 32767)))
    return bytes(frames)


def number(x):
    text = ("%.4f" % x).rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def rock_model(name, radius=6.0):
    """An icosahedron split once, each corner pushed in or out by up to a fifth."""
    t = (1.0 + math.sqrt(5.0)) / 2.0
    corners = [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t), (0, -1, -t), (0, 1, -t),
               (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4), (11, 10, 2),
             (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9), (4, 9, 5),
             (2, 4, 11), (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    points = [tuple(c / math.sqrt(sum(v * v for v in corner)) for c in corner) for corner in corners]
    middles = {}

    def middle(a, b):
        key = (min(a, b), max(a, b))
        if key not in middles:
            m = tuple((points[a][i] + points[b][i]) / 2.0 for i in range(3))
            length = math.sqrt(sum(v * v for v in m))
            points.append(tuple(v / length for v in m))
            middles[key] = len(points) - 1
        return middles[key]

    split = []
    for a, b, c in faces:
        ab, bc, ca = middle(a, b), middle(b, c), middle(c, a)
        split += [(a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)]
    source = noise(seed_of(name))
    scaled = [tuple(v * radius * (1.0 + 0.2 * next(source)) for v in p) for p in points]
    normals = [p for p in points]

    def block(items, each):
        return ",\n".join("  " + each(i) for i in items) + ";;"

    lines = ["xof 0303txt 0032", "// A siege round's rock, made by %s" % TOOL, "Mesh SiegeRound {",
             " %d;" % len(scaled), block(scaled, lambda p: ";".join(number(c) for c in p)),
             " %d;" % len(split), block(split, lambda f: "3;%d,%d,%d" % f),
             " MeshNormals {", " %d;" % len(normals), block(normals, lambda n: ";".join(number(c) for c in n)),
             " %d;" % len(split), block(split, lambda f: "3;%d,%d,%d" % f), " }",
             " MeshMaterialList { 1; 1; 0;;",
             "  Material { 0.45;0.4;0.36;1;; 4; 0;0;0;; 0;0;0;; }",
             " }",
             "}"]
    return ("\n".join(lines) + "\n").encode("ascii")


def dart_model(name, length=8.0, radius=0.9):
    """A missile: an eight-sided body along +Y with a pointed nose, and the
    Thrust frame at its tail."""
    sides = 8
    points = [(0.0, length * 0.5, 0.0), (0.0, -length * 0.5, 0.0)]
    for ring, y in enumerate((length * 0.25, -length * 0.5)):
        for i in range(sides):
            a = 2.0 * math.pi * i / sides
            points.append((radius * math.cos(a), y, radius * math.sin(a)))
    faces = []
    for i in range(sides):
        j = (i + 1) % sides
        a, b = 2 + i, 2 + j
        c, d = 2 + sides + i, 2 + sides + j
        faces.append((0, b, a))
        faces.append((a, b, d))
        faces.append((a, d, c))
        faces.append((1, c, d))
    normals = []
    for p in points:
        length_p = math.sqrt(sum(v * v for v in p)) or 1.0
        normals.append(tuple(v / length_p for v in p))

    def block(items, each):
        return ",\n".join("  " + each(i) for i in items) + ";;"

    lines = ["xof 0303txt 0032", "// A missile's dart, made by %s" % TOOL, "Frame Missile {",
             " FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }", " Mesh MissileBody {",
             " %d;" % len(points), block(points, lambda p: ";".join(number(c) for c in p)),
             " %d;" % len(faces), block(faces, lambda f: "3;%d,%d,%d" % f),
             " MeshNormals {", " %d;" % len(normals), block(normals, lambda n: ";".join(number(c) for c in n)),
             " %d;" % len(faces), block(faces, lambda f: "3;%d,%d,%d" % f), " }",
             " MeshMaterialList { 1; 1; 0;;",
             "  Material { 0.6;0.62;0.66;1;; 8; 0.2;0.2;0.2;; 0;0;0;; }",
             " }",
             " }",
             " Frame %s {" % THRUST_NODE,
             "  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,%s,0,1;; }" % number(-length * 0.5),
             " }",
             "}"]
    return ("\n".join(lines) + "\n").encode("ascii")


def chain_texture(width=32, height=64):
    """Two oval links along v, each a ring of dark steel with a lighter rim, on
    clear ground; rows top first, as a 32-bit TGA."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, 32, 0x28)
    body = bytearray()
    for y in range(height):
        for x in range(width):
            cy = (y % (height // 2)) + 0.5 - height / 4.0
            cx = x + 0.5 - width / 2.0
            # An oval ring: its distance from the link's centre line.
            r = math.sqrt((cx / (width * 0.36)) ** 2 + (cy / (height * 0.22)) ** 2)
            ring = abs(r - 0.75)
            if ring < 0.22:
                shade = 1.0 - ring / 0.22
                level = int(60 + 120 * shade)
                body += bytes((level + 10, level, level - 8 if level > 8 else 0, 255))
            else:
                body += bytes((0, 0, 0, 0))
    return header + bytes(body)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")
    with open(os.path.join(data, "Effects", "temp.effect")) as f:
        template = f.read()
    effects, sounds, models, textures = {}, {}, {}, {}
    weapons = os.path.join(data, "Weapons")
    for file_name in sorted(os.listdir(weapons)):
        if not file_name.endswith(".weapon"):
            continue
        with open(os.path.join(weapons, file_name)) as f:
            text = f.read()
        for kind, weapon_class, keys in payload_blocks(text):
            energy = weapon_class in ENERGY_CLASSES
            for key in EFFECT_KEYS:
                if keys.get(key):
                    effects.setdefault(keys[key], (key, energy))
            for key in SOUND_KEYS:
                if keys.get(key):
                    sounds.setdefault(keys[key], key)
            for key in MODEL_KEYS:
                if keys.get(key):
                    models.setdefault(keys[key], kind)
            for key in TEXTURE_KEYS:
                if keys.get(key):
                    textures.setdefault(keys[key], key)
    effects.setdefault(BEAM_BURN_IN, ("effect", True))
    for name, (key, energy) in sorted(effects.items()):
        path = data_path(data, name)
        if not exists_any_case(path):
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", newline="\n") as f:
                f.write(make_damage_effects.make(template, effect_fields(name, key, energy)))
    for name in sorted(sounds):
        path = data_path(data, name)
        if not exists_any_case(path):
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with wave.open(path, "wb") as out:
                out.setnchannels(1)
                out.setsampwidth(2)
                out.setframerate(RATE)
                out.writeframes(knock(name))
    for name in sorted(textures):
        path = data_path(data, name)
        if not exists_any_case(path):
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(chain_texture())
    models.setdefault(TORPEDO_COLLISION, "torpedo")
    for name, kind in sorted(models.items()):
        path = data_path(data, name)
        if not exists_any_case(path):
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                if kind == "missile":
                    f.write(dart_model(name))
                elif kind == "mine":
                    f.write(rock_model(name, 3.0))
                elif kind == "torpedo":
                    f.write(rock_model(name, 5.0))
                else:
                    f.write(rock_model(name))


if __name__ == "__main__":
    main()
