#!/usr/bin/env python3
"""Makes the placeholder ship, turret and barrel models, reproducibly.

Reads the section definitions (every species' sections/_shipsections.txt and
the files it lists), the turret table data/Weapons/_turrets.txt and the
weapons of data/Weapons/_weapons.txt, and writes under data/:
  the `model` of every section               a closed hull with its nodes (a
                                             rider's: a "dock" node under its
                                             belly, where it meets a runway)
  <model dir>/<name>_dam.X                   the broken hull of every destroyer
                                             and cruiser section, whose
                                             definition gets dam_model,
                                             dam_socket_fore, dam_socket_aft
  Species/<S>/art/sections_dam/Dreadnought<Type>.X
                                             the destroyed model a dreadnought
                                             section falls back to
  Weapons/art/<turret table model>           turrets: a base and a "barrel" node
  Weapons/art/<weapon model1..3>             barrels: 1..3 "muzzle" nodes
  Weapons/art/Dummy|DefaultTurret.X, Dummy|DefaultBarrel.X
  Species/<S>/art/debris/debris01..03.X
                                             the chunks a destroyed ship of
                                             the species throws out (the
                                             non-player species uses Human's)
  Models/Shields/sld_<class>_<kind>.X        the shield bubbles: a closed
                                             ellipsoid around a ship of the
                                             class, coloured by the kind

Axes are the engine's: x right, y forward, z up (row vectors, translation in
the last matrix row). A section lies along y: its fore socket sits at the
front end (+y), its aft socket at the back end (-y). Every node keeps the
identity orientation: the battle joins sockets position and orientation
alike; a thruster fires when the ship's force runs along the node's forward
axis and turns its exhaust effect to point aft itself; a turret's arcs are
measured in the mount node's axes (azimuth 0 forward, positive to the right,
inclination up); runways launch along the node's forward axis.

Run from anywhere: python3 tools/make_ship_models.py
"""
import math
import os
import re
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data")
SPECIES = ["Human", "Rezid", "Rededo", "Roru", "_NPC", "Varu"]
TOOL = "tools/make_ship_models.py"

# Section lengths along y by class and section type.
LENGTHS = {
    "destroyer": {"mission": 28.0, "command": 24.0, "engine": 22.0},
    "cruiser": {"mission": 60.0, "command": 54.0, "engine": 50.0},
    "dreadnought": {"mission": 120.0, "command": 108.0, "engine": 100.0},
}
# Stand-alone sections (monsters, craft, platforms): shape and length.
STANDALONE = {
    "_AssaultShuttle": ("craft", 9.0),
    "_AsteroidMonitor": ("blob", 50.0),
    "_Biomissile": ("craft", 5.5),
    "_BoardingPod": ("craft", 5.0),
    "_CRGasCloud": ("blob", 60.0),
    "_DEGasCloud": ("blob", 28.0),
    "_DNGasCloud": ("blob", 120.0),
    "_Drone": ("craft", 6.0),
    "_Locust": ("craft", 6.0),
    "_LocustNest": ("blob", 120.0),
    "_NodeRider": ("craft", 7.0),
    "_PrisonerShuttle": ("craft", 9.0),
    "_PuppetMaster": ("blob", 120.0),
    "_SilicoidMother": ("blob", 150.0),
    "_SilicoidQueen": ("blob", 120.0),
    "_StrikeRider": ("craft", 6.0),
    "_SwarmHive": ("blob", 140.0),
    "_Swarmer": ("craft", 5.0),
    "_SystemKiller": ("hull", 250.0),
    "_VNeumannBaby": ("disc", 12.0),
    "_VNeumannBerserker": ("hull", 110.0),
    "_VNeumannMom": ("disc", 130.0),
    "_VNeumannPyramid": ("pyramid", 55.0),
    "_mrgen": ("craft", 8.0),
}
DISC_PREFIX = "_VNeumannDisc_"
DISC_LENGTH = 50.0
WRECKAGE_PREFIX = "_Wreckage_"
WRECKAGE_LENGTH = 45.0
PLATFORM_LENGTH = 30.0

