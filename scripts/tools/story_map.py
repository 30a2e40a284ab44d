#!/usr/bin/env python3
"""Draws the story map the explorer wrote (corvantile-run --story-map FILE) as a page.

    story_map.py MAP.json OUTDIR [--gallery DIR]

writes OUTDIR/story-map.dot, lays it out with Graphviz's dot, and writes OUTDIR/index.html: the
graph (each place linking to its picture in the gallery, DIR, by default build/gallery, linked
relatively) and the tables of the screens, fail screens, scenes, set pieces, endings, medals and
the hidden quest. OUTDIR/story-map.json is the map itself.
"""
import argparse
import html
import json
import os
import shutil
import subprocess
import sys

# How each kind of place is drawn.
STYLE = {
    "title": 'shape=house, style=filled, fillcolor="#d9d2f0"',
    "screen": 'shape=box, style="rounded,filled", fillcolor="#cfe3ff"',
    "scene": 'shape=ellipse, style=filled, fillcolor="#fff2b3"',
    "setpiece": 'shape=hexagon, style=filled, fillcolor="#ffd1a3"',
    "fail": 'shape=note, style=filled, fillcolor="#f6c2c2"',
    "ending": 'shape=doubleoctagon, style=filled, fillcolor="#c4ebc4"',
    "label": 'shape=plaintext',
}
KIND_NAMES = {"title": "title", "screen": "choice screen", "scene": "scene", "setpiece": "set piece",
              "fail": "fail screen", "ending": "ending", "label": "stretch"}


def node_id(kind, name):
    return f"{kind}:{name}"


def dot_text(s):
    return s.replace("\\", "\\\\").replace('"', '\\"')


def wrapped(text, width=34, lines=3):
    words, out, line = text.split(), [], ""
    for w in words:
        if line and len(line) + 1 + len(w) > width:
            out.append(line)
            line = w
        else:
            line = f"{line} {w}" if line else w
    if line:
        out.append(line)
    if len(out) > lines:
        out = out[:lines]
        out[-1] += " …"
    return out


