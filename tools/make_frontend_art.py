#!/usr/bin/env python3
"""Draws the front end's pictures and intro movies, reproducibly.

    python3 tools/make_frontend_art.py [data-dir]

Writes:
  GUI/MainMenu/NebulaA.tga .. NebulaF.tga   the main menu's cross-fading
        nebula backdrops, 1024 x 758, run-length coded
  GUI/MainMenu/Title.tga                     the game's title with its glow
  GUI/MainMenu/IntroA.tga .. IntroC.tga      the three pictures of the menu's
        opening flash, added onto the menu and fading one after the other
  GUI/SplashArt/Frontend/Title/gamespy_splash_A.tga   the network partner's splash
  GUI/SplashArt/Frontend/Title/tellwyn_splash_B.tga   the maker's splash
  Movies/tqintro.bik, Movies/qvneintro.bik   the two intro movies: Matroska
        files of PNG frames (the movie player probes the content)
  Effects/PSS_OneOneBlend.fx                 the additive blend of the menu

Python 3 standard library only; the same run gives the same bytes.
"""

import math
import os
import random
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# A 5 x 7 block font for the few letters the titles use.
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    " ": ["00000"] * 7,
}


def text_mask(text, cell, gap):
    """A coverage mask (rows of 0..1) of the text in the block font, with
    cells of the given size and a gap between letters."""
    width = len(text) * (5 * cell + gap) - gap
    height = 7 * cell
    mask = [[0.0] * width for _ in range(height)]
    for i, ch in enumerate(text):
        x0 = i * (5 * cell + gap)
        for gy, row in enumerate(GLYPHS[ch]):
            for gx, bit in enumerate(row):
                if bit != "1":
                    continue
                for y in range(gy * cell, (gy + 1) * cell):
                    line = mask[y]
                    for x in range(x0 + gx * cell, x0 + (gx + 1) * cell):
                        line[x] = 1.0
    return mask, width, height


def blur(mask, width, height, radius):
    """A separable box blur, twice (close to a gaussian)."""
    def one_pass(rows, w, h):
        out = []
        for row in rows:
            acc, line = 0.0, [0.0] * w
            window = 2 * radius + 1
            padded = [0.0] * radius + row + [0.0] * radius
            for x in range(window):
                acc += padded[x]
            for x in range(w):
                line[x] = acc / window
                acc += padded[x + window] if x + window < len(padded) else 0.0
                acc -= padded[x]
            out.append(line)
        return out

    def transpose(rows):
        return [list(col) for col in zip(*rows)]

    rows = [list(r) for r in mask]
    for _ in range(2):
        rows = one_pass(rows, width, height)
        rows = transpose(one_pass(transpose(rows), height, width))
    return rows


def write_tga_rle(path, width, height, pixels, alpha):
    """A run-length coded TGA (type 10), top row first; pixels are (r, g, b, a)
    tuples row by row; 24 bits without alpha."""
    depth = 32 if alpha else 24
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 10, 0, 0, 0, 0, 0, width, height, depth, 0x28 if alpha else 0x20)
    out = bytearray(header)

    def packed(p):
        return bytes((p[2], p[1], p[0], p[3])) if alpha else bytes((p[2], p[1], p[0]))

    for y in range(height):
        row = pixels[y * width:(y + 1) * width]
        x = 0
        while x < width:
            run = 1
            while x + run < width and run < 128 and row[x + run] == row[x]:
                run += 1
            if run > 1:
                out.append(0x80 | (run - 1))
                out += packed(row[x])
                x += run
                continue
            start = x
            while x < width and x - start < 128 and (x + 1 >= width or row[x + 1] != row[x]):
                x += 1
            if x == start:
                x += 1
            out.append(x - start - 1)
            for p in row[start:x]:
                out += packed(p)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(bytes(out))


def smooth_field(rng, width, height, cells):
    """Smooth noise in 0..1 at width x height from a grid of cells x cells,
    bilinear with a smoothstep, three octaves."""
    octaves = []
    for octave in range(3):
        n = cells * (2 ** octave)
        grid = [[rng.random() for _ in range(n + 2)] for _ in range(n + 2)]
        octaves.append((n, grid, 0.5 ** octave))
    total = sum(w for _, _, w in octaves)
    field = []
    for y in range(height):
        row = [0.0] * width
        for n, grid, weight in octaves:
            fy = y / height * n
            iy = int(fy)
            ty = fy - iy
            ty = ty * ty * (3 - 2 * ty)
            g0, g1 = grid[iy], grid[iy + 1]
            for x in range(width):
                fx = x / width * n
                ix = int(fx)
                tx = fx - ix
                tx = tx * tx * (3 - 2 * tx)
                a = g0[ix] + (g0[ix + 1] - g0[ix]) * tx
                b = g1[ix] + (g1[ix + 1] - g1[ix]) * tx
                row[x] += (a + (b - a) * ty) * weight
        field.append([v / total for v in row])
    return field


