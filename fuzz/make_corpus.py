#!/usr/bin/env python3
"""Writes the committed seed corpus of the fuzz targets from real files.

  fuzz/make_corpus.py build-test/corvantile-run

content: the shipped top file, the small included files alone, and the top file followed by its includes
(NUL between files, in the order of its "include"). record: a database made by a real run of the
headless player, the same in small pages, the same with a -wal file holding a later store, and no file at all (first
launch). script: the playthrough scripts. play: a few step sequences. And seeds at the limits:
content nested 99 and 100 deep, a caption past the longest string, jumps without end, a script
with comments, the largest count and a byte that is not UTF-8, a record with keys that are not UTF-8. Run it again only when the
real files change much; the fuzzers find the rest themselves.
"""
import json
import os
import shutil
import sqlite3
import struct
import subprocess
import sys
import tempfile

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
corpus = os.path.join(root, "fuzz", "corpus")


def put(target, name, data):
    d = os.path.join(corpus, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def record_input(database, wal=b""):
    return struct.pack("<I", len(database)) + database + wal


def content():
    top = read(os.path.join(root, "content", "game.json"))
    includes = json.loads(top)["include"]
    put("content", "game.json", top)
    # The small included files alone, as a top file: quick to mutate, and every clip is built.
    for name in includes:
        text = read(os.path.join(root, "content", name))
        if len(text) < 10000:
            put("content", "alone-" + name, text)
    # A small content of every kind of field, quick to mutate into each of the loader's checks.
    put("content", "small", json.dumps({
        "frameRate": 24, "stage": {"width": 960, "height": 540}, "root": "StoryTimeline",
        "templates": {"Screen": {"frames": 3, "kind": "screen", "color": "#102030", "labels": {"in": 1}}},
        "clips": {
            "StoryTimeline": {"frames": 20, "labels": {"title": 2, "later": "end"},
                              "children": [{"class": "Panel", "name": "ach", "from": 1, "to": "end",
                                            "rect": [0, 0, 100, 50], "top": True}],
                              "actions": [{"frame": 1, "do": "gotoAndPlay", "to": "title"},
                                          {"frame": 20, "do": "stop"}],
                              "sounds": [{"frame": 2, "sound": "beep"}]},
            "Panel": {"template": "Screen", "caption": "a panel",
                      "captions": [{"from": 1, "to": "end", "text": "hello", "color": "#ffffff"}],
                      "buttons": [{"name": "retry", "from": 1, "to": 3, "text": "Retry", "rect": [1, 2, 80, 40]}],
                      "texts": [{"name": "count", "from": 2, "to": "end", "rect": [0, 0, 10, 10]}],
                      "data": {"code": "1234"}}},
        "sounds": {"beep": {"frames": 12, "loop": False, "pitch": 440, "voice": "beep"}}}, indent=1).encode())
    whole = b"\0".join([top] + [read(os.path.join(root, "content", n)) for n in includes])
    put("content", "whole", whole)


def record(run):
    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(root, "tests", "scripts", "battles_losing.txt")
        subprocess.run([run, "--save-dir", tmp, "--seed", "1", script], check=True, stdout=subprocess.DEVNULL)
        db = os.path.join(tmp, "Corvantile.sqlite")
        put("record", "after-a-run", record_input(read(db)))
        # The same record in the smallest pages SQLite has: a quarter of the bytes to mutate.
        small = os.path.join(tmp, "small.sqlite")
        shutil.copy(db, small)
        c = sqlite3.connect(small, isolation_level=None)
        c.execute("PRAGMA journal_mode=DELETE")
        c.execute("PRAGMA page_size=512")
        c.execute("VACUUM")
        c.execute("PRAGMA journal_mode=WAL")
        c.close()
        put("record", "after-a-run-small-pages", record_input(read(small)))
        # A later store still in the -wal file, as a run cut short leaves it.
        c = sqlite3.connect(db)
        c.execute("PRAGMA wal_autocheckpoint=0")
        c.execute("UPDATE record SET value = value + 1 WHERE key = 'totalfails'")
        c.commit()
        shutil.copy(db, db + ".copy")
        shutil.copy(db + "-wal", db + "-wal.copy")
        c.close()
        put("record", "with-wal", record_input(read(db + ".copy"), read(db + "-wal.copy")))
    put("record", "first-launch", b"")


def script():
    d = os.path.join(root, "tests", "scripts")
    for name in sorted(os.listdir(d)):
        if name.endswith(".txt"):
            put("script", name, read(os.path.join(d, name)))


def limits():
    """Seeds at the loader's and the player's limits, and bytes that are not UTF-8."""
    base = {"frameRate": 24, "stage": {"width": 960, "height": 540}, "root": "StoryTimeline",
            "clips": {"StoryTimeline": {"frames": 4}}}
    # Nested as deep as the loader takes (100), and one deeper.
    for depth, name in ((99, "nested-at-the-limit"), (100, "nested-past-the-limit")):
        text = json.dumps(base)[:-1] + ', "deep": ' + "[" * depth + "]" * depth + "}"
        put("content", name, text.encode())
    # A caption one byte past the longest string the loader takes.
    c = json.loads(json.dumps(base))
    c["clips"]["StoryTimeline"]["caption"] = "x" * (65536 + 1)
    put("content", "caption-past-the-limit", json.dumps(c).encode())
    # Frames whose jumps lead back to one another with no tick between.
    c = json.loads(json.dumps(base))
    c["clips"]["StoryTimeline"]["actions"] = [{"frame": 2, "do": "gotoAndStop", "to": 3},
                                              {"frame": 3, "do": "gotoAndPlay", "to": 2}]
    put("content", "jumps-without-end", json.dumps(c).encode())
    put("script", "comments-counts-bytes",
        b"frames 100000000 # the most a count may be\nuntil-tappable playbutton 24 # and a comment\n"
        b"state\ntap \xff\n")
    # A record whose keys are not all UTF-8, as another program may have written it.
    with tempfile.TemporaryDirectory() as tmp:
        db = os.path.join(tmp, "Corvantile.sqlite")
        c = sqlite3.connect(db, isolation_level=None)
        c.execute("PRAGMA journal_mode=WAL")
        c.execute("CREATE TABLE record(key TEXT PRIMARY KEY, value REAL NOT NULL)")
        c.execute("CREATE TABLE meta(k TEXT PRIMARY KEY, v)")
        c.execute("INSERT INTO meta VALUES('stored', 1)")
        c.execute("INSERT INTO record VALUES('totalfails', 3)")
        c.execute("INSERT INTO record VALUES(CAST(x'626164ff6b6579' AS TEXT), 1)")
        c.execute("INSERT INTO record VALUES(CAST(x'c0af' AS TEXT), 2)")
        c.close()
        put("record", "key-not-utf8", record_input(read(db)))


def play():
    wait, first, frames = 0xE0, 0x00, 0x9F
    put("play", "tap-first", bytes([wait, first] * 24))
    put("play", "tap-around", bytes([wait, 0x01, wait, 0x02, frames, 0x03, wait, 0x00] * 8))
    put("play", "focus-and-ads", bytes([0xA0, 0xA1, 0xC0, 0xC1, 0xC3, wait, first, 0xFF, wait, first]))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: fuzz/make_corpus.py PATH/TO/corvantile-run")
    content()
    record(sys.argv[1])
    script()
    limits()
    play()
