#!/usr/bin/env python3
"""Checks that every source file includes only headers of its own library and
of the libraries below it, and that SDL stays inside platform/.

The libraries, their folders and their direct dependencies come from the table
CMake writes at configure time (qv_layers.txt in the build folder; one line per
library: "<target> <folder>[,<folder>...] <dependency>..."), so the CMake lists are the only
place where the layering is written down.

A file belongs to the library whose folder holds it most closely (engine/core/sim
before engine/core). tests/<folder>/ belongs to the test program of that
folder's library; bench/ and fuzz/ programs may use the libraries named in
their "// links: a b" first line (engine_core when absent).

Exit code 0 when everything is in order, 1 with one line per fault otherwise.
"""

import argparse
import os
import re
import sys

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
LINKS_RE = re.compile(r"^// links: (.*)$")
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cpp")
SCANNED_TOP = ("engine", "game", "platform", "matchserver", "tests", "bench", "fuzz")
SDL_FOLDER = "platform"


def read_layers(path):
    """{target: ((folder, ...), [direct project dependencies])}; raises ValueError."""
    layers = {}
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            if len(words) < 2:
                raise ValueError(f"{path}:{number}: a line needs a target and a folder")
            folders = tuple(folder.strip("/") for folder in words[1].split(","))
            layers[words[0]] = (folders, words[2:])
    for target, (_, deps) in layers.items():
        for dep in deps:
            if dep not in layers:
                raise ValueError(f"{path}: {target} depends on unknown library {dep}")
    return layers


def find_cycle(layers):
    """A list of targets forming a dependency cycle, or None."""
    state = {}
    stack = []

    def visit(target):
        state[target] = "open"
        stack.append(target)
        for dep in layers[target][1]:
            if state.get(dep) == "open":
                return stack[stack.index(dep):] + [dep]
            if dep not in state:
                cycle = visit(dep)
                if cycle:
                    return cycle
        stack.pop()
        state[target] = "done"
        return None

    for target in sorted(layers):
        if target not in state:
            cycle = visit(target)
            if cycle:
                return cycle
    return None


def closure(layers, targets):
    """The targets and everything below them."""
    seen = set()
    pending = list(targets)
    while pending:
        target = pending.pop()
        if target in seen or target not in layers:
            continue
        seen.add(target)
        pending.extend(layers[target][1])
    return seen


def library_of(layers, relpath):
    """The library whose folder holds relpath most closely, or None."""
    best = None
    best_length = -1
    for target, (folders, _) in layers.items():
        for folder in folders:
            if relpath.startswith(folder + "/") and len(folder) > best_length:
                best, best_length = target, len(folder)
    return best


def linked_libraries(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        first = source.readline().rstrip("\n")
    match = LINKS_RE.match(first)
    return match.group(1).split() if match else ["engine_core"]


def allowed_libraries(layers, root, relpath):
    """(what the file may include, what it is called in messages), or None when unchecked."""
    parts = relpath.split("/")
    if parts[0] in ("bench", "fuzz"):
        links = linked_libraries(os.path.join(root, relpath))
        unknown = [name for name in links if name not in layers]
        if unknown:
            return set(), f"{relpath} (links unknown {' '.join(unknown)})"
        return closure(layers, links), f"{relpath} (links {' '.join(links)})"
    if parts[0] == "tests":
        target = library_of(layers, "/".join(parts[1:]))
        if target is None:
            return None
        return closure(layers, [target]), f"{relpath} (test of {target})"
    target = library_of(layers, relpath)
    if target is None:
        return None
    return closure(layers, [target]), f"{relpath} ({target})"


def includes_of(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE_RE.match(line)
            if match:
                yield number, match.group(1), match.group(2)


def resolve(root, relpath, name):
    """The include's path relative to root, or None for headers outside the tree."""
    here = os.path.dirname(relpath)
    for base in (here, "", "tests"):
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate.replace(os.sep, "/")
    return None


def is_sdl_header(name):
    return name.startswith("SDL")


def sdl_headers(root):
    """Headers of the tree that include SDL themselves."""
    found = set()
    for relpath in source_files(root):
        if relpath.endswith((".h", ".hpp")):
            path = os.path.join(root, relpath)
            if any(kind == "<" and is_sdl_header(name) for _, kind, name in includes_of(path)):
                found.add(relpath)
    return found


def source_files(root):
    for top in SCANNED_TOP:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def in_sdl_area(relpath):
    return relpath.startswith(SDL_FOLDER + "/") or relpath.startswith("tests/" + SDL_FOLDER + "/")


def check(root, layers):
    faults = []
    cycle = find_cycle(layers)
    if cycle:
        faults.append("library cycle: " + " -> ".join(cycle))
    sdl_wrapping = sdl_headers(root)
    for relpath in source_files(root):
        path = os.path.join(root, relpath)
        rule = allowed_libraries(layers, root, relpath)
        for number, kind, name in includes_of(path):
            where = f"{relpath}:{number}"
            if not in_sdl_area(relpath):
                if kind == "<" and is_sdl_header(name):
                    faults.append(f"{where}: <{name}> outside {SDL_FOLDER}/")
                    continue
            if kind != '"':
                continue
            header = resolve(root, relpath, name)
            if header is None:
                continue
            if header in sdl_wrapping and not in_sdl_area(relpath):
                faults.append(f"{where}: {name} brings SDL outside {SDL_FOLDER}/")
            if rule is None:
                continue
            allowed, label = rule
            owner = library_of(layers, header)
            if owner is not None and owner not in allowed:
                faults.append(f"{where}: {label} includes {name} of {owner}, which is not below it")
    return faults


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", required=True, help="the source tree")
    parser.add_argument("--layers", required=True, help="the library table CMake wrote")
    args = parser.parse_args(argv)
    try:
        layers = read_layers(args.layers)
    except (OSError, ValueError) as error:
        print(f"check_includes: {error}")
        return 1
    faults = check(args.root, layers)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_includes: {len(faults)} fault(s)")
        return 1
    print(f"check_includes: {len(layers)} libraries, includes in order")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