# Turret base radius by the size named in the turret model (the weapon size)
# and barrel lengths by mount size.
SIZES = ["tiny", "small", "medium", "large"]
TURRET_RADIUS = {"tiny": 0.5, "small": 0.8, "medium": 1.3, "large": 2.0}
LAUNCHER_CLASSES = {"missilerider", "nodemissilerider", "assaultshuttlerider", "prisonershuttlerider",
                    "boardingpod", "wraith", "nodecannon"}
# Turret base outline corners by turret class; the rest use six.
TURRET_SIDES = {"standard": 6, "missile": 4, "planetmissile": 4, "beam": 8, "spinal": 4, "torpedo": 5,
                "mine": 4, "siege": 5, "grapple": 3, "projector": 8, "freebeam": 8}

# Hull colours (diffuse r, g, b) by species; broken hulls are darker.
COLOURS = {
    "Human": (0.62, 0.65, 0.7), "Rezid": (0.55, 0.66, 0.5), "Rededo": (0.7, 0.52, 0.5),
    "Roru": (0.5, 0.64, 0.68), "_NPC": (0.58, 0.58, 0.56), "Varu": (0.72, 0.62, 0.45),
}
WEAPON_COLOUR = (0.45, 0.47, 0.5)


def fmt(x):
    text = ("%.4f" % x).rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


# ---- Reading the definitions ----

def tokens_of(path):
    """(kind, key, value) lines of a script file: "open" for a block, "close",
    "value" for a key line; comments and quotes removed."""
    out = []
    pending = None
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.split("//", 1)[0].strip()
            if not line:
                continue
            opens = line.endswith("{") and line != "{"
            if opens:
                line = line[:-1].strip()
            if line == "{":
                out.append(("open", pending or "", ""))
                pending = None
                continue
            if pending is not None:
                out.append(("value", pending, ""))
                pending = None
            if line == "}":
                out.append(("close", "", ""))
                continue
            parts = line.split(None, 1)
            key = parts[0]
            value = parts[1].strip().strip('"') if len(parts) > 1 else ""
            if opens:
                out.append(("open", key, ""))
            elif not value:
                pending = key  # a block name whose brace is on the next line
            else:
                out.append(("value", key, value))
    return out


def read_section(path):
    """The parts of a shipsection block the models need."""
    section = {"mounts": [], "thrusters": [], "launcher": False, "type": "mission", "class": "destroyer",
               "platform": False, "socket_fore": "", "socket_aft": "", "model": ""}
    stack = []
    mount = None
    for kind, key, value in tokens_of(path):
        if kind == "open":
            stack.append(key.lower())
            if stack[-1] == "mount":
                mount = {"node": "", "min_azimuth": 0.0, "max_azimuth": 0.0}
                section["mounts"].append(mount)
            if stack[-1] in ("thruster", "dir_thruster"):
                section["thrusters"].append("")
            continue
        if kind == "close":
            if stack and stack.pop() == "mount":
                mount = None
            continue
        key = key.lower()
        where = stack[-1] if stack else ""
        if where == "shipsection":
            if key == "section_type":
                section["type"] = value.lower()
            elif key == "section_class":
                section["class"] = value.lower()
            elif key in ("model", "socket_fore", "socket_aft"):
                section[key] = value
            elif key == "defence_platform":
                section["platform"] = value.lower() in ("true", "1", "yes")
        elif where == "bank" and key == "turretclass":
            section["launcher"] = section["launcher"] or value.lower() in LAUNCHER_CLASSES
        elif where == "mount" and mount is not None:
            if key == "node":
                mount["node"] = value
            elif key in ("min_azimuth", "max_azimuth"):
                mount[key] = float(value)
            elif key == "turretclass":
                section["launcher"] = section["launcher"] or value.lower() in LAUNCHER_CLASSES
        elif where in ("thruster", "dir_thruster") and key == "node":
            section["thrusters"][-1] = value
    section["thrusters"] = [t for t in section["thrusters"] if t]
    section["mounts"] = [m for m in section["mounts"] if m["node"]]
    return section


