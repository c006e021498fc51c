#!/usr/bin/env python3
"""Draws the mouse pointers and synthesises the music tracks.

    python3 tools/make_pointers_music.py [data-dir]

Writes GUI/Mouse/*.tga, six 32x32 pointer images (32-bit TGA with alpha, top
row first, hot spot at the top-left pixel), and Music/*.ogg, seven short
looping tunes: each is a few bars of sine and triangle voices with a soft bass
and, for the battle tracks, a drum pulse, synthesised here and encoded by
oggenc (Debian package vorbis-tools) with a fixed stream serial number. The
output depends only on this script and the oggenc version. Python 3 standard
library otherwise.
"""

import math
import os
import struct
import subprocess
import sys
import tempfile
import wave

SIZE = 32
SUPERSAMPLE = 4

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)

# The arrow's outline, tip at (0, 0), in pixels.
ARROW = [(0.0, 0.0), (0.0, 17.0), (4.2, 13.2), (7.2, 20.0), (9.8, 18.8), (7.0, 12.2), (12.6, 12.2)]


def inside_polygon(x, y, points):
    inside = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def segment_distance(x, y, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length))
    px, py = ax + t * dx, ay + t * dy
    return math.hypot(x - px, y - py)


def polygon_edge_distance(x, y, points):
    return min(segment_distance(x, y, points[i], points[(i + 1) % len(points)]) for i in range(len(points)))


class Canvas:
    """Straight RGBA floats; shapes are painted over each other in order."""

    def __init__(self):
        self.pixels = [[(0.0, 0.0, 0.0, 0.0) for _ in range(SIZE)] for _ in range(SIZE)]

    def paint(self, coverage_at, colour):
        """coverage_at(x, y) -> bool at sample points; colour (r, g, b)."""
        for py in range(SIZE):
            for px in range(SIZE):
                hits = 0
                for sy in range(SUPERSAMPLE):
                    for sx in range(SUPERSAMPLE):
                        x = px + (sx + 0.5) / SUPERSAMPLE
                        y = py + (sy + 0.5) / SUPERSAMPLE
                        if coverage_at(x, y):
                            hits += 1
                if hits == 0:
                    continue
                a = hits / (SUPERSAMPLE * SUPERSAMPLE)
                r0, g0, b0, a0 = self.pixels[py][px]
                out_a = a + a0 * (1 - a)
                mix = [(c / 255.0 * a + c0 * a0 * (1 - a)) / out_a for c, c0 in zip(colour, (r0, g0, b0))]
                self.pixels[py][px] = (mix[0], mix[1], mix[2], out_a)

    def write_tga(self, path):
        header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, SIZE, SIZE, 32, 8 | 0x20)
        body = bytearray()
        for row in self.pixels:
            for r, g, b, a in row:
                body += bytes((round(b * 255), round(g * 255), round(r * 255), round(a * 255)))
        with open(path, "wb") as out:
            out.write(header + bytes(body))


def arrow(canvas, offset=(0.0, 0.0)):
    ox, oy = offset
    points = [(x + ox, y + oy) for x, y in ARROW]
    canvas.paint(lambda x, y: inside_polygon(x, y, points) or polygon_edge_distance(x, y, points) < 1.1, BLACK)
    canvas.paint(lambda x, y: inside_polygon(x, y, points) and polygon_edge_distance(x, y, points) > 0.9, WHITE)


def ring(canvas, cx, cy, radius, width, colour):
    canvas.paint(lambda x, y: abs(math.hypot(x - cx, y - cy) - radius) < width / 2, colour)


def bar(canvas, a, b, width, colour):
    canvas.paint(lambda x, y: segment_distance(x, y, a, b) < width / 2, colour)


def outlined_bar(canvas, a, b, width, colour):
    bar(canvas, a, b, width + 2, BLACK)
    bar(canvas, a, b, width, colour)


def pointer_default(canvas):
    arrow(canvas)


def pointer_invalid(canvas):
    ring(canvas, 15.5, 15.5, 11, 6, BLACK)
    ring(canvas, 15.5, 15.5, 11, 4, (220, 40, 40))
    outlined_bar(canvas, (8.0, 23.0), (23.0, 8.0), 4, (220, 40, 40))


