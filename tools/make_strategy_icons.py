#!/usr/bin/env python3
"""Draws the strategy screens' small icons into two texture atlases.

    python3 tools/make_strategy_icons.py [data-dir]

Writes GUI/EventIcons.tga (the player's event log icons, 32 by 32 cells, eight
a row, in the order the sprite table lists them) and GUI/StrategyIcons.tga
(encounter kinds, fleet actions small and large, ship health), then prints the
sprite table rows of the second atlas. Every icon is a few flat shapes in a
colour taken from its name, so running the script again gives the same pixels.
Python 3 standard library only.
"""

import hashlib
import math
import os
import struct
import sys

ENCOUNTER_KINDS = ["Standard", "VonNeumann", "Meteor", "Swarm", "Derelict", "Monitor", "Pirate",
                   "SystemKiller", "PuppetMaster", "SlaversRefuel", "SwarmQueen", "GasCloud", "CrowsNest",
                   "GravTrap", "Locust", "Berserker", "CrowDefenders"]
ACTIONS = ["Idle", "Colonize", "DeployGate", "Refine", "Mine", "DumpOre", "Scuttle", "DumpSlaves"]
HEALTH = [("DANGER", (214, 48, 40)), ("WARNING", (232, 180, 40)), ("GOOD", (60, 190, 80))]


def colour_of(name):
    digest = hashlib.sha1(name.encode()).digest()
    return tuple(70 + digest[i] * 185 // 255 for i in range(3))


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = bytearray(width * height * 4)  # BGRA, transparent

    def blend(self, x, y, rgb, alpha):
        if not (0 <= x < self.width and 0 <= y < self.height) or alpha <= 0:
            return
        i = (y * self.width + x) * 4
        old_a = self.pixels[i + 3] / 255.0
        a = alpha + old_a * (1 - alpha)
        for c in range(3):
            old = self.pixels[i + 2 - c] / 255.0
            new = (rgb[c] / 255.0 * alpha + old * old_a * (1 - alpha)) / a if a > 0 else 0
            self.pixels[i + 2 - c] = int(round(new * 255))
        self.pixels[i + 3] = int(round(a * 255))

    def shape(self, x0, y0, size, inside, rgb):
        """Fills the cell's points for which inside(u, v) holds, u and v from -1 to 1."""
        samples = 3
        for py in range(size):
            for px in range(size):
                hits = 0
                for sy in range(samples):
                    for sx in range(samples):
                        u = ((px + (sx + 0.5) / samples) / size) * 2 - 1
                        v = ((py + (sy + 0.5) / samples) / size) * 2 - 1
                        hits += 1 if inside(u, v) else 0
                self.blend(x0 + px, y0 + py, rgb, hits / (samples * samples))

    def save_tga(self, path):
        header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, self.width, self.height, 32, 0x28)
        with open(path, "wb") as f:
            f.write(header)
            f.write(bytes(self.pixels))


def polygon(sides, radius, turn):
    points = [(radius * math.cos(turn + 2 * math.pi * k / sides), radius * math.sin(turn + 2 * math.pi * k / sides))
              for k in range(sides)]

    def inside(u, v):
        for k in range(sides):
            ax, ay = points[k]
            bx, by = points[(k + 1) % sides]
            if (bx - ax) * (v - ay) - (by - ay) * (u - ax) < 0:
                return False
        return True
    return inside


def draw_icon(canvas, x, y, size, name):
    """A dark disc, a ring in the name's colour and a polygon chosen by the name."""
    rgb = colour_of(name)
    digest = hashlib.sha1(name.encode()).digest()
    sides = 3 + digest[5] % 4
    turn = digest[6] / 255.0 * math.pi
    canvas.shape(x, y, size, lambda u, v: u * u + v * v <= 0.92, (18, 22, 30))
    canvas.shape(x, y, size, lambda u, v: 0.70 <= u * u + v * v <= 0.92, rgb)
    canvas.shape(x, y, size, polygon(sides, 0.55, turn), rgb)


def draw_health(canvas, x, y, size, rgb, attention):
    canvas.shape(x, y, size, lambda u, v: abs(u) + abs(v) <= 0.9, rgb)
    if attention:
        canvas.shape(x, y, size, lambda u, v: abs(u) <= 0.12 and -0.55 <= v <= 0.15, (255, 255, 255))
        canvas.shape(x, y, size, lambda u, v: u * u + (v - 0.4) ** 2 <= 0.02, (255, 255, 255))


def event_names(table):
    names = []
    with open(table) as f:
        for line in f:
            cells = line.strip().split(",")
            if len(cells) == 6 and cells[1] == "GUI/EventIcons.tga":
                names.append((cells[0], int(cells[2]), int(cells[3])))
    return names


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    gui = os.path.join(data, "GUI")
    os.makedirs(gui, exist_ok=True)

    events = Canvas(256, 256)
    for name, x, y in event_names(os.path.join(gui, "SpriteTable.csv")):
        draw_icon(events, x, y, 32, name)
    events.save_tga(os.path.join(gui, "EventIcons.tga"))

    atlas = Canvas(512, 256)
    rows = []
    for i, kind in enumerate(ENCOUNTER_KINDS):
        x, y = (i % 8) * 32, (i // 8) * 32
        draw_icon(atlas, x, y, 32, "ICON_" + kind)
        rows.append(("ICON_" + kind, x, y, 32, 32))
    for i, action in enumerate(ACTIONS):
        x, y = 256 + (i % 8) * 24, 0
        draw_icon(atlas, x, y, 24, "ACTION_ICON_" + action)
        rows.append(("ACTION_ICON_" + action, x, y, 24, 24))
    for i, action in enumerate(ACTIONS):
        x, y = (i % 8) * 48, 96
        draw_icon(atlas, x, y, 48, "ACTION_ICON_LG_" + action)
        rows.append(("ACTION_ICON_LG_" + action, x, y, 48, 48))
    for i, (level, rgb) in enumerate(HEALTH):
        x, y = 256 + i * 16, 32
        draw_health(atlas, x, y, 16, rgb, False)
        rows.append(("HEALTH_ICON_" + level, x, y, 16, 16))
        x = 320 + i * 16
        draw_health(atlas, x, y, 16, rgb, True)
        rows.append(("HEALTHATTN_ICON_" + level, x, y, 16, 16))
    atlas.save_tga(os.path.join(gui, "StrategyIcons.tga"))
    for name, x, y, w, h in rows:
        print("%s,GUI/StrategyIcons.tga,%d,%d,%d,%d" % (name, x, y, w, h))


if __name__ == "__main__":
    main()
