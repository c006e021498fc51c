#!/usr/bin/env python3
"""Writes the design screens' section descriptions into the English strings.

    python3 tools/make_section_descriptions.py [data-dir]

One row "SECTIONDESC_<name>" per section file name (every species shares the
names, as the section names do), its text the opening comment of the first
species' file of that name, which says in a line what the section is for.
Replaces the block of Locale/English/Strings.csv that starts with the
"# Ship section descriptions" comment (rows appended straight after it
stay). Python 3 standard library only.
"""

import glob
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gui_art import replace_table_section  # noqa: E402

SECTION = "# Ship section descriptions"


def describe(path):
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line.startswith("//"):
                return line[2:].strip()
            if line:
                break
    return ""


def quote(text):
    if "," in text or '"' in text:
        return '"' + text.replace('"', '""') + '"'
    return text


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    texts = {}
    for path in sorted(glob.glob(os.path.join(data, "Species", "*", "sections", "*.shipsection"))):
        name = os.path.splitext(os.path.basename(path))[0]
        text = describe(path)
        if name not in texts or not texts[name]:
            texts[name] = text or "A ship section."
    table = os.path.join(data, "Locale", "English", "Strings.csv")
    block = [SECTION + " of the design screens, one per section file name,",
             "# written by tools/make_section_descriptions.py from each file's opening comment."]
    block += ["SECTIONDESC_%s,%s" % (name, quote(texts[name])) for name in sorted(texts)]
    replace_table_section(table, SECTION, block, "SECTIONDESC_")


if __name__ == "__main__":
    main()
