#!/usr/bin/env python3
"""One table of every benchmark figure: its value, its baseline measured in the same run, their
ratio, and its target with pass or fail. Reads the benchmark programs' JSON from a directory
(runtime.json, record.json, player.json, synth.json, desktop.json, window.json, content.json, reload.json from Google Benchmark; web.json from
bench/web_size.sh, web_first_frame.json from bench/web_first_frame.mjs, art.json from bench/art_size.sh) and prints the table; with --markdown FILE it also writes the table with the
machine it ran on. Exits 1 when a figure misses its target.

usage: report.py DIR [--markdown FILE] [--build DIR]
"""
import datetime
import json
import os
import platform
import re
import subprocess
import sys

NS, US, MS = 1e-9, 1e-6, 1e-3


class Results:
    def __init__(self, directory):
        self.runs = {}
        for name in ("runtime", "record", "player", "synth", "desktop", "window", "content", "reload"):
            path = os.path.join(directory, name + ".json")
            if os.path.exists(path):
                with open(path) as f:
                    for b in json.load(f).get("benchmarks", []):
                        self.runs[b["name"]] = b
        path = os.path.join(directory, "web.json")
        self.web = json.load(open(path)) if os.path.exists(path) else {"available": False, "why": "not measured"}
        path = os.path.join(directory, "web_first_frame.json")
        self.first = json.load(open(path)) if os.path.exists(path) else {"available": False, "why": "not measured"}
        path = os.path.join(directory, "web_paint.json")
        self.web_paint = json.load(open(path)) if os.path.exists(path) else {"available": False, "why": "not measured"}
        path = os.path.join(directory, "web_pieces.json")
        self.web_pieces = json.load(open(path)) if os.path.exists(path) else {"available": False, "why": "not measured"}
        path = os.path.join(directory, "art.json")
        self.art = json.load(open(path)) if os.path.exists(path) else {"available": False, "why": "not measured"}

    def find(self, name):
        for key, b in self.runs.items():
            if key == name or key.startswith(name + "/"):
                return None if b.get("error_occurred") else b
        return None

    def counter(self, name, counter, unit=1.0):
        """A counter of a benchmark, in seconds (or the counter's own unit when unit is 1)."""
        b = self.find(name)
        return None if b is None or counter not in b else b[counter] * unit

    def mean(self, name):
        """Mean time of one iteration, in seconds."""
        b = self.find(name)
        if b is None:
            return None
        scale = {"ns": NS, "us": US, "ms": MS, "s": 1.0}[b.get("time_unit", "ns")]
        return b["real_time"] * scale


def fmt_time(s):
    if s is None:
        return "—"
    if s < 1e-6:
        return f"{s * 1e9:.0f} ns"
    if s < 1e-3:
        return f"{s * 1e6:.1f} µs"
    return f"{s * 1e3:.2f} ms"


def fmt_bytes(b):
    return "—" if b is None else f"{b / 1000:.0f} KB"


def fmt_mb(b):
    return "—" if b is None else f"{b / 1e6:.1f} MB"


class Row:
    def __init__(self, figure, value, p99=None, baseline=None, fmt=fmt_time, target="—", ok=None, ratio=None,
                 optional=False):
        self.figure, self.value, self.p99, self.baseline, self.fmt = figure, value, p99, baseline, fmt
        if target is None:  # a figure shown without a target
            target = "—"
        # A figure with a target that was not measured (its benchmark failed) misses it.
        if value is None and target != "—" and not optional:
            ok = False
        self.target, self.ok = target, ok
        if ratio is None and value is not None and baseline:
            ratio = f"{value / baseline:.2f}×"
        self.ratio = ratio or "—"

    def cells(self):
        result = "—" if self.ok is None else ("pass" if self.ok else "FAIL")
        value = self.fmt(self.value) if not isinstance(self.value, str) else self.value
        value = "—" if self.value is None else value
        return [self.figure, value, self.fmt(self.p99) if self.p99 is not None else "—",
                self.fmt(self.baseline) if self.baseline is not None else "—", self.ratio, self.target, result]


def below(x, limit):
    return None if x is None else x < limit


def fmt_mib(b):
    return "—" if b is None else f"{b / 2**20:.1f} MiB"


def fmt_percent(p):
    return "—" if p is None else f"{p:.1f} % of a core"


def fmt_count(n):
    return "—" if n is None else f"{n:.0f}"