class Map:
    def __init__(self, data, gallery_rel):
        self.data = data
        self.gallery_rel = gallery_rel

    def picture(self, pic):
        return f"{self.gallery_rel}/{pic['class']}-{pic['frame']:05d}.png"

    def places(self):
        """Every place: (kind, name, caption, picture)."""
        d = self.data
        if d.get("title"):
            yield "title", "title", "", d["title"]["picture"]
        for s in d["screens"]:
            yield "screen", s["label"], s["caption"], s["picture"]
        for s in d["scenes"]:
            yield "scene", s["name"], s["caption"], s["picture"]
        for s in d["setpieces"]:
            yield "setpiece", s["name"], s["caption"], s["picture"]
        for f in d["fails"]:
            yield "fail", f["class"], f["caption"], f["picture"]
        for e in d["endings"]:
            yield "ending", e["class"], e["caption"], e["picture"]

    def dot(self):
        d = self.data
        out = ["digraph story {",
               '  graph [rankdir=LR, fontname="DejaVu Sans", nodesep=0.12, ranksep=0.5, '
               'tooltip="The story map"];',
               '  node [fontname="DejaVu Sans", fontsize=10, target="_blank"];',
               '  edge [fontname="DejaVu Sans", fontsize=8, color="#555566"];']
        timed = {s["label"]: s["timed"] for s in d["screens"]}
        for kind, name, caption, pic in self.places():
            label = [name]
            if kind == "screen":
                label += wrapped(caption)
                if timed.get(name):
                    label.append(f"timed: {timed[name]['seconds']:.1f} s")
            label = "\\n".join(dot_text(x) for x in label)
            tip = dot_text(f"{KIND_NAMES[kind]} {name}" + (f": {caption}" if caption else ""))
            out.append(f'  "{dot_text(node_id(kind, name))}" [{STYLE[kind]}, label="{label}", '
                       f'URL="{dot_text(self.picture(pic))}", tooltip="{tip}", id="{dot_text(node_id(kind, name))}"];')

        targets = set()

        def edge(a, b, **attrs):
            targets.add(b)
            extra = ", ".join(f'{k}="{dot_text(str(v))}"' for k, v in attrs.items())
            out.append(f'  "{dot_text(a)}" -> "{dot_text(b)}" [{extra}];')

        for way, to in d.get("title", {}).get("ways", {}).items():
            edge(node_id("title", "title"), node_id(to["kind"], to["name"]), label=way)
        for s in d["screens"]:
            here = node_id("screen", s["label"])
            for o in s["options"]:
                edge(here, node_id(o["outcome"]["kind"], o["outcome"]["name"]), label=o["text"] or o["button"],
                     tooltip=f"{s['label']}: {o['button']} → {o['outcome']['name']}")
                for also in o.get("also", []):
                    edge(here, node_id(also["kind"], also["name"]), label=(o["text"] or o["button"]) + " (other flags)",
                         style="dotted")
            if s["timed"]:
                t = s["timed"]["outcome"]
                edge(here, node_id(t["kind"], t["name"]), label=f"time runs out ({s['timed']['seconds']:.1f} s)",
                     style="dashed", color="#c03030", fontcolor="#c03030")
        for group in ("scenes", "setpieces"):
            kind = "scene" if group == "scenes" else "setpiece"
            for s in d[group]:
                for n in s["next"]:
                    by = [b for b in n["by"] if b != "wait"] if kind == "setpiece" else []
                    edge(node_id(kind, s["name"]), node_id(n["kind"], n["name"]), label=", ".join(by))
        # A way that leads somewhere that is no place of its own (a stretch between places).
        known = {node_id(k, n) for k, n, _, _ in self.places()}
        for target in sorted(targets - known):
            kind, name = target.split(":", 1)
            out.append(f'  "{dot_text(target)}" [{STYLE.get(kind, STYLE["label"])}, label="{dot_text(name)}"];')
        out.append("}")
        return "\n".join(out) + "\n"

    def link(self, kind, name):
        # Only the places with a row of their own in the tables are linked.
        if kind not in ("screen", "scene", "setpiece", "fail", "ending"):
            return html.escape(name)
        return f'<a href="#{html.escape(node_id(kind, name))}-row">{html.escape(name)}</a>'

    def outcome(self, o):
        return f'{html.escape(KIND_NAMES.get(o["kind"], o["kind"]))} {self.link(o["kind"], o["name"])}'

    def picture_link(self, pic):
        return f'<a class="pic" href="{html.escape(self.picture(pic))}" target="_blank">picture</a>'

    def tables(self):
        d, h = self.data, []
        esc = html.escape
        h.append(f'<h2 id="screens">Choice screens ({len(d["screens"])}, '
                 f'{sum(len(s["options"]) for s in d["screens"])} options)</h2>')
        h.append("<table><tr><th>screen</th><th>caption</th><th>timed</th><th>options</th></tr>")
        for s in d["screens"]:
            opts = "".join(f'<li><b>{esc(o["text"] or o["button"])}</b> <code>{esc(o["button"])}</code> → '
                           f'{self.outcome(o["outcome"])}'
                           + "".join(f' (other flags: {self.outcome(a)})' for a in o.get("also", [])) + "</li>"
                           for o in s["options"])
            timed = (f'{s["timed"]["seconds"]:.1f} s ({s["timed"]["frames"]} frames), then '
                     f'{self.outcome(s["timed"]["outcome"])}') if s["timed"] else "no"
            h.append(f'<tr id="{esc(node_id("screen", s["label"]))}-row"><td>{esc(s["label"])} '
                     f'{self.picture_link(s["picture"])}</td><td>{esc(s["caption"])}</td><td>{timed}</td>'
                     f'<td><ul>{opts}</ul></td></tr>')
        h.append("</table>")
        for group, kind, title in (("scenes", "scene", "Scenes"), ("setpieces", "setpiece", "Set pieces")):
            h.append(f'<h2 id="{group}">{title} ({len(d[group])})</h2><table><tr><th>{KIND_NAMES[kind]}</th>'
                     "<th>caption</th><th>goes on to</th></tr>")
            for s in d[group]:
                nxt = "".join(f'<li>{self.outcome(n)} <small>by {esc(", ".join(n["by"]))}</small></li>' for n in s["next"])
                h.append(f'<tr id="{esc(node_id(kind, s["name"]))}-row"><td>{esc(s["name"])} '
                         f'{self.picture_link(s["picture"])}</td><td>{esc(s["caption"])}</td><td><ul>{nxt}</ul></td></tr>')
            h.append("</table>")
        for group, kind, title in (("fails", "fail", "Fail screens"), ("endings", "ending", "Endings")):
            h.append(f'<h2 id="{group}">{title} ({len(d[group])})</h2><table><tr><th>{KIND_NAMES[kind]}</th>'
                     "<th>caption</th><th>ways back</th></tr>")
            for f in d[group]:
                ways = "".join(f'<li><code>{esc(b)}</code> → {self.outcome(o)}</li>' for b, o in f["ways"].items())
                h.append(f'<tr id="{esc(node_id(kind, f["class"]))}-row"><td>{esc(f["class"])} '
                         f'{self.picture_link(f["picture"])}</td><td>{esc(f["caption"])}</td><td><ul>{ways}</ul></td></tr>')
            h.append("</table>")
        h.append(f'<h2 id="medals">Medals ({len(d["medals"])})</h2><table><tr><th>medal</th><th>earned at</th></tr>')
        for m in d["medals"]:
            where = ", ".join(self.outcome(w) for w in m["where"]) or "nowhere the walk went"
            h.append(f'<tr><td>{esc(m["key"])} <small>({esc(m["banner"])})</small></td><td>{where}</td></tr>')
        h.append("</table>")
        hidden = d["hidden"]
        h.append('<h2 id="hidden">The hidden quest</h2>')
        if hidden.get("reached"):
            h.append("<ol>")
            for s in hidden["steps"]:
                h.append(f'<li><code>{esc(s["flag"])}</code> is set at {self.outcome(s["where"])}; '
                         f'taps from the step before: <code>{esc(" ".join(s["taps"]))}</code></li>')
            end = hidden["end"]
            h.append(f'<li>the end, <code>{esc(end["label"])}</code> (frame {end["frame"]}); taps: '
                     f'<code>{esc(" ".join(end["taps"]))}</code></li></ol>')
        else:
            h.append("<p>The walk never reached its end.</p>")
        return "\n".join(h)


