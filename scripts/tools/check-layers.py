#!/usr/bin/python3
"""Checks that the #include graph of src/ and apps/ only points down the game's layers.

    python3 scripts/tools/check-layers.py [ROOT]     (ROOT defaults to the repository)

Every folder belongs to the first layer of LAYERS whose pattern matches it, and each file to its
folder's layer (the files at src/'s root are the game's context). It fails on
  - an include of a file in a higher layer than the includer's, which is a folder including a
    folder above it;
  - an include between two subsystems' own folders (subsystems meet only through the shared
    folders of the layer below them);
  - an include FORBIDDEN lists (the web player and the explorer);
  - a quoted include it cannot find;
  - a cycle of files: a header and its .cpp count as one unit (x.h + x.cpp), so game.cpp including
    fails.h while fails.cpp includes game.h is a cycle though no header includes itself;
  - a cycle of folders: drawn by folder, the graph must have no loop either, which catches two
    folders of one layer that lean on each other through different files.
Exit status 0 when the graph is sound, 1 with one line per fault otherwise.
"""
import fnmatch
import os
import re
import sys

# From the bottom up. Patterns are matched against folders relative to ROOT.
LAYERS = [
    ("platform", ["src/platform"]),
    # The files at src/'s root: services, stage, the open record and the play state.
    ("context", ["src"]),
    # The pieces every subsystem names: the families' tables; the record's keys, its opening and
    # the award operation; the story's labels and the ways back.
    ("shared", ["src/tables", "src/record", "src/story"]),
    ("subsystems", ["src/shell", "src/progress", "src/fails", "src/medals", "src/interactive", "src/endings"]),
    ("bind list", ["src/bindings"]),
    ("host", ["src/host"]),
    ("apps", ["apps/*"]),
]
SUBSYSTEMS = "subsystems"

# Includes that the layers allow but a front end must not make: the web player ships without the
# explorer and the story check (CMake builds them into a library it never links).
FORBIDDEN = [
    ("apps/web/*", ["src/host/explore*", "src/host/story_check.*"]),
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path):
    return os.path.dirname(path)


def layer_of(path):
    folder = folder_of(path)
    for rank, (name, patterns) in enumerate(LAYERS):
        if any(fnmatch.fnmatch(folder, p) for p in patterns):
            return rank, name
    return None, None


def unit_of(path):
    return os.path.splitext(path)[0]


def sources(root):
    for top in ("src", "apps"):
        for d, _, files in os.walk(os.path.join(root, top)):
            for f in sorted(files):
                if f.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(d, f), root)


def resolve(root, includer, name):
    # As the compiler looks: beside the includer first, then from src/.
    for base in (os.path.dirname(includer), "src"):
        p = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(os.path.join(root, p)):
            return p
    return None


def cycles(edges):
    """Strongly connected components with more than one unit (Tarjan, iterative)."""
    index, low, on, stack, out = {}, {}, set(), [], []
    counter = [0]
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges[start])))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on.add(start)
        while work:
            v, it = work[-1]
            w = next(it, None)
            if w is not None:
                if w not in index:
                    index[w] = low[w] = counter[0]
                    counter[0] += 1
                    stack.append(w)
                    on.add(w)
                    work.append((w, iter(sorted(edges.get(w, ())))))
                elif w in on:
                    low[v] = min(low[v], index[w])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[v])
            if low[v] == index[v]:
                comp = []
                while True:
                    w = stack.pop()
                    on.discard(w)
                    comp.append(w)
                    if w == v:
                        break
                if len(comp) > 1:
                    out.append(sorted(comp))
    return out


def check(root):
    faults = []
    units, folders = {}, {}
    files = list(sources(root))
    for path in files:
        rank, name = layer_of(path)
        if rank is None:
            faults.append(f"{path}: in no layer; add its folder to LAYERS in scripts/tools/check-layers.py")
            continue
        units.setdefault(unit_of(path), set())
        folders.setdefault(folder_of(path), set())
        with open(os.path.join(root, path), encoding="utf-8") as f:
            for n, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(root, path, m.group(1))
                if target is None:
                    faults.append(f"{path}:{n}: includes \"{m.group(1)}\", which is not in the tree")
                    continue
                trank, tname = layer_of(target)
                if trank is None:
                    continue  # reported as a file of its own
                where = f"{path}:{n}: {name} includes {target}"
                if trank > rank:
                    faults.append(f"{where}, of the higher layer {tname}")
                elif name == tname == SUBSYSTEMS and folder_of(path) != folder_of(target):
                    faults.append(f"{where}, another subsystem's own file")
                for who, banned in FORBIDDEN:
                    if fnmatch.fnmatch(path, who) and any(fnmatch.fnmatch(target, b) for b in banned):
                        faults.append(f"{where}, which it must not")
                if unit_of(target) != unit_of(path):
                    units[unit_of(path)].add(unit_of(target))
                if folder_of(target) != folder_of(path):
                    folders[folder_of(path)].add(folder_of(target))
    for comp in cycles(units):
        faults.append("cycle through " + " -> ".join(comp))
    for comp in cycles(folders):
        faults.append("folder cycle through " + " -> ".join(comp))
    return faults, len(files)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    faults, count = check(os.path.abspath(root))
    for f in faults:
        print(f)
    if faults:
        print(f"check-layers: {len(faults)} fault(s) in {count} files", file=sys.stderr)
        return 1
    print(f"check-layers: {count} files, every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