def listed_sections():
    """(species, section file path) in index order."""
    out = []
    for species in SPECIES:
        folder = os.path.join(DATA, "Species", species, "sections")
        index = os.path.join(folder, "_shipsections.txt")
        if not os.path.exists(index):
            continue
        for line in open(index, encoding="utf-8"):
            parts = line.split("//", 1)[0].split()
            if len(parts) >= 2:
                out.append((species, os.path.join(folder, parts[1])))
    return out


# ---- Geometry ----

class Mesh:
    def __init__(self):
        self.positions = []
        self.faces = []

    def point(self, p):
        self.positions.append(tuple(float(c) for c in p))
        return len(self.positions) - 1

    def face(self, corners):
        self.faces.append(tuple(corners))


def outline(sides, half_width, half_height, turn=0.0, jitter=None):
    """Corners of a polygon in the x-z plane, counter-clockwise seen from +y."""
    points = []
    for i in range(sides):
        angle = turn + 2.0 * math.pi * i / sides
        scale = jitter[i] if jitter else 1.0
        points.append((half_width * math.cos(angle) * scale, half_height * math.sin(angle) * scale))
    return points


def loft(mesh, rings):
    """A closed hull through rings of equal corner count, ordered from aft (-y)
    to fore (+y); each ring is (y, [(x, z), ...], (dx, dz) offset)."""
    starts = []
    for y, corners, (dx, dz) in rings:
        starts.append(len(mesh.positions))
        for x, z in corners:
            mesh.point((x + dx, y, z + dz))
    n = len(rings[0][1])
    for r in range(len(rings) - 1):
        a, b = starts[r], starts[r + 1]
        for i in range(n):
            j = (i + 1) % n
            # Counter-clockwise seen from outside, as the planets' files
            # have it: the reader's own normals then point outwards.
            mesh.face((a + i, b + i, b + j, a + j))
    mesh.face(tuple(starts[0] + i for i in range(n)))  # aft cap faces -y
    mesh.face(tuple(starts[-1] + i for i in reversed(range(n))))  # fore cap faces +y


def box(mesh, centre, half):
    cx, cy, cz = centre
    hx, hy, hz = half
    corners = [(-hx, -hz), (hx, -hz), (hx, hz), (-hx, hz)]
    loft(mesh, [(cy - hy, corners, (cx, cz)), (cy + hy, corners, (cx, cz))])


def face_normal(mesh, face):
    # Newell's method: robust for the slightly uneven faces of broken hulls.
    nx = ny = nz = 0.0
    for k in range(len(face)):
        x0, y0, z0 = mesh.positions[face[k]]
        x1, y1, z1 = mesh.positions[face[(k + 1) % len(face)]]
        nx += (y0 - y1) * (z0 + z1)
        ny += (z0 - z1) * (x0 + x1)
        nz += (x0 - x1) * (y0 + y1)
    length = math.sqrt(nx * nx + ny * ny + nz * nz) or 1.0
    return (nx / length, ny / length, nz / length)


# ---- Writing .X text ----

def mesh_lines(name, mesh, colour, pad):
    lines = [pad + "Mesh %s {" % name, pad + " %d;" % len(mesh.positions)]
    for i, p in enumerate(mesh.positions):
        end = ";;" if i == len(mesh.positions) - 1 else ";,"
        lines.append(pad + "  %s;%s;%s%s" % (fmt(p[0]), fmt(p[1]), fmt(p[2]), end))

    def face_list(faces):
        out = [pad + " %d;" % len(faces)]
        for i, f in enumerate(faces):
            end = ";;" if i == len(faces) - 1 else ";,"
            out.append(pad + "  %d;%s%s" % (len(f), ",".join(str(c) for c in f), end))
        return out

    lines += face_list(mesh.faces)
    # One normal per face keeps the hull's edges hard.
    lines.append(pad + " MeshNormals {")
    lines.append(pad + " %d;" % len(mesh.faces))
    for i, f in enumerate(mesh.faces):
        n = face_normal(mesh, f)
        end = ";;" if i == len(mesh.faces) - 1 else ";,"
        lines.append(pad + "  %s;%s;%s%s" % (fmt(n[0]), fmt(n[1]), fmt(n[2]), end))
    lines += face_list([(i,) * len(f) for i, f in enumerate(mesh.faces)])
    lines.append(pad + " }")
    lines.append(pad + " MeshMaterialList { 1; 1; 0;;")
    lines.append(pad + "  Material { %s;%s;%s;1;; 8; 0.2;0.2;0.2;; 0;0;0;; }" % tuple(fmt(c) for c in colour))
    lines.append(pad + " }")
    lines.append(pad + "}")
    return lines