PAGE = """<!doctype html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Corvantile: the story map</title>
<link rel="icon" href="data:,">
<style>
body {{ font-family: "DejaVu Sans", sans-serif; margin: 1em; color: #1b1b24; }}
.graph {{ overflow: auto; border: 1px solid #ccc; max-height: 90vh; }}
.graph svg {{ display: block; }}
table {{ border-collapse: collapse; margin-bottom: 2em; }}
td, th {{ border: 1px solid #ccc; padding: 0.25em 0.5em; vertical-align: top; text-align: left; font-size: 0.9em; }}
ul {{ margin: 0; padding-left: 1.2em; }}
a.pic {{ font-size: 0.8em; }}
tr:target {{ background: #fff7c0; }}
</style>
</head>
<body>
<h1>The story map</h1>
<p>What the explorer's walk reached from a fresh record: {summary}. Each place in the graph links to
its picture in the gallery (<code>{gallery}</code>); the tables below list every option, way back and
medal. Made by <code>scripts/story-map</code>; the data is in <a href="story-map.json">story-map.json</a>.</p>
<p><a href="#screens">choice screens</a> · <a href="#scenes">scenes</a> · <a href="#setpieces">set pieces</a> ·
<a href="#fails">fail screens</a> · <a href="#endings">endings</a> · <a href="#medals">medals</a> ·
<a href="#hidden">hidden quest</a></p>
<div class="graph">
{svg}
</div>
{tables}
</body>
</html>
"""


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("map")
    ap.add_argument("outdir")
    ap.add_argument("--gallery", default=None, help="the gallery's folder (default: build/gallery)")
    args = ap.parse_args()
    repo = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    gallery = os.path.abspath(args.gallery or os.path.join(repo, "build", "gallery"))
    outdir = os.path.abspath(args.outdir)
    os.makedirs(outdir, exist_ok=True)
    with open(args.map, encoding="utf-8") as f:
        data = json.load(f)
    if os.path.abspath(args.map) != os.path.join(outdir, "story-map.json"):
        shutil.copyfile(args.map, os.path.join(outdir, "story-map.json"))
    m = Map(data, os.path.relpath(gallery, outdir).replace(os.sep, "/"))
    dot_file = os.path.join(outdir, "story-map.dot")
    with open(dot_file, "w", encoding="utf-8") as f:
        f.write(m.dot())
    dot = shutil.which("dot")
    if not dot:
        sys.exit("story_map.py: Graphviz's dot is not installed (Debian package graphviz)")
    svg = subprocess.run([dot, "-Tsvg", dot_file], check=True, capture_output=True, text=True).stdout
    svg = svg[svg.index("<svg"):]  # inline: no XML declaration or doctype
    summary = (f'{len(data["screens"])} choice screens with {sum(len(s["options"]) for s in data["screens"])} '
               f'options, {len(data["fails"])} fail screens, {len(data["scenes"])} scenes, '
               f'{len(data["setpieces"])} set pieces, {len(data["endings"])} endings and {len(data["medals"])} medals')
    with open(os.path.join(outdir, "index.html"), "w", encoding="utf-8") as f:
        f.write(PAGE.format(summary=html.escape(summary), gallery=html.escape(m.gallery_rel), svg=svg,
                            tables=m.tables()))
    print(os.path.join(outdir, "index.html"))


if __name__ == "__main__":
    main()
