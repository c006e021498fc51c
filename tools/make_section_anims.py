#!/usr/bin/env python3
"""Gives the placeholder section models their animation sets, reproducibly.

Run after tools/make_ship_models.py (which writes the models without sets):
  gate sections (gateship true)   "GateDeploy": the mounts swing out and up
                                  over SHIP_GATE_DEPLOYED_ANIM_TIME seconds
                                  and stay there
  sections with a mine bank       "MineDeploy": the mine bank's mounts drop
                                  out of the hull and come back
  sections with a rider bank      "RiderDeploy": the rider banks' mounts
                                  rise and settle again
The sets go at the end of the section's model file, after a marker line;
running again replaces them. Sections with mine or rider sets also get an
"anim" block naming the set for its event, so they play it at a slightly
varied speed; a block of that name already in the file is left alone.

Only mount nodes move: the sockets keep the sections joined, and the mounts
carry the turrets, so the battle moves guns and muzzles with the animation
on every machine alike.

Run from anywhere: python3 tools/make_section_anims.py
"""
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DATA = os.path.join(ROOT, "data")
SPECIES = ["Human", "Rezid", "Rededo", "Roru", "_NPC", "Varu"]
MARKER = "// Animation sets, made by tools/make_section_anims.py"
TICKS_PER_SECOND = 4800
RIDER_CLASSES = {"missilerider", "nodemissilerider", "assaultshuttlerider", "prisonershuttlerider"}


def fmt(x):
    text = ("%.4f" % x).rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def gate_deploy_time():
    path = os.path.join(DATA, "Data", "Combat", "ship.txt")
    for line in open(path, encoding="utf-8"):
        parts = line.split("//", 1)[0].split()
        if len(parts) >= 2 and parts[0] == "SHIP_GATE_DEPLOYED_ANIM_TIME":
            return float(parts[1])
    return 4.0


def listed_sections():
    out = []
    for species in SPECIES:
        folder = os.path.join(DATA, "Species", species, "sections")
        index = os.path.join(folder, "_shipsections.txt")
        if not os.path.exists(index):
            continue
        for line in open(index, encoding="utf-8"):
            parts = line.split("//", 1)[0].split()
            if len(parts) >= 2:  # a number and a file
                out.append(os.path.join(folder, parts[1].strip('"')))
    return out


def read_section(path):
    """The model, the gate flag, the mine and rider mount nodes and the anim names."""
    section = {"model": "", "gate": False, "mine": [], "rider": [], "anims": set()}
    depth = 0
    bank_class = None
    in_anim = False
    for raw in open(path, encoding="utf-8"):
        line = raw.split("//", 1)[0].strip()
        if not line:
            continue
        words = line.split(None, 1)
        key = words[0].lower()
        value = words[1].strip().strip('"') if len(words) > 1 else ""
        if key == "bank":
            bank_class = ""
        elif key == "anim":
            in_anim = True
        if line.endswith("{"):
            depth += 1
            continue
        if line == "}":
            depth -= 1
            if depth == 1:
                bank_class = None
                in_anim = False
            continue
        if in_anim and key == "name":
            section["anims"].add(value.lower())
        elif depth == 1 and key == "model":
            section["model"] = value
        elif depth == 1 and key == "gateship":
            section["gate"] = value.lower() in ("true", "1", "yes")
        elif bank_class is not None and key == "turretclass":
            bank_class = value.lower()
        elif bank_class is not None and key == "node":
            if bank_class == "mine":
                section["mine"].append(value)
            elif bank_class in RIDER_CLASSES:
                section["rider"].append(value)
    return section


def frame_positions(text):
    """Frame name -> translation of its FrameTransformMatrix."""
    out = {}
    pattern = re.compile(r"Frame (\w+) \{\s*FrameTransformMatrix \{([^;]*);;")
    for name, numbers in pattern.findall(text):
        values = [float(v) for v in numbers.split(",")]
        out[name] = values[12:15]
    return out


def animation(node, keys):
    """keys: (seconds, x, y, z) translation keys of one node."""
    parts = ["%d;3;%s,%s,%s;;" % (round(t * TICKS_PER_SECOND), fmt(x), fmt(y), fmt(z)) for t, x, y, z in keys]
    return " Animation { { %s }\n  AnimationKey { 2; %d; %s; }\n }" % (node, len(keys), ", ".join(parts))


def animation_set(name, animations):
    return "AnimationSet %s {\n%s\n}\n" % (name, "\n".join(animations))


def gate_set(positions, nodes, seconds):
    out = []
    for node in nodes:
        x, y, z = positions[node]
        side = 1.0 if x >= 0.0 else -1.0
        out.append(animation(node, [(0.0, x, y, z), (seconds * 0.6, x + side * 1.5, y, z + 0.5),
                                    (seconds, x + side * 2.5, y, z + 1.5)]))
    return animation_set("GateDeploy", out)


def bay_set(name, positions, nodes, lift):
    out = []
    for node in nodes:
        x, y, z = positions[node]
        out.append(animation(node, [(0.0, x, y, z), (0.4, x, y, z + lift), (0.8, x, y, z + lift),
                                    (1.2, x, y, z)]))
    return animation_set(name, out)


def write_if_changed(path, text):
    old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
    if old != text:
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        return True
    return False


ANIM_BLOCK = """    anim
    {
        name %s
        event %s
        speed_scale "0.9 1.1"
        loop 1
    }
"""


def add_anim_blocks(path, section, blocks):
    text = open(path, encoding="utf-8").read()
    added = "".join(ANIM_BLOCK % (name, event) for name, event in blocks if name.lower() not in section["anims"])
    if not added:
        return False
    end = text.rstrip().rfind("}")
    return write_if_changed(path, text[:end] + added + text[end:])


def main():
    seconds = gate_deploy_time()
    models = 0
    sections = 0
    for path in listed_sections():
        if not os.path.exists(path):
            continue
        section = read_section(path)
        if not section["model"] or not (section["gate"] or section["mine"] or section["rider"]):
            continue
        model_path = os.path.join(DATA, *section["model"].split("/"))
        if not os.path.exists(model_path):
            continue
        text = open(model_path, encoding="utf-8").read()
        cut = text.find(MARKER)
        body = (text if cut < 0 else text[:cut]).rstrip("\n") + "\n"
        positions = frame_positions(body)
        sets = []
        blocks = []
        if section["gate"]:
            mounts = sorted(n for n in positions if n.lower().startswith("mount"))
            if mounts:
                sets.append(gate_set(positions, mounts, seconds))
        mine = [n for n in section["mine"] if n in positions]
        if mine:
            sets.append(bay_set("MineDeploy", positions, mine, -1.5))
            blocks.append(("MineDeploy", "DeployMine"))
        rider = [n for n in section["rider"] if n in positions]
        if rider:
            sets.append(bay_set("RiderDeploy", positions, rider, 1.0))
            blocks.append(("RiderDeploy", "DeployRider"))
        if not sets:
            continue
        models += write_if_changed(model_path, body + "\n" + MARKER + "\n" + "".join(sets))
        sections += add_anim_blocks(path, section, blocks)
    print("models written: %d, section files written: %d" % (models, sections))


if __name__ == "__main__":
    main()