def node_lines(name, position, pad):
    x, y, z = position
    return [pad + "Frame %s {" % name,
            pad + " FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, %s,%s,%s,1;; }" % (fmt(x), fmt(y), fmt(z)),
            pad + "}"]


def model_text(comment, root, mesh, colour, nodes):
    """A root frame at the origin holding the mesh and the named nodes."""
    lines = ["xof 0303txt 0032", "// %s, made by %s" % (comment, TOOL), ""]
    lines.append("Frame %s {" % root)
    lines.append(" FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }")
    lines += mesh_lines(root + "_Mesh", mesh, colour, " ")
    for name, position in nodes:
        lines += node_lines(name, position, " ")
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


# ---- Section hulls ----

def seeded(name):
    """A small deterministic generator per file (Python's hash() is salted)."""
    state = [zlib.crc32(name.encode("utf-8")) or 1]

    def next_value():
        state[0] = (state[0] * 1103515245 + 12345) & 0x7FFFFFFF
        return state[0] / float(0x7FFFFFFF)
    return next_value


def shape_of(name, section):
    if section["platform"]:
        return "disc", PLATFORM_LENGTH
    if name in STANDALONE:
        return STANDALONE[name]
    if name.startswith(DISC_PREFIX):
        return "disc", DISC_LENGTH
    if name.startswith(WRECKAGE_PREFIX):
        return "wreck", WRECKAGE_LENGTH
    return "hull", LENGTHS[section["class"]][section["type"]]


def hull_rings(shape, kind, length, broken, rng):
    """Rings from aft to fore for a hull of that shape, length along y."""
    half = length / 2.0
    width, height = 0.3 * length, 0.2 * length
    sides = 5 if broken else 6
    if shape == "disc":
        width, height = length, 0.2 * length
        sides = 7 if broken else 8
        profile = [(-half, 0.7, 0.5), (0.0, 1.0, 1.0), (half, 0.7, 0.5)]
    elif shape == "blob":
        width, height = 0.8 * length, 0.7 * length
        profile = [(-half, 0.35, 0.35), (-0.35 * length, 0.9, 0.9), (0.2 * length, 1.0, 1.0), (half, 0.4, 0.4)]
    elif shape == "pyramid":
        width, height = 0.9 * length, 0.9 * length
        sides = 4
        profile = [(-half, 1.0, 1.0), (half, 0.08, 0.08)]
    elif shape == "craft":
        width, height = 0.6 * length, 0.25 * length
        profile = [(-half, 0.8, 0.8), (0.1 * length, 1.0, 0.9), (half, 0.15, 0.3)]
    elif shape == "wreck":
        profile = [(-half, 0.8, 0.7), (-0.1 * length, 1.0, 1.0), (half, 0.6, 0.8)]
        broken = True
    elif kind == "command":
        profile = [(-half, 0.85, 0.85), (0.1 * length, 0.8, 0.75), (half, 0.3, 0.3)]
    elif kind == "engine":
        profile = [(-half, 1.0, 0.95), (-0.3 * length, 1.0, 1.0), (half, 0.85, 0.85)]
    else:
        profile = [(-half, 0.9, 0.9), (0.0, 1.0, 1.0), (half, 0.85, 0.85)]
    rings = []
    for k, (y, sx, sz) in enumerate(profile):
        jitter = None
        offset = (0.0, 0.0)
        if broken:
            jitter = [0.75 + 0.4 * rng() for _ in range(sides)]
            if 0 < k < len(profile) - 1:
                # A buckled middle: pinched and pushed off the axis.
                sx, sz = sx * 0.7, sz * 0.6
                offset = ((rng() - 0.5) * 0.1 * width, (rng() - 0.5) * 0.1 * height)
        turn = math.pi / 2.0 if sides in (4, 5, 7) else 0.0
        if shape == "pyramid":
            turn = math.pi / 4.0
        rings.append((y, outline(sides, sx * width / 2.0, sz * height / 2.0, turn, jitter), offset))
    return rings


