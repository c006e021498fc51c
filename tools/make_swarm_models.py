#!/usr/bin/env python3
"""Adds the launch frames of the swarm's and the locusts' carriers to their
hull models, reproducibly.

The hulls themselves are tools/make_ship_models.py's; this script only puts
the runway nodes into three of them, replacing the ones an earlier run put
there, and writes nothing else:
  _SwarmHive.X      Bee01..Bee06             the hive's swarmer runways
  _SilicoidQueen.X  Swarmer01..04, Drone01..02
                                             the queen's swarmer and drone runways
  _LocustNest.X     LocustLauncher01..04     the nest's locust runways

Axes are the engine's: x right, y forward, z up; a runway launches along its
node's forward axis, so every node keeps the identity orientation and
stands just outside the hull.

Run from anywhere (after make_ship_models.py when both run):
python3 tools/make_swarm_models.py
"""
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ART = os.path.join(ROOT, "data", "Species", "_NPC", "art", "sections")

MODELS = {
    "_SwarmHive.X": [
        ("Bee01", (60.0, 30.0, 0.0)), ("Bee02", (-60.0, 30.0, 0.0)),
        ("Bee03", (62.0, 0.0, 0.0)), ("Bee04", (-62.0, 0.0, 0.0)),
        ("Bee05", (58.0, -30.0, 0.0)), ("Bee06", (-58.0, -30.0, 0.0)),
    ],
    "_SilicoidQueen.X": [
        ("Swarmer01", (52.0, 20.0, 0.0)), ("Swarmer02", (-52.0, 20.0, 0.0)),
        ("Swarmer03", (52.0, -20.0, 0.0)), ("Swarmer04", (-52.0, -20.0, 0.0)),
        ("Drone01", (0.0, 0.0, 44.0)), ("Drone02", (0.0, 0.0, -44.0)),
    ],
    "_LocustNest.X": [
        ("LocustLauncher01", (52.0, 25.0, 0.0)), ("LocustLauncher02", (-52.0, 25.0, 0.0)),
        ("LocustLauncher03", (52.0, -25.0, 0.0)), ("LocustLauncher04", (-52.0, -25.0, 0.0)),
    ],
}
PREFIXES = ("Bee", "Swarmer", "Drone", "LocustLauncher")


def fmt(x):
    text = ("%.4f" % x).rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def node_lines(name, position):
    x, y, z = position
    return [" Frame %s {" % name,
            "  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, %s,%s,%s,1;; }" % (fmt(x), fmt(y), fmt(z)),
            " }"]


def with_nodes(text, nodes):
    # Earlier runs' nodes go first: three lines each, one pad deep.
    pattern = re.compile(r"^ Frame (%s)\d+ \{\n[^\n]*\n \}\n" % "|".join(PREFIXES), re.M)
    text = pattern.sub("", text)
    end = text.rstrip().rfind("}")
    if end < 0:
        raise SystemExit("make_swarm_models.py: a model without its root frame")
    added = "\n".join(sum((node_lines(n, p) for n, p in nodes), [])) + "\n"
    return text[:end] + added + text[end:]


def main():
    for name, nodes in sorted(MODELS.items()):
        path = os.path.join(ART, name)
        with open(path, "r", encoding="ascii") as f:
            text = f.read()
        made = with_nodes(text, nodes)
        if made != text:
            with open(path, "w", encoding="ascii", newline="\n") as f:
                f.write(made)
            print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    main()
