"""Preview art the way the content describes it, before (and beside) the game's own painter.

  preview_rig.py pose  RIG POSE [FACE] [-t TICKS] [-o out.png]   one rig in one pose and face
  preview_rig.py sheet RIG [-o out.png]                          every pose, then every face
  preview_rig.py clip  CLASS FRAME [-t HELD] [--guides] [-o out.png]
                                                                 a clip's tracks on a frame
  preview_rig.py strip CLASS F1 F2 ... [--guides] [-o out.png]   several frames side by side
  preview_rig.py frames CLASS FIRST LAST [--guides] [-o dir]     one PNG per frame, to flip through

Transforms follow content/FORMAT.md and the library's art layer: x, y place the pivot; rot is
clockwise degrees about it; a track's parts live in its own drawn coordinates (a piece's
top-left is their origin, a group's origin is its x, y). A loop track's clock is the clip's
frame minus the track's `from`, plus the ticks held; inside a rig, the rig track's.
--guides draws the caption band and the buttons (with their pictures) over the art."""
import json, math, os, re, subprocess, sys

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(HERE, '..', '..'))
ART = os.path.join(CONTENT, 'art')


def load():
    top = json.load(open(os.path.join(CONTENT, 'game.json')))
    doc = {'templates': {}, 'clips': {}, 'rigs': {}, 'stage': top['stage']}
    for f in top['include']:
        d = json.load(open(os.path.join(CONTENT, f)))
        for k in ('templates', 'clips', 'rigs'):
            doc[k].update(d.get(k, {}))
    return doc


def clip_def(doc, name):
    c = doc['clips'][name]
    if 'template' not in c:
        return c
    t = dict(doc['templates'][c['template']])
    for k, v in c.items():
        if isinstance(v, list):
            t[k] = t.get(k, []) + v
        elif isinstance(v, dict) and isinstance(t.get(k), dict):
            t[k] = {**t[k], **v}
        else:
            t[k] = v
    return t


def end_of(v, frames):
    return frames if v == 'end' else v


_pieces = {}


def piece(name):
    if name not in _pieces:
        s = open(os.path.join(ART, name)).read()
        m = re.search(r'<svg\b[^>]*>', s)
        vb = [float(v) for v in re.search(r'viewBox="([^"]+)"', m.group(0)).group(1).replace(',', ' ').split()]
        inner = s[m.end():s.rindex('</svg>')]
        tag = 'p%d_' % len(_pieces)
        inner = re.sub(r'id="([^"]+)"', lambda g: f'id="{tag}{g.group(1)}"', inner)
        inner = re.sub(r'url\(#([^)]+)\)', lambda g: f'url(#{tag}{g.group(1)})', inner)
        _pieces[name] = (vb, inner)
    return _pieces[name]


def ease(kind, t):
    if kind == 'hold':
        return 0.0
    if kind == 'in':
        return t * t
    if kind == 'out':
        return 1 - (1 - t) * (1 - t)
    if kind == 'inout':
        return t * t * (3 - 2 * t)
    return t


PROPS = ('x', 'y', 'scale', 'rot', 'alpha', 'flip')


def sample(track, clock, keyname):
    """The track's values at clock, with 'pose' blending returned as (poseA, poseB, u)."""
    base = {p: track.get(p, d) for p, d in (('x', 0), ('y', 0), ('scale', 1), ('rot', 0), ('alpha', 1), ('flip', False))}
    keys = track.get('keys') or []
    if not keys:
        return base, None, None
    resolved, cur = [], dict(base)
    cur['pose'] = None; cur['face'] = None
    for i, k in enumerate(keys):
        cur = dict(cur)
        for p in PROPS + ('pose', 'face'):
            if p in k:
                cur[p] = k[p]
        cur['swap'] = k.get('swap')
        resolved.append((k[keyname], k.get('ease', 'linear'), cur))
    if clock <= resolved[0][0]:
        v = resolved[0][2]
        return v, (v['pose'], v['pose'], 0), v['face']
    for i in range(len(resolved) - 1):
        f0, e, a = resolved[i]
        f1, _, b = resolved[i + 1]
        if f0 <= clock < f1:
            u = ease(e, (clock - f0) / (f1 - f0))
            out = dict(a)
            for p in ('x', 'y', 'rot', 'alpha'):
                out[p] = a[p] + (b[p] - a[p]) * u
            sa, sb = a['scale'], b['scale']
            if isinstance(sa, list) or isinstance(sb, list):
                sa = sa if isinstance(sa, list) else [sa, sa]
                sb = sb if isinstance(sb, list) else [sb, sb]
                out['scale'] = [sa[0] + (sb[0] - sa[0]) * u, sa[1] + (sb[1] - sa[1]) * u]
            else:
                out['scale'] = sa + (sb - sa) * u
            return out, (a['pose'], b['pose'], u), a['face']
    v = resolved[-1][2]
    return v, (v['pose'], v['pose'], 0), v['face']


