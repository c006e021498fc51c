#!/usr/bin/env python3
"""Makes the sky's content: the lens flare, the star glows and a sky sphere.

    python3 tools/make_sky_art.py [data-dir]

Writes, reproducibly (the same run gives the same bytes):
  Render/flares/flare12.jpg        128 x 128 grey glare with three soft rays and a ring (baseline JPEG)
  Render/flares/starglow.tga       32 x 32 white glow, alpha falling off from the middle
  Render/flares/bigstarglow.tga    128 x 128 white glow with a bright core and a wide halo
  Models/Skysphere/Skysphere.x     a sphere of radius 100 seen from inside, with
                                   texture coordinates (u around z, v from the top)
  Models/Skysphere/Skysphere.tga   256 x 128 dark nebula wrapped around that sphere

Python 3 standard library only: the JPEG is written by the small baseline
encoder below (one grey component, flat quantisation, Huffman tables of fixed
code lengths).
"""

import math
import os
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def write_file(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def tga(width, height, pixels, channels):
    """Uncompressed TGA, rows from the top; pixels are (r, g, b[, a]) tuples."""
    descriptor = 0x20 | (8 if channels == 4 else 0)
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, channels * 8, descriptor)
    body = bytearray()
    for p in pixels:
        body += bytes((p[2], p[1], p[0]))
        if channels == 4:
            body.append(p[3])
    return header + bytes(body)


# ---- A baseline JPEG encoder for one grey component ----

def zigzag_order():
    order = []
    for s in range(15):
        cells = [(y, s - y) for y in range(8) if 0 <= s - y < 8]
        order += cells if s % 2 else cells[::-1]
    return [y * 8 + x for y, x in order]


ZIGZAG = zigzag_order()
QUANT = 4  # one step for every coefficient: a smooth glare needs little more
COS = [[math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)] for u in range(8)]


def fdct(block):
    out = [0.0] * 64
    for v in range(8):
        for u in range(8):
            s = 0.0
            for y in range(8):
                row = block[y * 8:(y + 1) * 8]
                cy = COS[v][y]
                for x in range(8):
                    s += row[x] * COS[u][x] * cy
            cu = 1 / math.sqrt(2) if u == 0 else 1.0
            cv = 1 / math.sqrt(2) if v == 0 else 1.0
            out[v * 8 + u] = 0.25 * cu * cv * s
    return out


def size_of(value):
    value = abs(value)
    n = 0
    while value:
        n += 1
        value >>= 1
    return n


class BitWriter:
    def __init__(self):
        self.data = bytearray()
        self.acc = 0
        self.count = 0

    def put(self, code, length):
        for i in range(length - 1, -1, -1):
            self.acc = (self.acc << 1) | ((code >> i) & 1)
            self.count += 1
            if self.count == 8:
                self.data.append(self.acc)
                if self.acc == 0xFF:
                    self.data.append(0)  # byte stuffing
                self.acc = 0
                self.count = 0

    def flush(self):
        while self.count:
            self.put(1, 1)


# Fixed-length canonical tables: DC sizes 0..11 in 4 bits, the 162 AC symbols
# (EOB, ZRL and run/size pairs) in 8 bits. No code is all ones.
DC_SYMBOLS = list(range(12))
AC_SYMBOLS = [0x00, 0xF0] + [(run << 4) | size for run in range(16) for size in range(1, 11)]
DC_CODES = {s: (i, 4) for i, s in enumerate(DC_SYMBOLS)}
AC_CODES = {s: (i, 8) for i, s in enumerate(AC_SYMBOLS)}


def put_value(bits, value, size):
    if size:
        bits.put(value if value >= 0 else value + (1 << size) - 1, size)