NEBULAE = {
    # name: seed, the two colours the gas runs through
    "NebulaA": (11, (40, 70, 160), (170, 60, 150)),
    "NebulaB": (12, (20, 110, 130), (60, 160, 200)),
    "NebulaC": (13, (120, 40, 60), (210, 120, 60)),
    "NebulaD": (14, (50, 40, 140), (100, 150, 220)),
    "NebulaE": (15, (30, 100, 70), (140, 170, 90)),
    "NebulaF": (16, (90, 30, 130), (220, 90, 120)),
}


def make_nebula(path, seed, low, high):
    """Gas as a coarse picture scaled up 4 times (the texture filter smooths
    it on screen), then stars at full size."""
    rng = random.Random(seed)
    width, height = 1024, 758
    cw, ch = width // 4, (height + 3) // 4
    gas = smooth_field(rng, cw, ch, 4)
    detail = smooth_field(rng, cw, ch, 10)
    coarse = []
    for y in range(ch):
        line = []
        for x in range(cw):
            d = max(0.0, gas[y][x] * 1.6 - 0.55) * (0.6 + 0.8 * detail[y][x])
            d = min(1.0, d)
            mix = detail[y][x]
            colour = tuple(int(d * (low[c] + (high[c] - low[c]) * mix)) & 0xF8 for c in range(3))
            line.append(colour + (255,))
        coarse.append(line)
    pixels = []
    for y in range(height):
        src = coarse[y // 4]
        for x in range(width):
            pixels.append(src[x // 4])
    for _ in range(900):
        x, y = rng.randrange(width), rng.randrange(height)
        level = rng.randrange(120, 256)
        pixels[y * width + x] = (level, level, min(255, level + 20), 255)
    write_tga_rle(path, width, height, pixels, False)


def make_title(path):
    """The title in pale blue letters with a bright rim and a soft blue glow,
    under it a thin light streak."""
    width, height = 612, 298
    mask, mw, mh = text_mask("QUORVANE", 12, 12)
    canvas = [[0.0] * width for _ in range(height)]
    x0, y0 = (width - mw) // 2, 80
    for y in range(mh):
        for x in range(mw):
            canvas[y0 + y][x0 + x] = mask[y][x]
    glow = blur(canvas, width, height, 6)
    pixels = []
    for y in range(height):
        for x in range(width):
            m = canvas[y][x]
            g = min(1.0, glow[y][x] * 1.8)
            streak = 0.0
            if abs(y - 200) <= 1:
                streak = max(0.0, 1.0 - abs(x - width / 2) / (width / 2)) ** 1.5
            if m > 0:
                shade = 1.0 - (y - y0) / mh * 0.35
                r, gg, b, a = int(200 * shade), int(225 * shade), 255, 255
            else:
                a = int(255 * max(g * 0.8, streak))
                r, gg, b = (90, 150, 255) if streak < g else (200, 220, 255)
            pixels.append((r, gg, b, a) if a else (0, 0, 0, 0))
    write_tga_rle(path, width, height, pixels, True)


def make_intro(path, kind):
    """The menu's opening flash: A a bright ring, B a horizontal streak,
    C a soft blue bloom; black where they add nothing."""
    width, height = 320, 240
    pixels = []
    for y in range(height):
        v = (y - height / 2) / (height / 2)
        for x in range(width):
            u = (x - width / 2) / (height / 2)
            r = math.hypot(u, v)
            if kind == 0:
                a = math.exp(-((r - 0.55) / 0.08) ** 2) + 0.6 * math.exp(-(r / 0.2) ** 2)
                colour = (a * 1.0, a * 0.95, a * 0.85)
            elif kind == 1:
                a = math.exp(-(v / 0.05) ** 2) * math.exp(-(u / 1.2) ** 2) + 0.3 * math.exp(-(r / 0.4) ** 2)
                colour = (a * 0.7, a * 0.85, a * 1.0)
            else:
                a = 0.8 * math.exp(-(r / 0.9) ** 2)
                colour = (a * 0.3, a * 0.45, a * 0.9)
            pixels.append(tuple(min(255, int(c * 255)) & 0xFC for c in colour) + (255,))
    write_tga_rle(path, width, height, pixels, False)


def make_splash(path, text, background, letters, ring):
    """A splash: the name in the block font over a background, a dark
    gradient with a ring mark for the partner's, plain for the maker's (it
    fades in from and out to white)."""
    width, height = 512, 384
    mask, mw, mh = text_mask(text, 8, 8)
    canvas = [[0.0] * width for _ in range(height)]
    x0, y0 = (width - mw) // 2, 250 if ring else (height - mh) // 2
    for y in range(mh):
        for x in range(mw):
            canvas[y0 + y][x0 + x] = mask[y][x]
    glow = blur(canvas, width, height, 4)
    pixels = []
    for y in range(height):
        shade = 0.5 + 0.5 * (1 - y / height) if ring else 1.0
        for x in range(width):
            u, v = (x - width / 2) / 100.0, (y - 150) / 100.0
            rr = math.hypot(u, v)
            ringv = math.exp(-((rr - 0.8) / 0.06) ** 2) if ring else 0.0
            m, g = canvas[y][x], min(1.0, glow[y][x] * 1.5)
            c = [background[i] * shade for i in range(3)]
            for i in range(3):
                c[i] += letters[i] * max(ringv, g * 0.5)
                c[i] = letters[i] if m > 0 else c[i]
            pixels.append(tuple(min(255, int(ci)) & 0xFC for ci in c) + (255,))
    write_tga_rle(path, width, height, pixels, False)


# Matroska (EBML) writing: just the elements a player needs.
def ebml_size(n):
    for length in range(1, 9):
        if n < (1 << (7 * length)) - 1:
            return ((1 << (7 * length)) | n).to_bytes(length, "big")
    raise ValueError("too large")


def element(element_id, payload):
    return element_id.to_bytes((element_id.bit_length() + 7) // 8, "big") + ebml_size(len(payload)) + payload


def uint(element_id, value):
    return element(element_id, value.to_bytes(max(1, (value.bit_length() + 7) // 8), "big"))


def png(width, height, rows):
    """A PNG of RGB rows (bytes each)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_movie(path, width, height, fps, frames):
    """A Matroska file with one video track of PNG frames (VFW 'MPNG')."""
    frame_ns = 1000000000 // fps
    header = element(0x1A45DFA3, uint(0x4286, 1) + uint(0x42F7, 1) + uint(0x42F2, 4) + uint(0x42F3, 8) +
                     element(0x4282, b"matroska") + uint(0x4287, 4) + uint(0x4285, 2))
    duration_ms = len(frames) * 1000.0 / fps
    info = element(0x1549A966, uint(0x2AD7B1, 1000000) + element(0x4D80, b"make_frontend_art") +
                   element(0x5741, b"make_frontend_art") + element(0x4489, struct.pack(">d", duration_ms)))
    bitmap = struct.pack("<IiiHH4sIiiII", 40, width, height, 1, 24, b"MPNG", width * height * 3, 0, 0, 0, 0)
    video = element(0xE0, uint(0xB0, width) + uint(0xBA, height))
    track = element(0xAE, uint(0xD7, 1) + uint(0x73C5, 1) + uint(0x83, 1) + uint(0x9C, 0) +
                    element(0x86, b"V_MS/VFW/FOURCC") + element(0x63A2, bitmap) + uint(0x23E383, frame_ns) + video)
    tracks = element(0x1654AE6B, track)
    clusters = b""
    per_cluster = fps
    for start in range(0, len(frames), per_cluster):
        cluster_ms = start * 1000 // fps
        body = uint(0xE7, cluster_ms)
        for i in range(start, min(len(frames), start + per_cluster)):
            relative = i * 1000 // fps - cluster_ms
            block = b"\x81" + struct.pack(">hB", relative, 0x80) + frames[i]
            body += element(0xA3, block)
        clusters += element(0x1F43B675, body)
    segment = element(0x18538067, info + tracks + clusters)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header + segment)


def movie_frames(kind, width, height, count):
    """kind 0: stars rushing outwards round a growing ring of light; kind 1:
    the title letters lighting up over a planet's rim."""
    rng = random.Random(40 + kind)
    stars = [(rng.uniform(-1, 1), rng.uniform(-1, 1), rng.uniform(0.2, 1.0)) for _ in range(160)]
    title, tw, th = text_mask("QUORVANE", 5, 5)
    frames = []
    for f in range(count):
        t = f / (count - 1)
        image = [bytearray(width * 3) for _ in range(height)]
        if kind == 0:
            for sx, sy, depth in stars:
                scale = 1.0 + t * 3.0 * depth
                x = int(width / 2 + sx * width / 2 * scale * 0.6)
                y = int(height / 2 + sy * height / 2 * scale * 0.6)
                if 0 <= x < width and 0 <= y < height:
                    level = int(255 * min(1.0, depth + t * 0.5))
                    image[y][x * 3:x * 3 + 3] = bytes((level, level, 255))
            radius = t * width * 0.45
            for y in range(height):
                for x in range(0, width):
                    d = abs(math.hypot(x - width / 2, y - height / 2) - radius)
                    if d < 6:
                        a = (1 - d / 6) * (1 - t * 0.5)
                        row = image[y]
                        for c, base in enumerate((120, 170, 255)):
                            row[x * 3 + c] = min(255, row[x * 3 + c] + int(base * a))
        else:
            rim_y = height * (1.1 - 0.35 * min(1.0, t * 1.5))
            radius = width * 1.2
            for y in range(height):
                row = image[y]
                for x in range(width):
                    d = math.hypot(x - width / 2, y - (rim_y + radius)) - radius
                    if d < 0:
                        shade = min(1.0, -d / 60.0)
                        row[x * 3:x * 3 + 3] = bytes((int(20 + 30 * shade), int(40 + 50 * shade), int(90 + 60 * shade)))
                    elif d < 10:
                        a = 1 - d / 10
                        row[x * 3:x * 3 + 3] = bytes((int(150 * a), int(190 * a), int(255 * a)))
            light = max(0.0, min(1.0, (t - 0.3) / 0.5))
            x0, y0 = (width - tw) // 2, height // 3
            for y in range(th):
                for x in range(tw):
                    if title[y][x] > 0:
                        level = int(255 * light)
                        image[y0 + y][(x0 + x) * 3:(x0 + x) * 3 + 3] = bytes((level * 200 // 255, level * 225 // 255, level))
        frames.append(png(width, height, [bytes(r) for r in image]))
    return frames


ONE_ONE_FX = """// Screen-space squares added onto the scene: the texture times the vertex
// colour, added as it is (one, one), without depth test or depth writes.
// Vertices arrive in back-buffer pixels (x, y, z, rhw); ViewportRect (x, y,
// width, height) maps them into the viewport. The main menu's nebula and its
// opening flash draw with it. Written by tools/make_frontend_art.py.
shared
{
uniform vec4 ViewportRect;
uniform sampler2D Texture0;
}

sampler Texture0 { filter linear  mipfilter linear  address clamp }

vertex VS_Screen
{
layout(location = 0) in vec4 inPosition;
// The packed colour's bytes arrive as blue, green, red, alpha.
layout(location = 1) in vec4 inColour;
layout(location = 2) in vec2 inTexCoord;
out vec4 vColour;
out vec2 vTexCoord;
void main()
{
    vec2 ndc = vec2((inPosition.x - ViewportRect.x) / ViewportRect.z * 2.0 - 1.0,
                    1.0 - (inPosition.y - ViewportRect.y) / ViewportRect.w * 2.0);
    gl_Position = vec4(ndc, 0.0, 1.0);
    vColour = inColour.bgra;
    vTexCoord = inTexCoord;
}
}

fragment PS_Screen
{
in vec4 vColour;
in vec2 vTexCoord;
out vec4 outColour;
void main()
{
    outColour = vColour * texture(Texture0, vTexCoord);
}
}

technique OneOne level "High"
{
    pass P0
    {
        vertex VS_Screen
        fragment PS_Screen
        depthtest false
        depthwrite false
        srcblend one
        destblend one
        cull none
    }
}
"""


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data")
    menu = os.path.join(data, "GUI", "MainMenu")
    for name, (seed, low, high) in sorted(NEBULAE.items()):
        make_nebula(os.path.join(menu, name + ".tga"), seed, low, high)
    make_title(os.path.join(menu, "Title.tga"))
    for kind, name in enumerate(("IntroA", "IntroB", "IntroC")):
        make_intro(os.path.join(menu, name + ".tga"), kind)
    title = os.path.join(data, "GUI", "SplashArt", "Frontend", "Title")
    make_splash(os.path.join(title, "gamespy_splash_A.tga"), "QVNET", (10, 20, 40), (120, 200, 255), True)
    make_splash(os.path.join(title, "tellwyn_splash_B.tga"), "TELLWYN", (250, 250, 250), (30, 40, 70), False)
    write_movie(os.path.join(data, "Movies", "tqintro.bik"), 320, 180, 12, movie_frames(0, 320, 180, 30))
    write_movie(os.path.join(data, "Movies", "qvneintro.bik"), 320, 180, 12, movie_frames(1, 320, 180, 42))
    with open(os.path.join(data, "Effects", "PSS_OneOneBlend.fx"), "w", encoding="utf-8", newline="\n") as f:
        f.write(ONE_ONE_FX)


if __name__ == "__main__":
    main()