def clock_of(track, frame, held, start):
    step = track.get('step', 1)
    if 'loop' in track:
        c = (frame - start + held) % track['loop']
        return c - c % step, 'tick'
    c = start + ((frame - start) // step) * step
    return c, 'frame'


def fmt(v):
    return f'{v:.2f}'.rstrip('0').rstrip('.')


def transform(v, extra_rot=0, dx=0, dy=0):
    s = v['scale']
    sx, sy = (s if isinstance(s, list) else [s, s])
    if v['flip']:
        sx = -sx
    return f'translate({fmt(v["x"] + dx)} {fmt(v["y"] + dy)}) rotate({fmt(v["rot"] + extra_rot)}) scale({fmt(sx)} {fmt(sy)})'


def draw_piece(name, track, at_pivot=True):
    """Inline a piece as a nested viewport, so it clips to its viewBox as a painter's texture does."""
    vb, inner = piece(name)
    w, h = track.get('size', [vb[2], vb[3]])
    px, py = track.get('pivot', [0, 0]) if at_pivot else (0, 0)
    return (f'<svg x="{fmt(-px)}" y="{fmt(-py)}" width="{fmt(w)}" height="{fmt(h)}" overflow="hidden" '
            f'viewBox="{" ".join(fmt(v) for v in vb)}" preserveAspectRatio="none">{inner}</svg>')


def pose_offsets(rig, pose_blend, name):
    if not pose_blend or pose_blend[0] is None:
        return 0, 0, 0
    a, b, u = pose_blend
    def get(p):
        v = rig['poses'][p].get(name, 0) if p else 0
        return (v, 0, 0) if not isinstance(v, dict) else (v.get('rot', 0), v.get('dx', 0), v.get('dy', 0))
    ra, rb = get(a), get(b)
    return tuple(ra[i] + (rb[i] - ra[i]) * u for i in range(3))


def draw_track(doc, track, frame, held, frames, start=None, rig=None, pose=None, face=None):
    f0 = track.get('from', 1)
    f1 = end_of(track.get('to', 'end'), frames)
    if rig is None and not (f0 <= frame <= f1):
        return ''
    st = f0 if start is None else start
    c, kn = clock_of(track, frame, held, st)
    v, pb, fc = sample(track, c, kn)
    rot = dx = dy = 0
    if rig is not None and 'name' in track:
        rot, dx, dy = pose_offsets(rig, pose, track['name'])
    if v['alpha'] <= 0:
        return ''
    px, py = track.get('pivot', [0, 0])
    out = (f'<g transform="{transform(v, rot, dx, dy)} translate({fmt(-px)} {fmt(-py)})" '
           f'opacity="{fmt(max(0, min(1, v["alpha"])))}">')
    if 'rig' in track:
        r = doc['rigs'][track['rig']]
        faces = r['faces'].get(fc, {}) if fc else {}
        for p in r['parts']:
            out += draw_part(doc, r, p, frame, held, frames, f0, pb, faces)
    else:
        if 'piece' in track:
            name = track['piece']
            if face and track.get('name') in face:
                name = track['swaps'][face[track['name']]]
            if rig is not None and v.get('swap'):
                name = track['swaps'][v['swap']]       # a part's own key may swap it (a blink)
            out += draw_piece(name, track, at_pivot=False)
        for p in track.get('parts', []):
            out += draw_track(doc, p, frame, held, frames, st if rig is not None else None, rig, pose, face)
    return out + '</g>'


def draw_part(doc, rig, p, frame, held, frames, start, pose, faces):
    return draw_track(doc, p, frame, held, frames, start, rig, pose, faces)


def esc(s):
    return s.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;')


def draw_clip(doc, name, frame, held=0, guides=False, depth=0):
    c = clip_def(doc, name)
    frames = c.get('frames', 1)
    out = ''
    for t in c.get('art', []):
        out += draw_track(doc, t, frame, held, frames)
    for ch in c.get('children', []):
        f0, f1 = ch['from'], end_of(ch['to'], frames)
        if f0 <= frame <= f1 and ch['class'] in doc['clips'] and depth < 4:
            cc = clip_def(doc, ch['class'])
            cf = min(frame - f0 + 1, cc.get('frames', 1)) if f1 > f0 else 1
            x, y = (ch.get('rect') or [0, 0])[:2]
            bg = ''
            if cc.get('color') and ch.get('rect'):
                bg = f'<rect width="{ch["rect"][2]}" height="{ch["rect"][3]}" fill="{cc["color"]}"/>'
            out += f'<g transform="translate({x} {y})">{bg}{draw_clip(doc, ch["class"], cf, held, guides, depth + 1)}</g>'
    if guides:
        for b in c.get('buttons', []):
            if b['from'] <= frame <= end_of(b['to'], frames):
                x, y, w, h = b['rect']
                out += f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="10" fill="#fff8e0" fill-opacity="0.85" stroke="#ff00ff" stroke-width="2"/>'
                if b.get('picture'):
                    vb, _ = piece(b['picture'])
                    ph = h * 0.62 if b.get('place', 'above') == 'above' else h * 0.8
                    k = min(ph / vb[3], (w * 0.8 if b.get('place', 'above') == 'above' else w * 0.4) / vb[2])
                    pw = vb[2] * k
                    px = x + (w - pw) / 2 if b.get('place', 'above') == 'above' else x + 6
                    out += f'<g transform="translate({fmt(px)} {fmt(y + 4)})">{draw_piece(b["picture"], {"size": [pw, vb[3] * k]})}</g>'
                out += f'<text x="{x + w / 2}" y="{y + h - 8}" font-size="18" text-anchor="middle" font-family="sans-serif">{esc(b["text"])}</text>'
        if depth == 0:
            band = c.get('band', 'bottom')
            by = 0 if band == 'top' else doc['stage']['height'] - 100
            cap = c.get('caption', '')
            for s in c.get('captions', []):
                if s['from'] <= frame <= end_of(s['to'], frames):
                    cap = s['text']
            if cap:
                # about as the library lays it out: 26 px lines, 1.2 high, 10 above and below
                lines = max(1, math.ceil(len(cap) * 13.5 / (960 - 48)))
                bh = lines * 31.2 + 20
                by = 0 if band == 'top' else doc['stage']['height'] - bh
                out += f'<rect x="0" y="{fmt(by)}" width="960" height="{fmt(bh)}" fill="#14161e" fill-opacity="0.8" stroke="#00ffff" stroke-width="2"/>'
                out += f'<text x="480" y="{fmt(by + 36)}" font-size="22" fill="#fff" text-anchor="middle" font-family="sans-serif">{esc(cap[:80])}</text>'
    return out


def page(body, w=960, h=540, bg='#20242e'):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f'<rect width="{w}" height="{h}" fill="{bg}"/>{body}</svg>')