def top_at(rings, x, y):
    """Height of the hull's top above the axis at (x, y): the corner ring
    heights interpolated along y, a little inside the outline."""
    best = None
    for (y0, c0, o0), (y1, c1, o1) in zip(rings, rings[1:]):
        if y0 <= y <= y1:
            t = 0.0 if y1 == y0 else (y - y0) / (y1 - y0)
            top0 = max(z for _, z in c0) + o0[1]
            top1 = max(z for _, z in c1) + o1[1]
            best = top0 + (top1 - top0) * t
    if best is None:
        best = max(z for _, z in rings[-1][1])
    return best * 0.9


def side_at(rings, y):
    best = None
    for (y0, c0, _), (y1, c1, _) in zip(rings, rings[1:]):
        if y0 <= y <= y1:
            t = 0.0 if y1 == y0 else (y - y0) / (y1 - y0)
            w0 = max(x for x, _ in c0)
            w1 = max(x for x, _ in c1)
            best = w0 + (w1 - w0) * t
    return best if best is not None else max(x for x, _ in rings[-1][1])


def section_nodes(section, rings, length, fore, aft, with_thrusters, with_runways):
    """(name, position) of every node of the hull, sockets first."""
    half = length / 2.0
    nodes = []
    if fore:
        nodes.append((fore, (0.0, half, 0.0)))
    if aft:
        nodes.append((aft, (0.0, -half, 0.0)))
    mounts = section["mounts"] if section else []
    count = len(mounts)
    for i, mount in enumerate(mounts):
        y = 0.0 if count == 1 else 0.35 * length - i * 0.7 * length / (count - 1)
        # Mounts whose arc looks to one side sit on that side (azimuth grows
        # to the right, +x).
        middle = (mount["min_azimuth"] + mount["max_azimuth"]) / 2.0
        x = 0.0
        if middle > 30.0:
            x = 0.4 * side_at(rings, y)
        elif middle < -30.0:
            x = -0.4 * side_at(rings, y)
        nodes.append((mount["node"], (x, y, top_at(rings, x, y))))
    if with_thrusters:
        thrusters = section["thrusters"]
        spread = 0.45 * side_at(rings, -half)
        for i, name in enumerate(thrusters):
            if len(thrusters) == 1:
                x, z = 0.0, 0.0
            else:
                angle = math.pi + 2.0 * math.pi * i / len(thrusters)
                x, z = spread * math.cos(angle), 0.6 * spread * math.sin(angle)
            nodes.append((name, (x, -half - 0.01 * length, z)))
    if with_runways:
        for i, sign in enumerate((1.0, -1.0)):
            nodes.append(("Runway%02d" % (i + 1), (sign * 1.05 * side_at(rings, -0.2 * length), -0.2 * length, 0.0)))
    names = [n for n, _ in nodes]
    dupes = sorted({n for n in names if names.count(n) > 1})
    if dupes:
        raise SystemExit("%s: node names used twice: %s" % (TOOL, ", ".join(dupes)))
    return nodes


def rider_sections():
    """Base names of the sections the shipped rider weapons name."""
    names = set()
    folder = os.path.join(DATA, "Weapons")
    for file in sorted(os.listdir(folder)):
        if not file.endswith(".weapon"):
            continue
        for line in open(os.path.join(folder, file), encoding="utf-8"):
            parts = line.split("//", 1)[0].split(None, 1)
            if len(parts) == 2 and parts[0] == "section_file":
                names.add(os.path.splitext(os.path.basename(parts[1].strip().strip('"').replace("\\", "/")))[0])
    return names


RIDER_SECTIONS = None