def jpeg_grey(width, height, grey):
    bits = BitWriter()
    previous_dc = 0
    for by in range(0, height, 8):
        for bx in range(0, width, 8):
            block = [grey[min(by + y, height - 1) * width + min(bx + x, width - 1)] - 128.0
                     for y in range(8) for x in range(8)]
            coefficients = fdct(block)
            q = [int(round(coefficients[ZIGZAG[k]] / QUANT)) for k in range(64)]
            diff = q[0] - previous_dc
            previous_dc = q[0]
            size = size_of(diff)
            bits.put(*DC_CODES[size])
            put_value(bits, diff, size)
            run = 0
            last = max([k for k in range(1, 64) if q[k]] or [0])
            for k in range(1, last + 1):
                if q[k] == 0:
                    run += 1
                    continue
                while run > 15:
                    bits.put(*AC_CODES[0xF0])
                    run -= 16
                size = size_of(q[k])
                bits.put(*AC_CODES[(run << 4) | size])
                put_value(bits, q[k], size)
                run = 0
            if last < 63:
                bits.put(*AC_CODES[0x00])
    bits.flush()

    def segment(marker, payload):
        return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload

    def huffman(table_class, symbols, length):
        counts = [0] * 16
        counts[length - 1] = len(symbols)
        return bytes([table_class << 4]) + bytes(counts) + bytes(symbols)

    out = bytearray(b"\xFF\xD8")
    out += segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    out += segment(0xDB, bytes([0]) + bytes([QUANT] * 64))
    out += segment(0xC0, struct.pack(">BHHBBBB", 8, height, width, 1, 1, 0x11, 0))
    out += segment(0xC4, huffman(0, DC_SYMBOLS, 4) + huffman(1, AC_SYMBOLS, 8))
    out += segment(0xDA, bytes([1, 1, 0x00, 0, 63, 0]))
    out += bits.data
    out += b"\xFF\xD9"
    return bytes(out)


# ---- The images ----

def flare(size=128):
    """A round glare with six soft rays, brightest in the middle."""
    grey = []
    for y in range(size):
        for x in range(size):
            dx = (x + 0.5) / size * 2 - 1
            dy = (y + 0.5) / size * 2 - 1
            r = math.hypot(dx, dy)
            angle = math.atan2(dy, dx)
            core = math.exp(-r * r * 18.0)
            halo = max(0.0, 1.0 - r) ** 2 * 0.45
            rays = max(0.0, math.cos(angle * 3.0)) ** 24 * max(0.0, 1.0 - r) * 0.6
            ring = math.exp(-((r - 0.62) ** 2) * 400.0) * 0.12
            grey.append(max(0, min(255, int(round((core + halo + rays + ring) * 255)))))
    return grey


def glow(size, core_width, halo):
    """White, with alpha from a sharp core and a wider halo; 0 at the edge."""
    pixels = []
    for y in range(size):
        for x in range(size):
            dx = (x + 0.5) / size * 2 - 1
            dy = (y + 0.5) / size * 2 - 1
            r = math.hypot(dx, dy)
            edge = max(0.0, 1.0 - r)
            a = (math.exp(-r * r / (core_width * core_width)) + halo * edge * edge) * edge
            pixels.append((255, 255, 255, max(0, min(255, int(round(a * 255))))))
    return pixels


def lcg(state):
    return (state * 1664525 + 1013904223) & 0xFFFFFFFF


def value_noise(width, height, cells, seed):
    """Smooth noise that wraps around horizontally."""
    grid = []
    state = seed
    for _ in range((cells + 1) * cells):
        state = lcg(state)
        grid.append((state >> 8) / float(1 << 24))
    rows = cells // 2 + 1

    def at(i, j):
        return grid[(j % rows) * cells + (i % cells)]

    out = []
    for y in range(height):
        for x in range(width):
            fx = x / width * cells
            fy = y / height * (rows - 1)
            i, j = int(fx), int(fy)
            tx, ty = fx - i, fy - j
            tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
            top = at(i, j) * (1 - tx) + at(i + 1, j) * tx
            bottom = at(i, j + 1) * (1 - tx) + at(i + 1, j + 1) * tx
            out.append(top * (1 - ty) + bottom * ty)
    return out