def render(svg, out, width):
    tmp = out + '.svg'
    open(tmp, 'w').write(svg)
    subprocess.run(['rsvg-convert', '-w', str(width), tmp, '-o', out], check=True)
    os.remove(tmp)


def rig_track(rig, pose, face, x, y, scale=1):
    return {'rig': rig, 'x': x, 'y': y, 'scale': scale, 'keys': [{'frame': 1, 'pose': pose, 'face': face}]}


def main(a):
    out = '/tmp/preview.png'
    if '-o' in a:
        i = a.index('-o'); out = a[i + 1]; del a[i:i + 2]
    ticks = 0
    if '-t' in a:
        i = a.index('-t'); ticks = int(a[i + 1]); del a[i:i + 2]
    guides = '--guides' in a
    a = [x for x in a if x != '--guides']
    doc = load()
    cmd = a[0]
    if cmd == 'pose':
        face = a[3] if len(a) > 3 else None
        body = draw_track(doc, rig_track(a[1], a[2], face, 200, 300), 1, ticks, 1)
        render(page(body, 400, 340, '#8fa3b8'), out, 400)
    elif cmd == 'sheet':
        r = doc['rigs'][a[1]]
        items = [(p, 'calm') for p in r['poses']] + [('stand', f) for f in r['faces']]
        cols = 6
        rows = (len(items) + cols - 1) // cols
        body = ''
        for i, (p, f) in enumerate(items):
            x, y = 130 + (i % cols) * 250, 300 + (i // cols) * 330
            body += f'<line x1="{x - 110}" y1="{y}" x2="{x + 110}" y2="{y}" stroke="#55606e" stroke-width="3"/>'
            body += draw_track(doc, rig_track(a[1], p, f, x, y), 1, ticks, 1)
            body += f'<text x="{x}" y="{y + 26}" font-size="20" text-anchor="middle" font-family="sans-serif">{p} / {f}</text>'
        render(page(body, cols * 250, rows * 330, '#9fb2c6'), out, cols * 250)
    elif cmd == 'clip':
        c = clip_def(doc, a[1])
        body = draw_clip(doc, a[1], int(a[2]), ticks, guides)
        render(page(body, bg=c.get('color', '#000000')), out, 960)
    elif cmd == 'strip':
        c = clip_def(doc, a[1])
        fr = [int(x) for x in a[2:]]
        cols = min(4, len(fr))
        rows = (len(fr) + cols - 1) // cols
        body = ''
        for i, f in enumerate(fr):
            x, y = (i % cols) * 970, (i // cols) * 580
            body += (f'<g transform="translate({x} {y})"><rect width="960" height="540" fill="{c.get("color", "#000")}"/>'
                     f'{draw_clip(doc, a[1], f, ticks, guides)}</g>'
                     f'<text x="{x + 8}" y="{y + 570}" font-size="26" fill="#fff" font-family="sans-serif">frame {f}</text>')
        render(page(body, cols * 970, rows * 580, '#000'), out, min(1940, cols * 970))
    elif cmd == 'frames':
        c = clip_def(doc, a[1])
        os.makedirs(out if out != '/tmp/preview.png' else '/tmp/frames', exist_ok=True)
        d = out if out != '/tmp/preview.png' else '/tmp/frames'
        for f in range(int(a[2]), int(a[3]) + 1):
            render(page(draw_clip(doc, a[1], f, ticks, guides), bg=c.get('color', '#000000')), os.path.join(d, f'{a[1]}-{f:05d}.png'), 480)
        out = d
    print(out)


if __name__ == '__main__':
    main(sys.argv[1:])