def pointer_moveplane(canvas):
    arrow(canvas)
    # A small tilted grid: the plane the ships move on.
    for i in range(4):
        outlined_bar(canvas, (14.0 + i * 4, 20.0), (10.0 + i * 4, 30.0), 1.2, (110, 200, 255))
    for j in range(3):
        y = 20.0 + j * 5
        shift = (y - 20.0) * 0.4
        outlined_bar(canvas, (14.0 - shift, y), (26.0 - shift, y), 1.2, (110, 200, 255))


def pointer_rotateformation(canvas):
    arrow(canvas)
    cx, cy, radius = 22.0, 22.0, 7.0

    def arc(x, y):
        angle = math.atan2(y - cy, x - cx)
        return abs(math.hypot(x - cx, y - cy) - radius) < 1.3 and not (-0.2 < angle < 0.9)

    def arc_outline(x, y):
        angle = math.atan2(y - cy, x - cx)
        return abs(math.hypot(x - cx, y - cy) - radius) < 2.3 and not (-0.1 < angle < 0.8)

    canvas.paint(arc_outline, BLACK)
    canvas.paint(arc, (255, 210, 80))
    head = [(cx + radius + 4, cy - 1), (cx + radius - 4, cy - 1), (cx + radius, cy + 4)]
    canvas.paint(lambda x, y: inside_polygon(x, y, head), (255, 210, 80))


def pointer_forcefire(canvas):
    red = (255, 60, 40)
    ring(canvas, 15.5, 15.5, 9, 4, BLACK)
    ring(canvas, 15.5, 15.5, 9, 2, red)
    for a, b in (((15.5, 1.0), (15.5, 10.0)), ((15.5, 21.0), (15.5, 30.0)),
                 ((1.0, 15.5), (10.0, 15.5)), ((21.0, 15.5), (30.0, 15.5))):
        outlined_bar(canvas, a, b, 2, red)
    canvas.paint(lambda x, y: math.hypot(x - 15.5, y - 15.5) < 1.6, red)


def pointer_addselection(canvas):
    arrow(canvas)
    green = (90, 230, 90)
    outlined_bar(canvas, (23.0, 16.0), (23.0, 29.0), 3, green)
    outlined_bar(canvas, (16.5, 22.5), (29.5, 22.5), 3, green)


POINTERS = [
    ("mouse_default.tga", pointer_default),
    ("mouse_invalid.tga", pointer_invalid),
    ("mouse_moveplane.tga", pointer_moveplane),
    ("mouse_rotateformation.tga", pointer_rotateformation),
    ("mouse_forcefire.tga", pointer_forcefire),
    ("mouse_addselection.tga", pointer_addselection),
]

RATE = 22050

# Per track: tempo (beats a minute), root note (MIDI), scale steps, melody as
# scale degrees (None rests) one per half beat, chord roots per bar (scale
# degrees), whether a drum pulse plays, voice ("sine" or "triangle").
TRACKS = [
    ("opening_frontend.ogg", 84, 57, [0, 2, 3, 5, 7, 8, 10],
     [4, None, 2, 3, 4, 6, 7, None, 6, 4, 3, None, 2, 0, 1, None], [0, 5, 3, 4], False, "sine"),
    ("strat_ambient_001.ogg", 66, 50, [0, 2, 4, 7, 9],
     [2, None, None, 3, 4, None, 3, None, 1, None, None, 2, 0, None, None, None], [0, 3, 1, 0], False, "sine"),
    ("combat_human_001.ogg", 132, 52, [0, 2, 3, 5, 7, 8, 10],
     [0, 0, 4, 0, 3, 2, 0, None, 0, 0, 5, 4, 3, 2, 1, None], [0, 5, 6, 4], True, "triangle"),
    ("combat_rezid_001.ogg", 120, 49, [0, 1, 3, 5, 7, 8, 10],
     [0, 1, 0, None, 4, 3, 1, 0, 0, 1, 0, None, 5, 4, 1, None], [0, 1, 0, 6], True, "triangle"),
    ("combat_rededo_001.ogg", 140, 55, [0, 2, 4, 5, 7, 9, 10],
     [4, 4, 2, 0, 4, 5, 4, 2, 1, 1, 3, 1, 4, 2, 0, None], [0, 3, 4, 0], True, "triangle"),
    ("combat_roru_001.ogg", 112, 53, [0, 2, 4, 6, 7, 9, 11],
     [0, 2, 4, 6, 4, 2, 3, None, 1, 3, 5, 7, 5, 3, 4, None], [0, 1, 4, 0], True, "sine"),
    ("combat_varu_001.ogg", 126, 47, [0, 3, 5, 6, 7, 10],
     [0, None, 3, 2, 0, None, 5, 4, 3, None, 2, 1, 0, 0, 1, None], [0, 2, 3, 0], True, "triangle"),
]


