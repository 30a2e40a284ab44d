"""Check the art the content names before the game's loader does: every piece exists and keeps
to the SVG subset every front end draws alike, rig parts and swaps resolve, poses and faces name
real parts, and keys give the fields their track's clock needs. Also reports pieces nothing
names, and the art's size on the wire.   Run: python3 content/art/tools/check_art.py"""
import json, os, re, subprocess, sys, gzip

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(HERE, '..', '..'))
ART = os.path.join(CONTENT, 'art')
ALLOWED = {'svg', 'g', 'path', 'rect', 'circle', 'ellipse', 'line', 'polyline', 'polygon',
           'linearGradient', 'radialGradient', 'stop', 'defs', 'title', 'desc'}
faults, named = [], set()


def fault(where, msg):
    faults.append(f'{where}: {msg}')


def check_piece(where, name):
    named.add(name)
    p = os.path.join(ART, name)
    if not os.path.isfile(p):
        return fault(where, f'art/{name}: no such piece')
    s = open(p).read()
    if os.path.getsize(p) > 256 * 1024:
        fault(where, f'art/{name}: larger than 256 KB')
    m = re.search(r'<svg\b[^>]*>', s)
    if not m or 'viewBox=' not in m.group(0):
        fault(where, f'art/{name}: no viewBox')
    body = re.sub(r'<!--.*?-->', '', s, flags=re.S)
    for tag in set(re.findall(r'<([A-Za-z][\w:-]*)', body)):
        if tag not in ALLOWED:
            fault(where, f'art/{name}: <{tag}> is not drawn')
    if re.search(r'\sclass=|\son\w+=|href=|javascript:', body):
        fault(where, f'art/{name}: class, event or external reference')
    ids = set(re.findall(r'\sid="([^"]+)"', body))
    for ref in re.findall(r'url\(([^)]*)\)', body):
        if not ref.startswith('#') or ref[1:] not in ids:
            fault(where, f'art/{name}: url({ref}) does not name a gradient in the file')
    coords = ' '.join(re.findall(r'\s(?:d|points|x|y|cx|cy|r|rx|ry|width|height)="([^"]+)"', body))
    for num in re.findall(r'-?\d+\.\d{2,}', coords):
        print(f'warning: art/{name}: {num} has more than one decimal')
        break


def part_names(parts, out):
    for p in parts:
        if 'name' in p:
            out[p['name']] = p
        part_names(p.get('parts', []), out)
    return out


def check_track(where, t, rigs, frames):
    kinds = [k for k in ('piece', 'parts', 'rig') if k in t]
    if not kinds:
        fault(where, 'a track needs piece, parts or rig')
    if 'piece' in t:
        check_piece(where, t['piece'])
    for k, v in t.get('swaps', {}).items():
        check_piece(f'{where}.swaps.{k}', v)
    if 'rig' in t and t['rig'] not in rigs:
        fault(where, f'no rig "{t["rig"]}"')
    if frames:
        f0, f1 = t.get('from', 1), t.get('to', 'end')
        f1 = frames if f1 == 'end' else f1
        if not (1 <= f0 <= f1 <= frames):
            fault(where, f'from {f0} to {f1} does not fit the clip\'s {frames} frames')
    clock = 'tick' if 'loop' in t else 'frame'
    last = None
    for i, k in enumerate(t.get('keys', [])):
        if clock in k and last is not None and k[clock] <= last:
            fault(f'{where}.keys[{i}]', f'keys must be in order of {clock}, each at its own')
        last = k.get(clock, last)
        if clock not in k:
            fault(f'{where}.keys[{i}]', f'a key of this track needs "{clock}"')
        elif 'loop' in t and not 0 <= k['tick'] < t['loop']:
            fault(f'{where}.keys[{i}]', f'tick {k["tick"]} is outside the loop of {t["loop"]}')
        elif frames and clock == 'frame' and not 1 <= k['frame'] <= frames:
            fault(f'{where}.keys[{i}]', f'frame {k["frame"]} is past the clip\'s {frames} frames')
        if 'swap' in k and k['swap'] not in t.get('swaps', {}):
            fault(f'{where}.keys[{i}]', f'part {t.get("name")} has no swap "{k["swap"]}"')
        if 'rig' in t:
            r = rigs.get(t['rig'], {})
            if 'pose' in k and k['pose'] not in r.get('poses', {}):
                fault(f'{where}.keys[{i}]', f'no pose "{k["pose"]}" on rig {t["rig"]}')
            if 'face' in k and k['face'] not in r.get('faces', {}):
                fault(f'{where}.keys[{i}]', f'no face "{k["face"]}" on rig {t["rig"]}')
    for i, p in enumerate(t.get('parts', [])):
        check_track(f'{where}.parts[{i}]', p, rigs, frames)


def main():
    top = json.load(open(os.path.join(CONTENT, 'game.json')))
    docs = {f: json.load(open(os.path.join(CONTENT, f))) for f in top['include']}
    rigs = {}
    for f, d in docs.items():
        rigs.update(d.get('rigs', {}))
    for f, d in docs.items():
        for rn, r in d.get('rigs', {}).items():
            where = f'content/{f}: rigs.{rn}'
            for i, p in enumerate(r['parts']):
                check_track(f'{where}.parts[{i}]', p, rigs, 0)
            names = part_names(r['parts'], {})
            for pn, pose in r.get('poses', {}).items():
                for part in pose:
                    if part not in names:
                        fault(f'{where}.poses.{pn}', f'no part "{part}"')
            for fn, face in r.get('faces', {}).items():
                for part, swap in face.items():
                    if part not in names:
                        fault(f'{where}.faces.{fn}', f'no part "{part}"')
                    elif swap not in names[part].get('swaps', {}):
                        fault(f'{where}.faces.{fn}', f'part "{part}" has no swap "{swap}"')
        templates = d.get('templates', {})
        for section in ('templates', 'clips'):
            for cn, c in d.get(section, {}).items():
                frames = c.get('frames') or templates.get(c.get('template'), {}).get('frames') or 0
                for i, t in enumerate(c.get('art', [])):
                    check_track(f'content/{f}: {section}.{cn}.art[{i}]', t, rigs, frames)
                for i, b in enumerate(c.get('buttons', [])):
                    if 'picture' in b:
                        check_piece(f'content/{f}: {section}.{cn}.buttons[{i}]', b['picture'])
    files = []
    for root, _, fs in os.walk(ART):
        for fn in fs:
            if fn.endswith('.svg'):
                rel = os.path.relpath(os.path.join(root, fn), ART)
                files.append(rel)
                if rel not in named:
                    print(f'warning: art/{rel}: nothing names this piece')
    for x in faults:
        print(x)
    blob = b''.join(open(os.path.join(ART, f), 'rb').read() for f in sorted(files))
    raw = sum(os.path.getsize(os.path.join(ART, f)) for f in files)
    try:
        br = sum(len(subprocess.run(['brotli', '-c', '-q', '11', os.path.join(ART, f)], capture_output=True).stdout) for f in files)
        packed = f'{br / 1024:.1f} KB brotli, file by file'
    except FileNotFoundError:
        packed = f'{sum(len(gzip.compress(open(os.path.join(ART, f), "rb").read(), 9)) for f in files) / 1024:.1f} KB gzip, file by file'
    print(f'{len(files)} pieces, {raw / 1024:.1f} KB raw, {packed}; {len(faults)} faults')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