def rows(r):
    out = []
    # A frame of the runtime, beside the same tree walked and nothing done.
    for key, what in (("story", "StoryTimeline playing a long stretch"),
                      ("scene", "a scene with a child playing"),
                      ("hold", "a choice screen holding")):
        v = r.counter(f"step/{key}", "ns_per_frame", NS)
        out.append(Row(f"step, {what} (per frame; base: tree walk)", v, baseline=r.counter(f"walk/{key}", "ns_per_frame", NS),
                       target="< 1 µs", ok=below(v, 1e-6)))
    # The display list rebuilt in place each frame: its budget grows with what it shows.
    for key, what in (("mainchoice", "the first decision holding"), ("fail", "a fail screen holding")):
        name = f"displayListRebuilt/{key}"
        v, items, allocs = r.mean(name), r.counter(name, "items"), r.counter(name, "allocs_per_frame")
        limit = None if items is None else 1e-6 + 50e-9 * items
        ok = None if v is None or limit is None else v <= limit and allocs == 0
        out.append(Row(f"display list, {what} ({'?' if items is None else int(items)} items, "
                       f"{'?' if allocs is None else f'{allocs:g}'} allocations a frame)", v,
                       target="≤ 1 µs + 50 ns an item, 0 allocations", ok=ok))
    tap99 = r.counter("tapToNextFrame", "ns_p99", NS)
    out.append(Row("tap on a choice button to the next frame run (base: a held frame)",
                   r.counter("tapToNextFrame", "ns_p50", NS), p99=tap99, baseline=r.counter("step/hold", "ns_per_frame", NS),
                   target="< 20 µs", ok=below(tap99, 20e-6)))
    plainOpen = r.counter("plainSqliteOpenAndRead", "us_p50", US)
    ahead99 = r.counter("recordReadAheadAtStartUp", "us_p99", US)
    out.append(Row("first opening from SQLite, read ahead at start-up (base: plain open + read)",
                   r.counter("recordReadAheadAtStartUp", "us_p50", US), p99=ahead99,
                   baseline=plainOpen, target="part of start-up < 20 ms", ok=below(ahead99, 20e-3)))
    first99 = r.counter("titleVisitFirstInARun", "us_p99", US)
    out.append(Row("title visit, first in a run, record read ahead (base: plain open + read)",
                   r.counter("titleVisitFirstInARun", "us_p50", US), p99=first99,
                   baseline=plainOpen, target="< 100 µs", ok=below(first99, 100e-6)))
    out.append(Row("title visit opening SQLite itself, without the read-ahead (base: plain open + read)",
                   r.counter("titleVisitOpeningTheRecord", "us_p50", US),
                   p99=r.counter("titleVisitOpeningTheRecord", "us_p99", US), baseline=plainOpen))
    later99 = r.counter("titleVisitWithTheRecordOpen", "us_p99", US)
    out.append(Row("title visit, record open (base: seeded keys looked up)",
                   r.counter("titleVisitWithTheRecordOpen", "us_p50", US), p99=later99,
                   baseline=r.mean("seededKeysLookedUp"), target="< 100 µs", ok=below(later99, 100e-6)))
    for mode, name in (("NORMAL", "normal"), ("FULL", "full")):
        bench = "storeSqliteNormal" if name == "normal" else "storeSqliteFull"
        # A store writes only the rows that changed: one counter costs about one row upserted, at
        # any size of the record (88 rows are the game's own; the others are rows not ours).
        for rows in (88, 10000, 100000):
            v, v99 = r.counter(f"{bench}/{rows}", "us_p50", US), r.counter(f"{bench}/{rows}", "us_p99", US)
            one = r.counter(f"plainSqliteUpsertOne/{name}/{rows}", "us_p50", US)
            ok = None if v is None or one is None else v <= 1.2 * one
            target = "≤ 1.2× one-row upsert"
            if name == "normal":
                target += ", p99 < 1 ms"
                ok = ok and below(v99, 1e-3)
            size = "" if rows == 88 else f", {rows:,} rows"
            out.append(Row(f"store of one changed counter, SQLite WAL {mode}{size} (base: plain one-row upsert)",
                           v, p99=v99, baseline=one, target=target, ok=ok))
        out.append(Row(f"store of one changed counter, SQLite WAL {mode} (base: plain SQLite, every row)",
                       r.counter(f"{bench}/88", "us_p50", US), p99=r.counter(f"{bench}/88", "us_p99", US),
                       baseline=r.counter(f"plainSqliteWrite/{name}", "us_p50", US)))
    out.append(Row("store, SQLite WAL FULL (base: file fsync + rename)",
                   r.counter("storeSqliteFull", "us_p50", US), p99=r.counter("storeSqliteFull", "us_p99", US),
                   baseline=r.counter("fileSyncedAndRenamed", "us_p50", US)))
    out.append(Row("store, in memory", r.counter("storeMemory", "us_p50", US),
                   p99=r.counter("storeMemory", "us_p99", US)))
    v = r.mean("reloadAfterAnHourOfPlay")
    out.append(Row("content reloaded from disk after an hour of play: load, check, replay", v,
                   target="< 1 s", ok=below(v, 1.0)))
    load = r.mean("loadAndCheckTheContent")
    out.append(Row("content load, check, first frame (base: its JSON parsed)", load,
                   baseline=r.mean("parseTheContentJson"), target="< 20 ms", ok=below(load, 20e-3)))
    # A start-up happens once a run: its target is on the median, its 99th percentile shown beside;
    # against the same program doing nothing, measured in the same run, so a loaded machine
    # weighs on both.
    up = r.counter("startUpToTheFirstFrame", "ms_p50", MS)
    help_ = r.counter("startUpPrintingHelp", "ms_p50", MS)
    out.append(Row("start-up to the first frame (base: corvantile-run --help)", up,
                   p99=r.counter("startUpToTheFirstFrame", "ms_p99", MS), baseline=help_,
                   target="median ≤ 2× base", ok=None if up is None or help_ is None else up <= 2 * help_))
    rss = r.counter("startUpToTheFirstFrame", "peak_rss_mib", 1024 * 1024)
    out.append(Row("peak memory, headless player (base: --help)", rss, fmt=fmt_mb,
                   baseline=r.counter("startUpPrintingHelp", "peak_rss_mib", 1024 * 1024), target="< 16 MB", ok=below(rss, 16e6)))
    rss = r.counter("playthrough", "peak_rss_mib", 1024 * 1024)
    out.append(Row("peak memory, headless player, playthrough", rss, fmt=fmt_mb, target="< 16 MB", ok=below(rss, 16e6)))
    fps, times = r.counter("playthrough", "fps"), r.counter("playthrough", "times_real_time")
    frames = r.counter("playthrough", "frames")
    out.append(Row(f"playthrough, {frames or 0:.0f} frames (base: real time at 24 fps)",
                   None if fps is None else f"{fps:,.0f} frames/s", fmt=lambda x: x, baseline=None,
                   ratio=None if times is None else f"{times:,.0f}× real time", target="≥ 100,000× real time",
                   ok=None if times is None else times >= 100000))
    # Content far larger than ours: how loading grows with it. The players read the content built
    # in from its packed form (the targets); the JSON loader, for content on disk, is shown beside.
    name = "contentAt100TimesPacked"
    v, heap = r.mean(name), r.counter(name, "peak_heap_mb", 1e6)
    classes, mb = r.counter(name, "classes"), r.counter(name, "pack_mb")
    what = "" if classes is None else f", {classes:,.0f} classes, {mb:.1f} MB packed"
    out.append(Row(f"content at 100×, read from its packed form{what}", v, target="≤ 100 ms", ok=None if v is None else v <= 100e-3))
    out.append(Row(f"content at 100×, most heap held while reading it{what}", heap, fmt=fmt_mb, target="≤ 40 MB",
                   ok=None if heap is None else heap <= 40e6))
    name = "contentAt100TimesPlayOnly"
    v, heap = r.mean(name), r.counter(name, "peak_heap_mb", 1e6)
    classes, mb = r.counter(name, "classes"), r.counter(name, "json_mb")
    what = "" if classes is None else f", {classes:,.0f} classes, {mb:.1f} MB of JSON"
    out.append(Row(f"content at 100×, JSON loaded and checked without art tracks{what}", v))
    out.append(Row(f"content at 100×, JSON, most heap held while loading{what}", heap, fmt=fmt_mb))
    name = "contentAt10TimesWithArt"
    classes, mb = r.counter(name, "classes"), r.counter(name, "json_mb")
    what = "" if classes is None else f", {classes:,.0f} classes, {mb:.1f} MB of JSON"
    out.append(Row(f"content at 10× with its art tracks, load and check{what}", r.mean(name)))
    out.append(Row(f"content at 10× with its art tracks, most heap held while loading", r.counter(name, "peak_heap_mb", 1e6),
                   fmt=fmt_mb))
    # Content read from disk (--content, the packer, a reload): its pieces read from content/art.
    v = r.mean("contentFromDisk")
    out.append(Row("content read from disk at 1×, load and check", v, target="≤ 25 ms", ok=below(v, 25e-3)))
    heap = r.counter("contentFromDisk", "peak_heap_mb", 1e6)
    out.append(Row("content read from disk at 1×, most heap held while loading", heap, fmt=fmt_mb, target="≤ 25 MiB",
                   ok=None if heap is None else heap <= 25 * 2**20))
    name = "contentAt10TimesFromDisk"
    out.append(Row("content at 10× read from disk, load and check", r.mean(name)))
    out.append(Row("content at 10× read from disk, most heap held while loading", r.counter(name, "peak_heap_mb", 1e6),
                   fmt=fmt_mb))
    # Sound: the busiest mix, as a multiple of real time (a tenth of a core at most).
    block, quiet = r.mean("busiestMix"), r.mean("silentMix")
    times = r.counter("busiestMix", "times_real_time")
    out.append(Row("synth, 10 ms of the busiest mix (base: nothing playing)", block, baseline=quiet,
                   target="≥ 10× real time", ok=None if times is None else times >= 10,
                   ratio=None if times is None else f"{times:,.0f}× real time"))
    for size in ("960/540", "1280/720", "1920/1080"):
        px = size.replace('/', '×')
        full_hd = size == "1920/1080"
        for place, what in (("Title", "title"), ("Intro", "intro"), ("FailScreen", "fail screen"),
                            ("FailScreenWithOverlay", "fail screen, developer overlay"), ("MainChoice", "first choice"),
                            ("Scene", "scene playing"), ("FailGag", "fail gag playing"), ("ArtFrame", "art fixture")):
            name = f"{place}/{size}"
            v50 = r.counter(name, "ms_p50", MS)
            overlay = place == "FailScreenWithOverlay"
            out.append(Row(f"desktop frame {px}, {what}, what changed painted",
                           v50, p99=r.counter(name, "ms_p99", MS),
                           target=None if overlay else "p50 ≤ 1.5 ms; budgets 41.7/16.7 ms",
                           ok=None if overlay else below(v50, 1.5e-3)))
            w99 = r.counter(name, "whole_ms_p99", MS)
            out.append(Row(f"desktop frame {px}, {what}, painted whole", r.counter(name, "whole_ms_p50", MS), p99=w99,
                           target="p99 ≤ 10 ms" if full_hd else None, ok=below(w99, 10e-3) if full_hd else None))
        out.append(Row(f"desktop present {px} to Xvfb, title", r.counter(f"Title/{size}", "present_ms_p50", MS),
                       p99=r.counter(f"Title/{size}", "present_ms_p99", MS)))
    # The window at rest at the title, the real program on its own Xvfb (bench/window_idle_bench.cpp).
    for size in ("960/540", "1280/720", "1920/1080"):
        px, name = size.replace('/', '×'), f"AtTheTitle/{size}"
        n = r.counter(name, "threads")
        out.append(Row(f"desktop window {px} at the title, threads", n, fmt=fmt_count, target="≤ 4",
                       ok=None if n is None else n <= 4))
        m = r.counter(name, "resident_mib")
        out.append(Row(f"desktop window {px} at the title, resident", None if m is None else m * 2**20, fmt=fmt_mib,
                       target="≤ 60 MiB", ok=None if m is None else m <= 60))
        c = r.counter(name, "cpu_percent")
        out.append(Row(f"desktop window {px} at the title, CPU over 20 s", c, fmt=fmt_percent, target="≤ 6 %",
                       ok=None if c is None else c <= 6))
    for size in ("960/540", "1920/1080"):
        out.append(Row(f"desktop art {size.replace('/', '×')}: the art fixture's first frame, its pieces rasterised",
                       r.mean(f"PieceFirstUse/{size}")))
    # The art as the content holds it, whatever build is made: its budget is for all of the game's art.
    a = r.art
    if a.get("available"):
        files = f"{a['files']} pieces in content/art"
        out.append(Row(f"art, {files}, brotli 11 each (base: raw)", a["brotli"], fmt=fmt_bytes, baseline=a["raw"],
                       target="≤ 300 KB", ok=a["brotli"] <= 300e3))
        out.append(Row(f"art, {files}, gzip -9 each (base: raw)", a["gzip"], fmt=fmt_bytes, baseline=a["raw"]))
    else:
        out.append(Row(f"art: not measured ({a.get('why', 'unknown')})", None, fmt=fmt_bytes, target="≤ 300 KB"))
    w = r.web
    if w.get("available"):
        out.append(Row("web page: html + css + scripts + wasm (base: empty program)", w["raw"], fmt=fmt_bytes,
                       baseline=w.get("empty_raw"), target="≤ 400 KB", ok=w["raw"] <= 400e3))
        out.append(Row("web page, brotli as served (base: empty)", w.get("brotli"), fmt=fmt_bytes,
                       baseline=w.get("empty_brotli"), target="≤ 110 KB",
                       ok=None if w.get("brotli") is None else w["brotli"] <= 110e3))
        out.append(Row("web page, gzip -9 as served (base: empty)", w["gzip"], fmt=fmt_bytes,
                       baseline=w.get("empty_gzip")))
        # The page's art part, font and art pieces, as sent compressed: the art's budget is for all of it.
        for key, what in (("art_part", "art part (art tracks and rigs)"), ("font", "caption font"), ("art", "art pieces"),
                          ("with_art", "page, art part, font and art")):
            g = w.get(key)
            if not g:
                continue
            files = f"{g['files']} file{'' if g['files'] == 1 else 's'}"
            ok = None if key != "art" or g.get("brotli") is None else g["brotli"] <= 300e3
            out.append(Row(f"web {what}, {files}, brotli as served (base: raw)", g.get("brotli"), fmt=fmt_bytes,
                           baseline=g["raw"] or None, target="≤ 300 KB" if key == "art" else "—", ok=ok))
            out.append(Row(f"web {what}, {files}, gzip -9 (base: raw)", g["gzip"], fmt=fmt_bytes, baseline=g["raw"] or None))
    else:
        out.append(Row(f"web page: not measured ({w.get('why', 'unknown')})", None, fmt=fmt_bytes,
                       target="≤ 400 KB, ≤ 110 KB brotli", optional=True))
    f = r.first
    if f.get("available"):
        ms = f["first_frame_ms"] / 1e3
        out.append(Row("web first drawn frame, 4× CPU slowdown, 3G, scripts/serve-web (base: the same files uncompressed)",
                       ms, baseline=f.get("plain_first_frame_ms", 0) / 1e3 or None, target="≤ 1.5 s", ok=ms <= 1.5))
        out.append(Row("web bytes over the network before the first frame (base: uncompressed)", f.get("first_frame_bytes"),
                       fmt=fmt_bytes, baseline=f.get("plain_first_frame_bytes")))
    else:
        out.append(Row(f"web first drawn frame: not measured ({f.get('why', 'unknown')})", None,
                       target="≤ 1.5 s", optional=True))
    wp = r.web_paint
    if wp.get("available"):
        for name, sc in wp["screens"].items():
            p99 = sc["ms_p99"] * MS
            out.append(Row(f"web paint, {name} ({sc['items']} items, {sc['pieces']} pieces), {wp['device']}, "
                           f"{sc['bitmap_bytes'] / 1e6:.1f} MB of bitmaps", sc["ms_p50"] * MS, p99=p99,
                           target="p99 < 41.7 ms (a frame at 24 fps)", ok=p99 < 41.7e-3))
    else:
        out.append(Row(f"web paint: not measured ({wp.get('why', 'unknown')})", None, target="p99 < 41.7 ms",
                       optional=True))
    pc = r.web_pieces
    if pc.get("available"):
        count = lambda n: str(int(n))
        out.append(Row(f"web piece bitmaps at their peak, {pc['frames']} frames played with hurry, 844×390 at 3 device px "
                       f"(base: the bound the page chose)", pc["peakBytes"], baseline=pc["limitBytes"], fmt=fmt_bytes,
                       target="< 24 MB", ok=pc["peakBytes"] < 24 << 20))
        out.append(Row(f"web pieces rasterised again at a size made before, same session (of {pc['rasterised']} made, "
                       f"{pc['evicted']} evicted)", pc["rasterisedAgain"], fmt=count, target="0", ok=pc["rasterisedAgain"] == 0))
        out.append(Row(f"web pieces that crossed the network twice, first visit (of {pc['piecesFetched']})",
                       pc["piecesFetchedTwice"], fmt=count, target="0", ok=pc["piecesFetchedTwice"] == 0))
    else:
        out.append(Row(f"web piece memory: not measured ({pc.get('why', 'unknown')})", None, target="< 24 MB",
                       optional=True))
    return out


