#!/usr/bin/env python3
"""Makes the speech announcements' stand-in recordings and their table.

    python3 tools/make_speech_sounds.py [data-dir]

Every speech event gets one short chirp (two tones whose pitches come from the
event's number, so each is recognisable) written as Sound/Speech/<EVENT>.wav,
16-bit mono at 11025 Hz, and Locale/English/SpeechEvents.csv lists that file
for every playable species. The output depends only on this script.
Python 3 standard library only.
"""

import math
import os
import re
import struct
import sys
import wave

RATE = 11025
SPECIES = ["Human", "Rezid", "Rededo", "Roru", "Varu"]


def event_names(source):
    text = open(source).read()
    start = text.index("kEventNames[kSpeechEventCount] = {")
    end = text.index("};", start)
    return re.findall(r'"(SPEECH_[A-Z0-9_]+)"', text[start:end])


def chirp(path, index):
    first = 330.0 * 2 ** ((index % 12) / 12.0)
    second = first * (1.25 if index % 2 else 1.5)
    length = int(RATE * 0.28)
    frames = bytearray()
    for n in range(length):
        t = n / RATE
        freq = first if n < length // 2 else second
        envelope = min(1.0, n / 200.0, (length - n) / 400.0)
        value = int(9000 * envelope * math.sin(2 * math.pi * freq * t))
        frames += struct.pack("<h", value)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data")
    names = event_names(os.path.join(root, "game", "defs", "SpeechEvents.cpp"))
    assert len(names) == 117, len(names)
    folder = os.path.join(data, "Sound", "Speech")
    os.makedirs(folder, exist_ok=True)
    for index, name in enumerate(names):
        chirp(os.path.join(folder, name + ".wav"), index)
    with open(os.path.join(data, "Locale", "English", "SpeechEvents.csv"), "w") as table:
        table.write("# Speech announcements: label, species, event, sound file. Several rows of one\n")
        table.write("# species and event are alternatives. Made by tools/make_speech_sounds.py.\n")
        for species in SPECIES:
            for name in names:
                label = species.upper() + "_" + name[len("SPEECH_"):]
                table.write("%s,%s,%s,Sound/Speech/%s.wav\n" % (label, species, name, name))


if __name__ == "__main__":
    main()
