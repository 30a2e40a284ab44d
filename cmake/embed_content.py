#!/usr/bin/env python3
"""Writes every content/*.json and content/art/**/*.svg into one C++ source as raw string
literals, the form the binaries carry their content in.

Each JSON file is read and checked here, at build time: a file that is not JSON, holds a key
twice in one object, or a number JSON does not have (NaN, Infinity) stops the build with its
place. It is then written compact (no blanks between tokens) and in two parts: the play part,
everything but the art, and the art part, the art tracks of its clips and templates and its rigs,
as {"clips": {name: tracks}, "templates": {name: tracks}, "rigs": {...}}. A player that draws
nothing (the headless player running a script) loads the play part alone; the loader puts the two
back together for everyone else, so the document it reads means the same as the file.

With --no-files every file is checked but the list is empty: the web build carries its content packed (apps/pack) and
its page fetches the art pieces itself.

usage: embed_content.py --dir CONTENT_DIR --out FILE.cpp [--no-files]
"""
import argparse
import json
import os
import sys

MAX_NESTING = 100  # kMaxContentNesting: the art part is shallower than its file, so it is checked here
CHUNK = 12000  # bytes in one literal: compilers cap the length of one
DELIM = "CORVJSON"
ART_SECTIONS = ("clips", "templates")


class ContentError(Exception):
    pass


def no_twice(pairs):
    obj = {}
    for k, v in pairs:
        if k in obj:
            raise ContentError(f'the key "{k}" appears twice in one object')
        obj[k] = v
    return obj


def no_constant(name):
    raise ContentError(f"{name} is not a JSON number")


def nesting_past_limit(text):
    """Where arrays and objects first nest deeper than the loader allows, or None."""
    depth, line, col = 0, 1, 1
    in_string = escaped = False
    for ch in text:
        if in_string:
            if escaped:
                escaped = False
            elif ch == "\\":
                escaped = True
            elif ch == '"':
                in_string = False
        elif ch == '"':
            in_string = True
        elif ch in "[{":
            depth += 1
            if depth > MAX_NESTING:
                return f"line {line}, column {col}"
        elif ch in "]}" and depth > 0:
            depth -= 1
        if ch == "\n":
            line, col = line + 1, 1
        else:
            col += 1
    return None


def read_json(path):
    with open(path, "rb") as f:
        raw = f.read()
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        raise ContentError(f"not UTF-8 at byte {e.start}")
    at = nesting_past_limit(text)
    if at:
        raise ContentError(f"nested more than {MAX_NESTING} arrays and objects deep at {at}")
    try:
        return json.loads(text, object_pairs_hook=no_twice, parse_constant=no_constant)
    except json.JSONDecodeError as e:
        raise ContentError(f"not valid JSON at {e.lineno}:{e.colno}: {e.msg}")


def compact(value):
    try:
        return json.dumps(value, ensure_ascii=False, separators=(",", ":"), allow_nan=False).encode("utf-8")
    except ValueError:
        raise ContentError("a number is out of range")
    except UnicodeEncodeError:
        raise ContentError("a string holds half of a UTF-16 surrogate pair")


def split_art(doc):
    """Takes the art out of a file's document; returns the art part, or None when it has none."""
    if not isinstance(doc, dict):
        return None
    art = {}
    for section in ART_SECTIONS:
        members = doc.get(section)
        if not isinstance(members, dict):
            continue
        for name, body in members.items():
            if isinstance(body, dict) and "art" in body:
                art.setdefault(section, {})[name] = body.pop("art")
    if "rigs" in doc:
        art["rigs"] = doc.pop("rigs")
    return art or None


def literal(data):
    if (")" + DELIM + '"').encode() in data:
        raise ContentError(f'holds ){DELIM}", which ends the literal it is embedded in')
    parts = [b'"" ']
    for at in range(0, len(data), CHUNK):
        parts.append(b'R"' + DELIM.encode() + b"(" + data[at:at + CHUNK] + b")" + DELIM.encode() + b'"\n')
    # Adjacent literals are one array; its size, not a search for its end, gives the length.
    return b"text(" + b"".join(parts) + b")"


def write_if_changed(path, body):
    """Written only when it changed, so an unchanged content does not rebuild what includes it."""
    try:
        with open(path, "rb") as f:
            if f.read() == body:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path + ".tmp", "wb") as f:
        f.write(body)
    os.replace(path + ".tmp", path)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--no-files", action="store_true")
    a = ap.parse_args()

    names = sorted(f for f in os.listdir(a.dir) if f.endswith(".json") and os.path.isfile(os.path.join(a.dir, f)))
    art_dir = os.path.join(a.dir, "art")
    for base, _, files in os.walk(art_dir):
        for f in files:
            if f.endswith(".svg"):
                names.append(os.path.relpath(os.path.join(base, f), a.dir).replace(os.sep, "/"))
    names.sort()

    out = [b"// Generated from content/ by cmake/embed_content.py at build time; do not edit.\n",
           b'#include "platform/embedded.h"\nnamespace corv {\nnamespace {\n',
           b"template <size_t N>\nconstexpr std::string_view text(const char (&s)[N]) { return {s, N - 1}; }\n}  // namespace\n",
           b"const std::vector<EmbeddedFile>& embeddedContent() {\n  static const std::vector<EmbeddedFile> files = {\n"]
    failed = False
    for name in names:
        path = os.path.join(a.dir, name)
        try:
            if name.endswith(".json"):
                doc = read_json(path)
                art = split_art(doc)
                text, art_text = compact(doc), (compact(art) if art is not None else b"")
            else:
                with open(path, "rb") as f:
                    text = f.read()
                art_text = b""
            if not a.no_files:  # checked either way
                out.append(b'    {"' + name.encode() + b'", ' + literal(text) + b", " + literal(art_text) + b"},\n")
        except ContentError as e:
            print(f"content/{name}: {e}", file=sys.stderr)
            failed = True
    if failed:
        return 1
    out.append(b"  };\n  return files;\n}\n")
    out.append(b"bool embeddedArtHeadersOnly() { return " + (b"true" if a.no_files else b"false") + b"; }\n")
    out.append(b"}  // namespace corv\n")
    write_if_changed(a.out, b"".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
