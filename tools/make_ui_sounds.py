#!/usr/bin/env python3
"""Makes the interface event sounds and their table.

    python3 tools/make_ui_sounds.py [data-dir]

Writes a handful of short synthesised sounds as Sound/UI/<name>.wav (16-bit
mono at 11025 Hz: clicks, blips, rising and falling sweeps, a two-note sting)
and Sounds/sound_ui.csv, which gives every interface event one of them and a
volume in percent. The output depends only on this script. Python 3 standard
library only.
"""

import math
import os
import struct
import sys
import wave

RATE = 11025

# name: (start Hz, end Hz, seconds, shape); shape "sine" or "square".
SOUNDS = {
    "click": (1800.0, 900.0, 0.035, "square"),
    "rollover": (2400.0, 2600.0, 0.025, "sine"),
    "toggle_on": (700.0, 1100.0, 0.07, "sine"),
    "toggle_off": (1100.0, 700.0, 0.07, "sine"),
    "confirm": (660.0, 990.0, 0.14, "sine"),
    "cancel": (520.0, 330.0, 0.14, "sine"),
    "open": (400.0, 900.0, 0.12, "sine"),
    "close": (900.0, 400.0, 0.12, "sine"),
    "key": (3200.0, 3000.0, 0.015, "square"),
    "drag": (300.0, 500.0, 0.06, "square"),
    "alert": (880.0, 880.0, 0.30, "sine"),
    "news": (523.0, 784.0, 0.22, "sine"),
    "research": (392.0, 1175.0, 0.35, "sine"),
    # The maker's splash: a slow rising chime.
    "splash": (523.0, 784.0, 0.8, "sine"),
    "sting": (220.0, 165.0, 0.45, "square"),
    "ambient": (130.0, 140.0, 0.60, "sine"),
    # The turn countdown's tick in its last seconds, and the sound at zero.
    "countdown": (1320.0, 1320.0, 0.08, "sine"),
    "zerotime": (880.0, 440.0, 0.50, "square"),
}

# event: (sound, volume in percent, or None for full volume)
EVENTS = [
    ("UI_BUTTON_CLICK", "click", None),
    ("UI_BUTTON_ROLLOVER", "rollover", 40),
    ("UI_CHECKBOX_ON", "toggle_on", None),
    ("UI_CHECKBOX_OFF", "toggle_off", None),
    ("UI_DIALOG_OK", "confirm", None),
    ("UI_DIALOG_CANCEL", "cancel", None),
    ("UI_LIST_OPEN", "open", 80),
    ("UI_LIST_CLOSE", "close", 80),
    ("UI_CHAT_CHARACTER", "key", 30),
    ("UI_THUMB_PRESS", "click", 60),
    ("UI_THUMB_RELEASE", "click", 40),
    ("UI_DRAG_STOP", "drag", None),
    ("UI_ALLIANCE_ACCEPTED", "confirm", None),
    ("UI_ALLIANCE_BROKEN", "sting", 80),
    ("UI_ALLIANCE_REJECTED", "cancel", None),
    ("UI_ALLY_SEND_AID", "confirm", 80),
    ("UI_AUTO_REFUEL", "toggle_on", 70),
    ("UI_AUTO_REPAIR", "toggle_on", 70),
    ("UI_CHAT_CLOSE", "close", None),
    ("UI_CHAT_OPEN", "open", None),
    ("UI_COMBAT_STING", "sting", None),
    ("UI_COMBAT_WILL_FIGHT", "confirm", None),
    ("UI_COMBAT_WONT_FIGHT", "cancel", None),
    ("UI_DESIGN_SECTION_CHANGED", "click", 80),
    ("UI_DESIGN_WEAPON_ROLLOVER", "rollover", 40),
    ("UI_DESIGN_WEAPON_SELECTED", "toggle_on", None),
    ("UI_DIALOG_QUERY", "alert", 70),
    ("UI_DRAG_START", "drag", 70),
    ("UI_EXIT_SCREEN", "close", None),
    ("UI_GAMESETUP_CONFIRM", "confirm", None),
    ("UI_GAMESETUP_ROLLOVER", "rollover", 40),
    ("UI_TELLWYN_SPLASH", "splash", None),
    ("UI_LAST_PLAYING", "alert", None),
    ("UI_NEWS_CHANGE", "click", 70),
    ("UI_NEWS_CLOSE", "close", 80),
    ("UI_NEWS_OPEN", "news", None),
    ("UI_RES_BOOST", "research", 80),
    ("UI_RES_COMPLETE", "research", None),
    ("UI_RES_SELECTION", "click", None),
    ("UI_RES_SHORT_AMBIENT", "ambient", 50),
    ("UI_RES_ZOOMIN_ACROSS", "open", 70),
    ("UI_RES_ZOOMOUT", "close", 70),
    ("UI_TAB_SELECTED", "click", 80),
    ("UI_TREE_EXPAND", "open", 60),
]


def synthesise(start, end, seconds, shape):
    count = int(RATE * seconds)
    phase = 0.0
    frames = bytearray()
    for i in range(count):
        t = i / count
        frequency = start + (end - start) * t
        phase += 2.0 * math.pi * frequency / RATE
        value = math.sin(phase)
        if shape == "square":
            value = 0.6 if value >= 0 else -0.6
        # A quick rise and a smooth fall, so no sound starts or ends with a click.
        envelope = min(1.0, i / (RATE * 0.004)) * (1.0 - t) ** 1.5
        frames += struct.pack("<h", int(round(value * envelope * 0.7 * 32767)))
    return bytes(frames)


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    folder = os.path.join(data, "Sound", "UI")
    os.makedirs(folder, exist_ok=True)
    for name, (start, end, seconds, shape) in SOUNDS.items():
        with wave.open(os.path.join(folder, name + ".wav"), "wb") as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(RATE)
            out.writeframes(synthesise(start, end, seconds, shape))
    lines = ["# The sounds of interface events (tools/make_ui_sounds.py). Each row:",
             "# event name, sound file, volume in percent (empty: 100)."]
    for event, sound, volume in EVENTS:
        lines.append("%s,Sound/UI/%s.wav,%s" % (event, sound, "" if volume is None else volume))
    with open(os.path.join(data, "Sounds", "sound_ui.csv"), "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