NOTES = "<!-- notes: kept when the table is recorded again -->"

HEADER = ["figure", "value (median)", "p99", "baseline", "ratio", "target", "result"]


def table(rs, markdown):
    cells = [HEADER] + [r.cells() for r in rs]
    if markdown:
        lines = ["| " + " | ".join(c) + " |" for c in cells]
        lines.insert(1, "|" + "|".join("---" for _ in HEADER) + "|")
        return "\n".join(lines)
    widths = [max(len(c[i]) for c in cells) for i in range(len(HEADER))]
    widths[0] = min(widths[0], 100)
    lines = []
    for n, c in enumerate(cells):
        lines.append("  ".join(c[i][:widths[i]].ljust(widths[i]) if i == 0 else c[i].ljust(widths[i]) for i in range(len(c))).rstrip())
        if n == 0:
            lines.append("  ".join("-" * w for w in widths))
    return "\n".join(lines)


def sh(cmd):
    try:
        return subprocess.run(cmd, shell=True, capture_output=True, text=True, timeout=20).stdout.strip()
    except Exception:
        return ""


def machine(build):
    cpu = re.search(r"Model name:\s*(.*)", sh("lscpu"))
    osname = re.search(r'PRETTY_NAME="([^"]*)"', open("/etc/os-release").read()) if os.path.exists("/etc/os-release") else None
    compiler, build_type = "", "unknown"
    cache = os.path.join(build, "CMakeCache.txt") if build else ""
    if cache and os.path.exists(cache):
        text = open(cache).read()
        m = re.search(r"CMAKE_CXX_COMPILER:\w+=(.*)", text)
        if m:
            compiler = (sh(f"'{m.group(1)}' --version").splitlines() or [""])[0]
        m = re.search(r"CMAKE_BUILD_TYPE:\w+=(.*)", text)
        if m:
            build_type = m.group(1)
    return [
        f"CPU: {cpu.group(1) if cpu else platform.processor()}, {os.cpu_count()} cores",
        f"OS: {osname.group(1) if osname else platform.system()}, kernel {platform.release()}",
        f"Compiler: {compiler or 'unknown'}, {build_type} build",
        f"SQLite {sh('sqlite3 --version').split(' ')[0] or '(version unknown)'}; SDL {sh('sdl2-config --version') or '(version unknown)'}; "
        f"load average (1 min) after the run: {os.getloadavg()[0]:.1f}",
    ]