def note_frequency(root, scale, degree):
    octave, step = divmod(degree, len(scale))
    midi = root + 12 * octave + scale[step]
    return 440.0 * 2 ** ((midi - 69) / 12.0)


def voice(kind, phase):
    if kind == "triangle":
        t = (phase / (2 * math.pi)) % 1.0
        return 4 * abs(t - 0.5) - 1
    return math.sin(phase)


def synthesise(tempo, root, scale, melody, chords, drums, kind):
    """One bar per chord, the melody repeated over them; the last note fades
    before the end, so the track loops."""
    beat = 60.0 / tempo
    half = beat / 2
    bars = len(chords)
    length = int(round(bars * 4 * beat * RATE))
    samples = [0.0] * length
    bar_frames = length // bars

    def add_note(start, frames, freq, gain, attack, release, kind_of_voice):
        phase_step = 2 * math.pi * freq / RATE
        for n in range(frames):
            i = start + n
            if i >= length:
                break
            env = min(1.0, n / attack) * min(1.0, (frames - n) / release)
            samples[i] += gain * env * voice(kind_of_voice, phase_step * n)

    for index in range(bars * 8):
        degree = melody[index % len(melody)]
        if degree is None:
            continue
        start = int(round(index * half * RATE))
        frames = int(half * RATE * 0.9)
        add_note(start, frames, note_frequency(root + 12, scale, degree), 0.22, 200, 900, kind)
    for bar_index, chord in enumerate(chords):
        start = bar_index * bar_frames
        for offset, gain in ((0, 0.16), (2, 0.08), (4, 0.07)):
            add_note(start, bar_frames, note_frequency(root - 12, scale, chord + offset), gain, 1500, 2500, "sine")
    if drums:
        for b in range(bars * 4):
            start = int(round(b * beat * RATE))
            frames = int(0.12 * RATE)
            for n in range(frames):
                i = start + n
                if i >= length:
                    break
                env = math.exp(-n / (0.025 * RATE))
                freq = 90.0 * (1.0 + 1.5 * math.exp(-n / (0.01 * RATE)))
                samples[i] += 0.35 * env * math.sin(2 * math.pi * freq * n / RATE)
    peak = max(1e-9, max(abs(s) for s in samples))
    scale_to = 0.8 * 32767 / peak
    return [int(round(s * scale_to)) for s in samples]


def write_track(path, samples, serial):
    with tempfile.TemporaryDirectory() as temp:
        wav_path = os.path.join(temp, "track.wav")
        with wave.open(wav_path, "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(RATE)
            out.writeframes(b"".join(struct.pack("<h", s) for s in samples))
        subprocess.run(["oggenc", "--quiet", "-q", "0", "--serial", str(serial), "-o", path, wav_path],
                       check=True)


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data")
    mouse = os.path.join(data, "GUI", "Mouse")
    os.makedirs(mouse, exist_ok=True)
    for name, draw in POINTERS:
        canvas = Canvas()
        draw(canvas)
        canvas.write_tga(os.path.join(mouse, name))
    music = os.path.join(data, "Music")
    os.makedirs(music, exist_ok=True)
    try:
        subprocess.run(["oggenc", "--version"], check=True, capture_output=True)
    except (OSError, subprocess.CalledProcessError):
        sys.exit("make_pointers_music.py: oggenc not found (Debian package vorbis-tools)")
    for serial, (name, tempo, root_note, scale, melody, chords, drums, kind) in enumerate(TRACKS, start=1):
        samples = synthesise(tempo, root_note, scale, melody, chords, drums, kind)
        write_track(os.path.join(music, name), samples, serial)


if __name__ == "__main__":
    main()