def hull_model(name, comment, colour, shape, kind, length, broken, section, fore, aft, thrusters, runways):
    global RIDER_SECTIONS
    if RIDER_SECTIONS is None:
        RIDER_SECTIONS = rider_sections()
    rng = seeded(name + ("_dam" if broken else ""))
    rings = hull_rings(shape, kind, length, broken, rng)
    mesh = Mesh()
    loft(mesh, rings)
    nodes = section_nodes(section, rings, length, fore, aft, thrusters, runways)
    if name in RIDER_SECTIONS:
        # A rider meets its carrier's runway with the middle of its belly.
        nodes.append(("dock", (0.0, 0.0, -top_at(rings, 0.0, 0.0))))
    return model_text(comment, "Hull", mesh, colour, nodes)


def darker(colour):
    return tuple(c * 0.45 for c in colour)


DAM_KEYS = ("dam_model", "dam_socket_fore", "dam_socket_aft")


def set_damaged_keys(path, model, fore, aft):
    """Puts the destroyed-model keys right after the model line (once)."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    kept = [l for l in lines if not (l.split() and l.split()[0].lower() in DAM_KEYS)]
    out = []
    for line in kept:
        out.append(line)
        words = line.split()
        if words and words[0].lower() == "model":
            pad = line[:len(line) - len(line.lstrip())]
            out.append('%sdam_model "%s"' % (pad, model))
            if fore:
                out.append("%sdam_socket_fore %s" % (pad, fore))
            if aft:
                out.append("%sdam_socket_aft %s" % (pad, aft))
    text = "\n".join(out)
    if text != "\n".join(lines):
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)


def make_sections(written):
    dreadnought_types = {}
    for species, path in listed_sections():
        section = read_section(path)
        name = os.path.splitext(os.path.basename(path))[0]
        if not section["model"]:
            raise SystemExit("%s: %s names no model" % (TOOL, path))
        colour = COLOURS[species]
        shape, length = shape_of(name, section)
        text = hull_model(name, "Hull of section %s" % name, colour, shape, section["type"], length, False,
                          section, section["socket_fore"], section["socket_aft"], True, section["launcher"])
        written.append(section["model"])
        write_if_changed(os.path.join(DATA, section["model"]), text)
        if section["class"] == "dreadnought":
            if species != "_NPC":
                dreadnought_types.setdefault(species, set()).add(section["type"])
            continue
        model_dir, model_file = os.path.split(section["model"])
        dam_model = model_dir + "/" + os.path.splitext(model_file)[0] + "_dam.X"
        text = hull_model(name, "Destroyed hull of section %s" % name, darker(colour), shape, section["type"],
                          length, True, section, section["socket_fore"], section["socket_aft"], False, False)
        written.append(dam_model)
        write_if_changed(os.path.join(DATA, dam_model), text)
        set_damaged_keys(path, dam_model, section["socket_fore"], section["socket_aft"])
    # Dreadnoughts name no destroyed model; the dictionary gives them the
    # species' shared one with these sockets.
    sockets = {"mission": ("CommandNode", "EngineNode"), "command": ("", "CommandNode"),
               "engine": ("EngineNode", "")}
    for species in sorted(dreadnought_types):
        for kind in sorted(dreadnought_types[species]):
            fore, aft = sockets[kind]
            path = "Species/%s/art/sections_dam/Dreadnought%s.X" % (species, kind.capitalize())
            text = hull_model(path, "Destroyed dreadnought %s hull" % kind, darker(COLOURS[species]), "hull", kind,
                              LENGTHS["dreadnought"][kind], True, None, fore, aft, False, False)
            written.append(path)
            write_if_changed(os.path.join(DATA, path), text)


# ---- Turrets and barrels ----

def turret_model(name, turret_class, size):
    radius = TURRET_RADIUS[size]
    sides = TURRET_SIDES.get(turret_class, 6)
    height = 0.6 * radius
    mesh = Mesh()
    # A squat base standing on the mount (z 0 up to height), narrower on top.
    low = outline(sides, radius, radius)
    high = outline(sides, 0.7 * radius, 0.7 * radius)
    # The loft runs along y; turn it so it stands along z.
    start = len(mesh.positions)
    loft(mesh, [(0.0, low, (0.0, 0.0)), (height, high, (0.0, 0.0))])
    for i in range(start, len(mesh.positions)):
        x, y, z = mesh.positions[i]
        mesh.positions[i] = (x, -z, y)
    lines = ["xof 0303txt 0032", "// Turret %s, made by %s" % (name, TOOL), ""]
    lines.append("Frame Turret {")
    lines.append(" FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }")
    lines += mesh_lines("Turret_Mesh", mesh, WEAPON_COLOUR, " ")
    lines += node_lines("barrel", (0.0, 0.0, height), " ")
    lines.append("}")
    return "\n".join(lines) + "\n"


def barrel_model(name, size, muzzles):
    radius = TURRET_RADIUS[size]
    length = 2.2 * radius
    thickness = 0.12 * radius + 0.05
    mesh = Mesh()
    nodes = []
    for i in range(muzzles):
        x = (i - (muzzles - 1) / 2.0) * 3.0 * thickness
        box(mesh, (x, length / 2.0, 0.0), (thickness, length / 2.0, thickness))
        nodes.append(("muzzle", (x, length, 0.0)))
    lines = ["xof 0303txt 0032", "// Barrel %s, made by %s" % (name, TOOL), ""]
    lines.append("Frame Barrel {")
    lines.append(" FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }")
    lines += mesh_lines("Barrel_Mesh", mesh, WEAPON_COLOUR, " ")
    for node, position in nodes:
        lines += node_lines(node, position, " ")
    lines.append("}")
    return "\n".join(lines) + "\n"


def make_weapons(written):
    art = "Weapons/art/"
    turrets = {}
    for line in open(os.path.join(DATA, "Weapons", "_turrets.txt"), encoding="utf-8"):
        parts = line.split("//", 1)[0].split()
        if len(parts) >= 8:
            turrets[parts[7]] = (parts[2].lower(), parts[1].lower())
    for model in sorted(turrets):
        turret_class, size = turrets[model]
        # The table names its models by their path in the data tree.
        name = os.path.basename(model)
        written.append(model)
        write_if_changed(os.path.join(DATA, *model.split("/")), turret_model(name, turret_class, size))
    for model, text in (("DummyTurret.X", turret_model("DummyTurret", "standard", "small")),
                        ("DefaultTurret.X", turret_model("DefaultTurret", "standard", "small")),
                        ("DummyBarrel.X", barrel_model("DummyBarrel", "small", 1)),
                        ("DefaultBarrel.X", barrel_model("DefaultBarrel", "small", 1))):
        written.append(art + model)
        write_if_changed(os.path.join(DATA, "Weapons", "art", model), text)

    index = os.path.join(DATA, "Weapons", "_weapons.txt")
    for line in open(index, encoding="utf-8"):
        parts = line.split("//", 1)[0].split()
        if len(parts) < 2:
            continue
        weapon_size = "tiny"
        models = {}
        depth = 0
        for kind, key, value in tokens_of(os.path.join(DATA, "Weapons", parts[1])):
            if kind == "open":
                depth += 1
            elif kind == "close":
                depth -= 1
            elif depth == 1 and key.lower() == "turretsize":
                weapon_size = value.lower()
            elif depth == 1 and re.fullmatch(r"(turret)?model[123]", key.lower()):
                models[key.lower()] = value
        for key in sorted(models):
            step = int(key[-1]) - 1  # the mount is that many sizes above the weapon
            size = SIZES[min(SIZES.index(weapon_size) + step, len(SIZES) - 1)]
            path = models[key]
            written.append(path)
            if key.startswith("turret"):
                text = turret_model(os.path.basename(path), "standard", size)
            else:
                # Bigger mounts carry more barrels: model1 one, model3 three.
                text = barrel_model(os.path.basename(path), size, step + 1)
            write_if_changed(os.path.join(DATA, path), text)


# ---- Debris chunks ----

# The species whose debris lists name files of their own.
DEBRIS_SPECIES = ["Human", "Rezid", "Rededo", "Roru", "Varu"]
# Per chunk: corner count, length along y, width and height, ring profile
# (y fraction of the length, x scale, z scale). A shard, a bent plate and a
# stubby girder, so that a burst of chunks never looks like copies.
DEBRIS_SHAPES = [
    (5, 7.0, 4.0, 3.0, [(-0.5, 0.5, 0.6), (-0.1, 1.0, 1.0), (0.5, 0.15, 0.2)]),
    (4, 9.0, 6.0, 1.2, [(-0.5, 0.8, 1.0), (0.05, 1.0, 0.8), (0.5, 0.6, 1.0)]),
    (6, 5.0, 2.6, 2.6, [(-0.5, 1.0, 1.0), (-0.2, 0.8, 0.9), (0.2, 0.9, 0.8), (0.5, 0.7, 0.7)]),
]


def debris_model(path, colour, shape):
    sides, length, width, height, profile = shape
    rng = seeded(path)
    rings = []
    for k, (t, sx, sz) in enumerate(profile):
        jitter = [0.7 + 0.5 * rng() for _ in range(sides)]
        # Every ring a little off the axis and turned: a torn piece, not a solid of turning.
        offset = ((rng() - 0.5) * 0.3 * width, (rng() - 0.5) * 0.3 * height)
        turn = 0.4 * k + rng()
        rings.append((t * length, outline(sides, sx * width / 2.0, sz * height / 2.0, turn, jitter), offset))
    mesh = Mesh()
    loft(mesh, rings)
    return model_text("Debris chunk %s" % os.path.basename(path), "Debris", mesh, colour, [])


def make_debris(written):
    for species in DEBRIS_SPECIES:
        for index, shape in enumerate(DEBRIS_SHAPES):
            path = "Species/%s/art/debris/debris%02d.X" % (species, index + 1)
            written.append(path)
            write_if_changed(os.path.join(DATA, path), debris_model(path, darker(COLOURS[species]), shape))
# ---- Shield bubbles ----

# Bubble half sizes (across, along, up) by ship class: the three sections of
# the class end to end, with room to spare.
SHIELD_CLASSES = {"de": (26.0, 48.0, 20.0), "cr": (52.0, 100.0, 40.0), "dn": (100.0, 196.0, 78.0)}
# Shield kinds and their colours; only the deflector has a dreadnought bubble.
SHIELD_KINDS = [("defl", (0.55, 0.7, 1.0)), ("mk1", (0.3, 0.55, 1.0)), ("mk2", (0.3, 0.75, 0.95)),
                ("mk3", (0.35, 0.9, 0.8)), ("mk4", (0.45, 1.0, 0.6)), ("meson", (0.95, 0.55, 0.25)),
                ("grav", (0.75, 0.4, 1.0))]
SHIELD_SIDES = 10
SHIELD_RINGS = 6


def shield_model(name, half, colour):
    """A low ellipsoid: rings along y, pinched at both ends."""
    hx, hy, hz = half
    mesh = Mesh()
    rings = []
    for r in range(SHIELD_RINGS):
        angle = math.pi * (r + 0.5) / SHIELD_RINGS  # never a point at the poles
        y = -hy * math.cos(angle)
        scale = math.sin(angle)
        rings.append((y, outline(SHIELD_SIDES, hx * scale, hz * scale), (0.0, 0.0)))
    loft(mesh, rings)
    return model_text("Shield %s" % name, "Shield", mesh, colour, [])


def make_shields(written):
    for cls in ("de", "cr", "dn"):
        for kind, colour in SHIELD_KINDS:
            if cls == "dn" and kind != "defl":
                continue
            name = "sld_%s_%s.X" % (cls, kind)
            path = "Models/Shields/" + name
            written.append(path)
            write_if_changed(os.path.join(DATA, "Models", "Shields", name),
                             shield_model(name, SHIELD_CLASSES[cls], colour))


def main():
    written = []
    make_sections(written)
    make_weapons(written)
    make_debris(written)
    make_shields(written)
    total = sum(os.path.getsize(os.path.join(DATA, p)) for p in sorted(set(written)))
    print("%d model files, %d bytes" % (len(set(written)), total))


if __name__ == "__main__":
    main()