def nebula(width=256, height=128, seed=0x5EED1):
    """A dark blue sky with purple and teal clouds, never fully black."""
    coarse = value_noise(width, height, 8, seed)
    fine = value_noise(width, height, 32, seed + 1)
    tint = value_noise(width, height, 4, seed + 2)
    pixels = []
    for k in range(width * height):
        cloud = max(0.0, coarse[k] * 0.75 + fine[k] * 0.25 - 0.45) * 1.8
        t = tint[k]
        r = 8 + cloud * (70 * t + 10)
        g = 10 + cloud * (30 + 40 * (1 - t))
        b = 22 + cloud * 90
        pixels.append((int(min(255, r)), int(min(255, g)), int(min(255, b))))
    return pixels


def sky_sphere(radius=100.0, segments=24, rings=12):
    """A sphere around the origin in the engine's axes (z up); u runs once
    around z, v from the top (0) to the bottom (1); the seam repeats its column."""
    positions, coords, faces = [], [], []
    for j in range(rings + 1):
        v = j / rings
        theta = v * math.pi
        for i in range(segments + 1):
            u = i / segments
            phi = u * 2 * math.pi
            positions.append((radius * math.sin(theta) * math.sin(phi), radius * math.sin(theta) * math.cos(phi),
                              radius * math.cos(theta)))
            coords.append((u, v))
    for j in range(rings):
        for i in range(segments):
            a = j * (segments + 1) + i
            b = a + segments + 1
            faces.append((a, b, b + 1))
            faces.append((a, b + 1, a + 1))

    def number(x):
        text = ("%.4f" % x).rstrip("0").rstrip(".")
        return "0" if text in ("-0", "") else text

    lines = ["xof 0303txt 0032", "// A sky sphere seen from inside, made by tools/make_sky_art.py", "",
             "Mesh Skysphere {", " %d;" % len(positions)]
    lines += ["  %s;%s;%s;%s" % (number(p[0]), number(p[1]), number(p[2]), "," if k + 1 < len(positions) else ";")
              for k, p in enumerate(positions)]
    lines.append(" %d;" % len(faces))
    lines += ["  3;%d,%d,%d;%s" % (f[0], f[1], f[2], "," if k + 1 < len(faces) else ";") for k, f in enumerate(faces)]
    lines.append(" MeshTextureCoords {")
    lines.append("  %d;" % len(coords))
    lines += ["   %s;%s;%s" % (number(c[0]), number(c[1]), "," if k + 1 < len(coords) else ";")
              for k, c in enumerate(coords)]
    lines.append(" }")
    lines.append(" MeshMaterialList {")
    lines.append("  1;")
    lines.append("  %d;" % len(faces))
    lines += ["   0%s" % ("," if k + 1 < len(faces) else ";;") for k in range(len(faces))]
    lines.append("  Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }")
    lines.append(" }")
    lines.append("}")
    return ("\n".join(lines) + "\n").encode("ascii")


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data")
    write_file(os.path.join(data, "Render", "flares", "flare12.jpg"), jpeg_grey(128, 128, flare(128)))
    write_file(os.path.join(data, "Render", "flares", "starglow.tga"), tga(32, 32, glow(32, 0.25, 0.5), 4))
    write_file(os.path.join(data, "Render", "flares", "bigstarglow.tga"), tga(128, 128, glow(128, 0.08, 0.6), 4))
    write_file(os.path.join(data, "Models", "Skysphere", "Skysphere.x"), sky_sphere())
    write_file(os.path.join(data, "Models", "Skysphere", "Skysphere.tga"), tga(256, 128, nebula(), 3))
    # The deep-space sky: other clouds over the same sphere.
    write_file(os.path.join(data, "Models", "Skysphere", "Skysphere_deep.tga"), tga(256, 128, nebula(seed=0xD33F1), 3))
    # A mote of the battle's drifting space dust.
    write_file(os.path.join(data, "Models", "Skysphere", "spacedust.tga"), tga(32, 32, glow(32, 0.35, 0.2), 4))


if __name__ == "__main__":
    main()