def main():
    args = sys.argv[1:]
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    directory, markdown, build = args[0], None, None
    if "--markdown" in args:
        markdown = args[args.index("--markdown") + 1]
    if "--build" in args:
        build = args[args.index("--build") + 1]
    rs = rows(Results(directory))
    print(table(rs, False))
    if markdown:
        stamp = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
        # Notes written by hand below the marker stay when the table is recorded again.
        notes = ""
        if os.path.exists(markdown):
            old = open(markdown).read()
            if NOTES in old:
                notes = old[old.index(NOTES):]
        with open(markdown, "w") as f:
            f.write("# Benchmarks\n\n")
            f.write("The latest table from `scripts/bench` (a Release build in build-bench/; `scripts/bench --record` "
                    "writes this file). Baselines (base) are measured in the same run; ratio is value ÷ baseline. "
                    "Values are medians where frames or calls were sampled one by one, means otherwise; "
                    "the desktop frame is the runtime's step, the display list and painting it with cairo on the "
                    "window's own surface in a window of its own Xvfb, its target with the frame budgets at 24 and 60 fps.\n\n")
            f.write(f"Ran {stamp} on:\n\n" + "\n".join(f"- {line}" for line in machine(build)) + "\n\n")
            f.write(table(rs, True) + "\n")
            if notes:
                f.write("\n" + notes)
    failed = [r for r in rs if r.ok is False]
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
