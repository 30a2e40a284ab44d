"""Every fail screen's gag, as one table (GAGS, one row per fail screen, at the bottom) and the
code that turns a row into the clip's `art` tracks and writes them into content/fails.json.

A row names its gadget and how Dave holds it, Dave's keys for the try (frames 1-4) and the twist
(5-8), the twist's effects, the aftermath pose held under the punchline from the counting frame
to the end, the breathing of that hold and its loops, plus the set pieces behind and in front.
A row is laid out in a gag room of its own (x 310-960, floor y 372, Dave at scale 0.8); stage()
puts it on the whole stage over the story's picture of the choice screen the option was chosen
on, Dave where he stood there. A row may add: `zoom` and `focus` (the aftermath's push-in and
the point it closes on), `at` (where Dave starts instead), `aplace` (the room the twist sends him
to), `raw` with `x0`/`floor` (tracks drawn whole-stage by hand, and where Dave stands in them),
`tzoom` (and `tzoom_x`: a push-in on the try about the stage's bottom edge, for business at the
floor that the buttons would hide).
Run: python3 content/art/tools/fail_gags.py
"""
import json, math, os, re, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import contentio

ART = contentio.ART
CAST = None
FY = 372          # the floor line of a gag
DX = 500          # where Dave stands for the try
DS = 0.8          # Dave's scale
SKIP = {'FAILBG_214'}

# ------------------------------------------------------------------ pieces and tracks
_piv = {}

# The gags were timed and placed by eye against these joints, which the pieces and Dave's rig
# have since moved: kept so the gags draw where they were laid out. Drop a row (and look at the
# gags that use it) to follow the current piece or pose instead.
LAID_OUT_PIVOT = {'fx/boom.svg': [110, 100], 'fx/sweat.svg': [10, 14]}
LAID_OUT_POSE = {'point': {'arm-front': -100, 'forearm-front': 0}}


def pivot(piece):
    if piece in LAID_OUT_PIVOT:
        return LAID_OUT_PIVOT[piece]
    if piece not in _piv:
        s = open(os.path.join(ART, piece)).read()
        m = re.search(r'<g transform="translate\(([-\d.]+) ([-\d.]+)\)">', s)
        _piv[piece] = [float(m.group(1)), float(m.group(2))] if m else [0, 0]
        _piv[piece] = [int(v) if v == int(v) else v for v in _piv[piece]]
    return _piv[piece]


def K(frame, **kv):
    """A key: K(5, x=.., ease='out'); a loop key uses tick=."""
    k = {'tick' if kv.pop('loop', False) else 'frame': frame}
    k.update(kv)
    return k


def L(tick, **kv):
    return K(tick, loop=True, **kv)


def S(piece, x=0, y=0, f=1, t='end', keys=None, loop=None, step=None, **kw):
    """A piece on frames f..t; kw: scale, rot, alpha, flip."""
    if not piece.endswith('.svg'):
        piece += '.svg'
    tr = {'piece': piece}
    if f != 1:
        tr['from'] = f
    if t != 'end':
        tr['to'] = t
    pv = pivot(piece)
    if pv != [0, 0]:
        tr['pivot'] = pv
    if x:
        tr['x'] = x
    if y:
        tr['y'] = y
    for k in ('scale', 'rot', 'alpha', 'flip'):
        if k in kw:
            tr[k] = kw[k]
    if loop:
        tr['loop'] = loop
    if step:
        tr['step'] = step
    if keys:
        tr['keys'] = keys
    return tr


def POP(piece, f, t, x, y, s=1.0, rot=0, grow=0.3, fade=True, dy=0):
    """An effect that bursts in with overshoot, settles and (fade) thins out."""
    ks = [K(f, scale=round(s * grow, 2), alpha=1, ease='out', **({'rot': rot} if rot else {})),
          K(min(f + 1, t), scale=round(s * 1.15, 2)), K(t, scale=s, alpha=0.4 if fade else 1, y=y + dy)]
    if t == f + 1:
        ks = ks[:1] + [K(t, scale=s)]
    elif t <= f:
        ks = [K(f, scale=s, alpha=1, **({'rot': rot} if rot else {}))]
    return S(piece, x, y, f, t, keys=ks)


# ------------------------------------------------------------------ Dave's joints (for held gadgets)
def rot(v, a):
    a = math.radians(a)
    return (v[0] * math.cos(a) - v[1] * math.sin(a), v[0] * math.sin(a) + v[1] * math.cos(a))


def off(pose, part):
    v = LAID_OUT_POSE.get(pose, {}).get(part, CAST['dave']['poses'][pose].get(part, 0))
    return (v, 0, 0) if not isinstance(v, dict) else (v.get('rot', 0), v.get('dx', 0), v.get('dy', 0))


def joint(pose, where):
    """Where a held thing sits on Dave at scale 1 (origin between his feet) and its angle."""
    br, bdx, bdy = off(pose, 'body')
    bx, by = bdx, -72 + bdy
    if where in ('hand', 'hand-back'):
        side = 'front' if where == 'hand' else 'back'
        ar, _, _ = off(pose, 'arm-' + side)
        fr, _, _ = off(pose, 'forearm-' + side)
        p = rot((0, 10), br + ar + fr)
        p = (p[0] + rot((0, 24), br + ar + fr)[0], p[1] + rot((0, 24), br + ar + fr)[1])
        q = rot((0, 28), br + ar)
        a0 = rot((-6, -60) if side == 'front' else (24, -62), br)
        return (bx + a0[0] + q[0] + p[0], by + a0[1] + q[1] + p[1]), br + ar + fr
    if where == 'back':
        v = rot((-22, -40), br)
        return (bx + v[0], by + v[1]), br
    if where == 'head':
        hr, hdx, hdy = off(pose, 'head')
        h0 = rot((4 + hdx, -68 + hdy), br)
        v = rot((4, -92), br + hr)
        return (bx + h0[0] + v[0], by + h0[1] + v[1]), br + hr
    if where == 'face':
        hr, hdx, hdy = off(pose, 'head')
        h0 = rot((4 + hdx, -68 + hdy), br)
        v = rot((26, -40), br + hr)
        return (bx + h0[0] + v[0], by + h0[1] + v[1]), br + hr
    if where == 'waist':
        return (bx, by - 6), br
    return (0, -4), 0                      # feet


def dave_keys(beats, x0, y0, s0):
    """beats: (frame, pose, face[, {x, y, rot, scale, flip, ease}]) -> rig keys and the resolved
    placement at each key (for gadgets that ride along)."""
    keys, placed = [], []
    cur = {'x': x0, 'y': y0, 'rot': 0, 'scale': s0, 'flip': False}
    for b in beats:
        f, pose, face = b[:3]
        extra = dict(b[3]) if len(b) > 3 else {}
        ease = extra.pop('ease', 'inout')
        k = {'frame': f}
        if 'alpha' in extra:
            k['alpha'] = extra['alpha']
        for a in ('x', 'y', 'rot', 'scale', 'flip'):
            if a in extra:
                cur[a] = extra[a]
            if a in extra or not keys:
                if a in ('rot', 'flip') and not cur[a] and not keys:
                    continue
                k[a] = cur[a]
        if pose:
            k['pose'] = pose
            cur['pose'] = pose
        if face:
            k['face'] = face
        k['ease'] = ease
        keys.append(k)
        placed.append(dict(cur, frame=f, ease=ease))
    return keys, placed


def riding(piece, where, placed, size=0.7, turn=0, f=1, t=8, dx=0, dy=0):
    """A gadget that Dave holds (or wears) on the frames f..t, following his keys."""
    ks = []
    for pl in placed:
        if pl['frame'] < f or pl['frame'] > t:
            continue
        (jx, jy), a = joint(pl['pose'], where)
        sc = pl['scale'] if not isinstance(pl['scale'], list) else pl['scale'][1]
        sx = -1 if pl['flip'] else 1
        v = rot((jx * sx, jy), pl['rot'])
        k = K(pl['frame'], x=round(pl['x'] + (v[0] + dx * sx) * sc, 1), y=round(pl['y'] + (v[1] + dy) * sc, 1),
              rot=round((a + turn) * sx + pl['rot'], 1), ease=pl['ease'])
        if pl['flip']:
            k['flip'] = True
        ks.append(k)
    tr = S(piece, 0, 0, f, t, keys=ks, step=2, scale=size)
    return tr


def dave(beats, f=1, t=8, x=DX, y=FY, s=DS):
    keys, placed = dave_keys(beats, x, y, s)
    tr = {'rig': 'dave'}
    if f != 1:
        tr['from'] = f
    if t != 'end':
        tr['to'] = t
    tr['step'] = 2
    tr['keys'] = keys
    return tr, placed


def hold(pose, face, x=DX, y=FY, f=9, period=24, pose2=None, dy=-3, drot=0, s=DS, rot_=0, flip=False, face2=None):
    """The aftermath: a pose held from the counting frame with a breath (a bob, a sway or a
    second pose) on a loop."""
    k0 = {'tick': 0, 'x': x, 'y': y, 'scale': s, 'pose': pose, 'face': face, 'ease': 'inout'}
    if rot_:
        k0['rot'] = rot_
    if flip:
        k0['flip'] = True
    mid = {'tick': period // 2, 'y': y + dy, 'ease': 'inout'}
    if drot:
        mid['rot'] = rot_ + drot
    if pose2:
        mid['pose'] = pose2
    if face2:
        mid['face'] = face2
    end = {'tick': period - 1, 'y': y, 'pose': pose, 'face': face}
    if drot:
        end['rot'] = rot_
    return {'rig': 'dave', 'from': f, 'loop': period, 'step': 2, 'keys': [k0, mid, end]}


def rig(name, beats, f=1, t='end', x=700, y=FY, s=0.8, loop=None):
    keys, _ = dave_keys(beats, x, y, s)
    if loop:
        for k in keys:
            k['tick'] = k.pop('frame')
    tr = {'rig': name}
    if f != 1:
        tr['from'] = f
    if t != 'end':
        tr['to'] = t
    if loop:
        tr['loop'] = loop
    tr['step'] = 2
    tr['keys'] = keys
    return tr


# ------------------------------------------------------------------ loops that keep a hold alive
def stars(x, y, f=9, r=38, period=24, s=0.8):
    out = []
    for i in range(3):
        ks = []
        for j in range(5):
            a = 2 * math.pi * (j / 4 + i / 3)
            ks.append(L(j * (period // 4) if j < 4 else period - 1, x=round(x + r * math.cos(a), 1),
                        y=round(y + r * 0.3 * math.sin(a), 1), scale=round(s * (0.8 + 0.25 * math.sin(a)), 2)))
        out.append(S('fx/star', 0, 0, f, loop=period, keys=ks))
    return out


def smoke(x, y, f=9, period=30, n=2, s=0.5, rise=70, drift=16):
    out = []
    for i in range(n):
        o = i * period // n
        ks = [L(0, x=x, y=y, scale=s * 0.5, alpha=0, ease='hold'), L(o, alpha=0.9, ease='out'),
              L(min(o + period - 2, period - 1), x=x + drift * (1 if i % 2 else -1), y=y - rise, scale=s * 1.3, alpha=0)]
        if o == 0:
            ks = ks[1:]
            ks[0] = L(0, x=x, y=y, scale=s * 0.5, alpha=0.9, ease='out')
        out.append(S('fx/smoke-puff', 0, 0, f, loop=period, keys=ks))
    return out


def rise(piece, x, y, f=9, period=36, n=3, s=0.7, dx=30, dy=-90):
    """Things that drift up and fade on a loop: zzz, notes, steam, bubbles."""
    out = []
    for i in range(n):
        o = i * period // n
        first = L(0, x=x, y=y, scale=s * 0.6, alpha=0, ease='hold')
        ks = [first, L(o, alpha=1, ease='out'), L(period - 1 if o else period - 2, x=x + dx, y=y + dy, scale=s, alpha=0)]
        if o == 0:
            ks = [L(0, x=x, y=y, scale=s * 0.6, alpha=1, ease='out'), L(period - 1, x=x + dx, y=y + dy, scale=s, alpha=0)]
        out.append(S(piece, 0, 0, f, loop=period + o % 7, keys=ks))
    return out


def blink(piece, x, y, f=9, period=16, on=8, **kw):
    return S(piece, x, y, f, loop=period, keys=[L(0, alpha=1, ease='hold'), L(on, alpha=0, ease='hold')], **kw)


def bob(piece, x, y, f=9, period=24, dy=-8, drot=0, ds=0, s=1, r0=0, **kw):
    ks = [L(0, y=y, rot=r0, scale=s, ease='inout'),
          L(period // 2, y=y + dy, rot=r0 + drot, scale=round(s * (1 + ds), 2), ease='inout'), L(period - 1, y=y, rot=r0, scale=s)]
    return S(piece, x, 0, f, loop=period, keys=ks, **kw)


def spin(piece, x, y, f=9, period=12, s=1, turns=1, **kw):
    return S(piece, x, y, f, loop=period, keys=[L(0, rot=0, scale=s), L(period - 1, rot=round(360 * turns * (period - 1) / period, 1), scale=s)], **kw)


def sway(piece, x, y, f=9, period=32, a=6, r0=0, s=1, **kw):
    return S(piece, x, y, f, loop=period, keys=[L(0, rot=r0 - a, scale=s, ease='inout'), L(period // 2, rot=r0 + a, ease='inout'), L(period - 1, rot=r0 - a)], **kw)


def drips(piece, x, y, f=9, period=20, fall=60, n=2, gap=18):
    out = []
    for i in range(n):
        o = i * period // n
        ks = [L(0, y=y, alpha=0, ease='hold'), L(o, y=y, alpha=1, ease='in'),
              L(min(o + period // 2, period - 2), y=y + fall, alpha=1, ease='hold'), L(period - 1, alpha=0)]
        out.append(S(piece, x + i * gap, 0, f, loop=period, keys=ks[1:] if o == 0 else ks))
    return out


def shake(x, y, f, t, a=8):
    """Screen-shake keys for a set piece (x, y) from f to t."""
    ks = [K(f - 1, x=x, y=y, ease='hold')] if f > 1 else []
    for i, fr in enumerate(range(f, t + 1)):
        ks.append(K(fr, x=x + (a if i % 2 == 0 else -a) * (1 - i / (t - f + 2)), y=y + (a / 2 if i % 3 == 0 else -a / 2)))
    ks.append(K(t + 1, x=x, y=y))
    return ks


# ------------------------------------------------------------------ one row -> tracks
def build(row, frames, count):
    """Back to front: set, Dave's try and twist, his gadget, the twist's effects, the aftermath
    set and Dave held, the front pieces, the loops."""
    tend = count - 1
    out = []               # the room is the stage's (stage() below)
    out += row.get('set', [])
    if row.get('try_') or row.get('twist'):
        tr, placed = dave(row.get('try_', []) + row.get('twist', []), t=row.get('dave_to', tend), x=row.get('x', DX), y=row.get('y', FY))
        if row.get('behind'):
            out += row['behind']
        out.append(tr)
        g = row.get('gadget')
        for g in (g if isinstance(g, list) else [g] if g else []):
            if g[1]:
                out.append(riding(g[0], g[1], placed, **(g[2] if len(g) > 2 else {})))
    out += row.get('fx', [])
    out += row.get('aset', [])
    a = row.get('after')
    if a and 'pose' in a and a.get('y', FY) == FY and not a.get('rot_'):
        out.append(S('fx/shadow', a.get('x', DX), FY, a.get('f', count), scale=0.8))   # a shadow under him
    if a:
        out.append(hold(**a) if 'pose' in a else a)
        for w in row.get('wear', []):
            out.append(worn(w[0], w[1], a, **(w[2] if len(w) > 2 else {})))
    out += row.get('front', [])
    out += row.get('loop', [])
    return out


def worn(piece, where, a, size=0.7, turn=0, dx=0, dy=0):
    """A thing Dave keeps on in the aftermath (a helmet, a cup on his head), moving with his
    held pose and its breath."""
    h = hold(**a)
    ks, cur = [], {}
    for k in h['keys']:
        cur.update(k)
        sc = cur['scale'] if not isinstance(cur['scale'], list) else cur['scale'][1]
        sx = -1 if cur.get('flip') else 1
        (jx, jy), ang = joint(cur['pose'], where)
        v = rot((jx * sx, jy), cur.get('rot', 0))
        ks.append(L(k['tick'], x=round(cur['x'] + (v[0] + dx * sx) * sc, 1), y=round(cur['y'] + (v[1] + dy) * sc, 1),
                    rot=round((ang + turn) * sx + cur.get('rot', 0), 1), ease='inout'))
    return S(piece, 0, 0, h['from'], loop=h['loop'], step=2, keys=ks, scale=size, **({'flip': True} if a.get('flip') else {}))


# ================================================================== THE TABLE
# gadget: (piece, where Dave holds it: hand/hand-back/back/head/face/feet/waist or None, {size, turn, f, t, dx, dy})
# try, twist: Dave's keys (frame, pose, face, {x, y, rot, scale, flip, ease})
# fx: the twist's effects; after: the held aftermath (pose, face, x, y, pose2/dy/drot breath)
# set / aset / front: pieces behind (try / aftermath) and in front; loop: what keeps the hold alive
GAGS = {}


def gag(clip, **row):
    GAGS[clip] = row


# --- the boiler room, the hallway, the prison
gag('FAILLaser_213',   # wrist laser -> the beam bounces off a mirrored helmet -> brows singed, smoking
    tzoom=1.35,
    place='hall',
    gadget=('props/laser-watch.svg', 'hand', {'size': 0.45, 'turn': 90}),
    set=[S('fx/shadow', 790, FY, scale=0.9), rig('guard', [(1, 'stand', 'calm', {'flip': True})], t=8, x=790)],
    try_=[(1, 'stand', 'smug'), (3, 'use-gadget', 'smug'), (4, 'use-gadget', 'angry')],
    twist=[(5, 'shock', 'shock', {'x': 486, 'ease': 'out'}), (7, 'shock', 'pain')],
    fx=[S('fx/sparkle', 770, 214, 2, 4, keys=[K(2, scale=0.3), K(3, scale=1.1), K(4, scale=0.6)]),
        S('fx/laser-beam', 538, 275, 3, 4, rot=-14, keys=[K(3, scale=[0.4, 1], ease='out'), K(4, scale=[1.25, 1])]),
        S('fx/laser-beam', 770, 212, 5, 5, rot=182, scale=[1.3, 1.2]),
        POP('fx/sparks', 5, 6, 520, 208, 0.7), POP('fx/smoke-puff', 6, 8, 522, 196, 0.6, dy=-20)],
    aset=[S('fx/shadow', 790, FY, 9, scale=0.9), S('fx/shadow', DX, FY, 9, scale=0.8),
          rig('guard', [(0, 'laugh', 'laugh', {'flip': True}), (12, 'stand', 'laugh'), (23, 'laugh', 'laugh')], f=9, x=790, loop=24)],
    after=dict(pose='slump', face='worried', pose2='shrug', period=32, dy=-2),
    front=[bob('fx/singe', 522, FY - 150, period=32, dy=-2, s=1.1)],
    loop=smoke(516, 200, period=24, s=0.6, rise=80, n=3) + [S('fx/sparkle', 774, 206, 9, loop=20, keys=[L(0, scale=0.4, rot=0, ease='out'), L(6, scale=1.4, rot=45), L(12, scale=0.4, rot=90), L(19, scale=0.4)])])

gag('FAILThruster_233',   # boot thrusters -> full power the wrong way -> head first through a roof beam, legs dangling
    shake=(6, 7),
    place='hall',
    gadget=('props/boot-thrusters.svg', 'feet', {'size': 0.55, 'dy': -10}),
    set=[S('bg/gag-ceiling', 630, 120, scale=[0.93, 1])],
    try_=[(1, 'stand', 'smug'), (2, 'crouch', 'smug', {'ease': 'in'}), (4, 'crouch', 'happy', {'ease': 'in'})],
    twist=[(5, 'cheer', 'shock', {'y': 320, 'ease': 'in'}), (6, 'flail', 'shock', {'y': 214, 'scale': [0.7, 0.95], 'ease': 'out'}),
           (7, 'flail', 'pain', {'y': 206, 'scale': [0.86, 0.7]}), (8, 'flail', 'pain', {'y': 204, 'scale': 0.8})],
    fx=[S('fx/muzzle-flash', 500, 372, 3, 4, rot=180, keys=[K(3, scale=0.4), K(4, scale=0.7)]),
        S('fx/muzzle-flash', 500, 0, 5, 6, rot=180, keys=[K(5, y=338, scale=1), K(6, y=266, scale=1.2)]),
        S('fx/speed-lines', 440, 290, 5, 7, rot=90, scale=[0.5, 0.5]), S('fx/speed-lines', 560, 290, 5, 7, rot=90, scale=[0.5, 0.5]),
        POP('fx/boom', 6, 8, 505, 120, 0.6), POP('fx/smoke-puff', 4, 6, 500, 372, 0.8, dy=-16)],
    aset=[S('fx/shadow', 500, FY, 9, scale=0.7)],
    after=dict(pose='flail', face='pain', y=204, pose2='shock', face2='dizzy', period=20, dy=2, drot=4),
    front=[S('bg/gag-ceiling', 630, 120, 8, scale=[0.93, 1]), S('props/wall-crack', 505, 104, 8, scale=[1.1, 0.35])],
    loop=drips('fx/crumbs', 470, 126, period=22, fall=230, n=2, gap=60) + smoke(500, 256, period=24, s=0.35, rise=-40, drift=20))

gag('FAILTimed1_273',   # froze thinking -> the boiler blows -> steamed in a dumpling basket, lid on his head
    tzoom=1.35,
    shake=(7, 8),
    place='boiler',
    gadget=None,
    set=[],             # the room's own boiler (at 950) is the one that blows
    try_=[(1, 'think', 'think'), (3, 'think', 'think', {'ease': 'hold'}), (4, 'think', 'worried')],
    twist=[(5, 'shock', 'worried', {'x': 490}), (6, 'shock', 'shock', {'ease': 'hold'}), (7, 'flail', 'shock', {'x': 470, 'y': 360})],
    fx=[POP('fx/smoke-puff', 2, 6, 916, 104, 0.5, dy=-30), POP('fx/smoke-puff', 4, 7, 980, 110, 0.6, dy=-30),
        S('fx/boom', 950, 220, 7, 8, keys=[K(7, scale=0.5, ease='out'), K(8, scale=1.6, alpha=0.8)]),
        POP('fx/smoke-puff', 8, 8, 700, 260, 2.2)],
    aset=[S('props/wall-crack', 950, 200, 9, scale=1.0)],
    after=dict(pose='sit', face='dizzy', x=580, y=FY - 14, pose2='slump', period=28, dy=-3),
    front=[S('props/steamer', 590, FY + 4, 9, scale=0.9), bob('props/steamer-lid', 600, FY - 170, period=28, dy=-6, s=0.7)],
    loop=rise('fx/smoke-puff', 590, 300, period=30, n=3, s=0.55, dx=-20, dy=-150) + smoke(940, 150, period=34, s=0.6))

gag('FAILSpikes_277',   # spike shoes up a steam pipe -> a spike pierces it -> jet spins Dave into a laundry chute, head out
    place='boiler',
    gadget=('props/spike-shoes.svg', 'feet', {'size': 0.5, 'dy': -6, 't': 6}),
    set=[S('props/pipe', 720, FY), S('props/laundry-chute', 860, FY)],
    try_=[(1, 'crouch', 'smug', {'x': 670}), (2, 'sneak', 'angry', {'y': 340}), (3, 'crouch', 'angry', {'y': 320}), (4, 'sneak', 'smug', {'y': 290})],
    twist=[(5, 'shock', 'shock', {'y': 280, 'ease': 'out'}), (6, 'flail', 'shock', {'x': 760, 'y': 180, 'rot': 160}),
           (7, 'flail', 'pain', {'x': 840, 'y': 120, 'rot': 300}), (8, 'flail', 'pain', {'x': 860, 'y': 190, 'rot': 180})],
    fx=[S('fx/steam-jet', 712, 300, 5, 8, flip=True, keys=[K(5, scale=[0.3, 0.6], ease='out'), K(6, scale=[1.1, 1]), K(8, scale=[1.2, 1.1])]),
        POP('fx/sparks', 5, 6, 712, 300, 0.5)],
    aset=[S('props/pipe', 720, FY, 9), S('props/laundry-chute', 860, FY, 9)],
    # landed in the chute the right way up, only his head and hands out, a sock for a hat
    after=dict(pose='shock', face='dizzy', x=850, y=FY - 30, pose2='shock', face2='pain', period=16, dy=-6, drot=4),
    wear=[('props/sock.svg', 'head', {'size': 0.9, 'turn': -75, 'dy': -4, 'dx': -6})],
    front=[S('props/laundry-chute-front', 860, FY, 9), S('props/sock', 520, FY - 8, 9, rot=70)],
    loop=[S('fx/steam-jet', 712, 300, 9, loop=12, flip=True, keys=[L(0, scale=[1, 1], ease='inout'), L(6, scale=[1.15, 1.2], ease='inout'), L(11, scale=[1, 1])])])

gag('FAILBoost_283',   # speed boost -> outruns the pressure into a wall -> the boiler blows anyway
    shake=(6, 8),
    place='boiler',
    gadget=('props/speed-boost.svg', 'hand', {'size': 0.45, 't': 2}),
    set=[S('bg/wall', 910, FY)],
    try_=[(1, 'use-gadget', 'happy', {'x': 400}), (2, 'crouch', 'smug', {'x': 390, 'ease': 'in'}),
          (3, 'run-a', 'smug', {'x': 520, 'ease': 'linear'}), (4, 'run-b', 'happy', {'x': 680, 'ease': 'linear'})],
    twist=[(5, 'run-a', 'shock', {'x': 840, 'ease': 'linear'}), (6, 'shock', 'pain', {'x': 852, 'scale': [0.45, 0.86]}),
           (7, 'flail', 'pain', {'x': 820, 'scale': 0.8}), (8, 'slump', 'dizzy', {'x': 820})],
    fx=[S('fx/speed-lines', 560, 280, 3, 5, keys=[K(3, x=420), K(5, x=720)], scale=[0.8, 0.7]), POP('fx/sparks', 6, 7, 880, 250, 0.8),
        S('fx/boom', 850, 170, 7, 8, keys=[K(7, scale=0.4, ease='out'), K(8, scale=1.4)])],      # the room's own boiler, right behind the wall
    aset=[S('bg/wall', 910, FY, 9), S('props/wall-crack', 876, 250, 9, scale=0.6), S('props/wall-crack', 850, 150, 9, scale=0.9, rot=30)],
    after=dict(pose='sit', face='dizzy', x=800, drot=3, period=24, dy=-2),
    front=[],
    loop=stars(812, 186) + smoke(860, 140, period=26, s=0.7) + smoke(930, 170, period=34, s=0.5))

gag('FAILTimed2_311',   # froze in the hallway -> the guards close in from both sides -> tied up in a neat bow
    tzoom=1.35,
    place='hall',
    gadget=None,
    set=[],
    behind=[rig('guard', [(1, 'walk-a', 'angry', {'x': 360}), (3, 'walk-b', None, {'x': 390}), (5, 'walk-a', None, {'x': 420}), (7, 'alert', 'alert', {'x': 430})], t=8),
            rig('guard', [(1, 'walk-a', 'angry', {'x': 900, 'flip': True}), (3, 'walk-b', None, {'x': 840}), (5, 'walk-a', None, {'x': 760}), (7, 'block', 'angry', {'x': 640})], t=8)],
    try_=[(1, 'think', 'think'), (4, 'think', 'worried', {'ease': 'hold'}), (5, 'shock', 'shock', {'flip': True}), (6, 'shock', 'shock', {'flip': False})],
    twist=[(7, 'shrug', 'worried'), (8, 'stand', 'sad', {'scale': [0.76, 0.84]})],
    fx=[POP('fx/dust', 8, 8, DX, FY - 80, 1.3)],
    aset=[rig('guard', [(0, 'laugh', 'laugh', {'x': 380}), (10, 'stand', 'laugh'), (19, 'laugh', 'laugh')], f=9, loop=20),
          rig('guard', [(0, 'stand', 'laugh', {'x': 660, 'flip': True}), (12, 'laugh', 'laugh'), (23, 'stand', 'laugh')], f=9, loop=24)],
    after=dict(pose='stand', face='sad', drot=5, dy=0, period=20, rot_=-2),
    front=[sway('props/rope-bow', DX + 4, FY - 40, period=20, a=5, s=0.78)],
    loop=rise('fx/sweat', DX + 44, FY - 168, period=24, n=2, s=0.8, dx=10, dy=30))

gag('FAILMetalFist_312',   # metal fist into the floor -> the floor holds -> the arm rings like a bell
    tzoom=1.45,
    shake=(5, 6),
    place='hall',
    gadget=('props/metal-fist.svg', 'hand', {'size': 0.55, 'turn': 90}),
    set=[],
    try_=[(1, 'use-gadget', 'smug'), (2, 'cheer', 'angry', {'ease': 'in'}), (4, 'crouch', 'angry', {'ease': 'in'})],
    twist=[(5, 'crouch', 'pain', {'scale': [0.86, 0.72]}), (6, 'use-gadget', 'pain', {'x': 506, 'scale': 0.8}), (7, 'use-gadget', 'pain', {'x': 494}), (8, 'use-gadget', 'shock', {'x': 500})],
    fx=[POP('fx/sparks', 5, 6, 540, FY - 24, 0.6), POP('fx/bang-lines', 5, 7, 540, FY - 24, 0.6), S('fx/ring-lines', 540, 270, 6, 8, keys=[K(6, scale=0.6), K(7, scale=1.1), K(8, scale=0.8)]),
        POP('fx/boom', 5, 6, 610, 270, 0.9, grow=0.8), POP('fx/dust', 5, 7, 560, 310, 1.2, grow=0.8)],   # up over the buttons, where the punch lands unseen
    aset=[],
    after=dict(pose='use-gadget', face='pain', period=4, dy=0, drot=5, rot_=-2),
    front=[S('props/metal-fist', 548, 274, 9, loop=4, rot=-4, keys=[L(0, x=546, rot=-8, scale=0.55), L(2, x=552, rot=0), L(3, x=546, rot=-8)])],
    loop=[S('fx/ring-lines', 548, 274, 9, loop=12, keys=[L(0, scale=0.8, alpha=1, ease='out'), L(11, scale=2.6, alpha=0)]),
          S('fx/ring-lines', 548, 274, 15, loop=12, keys=[L(0, scale=0.8, alpha=1, ease='out'), L(11, scale=2.6, alpha=0)]),
          blink('fx/bang-lines', 548, 274, period=4, on=2, scale=0.8)] + rise('fx/note', 620, 230, period=30, n=3, s=1.2, dx=60, dy=-100))

gag('FAILWarp_321',   # warps out -> rematerialises in the villain's fridge, between the milk and the leftovers
    tzoom=1.35,
    place='hall',
    gadget=('props/warp-remote.svg', 'hand', {'size': 0.4, 'turn': 90, 't': 4}),
    set=[],
    try_=[(1, 'stand', 'smug'), (2, 'use-gadget', 'smug'), (4, 'use-gadget', 'happy')],
    twist=[(5, 'shock', 'shock', {'rot': 20, 'scale': [0.5, 0.9], 'ease': 'in'}), (6, 'flail', 'shock', {'rot': 120, 'scale': [0.2, 0.6], 'y': 330}), (7, 'flail', 'shock', {'rot': 260, 'scale': 0.02, 'y': 300})],
    fx=[S('fx/portal', DX, 290, 3, 8, keys=[K(3, scale=0.2, rot=0, ease='out'), K(5, scale=1.1, rot=180), K(7, scale=0.9, rot=400, ease='in'), K(8, scale=0.05, rot=520)]),
        POP('fx/sparkle', 8, 8, DX, 290, 1.4)],
    aset=[S('props/fridge', 660, FY, 9)],
    after=dict(pose='sit', face='worried', x=640, y=FY - 72, s=0.58, period=4, dy=0, drot=2),
    front=[S('props/fridge-door', 576, FY, 9, flip=True)],
    loop=[blink('fx/frost', 620, 150, period=18, on=9, scale=0.7), blink('fx/frost', 700, 240, period=22, on=11, scale=0.5),
          S('fx/sparkle', 700, 130, 9, loop=20, keys=[L(0, scale=0.4, ease='inout'), L(10, scale=0.9, ease='inout'), L(19, scale=0.4)])]
         + rise('fx/smoke-puff', 640, 180, period=30, n=2, s=0.3, dx=-30, dy=-40))

gag('FAILMetalBend_344',   # pulls on the prison bars -> the bars bend Dave instead -> a pretzel
    tzoom=1.35,
    shake=(5, 6),
    place='prison', at=620, focus=(540, FY - 110), zoom=1.3,     # the cell's own bars are the bars
    gadget=None,
    set=[],
    try_=[(1, 'use-gadget', 'angry', {'x': 640}), (2, 'crouch', 'angry', {'x': 630}), (3, 'use-gadget', 'pain', {'x': 634}), (4, 'crouch', 'pain', {'x': 628})],
    twist=[(5, 'flail', 'shock', {'x': 560, 'y': 300, 'rot': -90, 'ease': 'out'}), (6, 'flail', 'shock', {'x': 520, 'y': 250, 'rot': -250}),
           (7, 'flail', 'pain', {'x': 520, 'y': 330, 'rot': -400, 'scale': 0.4}), (8, 'flail', 'pain', {'rot': -500, 'scale': 0.05, 'y': 300})],
    fx=[POP('fx/bang-lines', 5, 6, 700, 260, 0.8), POP('fx/dust', 8, 8, 540, FY - 40, 1.2)],
    aset=[S('fx/shadow', 540, FY, 9)],
    after=None,
    front=[bob('props/dave-pretzel', 540, FY - 70, period=24, dy=-4, ds=0.04)],
    loop=stars(540, 160) + rise('fx/sweat', 590, 190, period=26, n=2, s=0.8, dx=14, dy=30))

gag('FAILWrongTrousers_355',   # techno trousers -> they walk off with him -> back into his cell, face in the bars, still walking
    tzoom=1.35,
    place='cell',
    gadget=('props/techno-trousers.svg', 'waist', {'size': 0.5, 'dy': 44}),
    set=[],
    try_=[(1, 'crouch', 'smug', {'x': 440}), (2, 'stand', 'happy'), (3, 'tiptoe', 'smug'), (4, 'walk-a', 'happy', {'x': 470})],
    twist=[(5, 'walk-b', 'shock', {'x': 540}), (6, 'walk-a', 'shock', {'x': 610}), (7, 'walk-b', 'worried', {'x': 680}), (8, 'walk-a', 'worried', {'x': 740})],
    fx=[blink('fx/sparkle', 440, 330, f=3, period=4, on=2, scale=0.5) | {'to': 8}],
    aset=[],
    after=dict(pose='walk-a', face='sad', x=760, pose2='walk-b', period=12, dy=0, face2='worried'),
    wear=[('props/techno-trousers.svg', 'waist', {'size': 0.5, 'dy': 44})],
    front=[S('props/cell-bars-bent', 784, FY, 9)],
    loop=[blink('fx/sparkle', 752, 330, period=6, on=3, scale=0.45), blink('fx/sparkle', 772, 344, f=12, period=6, on=3, scale=0.45)])

gag('FAILJetboots_474',   # jet boots across the vent room -> the fans suck him up the shaft -> spat out on the roof
    place='vents', aplace='sky',
    gadget=('props/jet-boots.svg', 'feet', {'size': 0.5, 'dy': -8, 't': 6}),
    set=[spin('props/vent-fan', 700, 100, f=1, period=4, s=0.9) | {'to': 8}],
    try_=[(1, 'stand', 'smug', {'x': 480}), (2, 'crouch', 'smug'), (3, 'cheer', 'happy', {'y': 330}), (4, 'cheer', 'happy', {'x': 540, 'y': 310})],
    twist=[(5, 'shock', 'shock', {'x': 600, 'y': 250, 'rot': 20}), (6, 'flail', 'shock', {'x': 680, 'y': 180, 'rot': 90, 'scale': 0.6}),
           (7, 'flail', 'shock', {'x': 700, 'y': 110, 'rot': 200, 'scale': 0.3}), (8, 'flail', 'shock', {'scale': 0.02})],
    fx=[S('fx/muzzle-flash', 480, 360, 3, 5, rot=180, keys=[K(3, x=480, y=336, scale=0.5), K(4, x=540, y=316, scale=0.6), K(5, x=600, y=256, scale=0.4, alpha=0.4)]),
        S('fx/speed-lines', 640, 200, 5, 7, rot=-60, scale=[0.8, 0.8])],
    aset=[S('bg/cloud', 420, 250, 9, scale=0.8), S('props/roof-vent', 800, FY, 9)],
    after=dict(pose='flail', face='dizzy', x=560, y=FY - 26, rot_=-80, pose2='shock', period=28, dy=-2),
    front=[],
    loop=stars(500, 300) + rise('fx/smoke-puff', 800, FY - 130, period=16, n=2, s=0.45, dx=20, dy=-90)
         + [S('bg/cloud', 0, 160, 9, loop=96, keys=[L(0, x=880, scale=0.6), L(95, x=400)])])

gag('FAILBeefUp_477',   # beef-up shake -> bulks up -> wedged in the vent's mouth, only his head and hands through
    place='vents',
    gadget=('props/beef-shake.svg', 'hand', {'size': 0.45, 'turn': 90, 't': 4}),
    set=[S('bg/wall', 760, FY, scale=[3.4, 1]), S('props/vent-duct', 760, 210)],
    try_=[(1, 'use-gadget', 'happy', {'x': 520}), (3, 'use-gadget', 'smug'), (4, 'cheer', 'angry', {'scale': [0.95, 0.86]})],
    twist=[(5, 'cheer', 'angry', {'scale': [1.3, 1.0], 'ease': 'out'}), (6, 'crouch', 'smug', {'x': 620, 'scale': [1.25, 1.0]}),
           (7, 'flail', 'shock', {'x': 760, 'y': 360, 'scale': [1.35, 1.0]}), (8, 'shock', 'pain', {'y': 356})],
    fx=[POP('fx/muscle', 4, 6, 470, 260, 1.0), POP('fx/muscle', 5, 7, 580, 250, 1.1), POP('fx/bang-lines', 8, 8, 760, 220, 1.2)],
    aset=[S('bg/wall', 760, FY, 9, scale=[3.4, 1]), S('props/vent-mouth-back', 760, 200, 9)],
    after=dict(pose='shock', face='pain', x=764, y=372, s=[1.1, 0.9], pose2='shock', face2='shock', period=12, dy=-4, drot=3),
    front=[S('props/vent-mouth-rim', 760, 200, 9, loop=12, keys=[L(0, scale=[1, 1], ease='inout'), L(6, scale=[1.04, 0.98], ease='inout'), L(11, scale=[1, 1])]),
           POP('fx/bang-lines', 9, 11, 760, 150, 0.8)],
    loop=rise('fx/sweat', 832, 150, period=20, n=2, s=1, dx=20, dy=40)
         + [blink('fx/sparks', 660, 130, period=12, on=3, scale=0.35), blink('fx/sparks', 862, 292, f=15, period=14, on=3, scale=0.35)]
         + [S('fx/muscle', 0, 0, 9, loop=12, keys=[L(0, x=676, y=250, scale=0.5, alpha=0, ease='hold'), L(6, alpha=1, scale=0.7, ease='out'), L(11, scale=0.9, alpha=0)])])

gag('FAILMissile_507',   # rides a missile out -> it turns around -> straight back into the villain's office
    place='sky', aplace='office',
    gadget=('props/missile.svg', 'waist', {'size': 0.7, 'dy': 20, 'dx': 10}),
    set=[S('bg/cloud', 760, 120, t=8, keys=[K(1, x=850), K(8, x=620)]), S('bg/cloud', 420, 220, t=8, scale=0.7, keys=[K(1, x=500), K(8, x=390)])],
    try_=[(1, 'sit', 'smug', {'x': 420, 'y': 300}), (2, 'sit', 'happy', {'x': 520, 'y': 286}), (3, 'sit', 'happy', {'x': 660, 'y': 270}), (4, 'sit', 'shock', {'x': 800, 'y': 250})],
    twist=[(5, 'sit', 'shock', {'x': 840, 'y': 240, 'flip': True}), (6, 'flail', 'shock', {'x': 700, 'y': 260}), (7, 'flail', 'worried', {'x': 540, 'y': 270}), (8, 'flail', 'worried', {'x': 420, 'y': 280})],
    fx=[S('fx/smoke-puff', 0, 0, 1, 4, keys=[K(1, x=360, y=310, scale=0.4), K(4, x=740, y=260, scale=0.6)]), S('fx/speed-lines', 600, 240, 6, 8, scale=[0.9, 0.6])],
    aset=[S('props/wall-crack', 420, 230, 9), rig('knell', [(0, 'laugh', 'laugh', {'flip': True}), (12, 'point', 'point'), (23, 'laugh', 'laugh')], f=9, x=780, loop=24, s=0.75),
          S('props/villain-desk', 770, FY, 9, scale=0.9), S('props/missile', 430, 240, 9, rot=-160, scale=0.7)],
    after=dict(pose='flail', face='dizzy', x=450, y=286, rot_=-20, pose2='shock', period=20, dy=-2),
    front=[],
    loop=stars(440, 120) + smoke(520, 214, period=24, s=0.5, rise=50))

gag('FAILParachute_517',   # leaps with a parachute -> out comes a picnic blanket -> a neat hole in the lawn
    shake=(8, 8),
    place='sky',
    gadget=('props/parachute-pack.svg', 'back', {'size': 0.5, 't': 5}),
    set=[S('bg/cloud', 700, 110, t=8)],
    try_=[(1, 'crouch', 'smug', {'x': 560, 'y': 260}), (2, 'cheer', 'happy', {'y': 200}), (4, 'cheer', 'happy', {'y': 190})],
    twist=[(5, 'shock', 'shock', {'y': 210}), (6, 'flail', 'shock', {'y': 260, 'ease': 'in'}), (7, 'flail', 'shock', {'y': 340, 'scale': [0.7, 0.95], 'ease': 'in'}), (8, 'flail', 'shock', {'y': 396})],
    fx=[POP('props/picnic-blanket', 4, 8, 560, 60, 0.8, fade=False), S('fx/speed-lines', 500, 250, 6, 8, rot=90, scale=[0.5, 0.6]), S('fx/speed-lines', 620, 250, 6, 8, rot=90, scale=[0.5, 0.6])],
    aset=[S('bg/cloud', 700, 110, 9)],
    after=dict(pose='flail', face='pain', x=600, y=FY - 150, s=0.75, rot_=180, pose2='walk-b', period=14, dy=-2),
    front=[S('bg/room-sky-floor', 310, FY, 8), POP('fx/dust', 9, 12, 600, FY - 10, 1.2)],
    loop=[S('props/picnic-blanket', 0, 0, 9, loop=48, keys=[L(0, x=690, y=90, rot=-8, scale=0.7, ease='inout'), L(24, x=740, y=150, rot=10, ease='inout'), L(47, x=690, y=90, rot=-8)])])

gag('FAILZPEnergy_590',   # zero-point pack -> it drains Dave's batteries -> and his will to live (a rain cloud of his own)
    tzoom=1.35,
    place='courtyard', focus=(DX + 10, 200), zoom=1.5,
    gadget=('props/zero-point-pack.svg', 'back', {'size': 0.55}),
    set=[],
    try_=[(1, 'use-gadget', 'smug'), (2, 'use-gadget', 'happy'), (3, 'cheer', 'cheer', {'y': 360}), (4, 'cheer', 'happy', {'y': FY})],
    twist=[(5, 'shock', 'shock'), (6, 'slump', 'worried', {'scale': [0.84, 0.74]}), (7, 'slump', 'sad', {'scale': [0.86, 0.7]}), (8, 'sit', 'sad', {'scale': 0.8})],
    fx=[POP('fx/zap', 3, 4, 440, 230, 0.6), POP('fx/zap', 5, 6, 560, 240, 0.7, rot=20), S('fx/battery', 500, 150, 3, 5, keys=[K(3, scale=0.3), K(4, scale=1)]), S('fx/battery-empty', 500, 150, 6, 8)],
    aset=[S('props/zero-point-pack', 420, FY - 36, 9, rot=-20, scale=0.5)],
    after=dict(pose='sit', face='sad', x=DX, drot=3, period=40, dy=2),
    front=[],
    loop=[bob('fx/rain-cloud', DX + 10, 130, period=40, dy=-6), blink('fx/battery-empty', 620, 150, period=16, on=8, scale=0.8)]
         + drips('fx/sweat', DX - 20, 150, period=16, fall=50, n=3, gap=18))

# --- the command-menu battles: our own generic turn-based pastiche (a stage, a menu, HP bars)
def battle(swirl=False, f=1, t='end'):
    bg = 'props/battle-bg-swirl' if swirl else 'props/battle-bg'
    return [S(bg, 300, 20, f, t), S('props/battle-menu-swirl' if swirl else 'props/battle-menu', 330, 34, f, t, scale=0.9),
            S('props/hand-cursor', 340, 0, f, t, loop=12, scale=0.6, keys=[L(0, y=60, ease='inout'), L(6, y=62, ease='inout'), L(11, y=60)])]


def hp(x, y, empty=False, f=1, t='end'):
    return S('props/hp-bar-empty' if empty else 'props/hp-bar', x, y, f, t, scale=0.7)


CAPTAIN = [S('props/captain-plume', 0, 0)]


def captain(beats, f=1, t='end', x=800, loop=None, plume_y=178):
    """The guard captain: a guard, bigger, with a red plume on his helmet."""
    return [S('props/sword', x - 44, FY - 30, f, t, rot=-20, scale=0.8), rig('guard', beats, f, t, x=x, s=0.95, loop=loop), S('props/captain-plume', x - 4, plume_y, f, t, scale=0.8)]


gag('FAILFFVIFight_402',   # swings his dirk at the captain -> parry and one swipe -> Dave flies out of the battle
    gadget=('props/dirk.svg', 'hand', {'size': 0.7, 'turn': 90, 't': 5}),
    set=battle() + [hp(610, 50), hp(770, 50, f=1)] + captain([(1, 'stand', 'calm', {'flip': True}), (4, 'block', 'angry'), (6, 'laugh', 'angry')], t=8),
    try_=[(1, 'stand', 'angry', {'x': 440}), (2, 'run-a', 'angry', {'x': 540, 'ease': 'linear'}), (3, 'run-b', 'angry', {'x': 640, 'ease': 'linear'}), (4, 'use-gadget', 'angry', {'x': 680})],
    twist=[(5, 'shock', 'shock', {'x': 660}), (6, 'flail', 'shock', {'x': 560, 'y': 240, 'rot': -90, 'ease': 'out'}),
           (7, 'flail', 'shock', {'x': 430, 'y': 110, 'rot': -220, 'scale': 0.45}), (8, 'flail', 'shock', {'x': 360, 'y': 60, 'rot': -300, 'scale': 0.1})],
    fx=[POP('fx/sparks', 4, 5, 730, 270, 0.6), POP('fx/slash', 5, 7, 690, 250, 1.0), S('fx/speed-lines', 520, 200, 6, 8, rot=35, scale=[0.8, 0.6])],
    aset=battle(f=9) + [hp(610, 50, empty=True, f=9), hp(770, 50, f=9), S('props/dirk', 450, 362, 9, rot=160, scale=0.8)]
         + captain([(0, 'laugh', 'laugh', {'flip': True}), (10, 'stand', 'laugh'), (19, 'laugh', 'laugh')], f=9, loop=20),
    after=dict(pose='flail', face='dizzy', x=900, y=170, s=0.45, drot=40, dy=-6, period=12, rot_=-20),
    front=[],
    loop=[blink('fx/sparkle', 930, 90, period=10, on=5, scale=0.6)] + smoke(440, 340, period=30, s=0.4, rise=40))

LIFT = 60       # the pile-up sits up the grass, so Dave's face under the captain clears the buttons
gag('FAILFFVIBlitz_412',   # a blitz combo -> trips over his own feet -> the captain sits on him until he gives up
    zoom=1.2,
    gadget=None,
    set=battle() + [hp(610, 50), hp(770, 50)] + captain([(1, 'stand', 'calm', {'flip': True}), (5, 'stand', 'calm'), (7, 'walk-a', 'laugh', {'x': 760})], t=8),
    try_=[(1, 'crouch', 'angry', {'x': 420}), (2, 'run-a', 'angry', {'x': 480, 'ease': 'linear'}), (3, 'run-b', 'angry', {'x': 540, 'ease': 'linear'}), (4, 'run-a', 'angry', {'x': 600, 'ease': 'linear'})],
    twist=[(5, 'flail', 'shock', {'x': 620, 'rot': 40, 'ease': 'in'}), (6, 'flail', 'pain', {'x': 600, 'y': FY - 30, 'rot': 90, 'scale': [0.8, 0.7]}), (7, 'slump', 'pain', {'scale': 0.8})],
    fx=[S('fx/speed-lines', 480, 280, 2, 4, scale=[0.7, 0.6]), POP('fx/dust', 6, 8, 660, FY - 10, 1.0), POP('fx/stars', 6, 8, 700, 330, 0.6, fade=False)],
    aset=battle(f=9) + [hp(610, 50, empty=True, f=9), hp(770, 50, f=9), S('fx/shadow', 600, FY - LIFT + 2, 9, scale=1.7)],
    after=dict(pose='slump', face='pain', x=580, y=FY - 34 - LIFT, rot_=90, period=24, dy=-2, face2='sad'),
    front=[rig('guard', [(0, 'stand', 'calm', {'flip': True, 'scale': [0.95, 0.62]}), (12, 'stand', 'laugh'), (23, 'stand', 'calm')], f=9, x=650, y=FY - 56 - LIFT, s=0.95, loop=24),
           S('props/captain-plume', 646, 216 - LIFT, 9, scale=0.8)],
    loop=[sway('props/white-flag', 770, FY - 40 - LIFT, period=16, a=18, s=0.7)])

gag('FAILFFVIMagic_421',   # opens his spellbook -> it is a takeaway menu -> locked up (face between the bars), extra cheese
    gadget=('props/spellbook.svg', 'hand', {'size': 0.6, 't': 3, 'dy': -6}),
    set=battle() + [hp(610, 50), hp(770, 50)] + captain([(1, 'stand', 'calm', {'flip': True}), (5, 'stand', 'alert'), (6, 'alert', 'alert')], t=8),
    try_=[(1, 'use-gadget', 'smug', {'x': 460}), (2, 'use-gadget', 'think'), (3, 'cheer', 'cheer')],
    twist=[(4, 'use-gadget', 'shock'), (6, 'shrug', 'worried', {'ease': 'hold'}), (7, 'shock', 'shock')],
    fx=[S('props/takeaway-menu', 500, 290, 4, 8, keys=[K(4, scale=0.3, rot=0), K(5, scale=0.8, rot=-10)]), POP('fx/sparkle', 3, 4, 500, 280, 1.2),
        S('props/cell-bars', 460, 0, 7, 8, keys=[K(7, y=-20, ease='in'), K(8, y=FY)])],
    aset=battle(f=9) + [hp(610, 50, empty=True, f=9), hp(770, 50, f=9)] + captain([(0, 'laugh', 'laugh', {'flip': True}), (10, 'alert', 'laugh'), (19, 'laugh', 'laugh')], f=9, loop=20),
    after=dict(pose='shrug', face='sad', x=460, pose2='slump', period=30, dy=-2, face2='worried'),
    front=[S('props/takeaway-menu', 420, FY - 20, 9, scale=0.6, rot=-70), bob('props/cheese', 478, FY - 196, period=30, dy=-4, drot=6, s=0.7), S('props/cell-bars-bent', 484, FY, 9)],
    loop=[])

gag('FAILEBBash_451',   # bashes the guard with a yo-yo -> it comes back up the string -> knocks Dave flat
    gadget=None,
    set=battle(True) + [hp(610, 50), hp(770, 50), rig('guard', [(1, 'stand', 'calm', {'flip': True})], t=8, x=780)],
    try_=[(1, 'use-gadget', 'smug', {'x': 460}), (2, 'crouch', 'angry'), (3, 'point', 'point'), (4, 'point', 'smug')],
    twist=[(5, 'point', 'shock'), (6, 'shock', 'pain', {'rot': -30, 'ease': 'in'}), (7, 'flail', 'pain', {'rot': -70, 'x': 430, 'y': FY - 70, 'ease': 'out'}),
           (8, 'flail', 'dizzy', {'rot': -80, 'x': 410, 'y': FY - 90})],
    fx=[S('props/yo-yo', 0, 0, 2, 6, keys=[K(2, x=500, y=290, ease='out'), K(4, x=740, y=250, rot=720, ease='in'), K(6, x=500, y=210, rot=0)], scale=0.7),
        POP('fx/bang-lines', 6, 7, 500, 210, 0.6), POP('fx/stars', 7, 8, 470, 300, 0.6, fade=False)],
    aset=battle(True, f=9) + [hp(610, 50, empty=True, f=9), hp(770, 50, f=9), rig('guard', [(0, 'stand', 'calm', {'flip': True})], f=9, x=780, loop=24)],
    # knocked back through the air, not lying on a floor the arena does not have
    after=dict(pose='flail', face='dizzy', x=580, y=FY - 90, rot_=-80, pose2='slump', period=24, dy=-10, drot=-6),
    front=[S('props/yo-yo', 0, 0, 9, loop=24, scale=0.6, keys=[L(0, x=760, y=250, rot=0, ease='inout'), L(12, x=770, y=260, rot=180, ease='inout'), L(23, x=760, y=250, rot=360)])],
    loop=[S('fx/speed-lines', 0, 0, 9, loop=12, scale=[0.9, 0.7], keys=[L(0, x=680, y=250, alpha=1, ease='linear'), L(11, x=720, alpha=0.3)]),
          S('fx/speed-lines', 0, 0, 15, loop=12, scale=[0.7, 0.5], keys=[L(0, x=670, y=300, alpha=1, ease='linear'), L(11, x=710, alpha=0.3)])]
         + stars(430, 206, r=36))

gag('FAILEBPSI_456',   # a PSI blast -> all he gets is a headache -> lies down and is carried off
    gadget=None,
    set=battle(True) + [hp(610, 50), hp(770, 50), rig('guard', [(1, 'stand', 'calm', {'flip': True}), (6, 'stand', 'laugh')], t=8, x=780)],
    try_=[(1, 'think', 'think', {'x': 460}), (3, 'think', 'angry', {'ease': 'hold'}), (4, 'think', 'pain')],
    twist=[(5, 'think', 'pain'), (6, 'slump', 'pain'), (7, 'sit', 'dizzy', {'y': FY}), (8, 'flail', 'dizzy', {'rot': -80, 'x': 560, 'y': FY - 6})],
    fx=[S('fx/psi-rings', 480, 190, 2, 4, keys=[K(2, scale=0.3, alpha=1, ease='out'), K(4, scale=1.4, alpha=0.6)]),
        S('fx/psi-rings', 480, 190, 5, 5, scale=0.3), POP('fx/throb', 5, 8, 470, 180, 1.0, fade=False)],
    aset=battle(True, f=9) + [hp(610, 50, empty=True, f=9), hp(770, 50, f=9)],
    behind=[],
    after=dict(pose='slump', face='pain', x=730, y=FY - 110, rot_=-90, pose2='slump', period=12, dy=-4, s=0.75),
    front=[rig('guard', [(0, 'walk-a', 'calm', {'x': 470}), (6, 'walk-b', None), (11, 'walk-a', None)], f=9, loop=12, s=0.78),
           rig('guard', [(0, 'walk-b', 'calm', {'x': 800, 'flip': True}), (6, 'walk-a', None), (11, 'walk-b', None)], f=9, loop=12, s=0.78),
           bob('props/ice-pack', 556, FY - 140, period=12, dy=-4, s=0.8, r0=-80)],
    loop=[blink('fx/throb', 550, FY - 196, period=10, on=5, scale=0.8)])

gag('FAILEBDefend_452',   # defends -> the guard waits, has a sandwich -> then flattens Dave
    zoom=1.7,
    gadget=None,
    set=battle(True) + [hp(610, 50), hp(770, 50)],
    behind=[rig('guard', [(1, 'stand', 'calm', {'flip': True, 'x': 760}), (6, 'stand', 'laugh'), (7, 'alert', 'angry', {'x': 640, 'y': 320}), (8, 'block', 'angry', {'x': 560, 'y': FY})], t=8)],
    try_=[(1, 'crouch', 'angry', {'x': 480}), (3, 'crouch', 'worried', {'ease': 'hold'}), (5, 'crouch', 'worried', {'ease': 'hold'}), (6, 'crouch', 'shock')],
    twist=[(7, 'shock', 'shock'), (8, 'stand', 'pain', {'scale': [1.1, 0.3]})],
    fx=[S('props/sandwich', 0, 0, 1, 6, keys=[K(1, x=740, y=250, scale=0.7), K(3, x=764, y=230, ease='hold'), K(4, x=740, y=256)]),
        POP('fx/crumbs', 3, 5, 780, 250, 0.7), POP('fx/bang-lines', 8, 8, 500, 330, 1.0), POP('fx/dust', 8, 8, 480, FY - 10, 1.3)],
    aset=battle(True, f=9) + [hp(610, 50, empty=True, f=9), hp(770, 50, f=9),
                              rig('guard', [(0, 'laugh', 'laugh', {'flip': True}), (12, 'stand', 'laugh'), (23, 'laugh', 'laugh')], f=9, x=650, loop=24)],   # over the pancake he made
    after=dict(pose='stand', face='pain', x=500, s=[1.2, 0.4], period=16, dy=0, pose2='flail'),
    front=[S('props/sandwich', 622, 236, 9, scale=0.6, rot=-10)],
    loop=stars(520, 268, r=44, s=0.5))

# --- the gate, the front door, the boardroom
def orbit(piece, cx, cy, r, f, t, turns=1.5, s=0.6, ry=0.45):
    ks = []
    for i, fr in enumerate(range(f, t + 1)):
        a = -math.pi / 2 + 2 * math.pi * turns * i / (t - f)
        ks.append(K(fr, x=round(cx + r * math.cos(a), 1), y=round(cy + r * ry * math.sin(a), 1)))
    return S(piece, 0, 0, f, t, keys=ks, scale=s)


gag('FAILBallnChain_597',   # swings a ball and chain -> round once, twice -> chained to the gate
    tzoom=1.35,
    place='courtyard',
    gadget=None,
    set=[S('props/gate', 780, FY)],
    try_=[(1, 'use-gadget', 'angry', {'x': 560}), (2, 'cheer', 'angry'), (4, 'cheer', 'smug', {'ease': 'hold'}), (5, 'cheer', 'shock')],
    twist=[(6, 'shock', 'shock', {'x': 640}), (7, 'flail', 'shock', {'x': 720, 'rot': 10}), (8, 'stand', 'pain', {'x': 740, 'rot': 0})],
    fx=[orbit('props/ball-chain', 560, 200, 90, 1, 6, turns=2), POP('fx/bang-lines', 7, 8, 760, 260, 0.8)],
    aset=[S('props/gate', 780, FY, 9)],
    after=dict(pose='stand', face='sad', x=740, pose2='slump', period=36, dy=-2),
    front=[S('props/chain-wrap', 740, FY - 100, 9, scale=[0.8, 0.9])],
    loop=[S('props/chain', 676, FY - 112, 9, loop=32, keys=[L(0, rot=-20, ease='inout'), L(16, rot=20, ease='inout'), L(31, rot=-20)]),
          S('props/ball-chain', 0, 0, 9, loop=32, scale=0.6, keys=[L(0, x=718, y=356, ease='inout'), L(16, x=636, y=356, ease='inout'), L(31, x=718, y=356)])])

gag('FAILC4_610',   # sticks C4 on the door, forgets to step back -> a very surprised cloud of soot
    shake=(5, 7),
    place='courtyard', at=560, flash_alpha=0.65,   # the roof's own door is the door
    gadget=('props/c4.svg', 'hand', {'size': 0.5, 't': 2, 'turn': 90}),
    set=[],
    try_=[(1, 'use-gadget', 'smug', {'x': 700}), (2, 'use-gadget', 'happy'), (3, 'stand', 'smug'), (4, 'stand', 'wink')],
    twist=[(5, 'shock', 'shock'), (6, 'flail', 'shock', {'scale': [0.9, 0.74]})],
    fx=[S('props/c4', 790, 250, 3, 5, scale=0.5, keys=[K(3, rot=0, ease='hold'), K(4, rot=-6), K(5, rot=6)]), blink('fx/sparkle', 812, 234, f=3, period=2, on=1, scale=0.4) | {'to': 5},
        S('fx/boom', 780, 250, 5, 8, keys=[K(5, scale=1.1, ease='out'), K(6, scale=1.6), K(8, scale=1.7, alpha=0.5)]),
        POP('fx/soot-cloud', 7, 8, 700, 270, 0.9, fade=False)],
    # Dave himself, blown back into his own cloud of soot, smoking
    aset=[S('props/wall-crack', 800, 246, 9, scale=0.75, rot=20), bob('fx/soot-cloud', 700, 250, period=36, dy=-6, ds=0.03, s=1.3)],
    after=dict(pose='shock', face='shock', x=700, pose2='flail', period=36, dy=-3),
    wear=[('fx/soot-cloud.svg', 'face', {'size': 0.07, 'dx': -36, 'dy': 22}), ('fx/soot-cloud.svg', 'face', {'size': 0.06, 'dx': 24, 'dy': 26}),
          ('fx/soot-cloud.svg', 'head', {'size': 0.3, 'dy': 6})],     # smudged cheeks, singed hair
    front=[bob('fx/soot-cloud', 700, 350, period=36, dy=-4, ds=0.03, s=0.8), bob('fx/soot-cloud', 640, 300, period=30, dy=-4, s=0.4)],
    loop=smoke(660, 180, period=30, s=0.5, rise=60) + smoke(760, 190, period=38, s=0.4, rise=70))

gag('FAILKnock_616',   # knocks politely -> the villain says no thanks and pulls a lever -> Dave clings to the trapdoor's rim
    place='courtyard', burst='right', zoom=1.1, face_at=(310, 262),   # the villain whole in the door, Dave up off the buttons
    gadget=None,
    set=[S('props/front-door', 820, FY, t=4), S('props/lever', 944, 250, t=6)],
    behind=[S('props/door-open', 820, FY, 5), S('props/lever-down', 944, 250, 7, 8),
            rig('knell', [(1, 'stand', 'smug', {'flip': True}), (6, 'point', 'point'), (7, 'laugh', 'laugh')], f=5, t=8, x=820, s=0.7)],
    try_=[(1, 'stand', 'calm', {'x': 640}), (2, 'use-gadget', 'happy'), (3, 'point', 'happy'), (4, 'use-gadget', 'happy')],
    twist=[(5, 'wave', 'happy'), (6, 'shock', 'shock', {'ease': 'in'}), (7, 'flail', 'shock', {'y': FY + 30, 'scale': [0.7, 0.9], 'ease': 'in'}), (8, 'use-gadget', 'shock', {'y': FY + 96, 'scale': 0.8})],
    fx=[POP('fx/bang-lines', 2, 2, 742, 260, 0.4), POP('fx/bang-lines', 4, 4, 742, 260, 0.4), POP('fx/bang-lines', 7, 7, 944, 190, 0.5),
        POP('props/bubble-no-thanks', 5, 7, 700, 126, 0.9, grow=0.8, fade=False)],
    aset=[S('props/door-open', 820, FY, 9), S('props/lever-down', 944, 250, 9),
          rig('knell', [(0, 'laugh', 'laugh'), (14, 'point', 'point'), (27, 'laugh', 'laugh')], f=9, x=790, loop=28, s=0.7),
          S('props/trapdoor', 640, FY - 10, 9)],
    after=dict(pose='use-gadget', face='worried', x=628, y=FY + 96, pose2='use-gadget', face2='shock', period=16, dy=6, drot=-3),
    front=[POP('props/trapdoor', 6, 8, 640, FY - 10, 1.0, fade=False), S('props/ground-courtyard', 640, FY, 6, scale=[1.7, 1])],
    loop=[])

gag('FAILDisguise_633',   # a moustache and a dress -> fool no one -> the board votes Dave out of the window
    place='boardroom',
    gadget=[('props/dress.svg', 'waist', {'size': 0.72, 'dy': 30, 't': 6}), ('props/wig.svg', 'head', {'size': 0.8, 'dy': 40, 't': 6})],
    set=[S('props/window-broken', 820, 250, t=5), S('props/board-member', 380, FY - 30), S('props/board-member', 450, FY - 30, flip=True)],
    try_=[(1, 'tiptoe', 'smug', {'x': 560}), (2, 'tiptoe', 'wink', {'x': 580}), (3, 'wave', 'happy', {'x': 600}), (4, 'wave', 'wink')],
    twist=[(5, 'shock', 'shock'), (6, 'flail', 'shock', {'x': 740, 'y': 300, 'rot': 30}), (7, 'flail', 'shock', {'x': 820, 'y': 260, 'rot': 80, 'scale': 0.5}), (8, 'flail', 'shock', {'x': 860, 'y': 300, 'scale': 0.3})],
    fx=[POP('fx/bang-lines', 5, 6, 400, 230, 0.8), POP('fx/sparks', 7, 8, 820, 250, 1.0), S('props/moustache', 0, 0, 1, 6, scale=0.7, keys=[K(1, x=584, y=240), K(2, x=604), K(3, x=624)])],
    aset=[S('props/window-broken', 820, 250, 9)],
    after=dict(pose='flail', face='shock', x=830, y=300, s=0.34, drot=30, dy=30, period=24),
    wear=[('props/dress.svg', 'waist', {'size': 0.31, 'dy': 30}), ('props/wig.svg', 'head', {'size': 0.34, 'dy': 40})],   # at his far-off scale
    # the board's hands still up from the vote, along the sill
    front=[S('props/board-member', 380, FY - 30, 9), S('props/board-member', 450, FY - 30, 9, flip=True),
           S('props/board-member', 540, FY - 30, 9), S('props/board-member', 770, 322, 9, scale=0.4), S('props/board-member', 884, 326, 9, scale=0.4, flip=True)],
    loop=[bob('props/moustache', 860, 220, period=18, dy=-20, drot=40, s=0.5)])

# --- the boardroom's other doors, the engine room, the ramp, the records room
gag('FAILTransD_637',   # a trans-dimensional door -> a dimension of angry geese -> pecked, one on his head
    tzoom=1.45, at=300,
    place='boardroom',
    gadget=None,
    set=[S('props/transd-door', 820, FY, t=2), S('props/transd-door-open', 820, FY, 3)],
    try_=[(1, 'stand', 'smug', {'x': 660}), (2, 'use-gadget', 'happy'), (3, 'shrug', 'happy')],
    twist=[(4, 'shock', 'shock'), (5, 'run-a', 'shock', {'flip': True, 'x': 620}), (6, 'run-b', 'shock', {'x': 560}), (7, 'flail', 'pain', {'x': 530, 'rot': -20}), (8, 'sit', 'pain', {'x': 520, 'rot': 0})],
    fx=[S('props/goose', 0, 0, 3, 8, flip=True, scale=0.7, keys=[K(3, x=820, y=300), K(5, x=700, y=330), K(8, x=570, y=340)]),
        S('props/goose', 0, 0, 4, 8, flip=True, scale=0.7, keys=[K(4, x=820, y=290), K(6, x=720, y=300), K(8, x=480, y=330)]),
        S('props/goose', 0, 0, 5, 8, flip=True, scale=0.7, keys=[K(5, x=820, y=280), K(8, x=620, y=320)]),
        POP('props/feather', 6, 8, 560, 260, 1.0, fade=False), POP('fx/dust', 7, 8, 540, FY - 20, 1.0)],
    aset=[S('props/transd-door-open', 820, FY, 9), bob('props/goose', 810, 260, period=14, dy=-10, s=0.5, flip=True)],
    after=dict(pose='shock', face='pain', x=540, pose2='flail', period=12, dy=-2),
    front=[bob('props/goose', 430, FY - 36, period=10, dy=0, drot=25, s=0.7), bob('props/goose', 660, FY - 36, period=12, dy=0, drot=-25, s=0.7, flip=True),
           bob('props/goose', 546, FY - 206, period=16, dy=-4, s=0.55, flip=True)],
    loop=rise('props/feather', 540, 230, period=40, n=3, s=1.0, dx=40, dy=60))

gag('FAILPlatform_651',   # rides a platform -> it stops halfway -> drops him into the gears
    shake=(8, 8),
    place='engine',
    gadget=('props/hover-platform.svg', 'feet', {'size': 0.6, 'dy': 14}),
    set=[spin('props/gear', 560, 330, f=1, period=48, s=0.9) | {'to': 8}, spin('props/gear-small', 706, 330, f=1, period=32, turns=-1, s=1.1) | {'to': 8}],
    try_=[(1, 'stand', 'smug', {'x': 380, 'y': 200}), (2, 'stand', 'happy', {'x': 460, 'y': 198}), (3, 'point', 'happy', {'x': 540, 'y': 200}), (4, 'point', 'happy', {'x': 620, 'y': 200})],
    twist=[(5, 'shock', 'shock', {'x': 626, 'rot': 12}), (6, 'shock', 'worried', {'rot': 0}), (7, 'flail', 'shock', {'y': 270, 'ease': 'in'}), (8, 'flail', 'pain', {'y': 330, 'scale': [0.86, 0.72]})],
    fx=[POP('fx/bang-lines', 5, 6, 640, 200, 0.7), S('fx/speed-lines', 630, 160, 7, 8, rot=90, scale=[0.4, 0.5])],
    aset=[sway('props/hover-platform', 630, 150, period=30, a=8, r0=30, s=0.6)],
    after=dict(pose='flail', face='pain', x=632, y=336, period=6, dy=0, drot=3),
    front=[spin('props/gear', 560, 330, period=48, s=0.9), spin('props/gear-small', 706, 330, period=32, turns=-1, s=1.1)],
    loop=smoke(640, 250, period=24, s=0.4, rise=60) + [blink('fx/sparks', 640, 270, period=8, on=2, scale=0.4)])

gag('FAILGravBubble_655',   # floats in a gravity bubble -> it pops on a pipe -> falls like a sack of potatoes
    place='engine',
    gadget=None,
    set=[S('props/pipe', 730, 120, rot=0)],
    try_=[(1, 'sit', 'happy', {'x': 480, 'y': 340}), (2, 'sit', 'smug', {'x': 540, 'y': 300}), (4, 'sit', 'happy', {'x': 640, 'y': 260})],
    twist=[(5, 'shock', 'shock', {'x': 680, 'y': 250}), (6, 'flail', 'shock', {'y': 290, 'ease': 'in'}), (7, 'flail', 'shock', {'y': 350, 'ease': 'in'}), (8, 'slump', 'pain', {'y': FY, 'scale': [0.9, 0.66]})],
    fx=[S('fx/bubble', 0, 0, 1, 4, scale=0.8, keys=[K(1, x=490, y=260), K(2, x=550, y=220), K(4, x=650, y=180)]), POP('fx/pop', 5, 6, 690, 170, 1.0), POP('fx/dust', 8, 8, 680, FY - 10, 1.4)],
    aset=[S('props/pipe', 730, 120, 9), S('fx/bubble', 0, 0, 9, 12, scale=0.2, keys=[K(9, x=640, y=150, alpha=1), K(12, x=600, y=100, alpha=0)])],
    after=dict(pose='sit', face='dizzy', x=680, y=FY, rot_=-10, pose2='slump', period=30, dy=-3, drot=4, s=0.8),   # sat where he dropped, among the potatoes
    front=[S('props/potato', 610, FY - 64, 9, rot=20), S('props/potato', 650, FY - 40, 9, rot=40), S('props/potato', 752, FY - 56, 9, rot=-20), S('props/potato', 720, FY - 30, 9, rot=70)],   # heaped round him
    loop=[S('props/potato', 0, 0, 9, loop=40, keys=[L(0, x=700, y=FY - 150, rot=0, ease='in'), L(20, x=720, y=FY - 60, rot=360, ease='out'), L(39, x=900, y=FY - 40, rot=720)])] + stars(692, 186, r=34))

gag('FAILCharles_660',   # calls Charles -> on holiday, his answering machine laughs -> Dave glum on the line
    tzoom=1.35,
    place='engine',
    gadget=('props/phone.svg', 'hand', {'size': 0.42, 'turn': 90}),
    set=[S('props/postcard', 820, 150, rot=6)],
    try_=[(1, 'use-gadget', 'smug'), (2, 'use-gadget', 'happy'), (3, 'think', 'happy'), (4, 'think', 'smug')],
    twist=[(5, 'think', 'shock'), (6, 'think', 'worried'), (7, 'think', 'angry'), (8, 'slump', 'sad')],
    # the machine pops up where the sting can see it, laughing, and drops to where it sits
    fx=[S('props/answering-machine', 0, 0, 5, 8, keys=[K(5, x=740, y=250, scale=0.5, ease='out'), K(6, y=236, scale=1.3, ease='in'), K(8, x=760, y=330, scale=1.4)]),
        S('fx/laugh-lines', 0, 0, 5, 8, keys=[K(5, x=750, y=170, scale=0.5, ease='out'), K(6, y=150, scale=1.2, ease='in'), K(8, x=780, y=226, scale=1.3)])],
    aset=[S('props/postcard', 820, 150, 9, rot=6)],
    after=dict(pose='think', face='sad', pose2='slump', period=32, dy=-2),
    wear=[('props/phone.svg', 'hand', {'size': 0.42, 'turn': 90})],
    front=[S('props/answering-machine', 760, 0, 9, scale=1.4, loop=8, keys=[L(0, y=330, rot=-4, ease='out'), L(4, y=318, rot=4, ease='in'), L(7, y=330, rot=-4)])],
    loop=[S('fx/laugh-lines', 780, 0, 9, loop=8, keys=[L(0, y=226, scale=1.3, ease='out'), L(4, y=210, scale=1.6, ease='in'), L(7, y=226, scale=1.3)])]
         + drips('fx/sweat', DX + 40, FY - 190, period=30, fall=30, n=1))

gag('FAILMindControl_675',   # mind control on the ramp guard -> his mind is stronger -> Dave does the chicken dance
    place='hangar',
    gadget=('props/mind-helmet.svg', 'head', {'size': 0.62, 'dy': 36}),
    set=[rig('guard', [(1, 'stand', 'calm', {'flip': True}), (5, 'stand', 'angry'), (7, 'laugh', 'laugh')], t=8, x=800)],
    try_=[(1, 'think', 'angry'), (2, 'point', 'point'), (4, 'point', 'angry', {'ease': 'hold'})],
    twist=[(5, 'shock', 'shock'), (6, 'shock', 'dizzy'), (7, 'shrug', 'dizzy'), (8, 'crouch', 'dizzy')],
    fx=[S('fx/mind-waves', 0, 200, 2, 4, keys=[K(2, x=560, scale=0.6), K(4, x=700, scale=1)]), S('fx/mind-waves', 0, 200, 5, 6, flip=True, keys=[K(5, x=700, scale=1.1), K(6, x=560, scale=0.8)])],
    aset=[rig('guard', [(0, 'laugh', 'laugh', {'flip': True}), (8, 'stand', 'laugh'), (15, 'laugh', 'laugh')], f=9, x=800, loop=16)],
    after=dict(pose='shrug', face='dizzy', pose2='sneak', period=8, dy=8, face2='happy'),
    wear=[('props/mind-helmet.svg', 'head', {'size': 0.62, 'dy': 36}), ('props/cockscomb.svg', 'head', {'size': 0.7, 'dy': 4})],
    front=[],
    loop=rise('props/feather', DX - 40, 240, period=30, n=4, s=2, dx=-70, dy=120) + rise('props/feather', DX + 50, 250, period=26, n=3, s=2, dx=60, dy=110) + [blink('fx/sparkle', DX - 30, 150, period=8, on=4, scale=0.5)])

gag('FAILGatlingGun_678',   # spins up a gatling gun -> the recoil -> rolls Dave backwards down the ramp
    shake=(2, 5),
    place='hangar',
    gadget=('props/gatling-gun.svg', 'hand', {'size': 0.55, 'turn': 90, 't': 5}),
    set=[S('bg/ramp', 940, FY)],
    try_=[(1, 'use-gadget', 'smug', {'x': 860, 'y': FY - 138}), (2, 'use-gadget', 'angry'), (3, 'use-gadget', 'angry', {'x': 852, 'y': FY - 135}), (4, 'use-gadget', 'shock', {'x': 840, 'y': FY - 130})],
    twist=[(5, 'crouch', 'shock', {'x': 780, 'y': FY - 105, 'rot': -120}), (6, 'crouch', 'pain', {'x': 700, 'y': FY - 72, 'rot': -300}), (7, 'crouch', 'pain', {'x': 610, 'y': FY - 50, 'rot': -480}),
           (8, 'crouch', 'dizzy', {'x': 520, 'y': FY - 20, 'rot': -660})],
    fx=[POP('fx/muzzle-flash', 2, 3, 940, 215, 0.6), POP('fx/muzzle-flash', 3, 4, 942, 222, 0.7), POP('fx/muzzle-flash', 4, 5, 936, 228, 0.8),
        S('fx/speed-lines', 720, 260, 6, 8, rot=-22, scale=[0.8, 0.6])],
    aset=[S('bg/ramp', 940, FY, 9), S('props/gatling-gun', 700, FY - 110, 9, rot=160, scale=0.55)],
    after=dict(pose='sit', face='dizzy', x=440, rot_=-120, y=FY - 70, period=24, dy=0, drot=6),
    front=[],
    loop=stars(396, 300, r=32) + smoke(650, 250, period=26, s=0.4, rise=50))

FY2 = 230      # a raised floor over a pit
gag('FAILRemoteAccess_681',   # hacks the ramp by remote access -> password incorrect -> tipped into the pit
    place='hangar',
    gadget=('props/laptop.svg', 'hand', {'size': 0.5, 'dy': -10, 't': 3}),
    set=[S('bg/pit', 630, FY2)],
    behind=[S('props/hover-platform', 0, 0, 1, 8, scale=[1.25, 1], keys=[K(1, x=620, y=FY2 + 14, rot=0, ease='hold'), K(5, rot=0, ease='in'), K(6, rot=35), K(7, rot=70)])],
    try_=[(1, 'use-gadget', 'smug', {'x': 600, 'y': FY2}), (2, 'use-gadget', 'happy'), (3, 'use-gadget', 'think'), (4, 'use-gadget', 'shock')],
    twist=[(5, 'shock', 'shock'), (6, 'flail', 'shock', {'x': 640, 'y': FY2 + 50, 'rot': 30}), (7, 'flail', 'shock', {'x': 650, 'y': FY2 + 130, 'rot': 60, 'scale': 0.6}), (8, 'flail', 'pain', {'y': FY2 + 170, 'rot': 0})],
    fx=[S('props/laptop-denied', 0, 0, 4, 8, scale=0.5, keys=[K(4, x=636, y=FY2 - 80), K(6, x=660, y=FY2 + 20, rot=80), K(8, x=620, y=FY2 + 120, rot=200)])],
    aset=[S('bg/pit', 630, FY2, 9), S('props/hover-platform', 522, FY2 + 70, 9, rot=84, scale=[0.8, 1])],
    after=dict(pose='sit', face='dizzy', x=590, y=FY2 + 156, s=0.6, drot=3, period=24, dy=0),
    wear=[('props/laptop-denied.svg', 'head', {'size': 0.5, 'dy': 24})],
    front=[],
    loop=stars(596, FY2 + 20, r=30, s=0.6) + [blink('fx/red-glow', 596, FY2 + 40, period=10, on=5, scale=0.4)])

gag('FAILRecordsTimed_690',   # froze in the records room -> the cabinets close in -> filed under D
    tzoom=1.45, at=330,
    place='records',
    gadget=None,
    set=[],
    behind=[S('props/filing-cabinet', 0, FY, 1, 8, keys=[K(1, x=360), K(7, x=470, ease='in'), K(8, x=480)]),
            S('props/filing-cabinet', 0, FY, 1, 8, keys=[K(1, x=900), K(7, x=650, ease='in'), K(8, x=640)])],
    try_=[(1, 'stand', 'worried', {'x': 560}), (3, 'shock', 'shock', {'ease': 'hold'}), (5, 'shock', 'worried', {'x': 562}), (6, 'shock', 'shock', {'x': 558})],
    twist=[(7, 'shrug', 'pain', {'scale': [0.5, 0.82]}), (8, 'shrug', 'pain', {'scale': [0.3, 0.82]})],
    fx=[POP('fx/bang-lines', 8, 8, 560, 260, 1.2), POP('fx/dust', 8, 8, 560, FY - 20, 1.3)],
    aset=[S('props/filing-cabinet', 600, FY, 9), S('props/cabinet-closing', 420, FY, 9), S('props/cabinet-closing', 820, FY, 9, flip=True)],
    after=dict(pose='sit', face='worried', x=690, y=FY - 142, s=0.55, pose2='shrug', period=28, dy=-3),
    front=[S('props/cabinet-drawer', 690, FY - 132, 9, scale=[0.9, 0.9])],
    loop=rise('fx/sweat', 720, FY - 228, period=22, n=2, s=0.7, dx=10, dy=30))

gag('FAILFalconKick_696',   # a falcon kick -> kicks the clerk's coffee -> it lands on Dave's head
    place='records',
    gadget=None,
    set=[S('props/villain-desk', 820, FY, scale=[0.6, 0.8])],
    try_=[(1, 'crouch', 'angry', {'x': 500}), (2, 'cheer', 'angry', {'x': 580, 'y': 300}), (3, 'flail', 'angry', {'x': 680, 'y': 260, 'rot': -50}), (4, 'flail', 'smug', {'x': 740, 'y': 270, 'rot': -70})],
    twist=[(5, 'shock', 'shock', {'x': 640, 'y': FY, 'rot': 0}), (6, 'shrug', 'smug'), (7, 'shock', 'shock'), (8, 'slump', 'pain', {'scale': [0.84, 0.74]})],
    fx=[S('props/coffee-cup', 0, 0, 1, 8, scale=0.6, keys=[K(1, x=790, y=264, rot=0, ease='hold'), K(4, ease='out'), K(5, x=700, y=60, rot=-300, ease='in'), K(7, x=650, y=170, rot=-540), K(8, x=644, y=186, rot=-540)]),
        POP('fx/bang-lines', 4, 5, 790, 260, 0.6), POP('fx/coffee-splash', 8, 8, 644, 200, 0.9)],
    aset=[S('props/villain-desk', 820, FY, 9, scale=[0.6, 0.8])],
    after=dict(pose='slump', face='pain', x=640, pose2='shrug', period=28, dy=-3),
    wear=[('props/coffee-cup.svg', 'head', {'size': 0.6, 'turn': 180, 'dy': 10})],
    front=[],
    loop=drips('fx/coffee-drip', 618, 196, period=18, fall=70, n=3, gap=20) + rise('fx/smoke-puff', 640, 180, period=30, n=2, s=0.3, dx=10, dy=-50))

gag('FAILNinjaStar_692',   # throws a ninja star -> it boomerangs off a cabinet -> pins his sleeve to the wall
    tzoom=1.35,
    place='records',
    gadget=None,
    set=[S('bg/wall', 400, FY), S('props/filing-cabinet', 860, FY)],
    try_=[(1, 'crouch', 'angry', {'x': 560}), (2, 'use-gadget', 'angry'), (3, 'point', 'smug')],
    twist=[(5, 'point', 'shock'), (6, 'shock', 'shock', {'x': 500}), (7, 'wave', 'pain', {'x': 440, 'y': 350}), (8, 'wave', 'angry')],
    fx=[S('props/ninja-star', 0, 0, 2, 7, scale=0.6, keys=[K(2, x=610, y=270, rot=0), K(4, x=800, y=240, rot=720), K(5, x=790, y=220, rot=900), K(7, x=404, y=218, rot=1800)]),
        POP('fx/sparks', 4, 5, 806, 236, 0.5), POP('fx/bang-lines', 7, 8, 404, 218, 0.6)],
    aset=[S('bg/wall', 400, FY, 9), S('props/filing-cabinet', 860, FY, 9)],
    after=dict(pose='wave', face='angry', x=440, y=350, pose2='wave', period=32, drot=4, dy=0, face2='sad'),
    front=[S('props/ninja-star', 412, 222, 9, scale=0.85, rot=20)],
    loop=[blink('fx/sparkle', 430, 204, period=24, on=4, scale=0.5)] + rise('fx/sweat', 500, 180, period=26, n=1, s=0.8, dx=10, dy=30))

# --- the power room, the villain's office, the guards' hall, the lift
gag('FAILMEOff_721',   # switches the power off -> including his own jetpack -> all the way down the dark shaft
    place='power',
    gadget=('props/jetpack.svg', 'back', {'size': 0.55, 'dx': -6}),
    set=[S('bg/wall', 820, FY + 30, scale=[2, 1.2]), S('props/lever', 760, 250, t=2), S('props/lever-down', 760, 250, 3, 8)],
    try_=[(1, 'use-gadget', 'smug', {'x': 640, 'y': 290}), (2, 'use-gadget', 'angry', {'y': 284}), (3, 'point', 'happy', {'y': 290}), (4, 'shock', 'shock', {'y': 292})],
    twist=[(5, 'shock', 'shock', {'y': 300, 'ease': 'hold'}), (6, 'flail', 'shock', {'y': 330, 'scale': 0.7, 'ease': 'in'}), (7, 'flail', 'shock', {'y': 350, 'scale': 0.45, 'ease': 'in'}), (8, 'flail', 'shock', {'y': 360, 'scale': 0.2})],
    fx=[S('fx/muzzle-flash', 0, 0, 1, 3, rot=180, scale=0.4, keys=[K(1, x=610, y=300), K(2, y=294), K(3, y=300)]), S('fx/shaft-dark', 310, 14, 3, 8, keys=[K(3, alpha=0.5), K(4, alpha=0.85)]),
        POP('fx/smoke-puff', 4, 6, 612, 290, 0.5, dy=-20)],
    aset=[S('bg/wall', 820, FY + 30, 9, scale=[2, 1.2]), S('props/lever-down', 760, 250, 9), S('fx/shaft-dark', 310, 14, 9, alpha=0.88)],
    after=dict(pose='flail', face='shock', x=600, y=330, pose2='shock', period=10, dy=-8, s=0.7),
    front=[],
    loop=[S('fx/speed-lines', 0, 0, 9, loop=8, rot=90, scale=[0.6, 0.6], keys=[L(0, x=520, y=340), L(7, x=520, y=60)]),
          S('fx/speed-lines', 0, 0, 9, loop=10, rot=90, scale=[0.6, 0.6], keys=[L(0, x=690, y=330), L(9, x=690, y=60)])] + smoke(580, 250, period=16, s=0.3, rise=-60, drift=10))

gag('FAILMENoHelp_724',   # calls for help -> nobody comes; the guards do, with a net
    place='power',
    gadget=None,
    set=[],
    try_=[(1, 'wave', 'happy', {'x': 560}), (2, 'shrug', 'worried'), (3, 'wave', 'worried'), (4, 'think', 'think', {'flip': True})],
    twist=[(5, 'shrug', 'sad', {'flip': False}), (6, 'shrug', 'worried'), (7, 'shock', 'shock'), (8, 'crouch', 'shock', {'scale': [0.84, 0.72]})],
    fx=[POP('fx/ring-lines', 1, 2, 612, 230, 0.8), POP('fx/ring-lines', 3, 4, 612, 226, 0.9), S('props/net', 560, 0, 6, 8, keys=[K(6, y=-10, ease='in'), K(8, y=FY)], scale=0.75)],
    aset=[rig('guard', [(0, 'laugh', 'laugh', {'x': 380}), (10, 'stand', 'laugh'), (19, 'laugh', 'laugh')], f=9, loop=20, s=0.8),
          rig('guard', [(0, 'block', 'calm', {'x': 770, 'flip': True}), (14, 'block', 'laugh'), (27, 'block', 'calm')], f=9, loop=28, s=0.8)],
    after=dict(pose='crouch', face='worried', x=560, pose2='flail', period=12, dy=-4, face2='shock'),
    front=[S('props/net-pole', 700, 210, 9, rot=-60), S('props/net', 560, FY, 9, scale=0.75)],
    loop=rise('fx/sweat', 600, 220, period=20, n=2, s=0.8, dx=14, dy=30))

gag('FAILFlashbang_737',   # lobs a flashbang -> forgot to close his eyes -> stumbles into the villain's arms
    shake=(4, 5),
    place='office',
    gadget=None,
    set=[rig('knell', [(1, 'stand', 'smug', {'flip': True}), (4, 'shock', 'shock'), (6, 'scheme', 'smug')], t=8, x=820, s=0.75)],
    try_=[(1, 'use-gadget', 'smug', {'x': 500}), (2, 'cheer', 'angry'), (3, 'point', 'smug')],
    twist=[(4, 'shock', 'shock', {'ease': 'hold'}), (5, 'shock', 'pain'), (6, 'walk-a', 'dizzy', {'x': 560}), (7, 'walk-b', 'dizzy', {'x': 620}), (8, 'flail', 'dizzy', {'x': 680, 'rot': 14})],
    fx=[S('props/flashbang', 0, 0, 2, 4, scale=0.5, keys=[K(2, x=530, y=230, rot=0, ease='out'), K(3, x=620, y=170, rot=200, ease='in'), K(4, x=680, y=330, rot=400)]),
        S('fx/flash-panel', 310, 14, 4, 6, keys=[K(4, alpha=1), K(6, alpha=0)]), POP('fx/boom', 4, 5, 680, 320, 0.8)],
    aset=[rig('knell', [(0, 'scheme', 'laugh', {'flip': True}), (12, 'scheme', 'smug'), (23, 'scheme', 'laugh')], f=9, x=800, loop=24, s=0.75)],
    after=dict(pose='flail', face='dizzy', x=700, y=FY - 10, rot_=22, pose2='slump', period=24, dy=-2, drot=4),
    front=[],
    loop=stars(720, 168))

gag('FAILBananaBomb_747',   # throws a banana bomb -> a fountain of bananas -> slips on the first one, held mid-air
    shake=(5, 6),
    place='office',
    gadget=None,
    set=[],
    try_=[(1, 'use-gadget', 'smug', {'x': 480}), (2, 'cheer', 'angry'), (3, 'point', 'smug'), (4, 'point', 'happy')],
    twist=[(5, 'shock', 'shock'), (6, 'walk-a', 'worried', {'x': 510}), (7, 'flail', 'shock', {'x': 530, 'y': 330, 'rot': -50}), (8, 'flail', 'shock', {'x': 540, 'y': 300, 'rot': -85})],
    # it goes off in the air, over everyone's heads, on the sting
    fx=[S('props/banana-bomb', 0, 0, 2, 4, scale=0.5, keys=[K(2, x=520, y=230, rot=0, ease='out'), K(3, x=640, y=140, rot=180, ease='in'), K(4, x=720, y=190, rot=300)]),
        POP('fx/boom', 5, 6, 720, 190, 0.9)]
       + [S('props/banana', 0, 0, 5, 8, keys=[K(5, x=720, y=190, rot=0, ease='out'), K(6, x=720 + dx // 2, y=90 + abs(dx) // 3, rot=200, ease='out'), K(7, x=720 + dx, y=60 + abs(dx) // 2, rot=300, ease='in'), K(8, x=720 + dx * 1.3, y=240, rot=420)])
          for dx in (-160, -80, 0, 90, 150)] + [S('props/banana-peel', 530, FY - 8, 6, 8, scale=0.8)],
    aset=[S('props/banana-peel', 530, FY - 8, 9, scale=0.8, rot=-10), S('props/banana-peel', 760, FY - 8, 9, scale=0.8, rot=10, flip=True),
          S('props/banana-peel', 860, FY - 8, 9, scale=0.7)],
    after=dict(pose='flail', face='shock', x=540, y=300, rot_=-85, pose2='flail', period=16, dy=-6),
    front=[],
    loop=[S('props/banana', x, 0, 9, loop=p_, keys=[L(0, y=-40, rot=0, ease='in'), L(p_ - 1, y=FY - 10, rot=r_)]) for x, p_, r_ in ((620, 20, 200), (720, 26, -300), (820, 23, 260), (420, 29, 180))]
         + [S('fx/speed-lines', 470, 290, 9, loop=8, rot=-80, keys=[L(0, alpha=0.9, scale=[0.4, 0.5], ease='hold'), L(4, alpha=0.4)])])

gag('FAILSleepingGas_742',   # releases sleeping gas -> the villain wears a gas mask, Dave does not -> sweet dreams
    place='office',
    gadget=('props/gas-canister.svg', 'hand', {'size': 0.5, 't': 2}),
    set=[rig('knell', [(1, 'stand', 'calm', {'flip': True}), (4, 'scheme', 'smug'), (7, 'laugh', 'laugh')], t=8, x=800, s=0.75)],
    try_=[(1, 'use-gadget', 'smug', {'x': 500}), (2, 'crouch', 'smug'), (3, 'stand', 'smug'), (4, 'point', 'smug-point')],
    twist=[(5, 'shock', 'worried'), (6, 'think', 'dizzy'), (7, 'sit', 'dizzy', {'y': FY}), (8, 'slump', 'happy', {'rot': -70, 'x': 560, 'y': FY - 6})],
    fx=[S('props/gas-canister', 0, 0, 3, 8, scale=0.5, keys=[K(3, x=560, y=350, rot=0), K(5, x=650, y=350, rot=180)]),
        S('fx/gas-cloud', 0, 0, 3, 8, keys=[K(3, x=650, y=320, scale=0.2, alpha=0.9, ease='out'), K(6, x=640, y=280, scale=1.3), K(8, x=640, y=270, scale=1.6, alpha=0.7)]),
        S('props/gas-mask', 780, 198, 4, 8, scale=0.55, flip=True)],
    aset=[rig('knell', [(0, 'laugh', 'laugh', {'flip': True}), (14, 'stand', 'smug'), (27, 'laugh', 'laugh')], f=9, x=800, loop=28, s=0.75),
          S('props/gas-mask', 780, 198, 9, scale=0.55, flip=True),
          S('fx/gas-cloud', 0, 0, 9, loop=48, keys=[L(0, x=600, y=250, scale=1.3, alpha=0.45, ease='inout'), L(24, x=640, y=240, scale=1.45, alpha=0.3, ease='inout'), L(47, x=600, y=250, scale=1.3, alpha=0.45)])],
    after=dict(pose='slump', face='happy', x=600, y=FY - 26, rot_=-80, pose2='slump', period=36, dy=-3),
    front=[S('props/gas-canister', 680, 352, 9, scale=0.5, rot=90)],
    loop=rise('fx/zzz', 440, 300, period=36, n=3, s=0.8, dx=30, dy=-110))

gag('FAILJoyBuzzer_782',   # a handshake with a joy buzzer -> set to eleven -> Dave lights up like a tree
    tzoom=1.35,
    shake=(4, 7),
    place='barracks',
    gadget=('props/joy-buzzer.svg', 'hand', {'size': 0.35, 't': 3}),
    set=[],
    behind=[rig('guard', [(1, 'stand', 'calm', {'flip': True}), (3, 'block', 'calm'), (5, 'alert', 'alert')], t=8, x=720)],
    try_=[(1, 'wave', 'smug', {'x': 560}), (2, 'point', 'happy'), (3, 'point', 'wink')],
    twist=[(4, 'shock', 'shock', {'x': 556}), (5, 'cheer', 'shock', {'x': 564}), (6, 'shock', 'shock', {'x': 556}), (7, 'cheer', 'shock', {'x': 564}), (8, 'cheer', 'shock', {'x': 560})],
    fx=[POP('fx/zap', 4, 5, 620, 250, 0.8), POP('fx/zap', 5, 6, 520, 210, 0.7, rot=-20), POP('fx/zap', 6, 7, 600, 170, 0.8, rot=20), S('fx/flash-panel', 310, 14, 4, 7, keys=[K(4, alpha=0.6, ease='hold'), K(5, alpha=0, ease='hold'), K(6, alpha=0.5, ease='hold'), K(7, alpha=0)])],
    aset=[rig('guard', [(0, 'laugh', 'laugh', {'flip': True}), (10, 'stand', 'laugh'), (19, 'laugh', 'laugh')], f=9, x=760, loop=20)],
    after=dict(pose='cheer', face='shock', x=560, pose2='cheer', period=4, dy=-2),
    front=[blink('fx/fairy-lights', 560, 270, period=8, on=4, scale=0.95), S('fx/fairy-lights-b', 560, 270, 13, loop=8, scale=0.95, keys=[L(0, alpha=1, ease='hold'), L(4, alpha=0, ease='hold')]),
           bob('fx/star', 556, 170, period=8, dy=-3, ds=0.15, s=1.6)],
    loop=[blink('fx/zap', 480, 220, period=12, on=2, scale=0.5), blink('fx/zap', 650, 260, period=14, on=2, scale=0.5)])

gag('FAILExpandingFoam_786',   # sprays expanding foam -> it keeps expanding -> Dave is a foam statue
    place='barracks',
    gadget=('props/foam-can.svg', 'hand', {'size': 0.5, 't': 4}),
    set=[rig('guard', [(1, 'stand', 'alert', {'flip': True}), (4, 'laugh', 'laugh')], t=8, x=820)],
    try_=[(1, 'use-gadget', 'smug', {'x': 520}), (2, 'use-gadget', 'angry'), (3, 'use-gadget', 'happy'), (4, 'use-gadget', 'worried')],
    twist=[(5, 'shock', 'shock'), (6, 'shock', 'shock', {'ease': 'hold'})],
    fx=[S('fx/foam', 0, 0, 2, 8, keys=[K(2, x=600, y=270, scale=0.1, ease='out'), K(4, x=640, y=270, scale=0.5), K(6, x=560, y=280, scale=0.9), K(8, x=530, y=280, scale=1.1)]),
        S('fx/foam', 0, 0, 5, 8, keys=[K(5, x=520, y=330, scale=0.3, ease='out'), K(8, x=520, y=290, scale=0.95)])],
    aset=[S('fx/shadow', 520, FY, 9, scale=1.3),
          rig('guard', [(0, 'laugh', 'laugh', {'flip': True}), (10, 'stand', 'laugh'), (19, 'laugh', 'laugh')], f=9, x=820, loop=20)],
    # set solid up to his chin: his own face peeks out of the top, a blob of foam for a hat
    after=dict(pose='shock', face='worried', x=520, pose2='shock', face2='shock', period=40, dy=-3),
    front=[bob('fx/foam', 520, 372, period=40, dy=-1, ds=0.02, s=1.0), S('fx/foam', 430, 330, 9, scale=0.45), S('fx/foam', 610, 336, 9, scale=0.5),
           bob('fx/foam', 528, 150, period=40, dy=-3, s=0.3), S('props/foam-can', 612, 254, 9, rot=30, scale=0.45)],
    loop=rise('fx/bubble', 470, 200, period=30, n=3, s=0.1, dx=-20, dy=-80) + rise('fx/bubble', 600, 230, period=26, n=2, s=0.08, dx=20, dy=-70))

gag('FAILBomb_792',   # rolls a bomb at the guards -> one kicks it back, Dave catches it -> oh dear
    tzoom=1.35,
    place='barracks',
    gadget=None,
    set=[],
    behind=[rig('guard', [(1, 'stand', 'calm', {'flip': True}), (3, 'alert', 'angry'), (4, 'walk-b', 'angry'), (5, 'stand', 'laugh')], t=8, x=800)],
    try_=[(1, 'crouch', 'smug', {'x': 480}), (2, 'crouch', 'smug'), (3, 'stand', 'smug')],
    twist=[(4, 'shock', 'shock'), (6, 'shock', 'shock', {'ease': 'hold'}), (7, 'use-gadget', 'worried'), (8, 'use-gadget', 'worried')],
    fx=[S('props/bomb', 0, 0, 1, 7, scale=0.55, keys=[K(1, x=540, y=346, rot=0, ease='out'), K(3, x=740, y=346, rot=400, ease='hold'), K(4, ease='out'), K(5, x=640, y=150, rot=200, ease='in'), K(7, x=540, y=296, rot=0)]),
        POP('fx/bang-lines', 4, 4, 750, 340, 0.6), S('fx/sparkle', 0, 0, 1, 3, scale=0.5, keys=[K(1, x=556, y=316), K(3, x=756, y=316)])],
    aset=[rig('guard', [(0, 'alert', 'alert', {'flip': True}), (12, 'alert', 'laugh'), (23, 'alert', 'alert')], f=9, x=820, loop=24)],
    after=dict(pose='use-gadget', face='worried', x=480, pose2='use-gadget', period=4, drot=2, dy=0),
    front=[S('props/bomb', 540, 296, 9, scale=1.0, loop=4, keys=[L(0, rot=-3), L(2, rot=3), L(3, rot=-3)])],
    loop=[S('fx/sparkle', 562, 232, 9, loop=4, keys=[L(0, scale=0.5, rot=0), L(2, scale=0.8, rot=45), L(3, scale=0.5, rot=0)]), blink('fx/sparks', 562, 232, period=6, on=2, scale=0.6)]
         + rise('fx/sweat', 520, 210, period=16, n=2, s=0.8, dx=16, dy=30))

gag('FAILComputer_815',   # logs on -> a virus scan -> waits until the guards arrive
    tzoom=1.35,
    place='control',
    gadget=None,
    set=[S('props/villain-desk', 760, FY, scale=[0.8, 0.8]), S('props/computer', 760, 212, scale=0.75)],
    try_=[(1, 'sit', 'smug', {'x': 620}), (2, 'sit', 'happy'), (4, 'sit', 'think', {'ease': 'hold'}), (5, 'sit', 'shock'), (6, 'slump', 'think'), (8, 'sit', 'worried')],
    twist=[],
    fx=[S('props/hp-bar', 722, 204, 1, 8, keys=[K(1, scale=[0.1, 0.6]), K(8, scale=[0.16, 0.6])]), POP('fx/exclaim', 5, 7, 700, 120, 0.9)],   # the scan starts on the sting
    aset=[S('props/villain-desk', 760, FY, 9, scale=[0.8, 0.8]), S('props/computer', 760, 212, 9, scale=0.75),
          S('props/hp-bar', 722, 204, 9, loop=96, keys=[L(0, scale=[0.16, 0.6]), L(95, scale=[0.2, 0.6])]),
          rig('guard', [(0, 'stand', 'calm', {'x': 420}), (16, 'stand', 'laugh'), (31, 'stand', 'calm')], f=9, loop=32, s=0.8),
          rig('guard', [(0, 'block', 'angry', {'x': 520}), (12, 'block', 'angry'), (23, 'block', 'angry')], f=9, loop=24, s=0.8)],
    after=dict(pose='sit', face='think', x=620, drot=3, period=24, dy=-2),
    front=[],
    loop=[S('fx/sweat', 660, 0, 9, loop=24, keys=[L(0, y=200, alpha=1, ease='in'), L(20, y=240, alpha=0)]), blink('fx/sparkle', 784, 176, period=24, on=12, scale=0.5)])

gag('FAILElevator_820',   # walks into the room's own lift -> the lift music is so bad -> gives himself up at the first floor
    place='control',
    gadget=None,
    set=[S('props/elevator', 940, FY)],              # over the room's lift doors
    try_=[(1, 'walk-a', 'smug', {'x': 620}), (2, 'walk-b', 'smug', {'x': 800}), (3, 'stand', 'calm', {'x': 920}), (4, 'think', 'worried'), (5, 'shrug', 'pain'), (6, 'think', 'pain')],
    twist=[(7, 'shock', 'pain'), (8, 'cheer', 'sad')],
    fx=[S('fx/note', 0, 0, 3, 8, keys=[K(3, x=880, y=180, scale=0.6), K(8, x=1000, y=120, scale=1)]), S('fx/note-b', 0, 0, 4, 8, keys=[K(4, x=1000, y=220, scale=0.6), K(8, x=860, y=150, scale=1)])],
    aset=[S('props/elevator', 940, FY, 9), rig('guard', [(0, 'laugh', 'laugh', {'x': 740}), (10, 'stand', 'laugh'), (19, 'laugh', 'laugh')], f=9, loop=20, s=0.8)],
    after=dict(pose='cheer', face='sad', x=920, pose2='cheer', period=24, dy=-4, face2='pain'),
    front=[S('props/white-flag', 876, 200, 9, rot=-20, scale=0.6)],
    loop=rise('fx/note', 860, 160, period=30, n=2, s=0.9, dx=-60, dy=-40) + rise('fx/note-b', 1000, 170, period=34, n=2, s=0.9, dx=60, dy=-50)
         + [blink('fx/sparkle', 940, 116, period=12, on=6, scale=0.5)])

# --- the monitor room, the prison, the vault, the wing, the last button
gag('FAILTeleporter_836',   # steps into the teleporter -> head on backwards -> walks into the monitor wall
    tzoom=1.35,
    place='monitor',
    gadget=None,
    set=[S('props/monitor-wall', 810, FY), S('props/teleporter', 440, FY), S('props/teleporter', 640, FY)],
    try_=[(1, 'walk-a', 'smug', {'x': 400}), (2, 'stand', 'happy', {'x': 440}), (3, 'stand', 'happy', {'scale': [0.2, 0.9]}), (4, 'stand', 'shock', {'scale': [0.02, 0.9]})],
    twist=[(5, 'stand', 'worried', {'x': 640, 'scale': [0.8, 0.8], 'flip': True}), (6, 'walk-a', 'worried', {'x': 690}), (7, 'walk-b', 'shock', {'x': 740}), (8, 'shock', 'pain', {'x': 790})],
    fx=[S('props/teleport-beam', 440, FY, 2, 4, keys=[K(2, alpha=0.3), K(3, alpha=1), K(4, alpha=0.6)]), S('props/teleport-beam', 640, FY, 5, 6, keys=[K(5, alpha=1), K(6, alpha=0)]),
        POP('fx/sparks', 8, 8, 800, 200, 0.9)],
    # his face looks back the way he came while his feet walk him on into the wall: the screen
    # he hit cracks behind his head
    aset=[S('props/monitor-wall', 810, FY, 9), S('props/teleporter', 440, FY, 9), S('props/teleporter', 640, FY, 9),
          S('props/monitor-cracked', 836, 196, 9, scale=[1.1, 1.1])],
    after=dict(pose='flail', face='pain', x=790, flip=True, pose2='walk-a', period=12, dy=0, drot=-4, face2='dizzy'),
    front=[],
    loop=[blink('fx/sparks', 760, 170, period=10, on=3, scale=0.4), blink('fx/sparks', 846, 236, f=13, period=12, on=3, scale=0.35)] + smoke(800, 160, period=30, s=0.4, rise=60))

gag('FAILStretch_839',   # stretches his arms across the room -> they tie themselves in a knot round a pillar
    place='monitor', focus=(600, 250), zoom=1.3,
    gadget=None,
    set=[S('props/pillar', 780, FY)],
    try_=[(1, 'use-gadget', 'smug', {'x': 480}), (2, 'point', 'angry'), (4, 'point', 'happy', {'ease': 'hold'})],
    twist=[(5, 'point', 'shock'), (6, 'shock', 'shock'), (7, 'crouch', 'pain', {'x': 500, 'rot': -10}), (8, 'crouch', 'angry', {'rot': -14})],
    fx=[S('props/stretch-arm', 510, 250, 2, 6, keys=[K(2, scale=[0.1, 1], ease='out'), K(4, scale=[0.95, 1]), K(5, scale=[1, 1], rot=4), K(6, rot=-4)]),
        POP('props/arm-knot', 6, 8, 780, 240, 0.9, fade=False), POP('fx/bang-lines', 6, 7, 780, 240, 0.9)],
    aset=[S('props/pillar', 780, FY, 9),
          S('props/stretch-arm', 524, 0, 9, loop=16, keys=[L(0, y=256, rot=-2, scale=[0.86, 1], ease='inout'), L(8, y=252, rot=1, scale=[0.9, 1], ease='inout'), L(15, y=256, rot=-2, scale=[0.86, 1])]),
          S('props/stretch-arm', 530, 0, 9, loop=16, keys=[L(0, y=270, rot=4, scale=[0.84, 1], ease='inout'), L(8, y=266, rot=6, scale=[0.88, 1], ease='inout'), L(15, y=270, rot=4, scale=[0.84, 1])])],
    after=dict(pose='crouch', face='angry', x=490, rot_=-14, pose2='crouch', period=16, drot=-6, dy=0, face2='pain'),
    front=[S('props/arm-knot', 780, 250, 9, scale=0.9)],
    loop=rise('fx/sweat', 520, 200, period=18, n=2, s=0.8, dx=-16, dy=30))

gag('FAILPencil_842',   # draws a door with a magic pencil -> wrong wall -> it opens onto the shark tank
    tzoom=1.35,
    place='monitor',
    gadget=('props/magic-pencil.svg', 'hand', {'size': 0.45, 'turn': 60, 't': 4}),
    set=[S('bg/wall', 760, FY, scale=[3, 1])],
    try_=[(1, 'point', 'smug', {'x': 600}), (2, 'use-gadget', 'smug'), (3, 'point', 'happy'), (4, 'use-gadget', 'happy')],
    twist=[(5, 'stand', 'shock'), (6, 'shock', 'shock'), (7, 'flail', 'shock', {'x': 540, 'y': 340, 'rot': -30}), (8, 'flail', 'worried', {'x': 500, 'y': 330, 'rot': -10})],
    fx=[S('props/drawn-door', 740, FY, 2, 4, keys=[K(2, scale=[1, 0.2]), K(4, scale=[1, 1])]), S('props/door-open', 740, FY, 5, 8, scale=[0.66, 0.66]),
        S('fx/water-gush', 700, 290, 5, 8, flip=True, keys=[K(5, scale=[0.3, 0.6]), K(6, scale=[1.2, 1])]), POP('fx/splash', 6, 8, 620, 320, 1.4, fade=False),
        S('props/shark-fin', 0, 0, 6, 8, keys=[K(6, x=740, y=330), K(8, x=640, y=350)])],
    aset=[S('bg/wall', 760, FY, 9, scale=[3, 1]), S('props/door-open', 740, FY, 9, scale=[0.66, 0.66]),
          S('fx/water-gush', 720, 0, 9, flip=True, loop=8, keys=[L(0, y=300, scale=[1.2, 1], ease='inout'), L(4, y=296, scale=[1.3, 1.1], ease='inout'), L(7, y=300, scale=[1.2, 1])])],
    after=dict(pose='flail', face='worried', x=520, y=330, pose2='shock', period=20, dy=-8),
    front=[S('fx/water-pool', 0, 0, 9, loop=20, scale=[0.9, 1], keys=[L(0, x=632, y=FY - 20, ease='inout'), L(10, x=626, y=FY - 26, ease='inout'), L(19, x=632, y=FY - 20)]),
           S('props/shark-fin', 0, 340, 9, loop=48, keys=[L(0, x=760, flip=True, ease='inout'), L(22, x=600, ease='hold'), L(24, flip=False, ease='inout'), L(46, x=760, ease='hold'), L(47, flip=True)])],
    loop=[blink('fx/sweat', 560, 190, period=12, on=8, scale=0.9)])

gag('FAILWizard_863',   # calls up a wizard -> turned into a newt -> newts cannot open prison doors
    tzoom=1.35,
    place='prison',
    gadget=None,
    set=[S('props/prison-door', 420, FY)],
    behind=[S('props/wizard', 800, FY, 2, 8, keys=[K(2, scale=[0.2, 0.8], ease='out'), K(3, scale=[0.8, 0.8])])],
    try_=[(1, 'wave', 'smug', {'x': 600, 'flip': True}), (2, 'shock', 'happy', {'flip': False}), (3, 'point', 'happy'), (4, 'point', 'smug-point')],
    twist=[(5, 'shock', 'shock'), (6, 'shock', 'shock', {'scale': [0.4, 0.4], 'y': 340})],
    fx=[POP('fx/smoke-puff', 2, 3, 800, 250, 1.4), S('fx/sparkle', 0, 0, 4, 6, keys=[K(4, x=760, y=190), K(6, x=620, y=280)]), POP('fx/smoke-puff', 6, 8, 600, 320, 1.3, fade=False),
        S('props/newt-dave', 600, 356, 8, 8, scale=0.6, flip=True)],
    aset=[S('props/prison-door', 420, FY, 9), sway('props/wizard', 800, FY, period=30, a=3, s=0.8)],
    after=None,
    # the newt hops at the door's handle, far out of reach
    front=[S('props/newt-dave', 0, 0, 9, loop=20, flip=True, keys=[L(0, x=530, y=344, rot=0, scale=1.5, ease='out'), L(6, x=516, y=296, rot=30, ease='in'), L(12, x=530, y=348, rot=0, ease='hold'), L(19, x=530)])],
    loop=[blink('fx/sparkle', 856, 206, period=16, on=8, scale=0.6)] + rise('fx/sparkle', 840, 220, period=30, n=2, s=0.5, dx=20, dy=-60))

gag('FAILHack_867',   # hacks the prison door -> opens every cell at once -> the prisoners trample Dave
    tzoom=1.4,
    place='prison',
    gadget=('props/hacking-kit.svg', 'hand', {'size': 0.5, 't': 4}),
    set=[],
    try_=[(1, 'crouch', 'smug', {'x': 560}), (2, 'use-gadget', 'happy'), (3, 'crouch', 'smug'), (4, 'use-gadget', 'cheer')],
    twist=[(5, 'shock', 'shock'), (6, 'flail', 'shock', {'x': 520, 'rot': -40}), (7, 'flail', 'pain', {'x': 500, 'y': FY - 4, 'rot': -90, 'scale': [0.8, 0.6]})],
    fx=[POP('fx/sparks', 4, 5, 620, 300, 0.6)]
       + [S('props/prisoner', 0, FY, f0, 8, scale=0.8, flip=True, keys=[K(f0, x=720), K(8, x=720 - (8 - f0) * 80)]) for f0 in (5, 6, 7)]
       + [POP('fx/dust', 7, 8, 500, FY - 20, 1.3)],
    # the prisoners run on behind him, so his face stays clear; their footprints are on him
    aset=[S('props/hacking-kit', 640, FY - 24, 9, scale=0.5, rot=20)]
         + [S('props/prisoner', 0, FY, 9, loop=p_, scale=0.8, flip=True, keys=[L(0, x=680, y=FY - 20), L(p_ // 2, x=500, y=FY - 40), L(p_ - 1, x=300, y=FY - 20)]) for p_ in (16, 22)],
    after=dict(pose='flail', face='dizzy', x=500, y=FY - 22, rot_=-90, s=[0.8, 0.6], pose2='slump', period=24, dy=0, face2='pain'),
    front=[S('fx/footprint', 390, FY - 22, 9, rot=80), S('fx/footprint', 430, FY - 30, 9, rot=100), S('fx/footprint', 470, FY - 24, 9, rot=86)],
    loop=stars(330, 296, r=30) + rise('fx/dust', 480, FY - 20, period=16, n=2, s=0.6, dx=-60, dy=-10))

gag('FAILPowerGlove_873',   # pulls on the power glove -> it has a mind of its own -> throws him back in his cell
    tzoom=1.35,
    place='prison',
    gadget=('props/power-glove.svg', 'hand', {'size': 0.5, 't': 8}),
    set=[S('props/cell-bars', 420, FY)],
    try_=[(1, 'use-gadget', 'smug', {'x': 580}), (2, 'cheer', 'happy'), (3, 'point', 'shock', {'x': 590, 'y': 350})],
    twist=[(4, 'point', 'shock', {'x': 600, 'y': 300, 'rot': -20}), (5, 'flail', 'shock', {'x': 560, 'y': 240, 'rot': -120}), (6, 'flail', 'shock', {'x': 480, 'y': 300, 'rot': -240}),
           (7, 'flail', 'pain', {'x': 420, 'y': FY, 'rot': -360}), (8, 'sit', 'dizzy', {'rot': -360})],
    fx=[S('fx/speed-lines', 560, 270, 5, 7, rot=20, scale=[0.8, 0.6]), POP('fx/bang-lines', 7, 8, 420, 280, 1.0)],
    aset=[],
    after=dict(pose='sit', face='dizzy', x=420, drot=3, period=24, dy=-2, face2='worried'),
    front=[S('props/cell-bars-bent', 444, FY + 20, 9, scale=[1, 0.85]), sway('props/power-glove', 590, 300, period=10, a=16, s=1.0), POP('fx/bang-lines', 9, 12, 590, 290, 1.0)],
    loop=stars(430, 190))

gag('FAILClawpack_893',   # climbs with a claw pack -> the claws grab the villain's cat -> the cat wins
    place='vault',
    gadget=('props/claw-pack.svg', 'back', {'size': 0.55, 't': 6}),
    set=[S('bg/wall', 780, FY, scale=[1.6, 1]), S('props/villain-desk', 820, 140, t=4, scale=[0.4, 0.25])],
    behind=[S('props/cat', 0, 0, 1, 6, scale=0.7, keys=[K(1, x=820, y=110), K(4, x=820, y=110, ease='hold'), K(5, x=760, y=170), K(6, x=740, y=190)])],
    try_=[(1, 'crouch', 'smug', {'x': 720}), (2, 'sneak', 'angry', {'y': 330}), (3, 'crouch', 'angry', {'y': 290}), (4, 'sneak', 'happy', {'y': 260})],
    twist=[(5, 'shock', 'shock', {'y': 256}), (6, 'flail', 'pain', {'y': 260, 'rot': -20}), (7, 'flail', 'pain', {'x': 680, 'y': 320, 'rot': -40}), (8, 'sit', 'pain', {'x': 640, 'y': FY, 'rot': 0})],
    fx=[POP('fx/scratch', 6, 7, 740, 180, 0.9), POP('fx/scratch', 7, 8, 700, 240, 1.0, rot=40), POP('fx/dust', 8, 8, 640, FY - 20, 1.2)],
    aset=[S('bg/wall', 780, FY, 9, scale=[1.6, 1]), S('props/claw-pack', 760, FY - 30, 9, scale=0.55, rot=40)],
    after=dict(pose='sit', face='sad', x=640, drot=3, period=32, dy=-2),
    front=[S('fx/scratch', 656, 250, 9, scale=0.6), sway('props/cat-tail', 612, 214, period=20, a=20, s=0.8), bob('props/cat', 640, 212, period=32, dy=-2, s=0.62)],
    loop=[blink('fx/sparkle', 660, 190, period=30, on=4, scale=0.4)])

gag('FAILGravgun_897',   # fires the gravity gun -> gravity flips -> Dave falls up into the ceiling fan
    place='vault',
    gadget=('props/gravity-gun.svg', 'hand', {'size': 0.5, 'turn': 90, 't': 5}),
    set=[S('props/fan-rod', 620, 96), S('props/ceiling-fan', 620, 96, 1, 8, loop=4, keys=[L(0, scale=[1, 1]), L(2, scale=[-0.2, 1]), L(3, scale=[1, 1])])],
    behind=[rig('guard', [(1, 'stand', 'alert', {'flip': True}), (4, 'stand', 'alert'), (6, 'alert', 'alert')], t=8, x=840)],
    try_=[(1, 'use-gadget', 'smug', {'x': 460}), (2, 'use-gadget', 'angry'), (3, 'use-gadget', 'happy')],
    twist=[(4, 'shock', 'shock', {'rot': 30, 'y': 350}), (5, 'flail', 'shock', {'rot': 120, 'y': 250}), (6, 'flail', 'shock', {'x': 520, 'rot': 180, 'y': 150}), (7, 'cheer', 'shock', {'x': 580, 'rot': 180, 'y': 110}), (8, 'cheer', 'pain', {'x': 620, 'rot': 0, 'y': 236})],
    fx=[POP('fx/muzzle-flash', 2, 3, 540, 270, 0.6), POP('fx/portal', 3, 4, 540, 270, 0.4), S('fx/speed-lines', 490, 200, 5, 6, rot=90, scale=[0.5, 0.5])],
    aset=[S('props/fan-rod', 620, 96, 9),
          rig('guard', [(0, 'stand', 'alert', {'flip': True}), (8, 'stand', 'dizzy'), (15, 'stand', 'alert')], f=9, x=840, loop=16)],
    after={'rig': 'dave', 'from': 9, 'loop': 16, 'step': 2, 'keys': [L(0, x=760, y=236, scale=0.6, pose='cheer', face='dizzy', ease='inout'), L(4, x=620, scale=0.72, flip=True, ease='inout'),
                                                                      L(8, x=480, scale=0.6, ease='inout'), L(12, x=620, scale=0.5, flip=False, ease='inout'), L(15, x=740, scale=0.58)]},
    front=[S('props/ceiling-fan', 620, 96, 9, loop=4, keys=[L(0, scale=[1, 1]), L(2, scale=[-0.2, 1]), L(3, scale=[1, 1])])],
    loop=stars(620, 40, r=50))

gag('FAILShell_915',   # hides in a shell -> the guards use it as a football -> Dave is the ball, juggled
    place='vault',
    gadget=None,
    set=[],
    behind=[rig('guard', [(1, 'stand', 'calm', {'flip': True, 'x': 860}), (3, 'walk-a', 'laugh', {'x': 760}), (4, 'walk-b', 'laugh', {'x': 680}), (5, 'walk-b', 'angry', {'x': 640}),
                          (6, 'laugh', 'laugh'), (8, 'alert', 'laugh')], t=8)],
    try_=[(1, 'crouch', 'smug', {'x': 480}), (3, 'crouch', 'wink')],
    twist=[],
    dave_to=3,
    # the shell drops over him and sneaks off, eyes peeping; the guard's boot meets it on the sting
    fx=[S('props/shell', 0, 0, 2, 8, scale=0.7, keys=[K(2, x=480, y=200, ease='in'), K(3, x=480, y=FY - 8, ease='hold'), K(4, x=540, y=FY - 8, rot=0, ease='out'),
                                                      K(5, x=590, y=250, rot=-90, ease='out'), K(6, x=570, y=130, rot=-250, ease='linear'), K(7, x=600, y=70, rot=-420, ease='in'), K(8, x=640, y=140, rot=-560)]),
        S('fx/eyes-peek', 540, FY - 16, 4, 4, scale=0.5),
        POP('fx/bang-lines', 5, 6, 600, 300, 1.1), POP('fx/dust', 5, 6, 620, FY - 20, 1.0), S('fx/speed-lines', 590, 330, 5, 7, rot=90, scale=[0.6, 0.8])],
    aset=[S('props/goal', 900, FY, 9, scale=0.9), S('props/goal', 360, FY, 9, scale=0.9),
          rig('guard', [(0, 'walk-b', 'laugh', {'x': 560}), (4, 'stand', 'laugh'), (11, 'walk-b', 'laugh')], f=9, loop=12, s=0.8),
          rig('guard', [(0, 'stand', 'laugh', {'x': 800, 'flip': True}), (12, 'alert', 'laugh'), (23, 'stand', 'laugh')], f=9, loop=24, s=0.8)],
    # kicked up off the guard's boot, over and over: Dave sits in the upturned shell like a ball
    after=dict(pose='sit', face='dizzy', x=640, y=250, pose2='flail', face2='shock', period=12, dy=-40, drot=24, rot_=-12),
    wear=[('props/shell.svg', 'waist', {'size': 0.62, 'turn': 180, 'dy': 4})],
    front=[POP('fx/bang-lines', 9, 10, 600, 290, 0.6)],
    loop=[S('fx/speed-lines', 0, 0, 9, loop=12, rot=90, scale=[0.4, 0.4], keys=[L(0, x=660, y=310, alpha=0.8, ease='out'), L(6, y=260, alpha=0), L(11, y=310, alpha=0)]),
          blink('fx/bang-lines', 600, 300, period=12, on=2, scale=0.5)])

gag('FAILPropane_918',   # a propane torch on the vault door -> whoosh -> eyebrows first, then the rest of Dave
    place='vault',
    gadget=('props/propane-torch.svg', 'hand', {'size': 0.5, 'turn': 90, 't': 5}),
    set=[S('props/steel-door', 840, FY)],
    try_=[(1, 'use-gadget', 'smug', {'x': 640}), (2, 'use-gadget', 'angry'), (3, 'use-gadget', 'happy'), (4, 'use-gadget', 'worried')],
    twist=[(5, 'shock', 'shock'), (6, 'run-a', 'shock', {'flip': True}), (7, 'run-b', 'shock'), (8, 'run-a', 'pain')],
    fx=[S('fx/flame', 0, 0, 2, 4, rot=90, keys=[K(2, x=700, y=272, scale=0.3), K(4, x=710, y=272, scale=0.45)]),
        S('fx/flame', 0, 0, 5, 8, keys=[K(5, x=700, y=260, scale=0.6, rot=-40, ease='out'), K(6, x=650, y=220, scale=1.0, rot=-10), K(8, x=640, y=FY, scale=1.3, rot=0)]),
        S('props/wall-crack', 856, 250, 4, 8, scale=0.55, rot=15)],        # scorched where the flame hit
    aset=[S('props/steel-door', 840, FY, 9), S('props/wall-crack', 856, 250, 9, scale=0.55, rot=15), S('props/propane-torch', 760, FY - 20, 9, scale=0.5, rot=10)],
    after=dict(pose='run-a', face='shock', x=600, flip=True, pose2='run-b', period=8, dy=-4),
    wear=[('fx/singe.svg', 'face', {'size': 0.75, 'dy': -40, 'dx': -6})],     # the eyebrows went first
    front=[S('fx/flame', 600, FY, 9, loop=6, keys=[L(0, scale=[1.3, 1.3], alpha=1), L(3, scale=[1.1, 1.5], alpha=0.9), L(5, scale=[1.3, 1.3], alpha=1)]),
           S('fx/flame', 612, 200, 9, loop=8, keys=[L(0, scale=0.5), L(4, scale=0.7, rot=10), L(7, scale=0.5)])],
    loop=smoke(600, 120, period=20, s=0.7, rise=70, n=3))

gag('FAILUmbrella_923',   # glides down the vault shaft on an umbrella -> inside out -> drops like a stone
    shake=(8, 8),
    place='vault',
    gadget=('props/umbrella.svg', 'hand', {'size': 0.6, 'dy': -40, 't': 4}),
    set=[S('bg/wall', 420, FY, scale=[1, 1.3]), S('bg/wall', 840, FY, scale=[1, 1.3])],
    try_=[(1, 'cheer', 'smug', {'x': 620, 'y': 130}), (2, 'cheer', 'happy', {'y': 150}), (4, 'cheer', 'happy', {'y': 170})],
    twist=[(5, 'shock', 'shock', {'y': 180}), (6, 'flail', 'shock', {'y': 240, 'ease': 'in'}), (7, 'flail', 'shock', {'y': 330, 'ease': 'in'}), (8, 'flail', 'pain', {'y': FY, 'scale': [1.0, 0.5]})],
    fx=[S('props/umbrella-inside-out', 0, 0, 5, 8, scale=0.6, keys=[K(5, x=620, y=40), K(8, x=600, y=60, rot=20)]), S('fx/speed-lines', 560, 200, 6, 8, rot=90, scale=[0.5, 0.6]),
        S('fx/speed-lines', 680, 200, 6, 8, rot=90, scale=[0.5, 0.6]), POP('fx/dust', 8, 8, 620, FY - 10, 1.5)],
    aset=[S('bg/wall', 420, FY, 9, scale=[1, 1.3]), S('bg/wall', 840, FY, 9, scale=[1, 1.3]), S('props/wall-crack', 620, FY + 2, 9, scale=[1.2, 0.3])],
    after=dict(pose='flail', face='dizzy', x=680, y=FY - 26, rot_=-90, pose2='slump', period=30, dy=0),
    front=[S('props/umbrella-inside-out', 0, 0, 9, loop=60, scale=0.6, keys=[L(0, x=650, y=250, rot=-20, ease='inout'), L(30, x=730, y=276, rot=20, ease='inout'), L(59, x=650, y=250, rot=-20)])],   # fluttering down after him
    loop=stars(526, 282, r=30) + rise('fx/dust', 620, FY - 10, period=30, n=2, s=0.6, dx=40, dy=-30))

gag('FAILLLauncher_965',   # the laser cutter at the wing's lock -> a perfect circle round his own feet -> hanging on by the rim
    place='hangar',
    gadget=('props/laser-cutter.svg', 'hand', {'size': 0.5, 'turn': 130, 't': 6}),
    set=[],
    behind=[S('fx/cut-hole', 560, FY2 + 4, 7)],
    try_=[(1, 'use-gadget', 'smug', {'x': 560, 'y': FY2}), (2, 'crouch', 'angry'), (4, 'crouch', 'happy', {'ease': 'hold'})],
    twist=[(5, 'crouch', 'shock'), (6, 'shock', 'shock', {'ease': 'in'}), (7, 'flail', 'shock', {'y': FY2 + 60, 'ease': 'in'}), (8, 'cheer', 'worried', {'y': FY2 + 110})],
    fx=[S('fx/red-glow', 560, FY2 + 4, 2, 6, keys=[K(2, scale=[0.2, 0.5]), K(5, scale=[0.95, 1])]), blink('fx/sparks', 600, FY2, f=2, period=2, on=1, scale=0.3) | {'to': 5},
        POP('fx/smoke-puff', 6, 7, 560, FY2 - 10, 0.7)],
    aset=[S('fx/cut-hole', 560, FY2 + 4, 9)],
    after=dict(pose='cheer', face='worried', x=560, y=FY2 + 110, pose2='cheer', period=20, dy=4, face2='shock'),
    front=[S('bg/under-floor', 630, FY2 + 2, scale=[1, 0.98]), S('props/laser-cutter', 760, FY2 - 4, 9, scale=0.5, rot=-10)],
    loop=[blink('fx/red-glow', 560, FY2 + 4, period=12, on=6, scale=[1, 1])] + smoke(760, FY2 - 40, period=30, s=0.35, rise=50)
         + rise('fx/sweat', 604, FY2 - 40, period=20, n=2, s=0.8, dx=14, dy=20))

gag('FAILDEB_974',   # sends in DEB -> DEB takes one look at the villain, switches sides -> shows Dave the door
    place='office',
    gadget=None,
    set=[S('props/door-open', 400, FY, scale=[0.8, 0.8])],
    behind=[rig('knell', [(1, 'stand', 'calm', {'flip': True}), (6, 'stand', 'smug'), (8, 'scheme', 'laugh')], t=8, x=840, s=0.75)],
    try_=[(1, 'point', 'smug', {'x': 500}), (3, 'point', 'smug-point', {'ease': 'hold'}), (5, 'stand', 'happy')],
    twist=[(6, 'stand', 'worried'), (8, 'shock', 'shock')],
    fx=[S('props/deb-body', 0, FY, 1, 8, scale=0.7, keys=[K(1, x=560, ease='out'), K(5, x=720, ease='hold'), K(7, flip=True)]),
        S('props/deb-head', 0, 0, 1, 8, scale=0.7, keys=[K(1, x=560, y=FY - 72, ease='out'), K(5, x=720, rot=0, ease='hold'), K(6, rot=8), K(7, flip=True, rot=-6)]),
        S('props/deb-eye-heart', 0, 0, 6, 8, keys=[K(6, x=730, y=FY - 88, scale=0.4), K(7, x=712, scale=0.9)]), POP('fx/heart', 6, 8, 760, 220, 0.8, fade=False, dy=-40)],
    aset=[S('props/door-open', 400, FY, 9, scale=[0.8, 0.8]),
          rig('knell', [(0, 'laugh', 'laugh', {'flip': True}), (14, 'scheme', 'smug'), (27, 'laugh', 'laugh')], f=9, x=840, loop=28, s=0.75)],
    after=dave([(9, 'shock', 'shock', {'x': 500}), (12, 'flail', 'worried', {'x': 470}), (16, 'walk-a', 'sad', {'x': 440, 'flip': True}), (20, 'walk-b', 'sad', {'x': 410}),
                (24, 'slump', 'sad', {'x': 404, 'alpha': 1}), (28, 'slump', 'sad', {'x': 404})], f=9, t='end')[0],
    front=[S('props/deb-body', 0, FY, 9, scale=0.7, flip=True, keys=[K(9, x=720, ease='inout'), K(20, x=560, ease='hold')]),
           S('props/deb-head', 0, 0, 9, scale=0.7, flip=True, keys=[K(9, x=720, y=FY - 72, ease='inout'), K(20, x=560, ease='hold')]),
           S('props/deb-eye-heart', 0, 0, 9, flip=True, keys=[K(9, x=712, y=FY - 88, scale=0.9, ease='inout'), K(20, x=552, ease='hold')]),
           S('props/deb-arm', 0, 0, 20, flip=True, scale=0.8, keys=[K(20, x=530, y=FY - 48, rot=0, ease='out'), K(22, rot=-20)]),
           S('props/door-open', 400, FY, 26, scale=[0.8, 0.8], alpha=0), S('fx/eyes-peek', 360, FY - 130, 30, scale=0.5, loop=40, keys=[L(0, scale=[0.5, 0.5], ease='hold'), L(36, scale=[0.5, 0.05], ease='hold'), L(38, scale=[0.5, 0.5])])],
    loop=[S('fx/heart', 0, 0, 9, loop=24, keys=[L(0, x=600, y=220, scale=0.4, alpha=1, ease='out'), L(23, x=630, y=120, scale=0.9, alpha=0)]),
          S('fx/heart', 0, 0, 21, loop=30, keys=[L(0, x=760, y=200, scale=0.4, alpha=1, ease='out'), L(29, x=720, y=100, scale=0.8, alpha=0)]),
          blink('fx/sparkle', 560, FY - 116, f=9, period=16, on=8, scale=0.5)])

MB = 740        # the mystery button's pedestal
gag('FAILUnknown_979',   # presses the button marked ??? -> the self-destruct, of his trousers only -> everyone saw
    tzoom=1.35,
    shake=(32, 34),
    place='control',
    gadget=None,
    set=[S('props/mystery-button', MB, FY, t=26, scale=0.8), S('props/mystery-button-pressed', MB, FY, 27, 38, scale=0.8)],
    try_=[(1, 'walk-a', 'calm', {'x': 380}), (4, 'walk-b', 'calm', {'x': 440}), (7, 'walk-a', 'happy', {'x': 500}), (10, 'stand', 'think', {'x': 540}), (14, 'think', 'think', {'ease': 'hold'}),
          (18, 'stand', 'worried', {'flip': True}), (20, 'stand', 'worried', {'flip': False}), (22, 'tiptoe', 'smug', {'x': 580}), (24, 'tiptoe', 'smug', {'x': 630}),
          (26, 'use-gadget', 'smug', {'x': 650}), (27, 'use-gadget', 'happy')],
    twist=[(29, 'stand', 'happy'), (31, 'stand', 'worried'), (32, 'shock', 'shock', {'y': 350}), (34, 'stand', 'shock', {'y': FY}), (37, 'stand', 'shock')],
    fx=[S('fx/sparkle', MB - 2, FY - 140, 12, 20, keys=[K(12, scale=0.2), K(14, scale=0.8), K(20, scale=0.5)]),
        blink('fx/sparks', MB, FY - 118, f=28, period=2, on=1, scale=0.4) | {'to': 31},
        S('fx/boom', 650, FY - 40, 32, 35, keys=[K(32, scale=0.2, ease='out'), K(33, scale=0.8), K(35, scale=1, alpha=0.2)]),
        POP('fx/smoke-puff', 33, 38, 650, FY - 60, 1.1, dy=-60)]
       + [S('props/trouser-scrap', 0, 0, 32, 38, keys=[K(32, x=650, y=FY - 50, rot=0, ease='out'), K(34, x=650 + dx, y=FY - 200 - dx // 3, rot=200), K(38, x=650 + dx * 1.4, y=FY - 40, rot=400)])
          for dx in (-140, -60, 70, 150)]
       + [S('props/bare-legs', 650, FY - 59, 33, 38, scale=0.8), S('props/boxers', 650, FY - 62, 33, 38, scale=0.8)],
    aset=[S('props/mystery-button-pressed', MB, FY, 39, scale=0.8),
          rig('guard', [(0, 'laugh', 'laugh', {'flip': True}), (10, 'stand', 'laugh'), (19, 'laugh', 'laugh')], f=39, x=880, loop=20, s=0.75),
          rig('knell', [(0, 'laugh', 'laugh'), (14, 'point', 'point'), (27, 'laugh', 'laugh')], f=39, x=400, loop=28, s=0.7)],
    after=dict(pose='shrug', face='shock', x=650, f=39, pose2='think', period=36, dy=0, face2='worried'),
    front=[S('props/bare-legs', 650, FY - 59, 39, scale=0.8), S('props/boxers', 650, FY - 62, 39, scale=0.8)]
          + [S('props/trouser-scrap', x, 0, 39, loop=p_, keys=[L(0, y=-20, rot=0, ease='linear'), L(p_ - 1, y=FY - 10, rot=r_)]) for x, p_, r_ in ((560, 40, 300), (780, 52, -260))],
    loop=[S('fx/camera-flash', x, y, 39, loop=p_, keys=[L(0, alpha=0, scale=0.3, ease='hold'), L(o, alpha=1, scale=0.3, ease='out'), L(o + 3, alpha=0, scale=1)])
          for x, y, p_, o in ((470, 200, 30, 4), (820, 150, 38, 20), (900, 300, 26, 12), (560, 110, 44, 30))]
         + rise('fx/sweat', 690, 200, period=20, n=2, s=0.8, dx=14, dy=30))

# --- the roof: acid on the lock of the steel door -> it eats the roof too -> into the shark tank
# (drawn first by hand as whole-stage tracks, Dave at (700, 256) on the roof's slab; kept as drawn)
ACID = json.loads(r'''[
{"piece":"props/steel-door.svg","from":1,"to":4,"pivot":[70,200],"x":800,"y":254},
{"piece":"props/steel-door-melted.svg","from":5,"to":8,"pivot":[70,200],"x":800,"y":254},
{"piece":"bg/roof-slab.svg","to":8,"pivot":[320,24],"x":620,"y":268},
{"piece":"fx/hole.svg","from":5,"to":8,"pivot":[90,26],"x":676,"y":258,"keys":[{"frame":5,"scale":[0.2,0.3],"ease":"out"},{"frame":7,"scale":[1.05,1.1],"ease":"inout"},{"frame":8,"scale":1}]},
{"rig":"dave","to":8,"x":700,"scale":0.8,"step":2,"keys":[{"frame":1,"y":256,"pose":"use-gadget","face":"smug","ease":"inout"},{"frame":3,"pose":"use-gadget","face":"happy","ease":"hold"},{"frame":5,"pose":"shock","face":"shock","ease":"in"},{"frame":6,"y":250,"ease":"in"},{"frame":7,"y":282,"pose":"flail","face":"shock","scale":[0.74,0.88],"ease":"in"},{"frame":8,"y":328}]},
{"piece":"bg/roof-lip.svg","to":8,"pivot":[320,4],"x":620,"y":268},
{"piece":"fx/speed-lines.svg","from":7,"to":8,"pivot":[120,50],"x":642,"y":106,"rot":90,"scale":[0.45,0.6]},
{"piece":"fx/speed-lines.svg","from":7,"to":8,"pivot":[120,50],"x":758,"y":106,"rot":90,"scale":[0.45,0.6]},
{"piece":"fx/acid-splash.svg","from":4,"to":7,"pivot":[80,90],"x":682,"y":260,"keys":[{"frame":4,"scale":0.3,"alpha":1,"ease":"out"},{"frame":6,"scale":0.8},{"frame":7,"scale":0.9,"alpha":0.3}]},
{"piece":"props/acid-flask.svg","to":8,"pivot":[60,50],"keys":[{"frame":1,"x":770,"y":136,"rot":50,"scale":0.7,"ease":"out"},{"frame":3,"x":790,"y":126,"rot":125,"ease":"hold"},{"frame":5,"ease":"out"},{"frame":8,"x":830,"y":46,"rot":420}]},
{"piece":"fx/drip.svg","from":2,"to":4,"pivot":[10,0],"x":792,"keys":[{"frame":2,"y":162,"ease":"in"},{"frame":4,"y":236}]},
{"piece":"fx/drip.svg","from":3,"to":5,"pivot":[10,0],"x":770,"keys":[{"frame":3,"y":166,"ease":"in"},{"frame":5,"y":248}]},
{"piece":"fx/fizz.svg","from":3,"to":8,"pivot":[40,70],"x":832,"y":166,"keys":[{"frame":3,"scale":0.4,"ease":"out"},{"frame":5,"scale":0.9},{"frame":8,"scale":1.1,"y":156}]},
{"piece":"fx/smoke-puff.svg","from":5,"to":8,"pivot":[60,50],"x":610,"y":236,"keys":[{"frame":5,"scale":0.3,"alpha":1,"ease":"out"},{"frame":8,"scale":0.9,"alpha":0.5,"y":212}]},
{"piece":"fx/smoke-puff.svg","from":6,"to":8,"pivot":[60,50],"x":744,"y":238,"keys":[{"frame":6,"scale":0.3,"alpha":1,"ease":"out"},{"frame":8,"scale":0.8,"alpha":0.6,"y":218}]},
{"piece":"fx/exclaim.svg","from":5,"to":7,"pivot":[20,48],"x":636,"y":64,"keys":[{"frame":5,"scale":0.4,"rot":-10,"ease":"out"},{"frame":6,"scale":1.15,"rot":8},{"frame":7,"scale":1,"rot":0}]},
{"piece":"props/ceiling-hole.svg","from":9,"pivot":[90,30],"x":640,"y":30},
{"piece":"fx/drip.svg","from":9,"pivot":[10,0],"x":622,"loop":20,"keys":[{"tick":0,"y":36,"alpha":1,"ease":"in"},{"tick":14,"y":190,"alpha":1,"ease":"hold"},{"tick":15,"alpha":0}]},
{"piece":"fx/drip.svg","from":9,"pivot":[10,0],"x":664,"loop":28,"keys":[{"tick":0,"y":34,"alpha":0,"ease":"hold"},{"tick":8,"alpha":1,"ease":"in"},{"tick":24,"y":190,"ease":"hold"},{"tick":25,"alpha":0}]},
{"piece":"props/shark-tank-back.svg","from":9,"pivot":[280,190],"x":620,"y":316},
{"piece":"fx/splash.svg","from":9,"to":14,"pivot":[80,90],"x":620,"y":200,"keys":[{"frame":9,"scale":0.5,"alpha":1,"ease":"out"},{"frame":12,"scale":1.1,"alpha":1},{"frame":14,"scale":1.2,"alpha":0}]},
{"rig":"dave","from":9,"x":620,"scale":0.85,"loop":24,"step":2,"keys":[{"tick":0,"y":298,"pose":"shock","face":"worried","ease":"inout"},{"tick":12,"y":304,"pose":"flail","ease":"inout"},{"tick":23,"y":298,"pose":"shock"}]},
{"piece":"props/shark-tank-front.svg","from":9,"pivot":[280,190],"x":620,"y":316},
{"piece":"props/shark-fin.svg","from":9,"pivot":[0,58],"y":200,"scale":1.1,"loop":96,"keys":[{"tick":0,"x":440,"flip":false,"ease":"inout"},{"tick":46,"x":810,"ease":"hold"},{"tick":48,"x":810,"flip":true,"ease":"inout"},{"tick":94,"x":440,"ease":"hold"},{"tick":95,"flip":false}]},
{"piece":"fx/sweat.svg","from":11,"pivot":[12,4],"loop":30,"keys":[{"tick":0,"x":588,"y":96,"alpha":1,"ease":"in"},{"tick":18,"x":582,"y":122,"alpha":1,"ease":"hold"},{"tick":19,"alpha":0}]}
]''')
gag('FAILAcid_620', raw=[t for t in ACID if not t.get('piece', '').startswith('props/steel-door')],   # the roof's own door is the door
    x0=790, floor=256, at=710, aplace='office', focus=(632, 172), after=None)

# ROWS

# ------------------------------------------------------------------ staging a row on the whole stage
# A row is laid out in the gag's own room (x 310-960, floor FY). The try and the twist are drawn
# over the picture of the screen the option was chosen on, the row mapped so Dave starts where he
# stood there; the whole picture shakes as the twist lands; the aftermath is the same picture
# pushed in close on Dave's face. The battles keep their own arena.
FLASH_AT = 5                    # the twist: where the sting is scored (content/sound.json)
FACE_AT = (600, 190)            # where the aftermath wants Dave's face on the stage
FACE_H = 91                     # Dave's head, top to chin, at scale 1
ZOOM = 1.7                      # the aftermath push-in: his head ~120 stage px at the stage's Dave scale
STAGE_W, STAGE_H = 960, 540
BUTTONS_TOP = 340               # the fail buttons' top edge (read from the template in main())
VEILS = ('fx/flash-panel.svg', 'fx/shaft-dark.svg')     # 640 x 390, the gag room's size
ARENA = {'scale': 1.2, 'pivot': [630, 200], 'x': 470, 'y': 196}   # a battle's gag, on the whole stage


def span(tr, frames):
    f = tr.get('from', 1)
    t = tr.get('to', 'end')
    return f, frames if t == 'end' else t


def clipped(tr, frames, a, b):
    """TR on the frames a..b only (None when it shows on none of them)."""
    f, t = span(tr, frames)
    if t < a or f > b:
        return None
    out = dict(tr)
    if f < a:
        out['from'] = a
    if t > b or (t == frames and b != frames):
        out['to'] = b
    if out.get('to') == frames:
        out.pop('to', None)
    return out


def frozen(tr, at):
    """A story track as it stands on frame AT: looping tracks keep their loop, keyed ones hold
    their values at AT (the fail screen has its own clock)."""
    out = {k: v for k, v in tr.items() if k not in ('from', 'to', 'keys')}
    if 'parts' in tr:
        out['parts'] = [frozen(p, at) for p in tr['parts'] if span(p, 10 ** 9)[0] <= at <= span(p, 10 ** 9)[1]]
    if 'loop' in tr:
        out['keys'] = tr['keys']
        return out
    for k in tr.get('keys', []):
        if k.get('frame', 0) > at:
            break
        out.update({a: v for a, v in k.items() if a not in ('frame', 'ease')})
    if 'pose' in out or 'face' in out:        # a rig's pose and face only live in keys
        out['keys'] = [dict({a: out.pop(a) for a in ('pose', 'face') if a in out}, frame=1)]
    return out


class Choices:
    """Where each fail screen's option was chosen: the story's picture on that choice screen,
    read from the content (the held frame the fail clip is placed on, the choice screen before it)."""

    def __init__(self):
        doc, _ = contentio.load('story.json')
        self.story = contentio.Story(doc)
        c = doc['clips']['StoryTimeline']
        self.art = c['art']
        self.at = {ch['class']: ch['from'] for ch in c.get('children', []) if 'class' in ch}

    def picture(self, clip):
        """(tracks of the choice screen's picture but Dave, Dave's (x, y, scale, flip)) or None."""
        if clip not in self.at:
            return None
        w = max(f for f in self.story.windows if f < self.at[clip])
        live = [t for t in self.art if span(t, 10 ** 9)[0] <= w <= span(t, 10 ** 9)[1]]
        d = next(t for t in live if t.get('rig') == 'dave')
        dv = (d.get('x', 0), d.get('y', 0), d.get('scale', 1), d.get('flip', False))
        out, prev = [], None
        for t in live:
            pc = t.get('piece', '')
            # not Dave (the row draws him), nor the screen's notes and the choice's own countdown
            # (its timer and the needle drawn on it)
            skip = (t is d or (pc == 'fx/shadow.svg' and abs(t.get('x', 0) - dv[0]) < 30) or pc.startswith('ui/')
                    or pc.startswith('story/timer-') or (pc == 'story/needle.svg' and prev == 'story/timer-frame.svg'))
            prev = pc
            if not skip:
                out.append(frozen(t, w))
        return out, dv


def where(tr):
    """A track's place on its first shown frame."""
    k = (tr.get('keys') or [{}])[0]
    return k.get('x', tr.get('x', 0)), k.get('y', tr.get('y', 0))


def face_of(row, count):
    """The point of the aftermath the camera closes on: Dave's face where he is held, or the
    thing that stands for him (a pretzel, a soot cloud, a shell)."""
    if row.get('focus'):
        return row['focus']
    a = row.get('after')
    if isinstance(a, dict) and 'pose' in a:
        h = hold(**a)['keys'][0]
        sc = h['scale'] if not isinstance(h['scale'], list) else h['scale'][1]
        sx = -1 if h.get('flip') else 1
        (jx, jy), _ = joint(h['pose'], 'face')
        v = rot((jx * sx, jy), h.get('rot', 0))
        return h['x'] + v[0] * sc, h['y'] + v[1] * sc
    if isinstance(a, dict) and a.get('rig') == 'dave':
        x, y = where(a)
        return x, y - 150 * DS
    if isinstance(a, dict):
        return where(a)
    front = [t for t in row.get('front', []) if span(t, 10 ** 6)[0] >= count or 'from' not in t]
    return where(front[0]) if front else (DX, FY - 150)


def mapped(parts, m):
    return dict(parts=parts, **m)


def stage(name, row, clip_frames, count, choices, burst):
    """One row's tracks on the whole stage."""
    flat = row['raw'] if 'raw' in row else build(row, clip_frames, count)
    room = 'bg/room-' + row['place'] + '.svg' if row.get('place') else None
    aroom = 'bg/room-' + row['aplace'] + '.svg' if row.get('aplace') else room
    pic = choices.picture(name)
    drop = () if pic else ('props/battle-bg.svg', 'props/battle-bg-swirl.svg')   # the stage's own backdrop replaces it
    flat = [t for t in flat if not t.get('piece') or t['piece'] not in drop]
    if pic:
        back, (xd, yd, sd, _) = pic
        dv0 = xd
        rigs = {t['rig'] for t in flat if 'rig' in t}
        back = [t for t in back if t.get('rig') not in rigs]
        first = (row.get('try_') or row.get('twist') or [(1, None, None, {})])[0]
        gx0 = row.get('x0') or (first[3] if len(first) > 3 else {}).get('x', row.get('x', DX))
        k = sd / DS
        # Dave starts where he stood, unless the row's own moves would then leave the stage
        xs = [b[3]['x'] for b in row.get('try_', []) + row.get('twist', []) if len(b) > 3 and 'x' in b[3]] + [gx0]
        lo, hi = 40 - k * (min(xs) - gx0), 920 - k * (max(xs) - gx0)
        a_ = row.get('after')
        if isinstance(a_, dict) and 'pose' in a_:           # and where he ends up not at the very edge
            lo = max(lo, 220 - k * (a_.get('x', DX) - gx0))
        xd = min(max(xd, lo), hi) if lo <= hi else (lo + hi) / 2
        xd = row.get('at', xd)                  # or where the row's business is on that screen
        if abs(xd - dv0) > 60:                  # moved: no one of that screen stands where he now does
            back = [t for t in back if not (t.get('rig') and abs(t.get('x', 0) - xd) < 140)]
        m = {'pivot': [gx0, row.get('floor', FY)], 'x': round(xd, 1), 'y': yd, 'scale': round(k, 3)}
    else:                                   # a battle: its arena is the gag's own set, its backdrop on the whole stage
        m, k = dict(ARENA), ARENA['scale']
        bg = next(t['piece'] for t in row['set'] if t.get('piece') in drop)
        back = [{'piece': bg, 'pivot': [320, 180], 'x': STAGE_W / 2, 'y': STAGE_H / 2, 'scale': 1.65}]   # its rounded corners off the stage
    last = count - 1
    # a veil drawn over the gag room's frame (a flash, the lights going out) covers the whole
    # stage instead, unshaken, over the try
    veil = lambda t: t.get('piece') in VEILS and (t.get('x'), t.get('y')) == (310, 14) and span(t, clip_frames)[1] <= last
    veils = [dict(t, x=-32, y=-42, scale=1.6) for t in flat if veil(t)]
    flat = [t for t in flat if not veil(t)]
    tries = [c for c in (clipped(t, clip_frames, 1, last) for t in flat) if c]
    afters = [c for c in (clipped(t, clip_frames, count, clip_frames) for t in flat) if c]
    out = []
    # the try and the twist: the choice screen's picture, the row over it, one shake for all
    a, b = row.get('shake') or (FLASH_AT, FLASH_AT + 1)
    if b >= count:
        a, b = FLASH_AT, FLASH_AT + 1
    jolt = shake(STAGE_W / 2, STAGE_H / 2, a, min(b, last), 10)
    for i, key in enumerate(jolt):          # pushed in a little while it shakes, so no edge shows
        key['scale'] = 1 if i in (0, len(jolt) - 1) else 1.05
    shot = {'parts': [p for p in (mapped(back, {'to': last}) if back else None, mapped(tries, m)) if p], 'to': last,
            'pivot': [STAGE_W / 2, STAGE_H / 2], 'x': STAGE_W / 2, 'y': STAGE_H / 2, 'keys': jolt}
    if row.get('tzoom'):
        # a try whose business is down at the floor: the camera pushes in about the stage's bottom
        # edge, so the floor rises over the buttons and the picture still fills the stage
        px = round(row.get('tzoom_x', m['x'] if pic else STAGE_W / 2), 1)
        shot = {'parts': [shot], 'to': last, 'pivot': [px, STAGE_H], 'x': px, 'y': STAGE_H,
                'keys': [K(1, scale=1, ease='out'), K(3, scale=row['tzoom'])]}
    out.append(shot)
    out += veils
    if row.get('flash', True):
        out.append(S('fx/flash-panel', 0, 0, a, a, scale=[STAGE_W / 640, STAGE_H / 390], alpha=row.get('flash_alpha', 0.4)))
    # the aftermath: the same picture (or where the twist sent him) pushed in on his face
    fx_, fy_ = face_of(row, count)
    sx, sy = m['x'] + (fx_ - m['pivot'][0]) * k, m['y'] + (fy_ - m['pivot'][1]) * k
    a = row.get('after')
    hs = a.get('s', DS) if isinstance(a, dict) and 'pose' in a else DS
    hs = hs[1] if isinstance(hs, list) else hs
    z = row.get('zoom', round(max(ZOOM, 100 / (FACE_H * hs * k)), 2))   # a small, far Dave is pushed in further
    if isinstance(a, dict) and 'pose' in a:
        head = FACE_H * hs * k * z
        if head < 70:
            sys.exit(f'fail_gags.py: {name}: Dave\'s head is {head:.0f} stage px in the aftermath; zoom in to 70 or more')
    aparts = []
    if back and (aroom == room or not pic):
        aparts.append(mapped(back, {}))
        ext = (0, 0, STAGE_W, STAGE_H)
    else:
        # where the twist sent him: that room, drawn larger about his face so the push-in
        # has room to frame him (only the room's inside counts, not its rounded corners)
        RS = 1.5
        if aroom:
            aparts.append(mapped([{'parts': [S(aroom.rsplit('.', 1)[0], 310, 14, count)], 'pivot': [fx_, fy_],
                                   'x': fx_, 'y': fy_, 'scale': RS}], m))
        gx = [fx_ + (v - fx_) * RS for v in (330, 930)]
        gy = [fy_ + (v - fy_) * RS for v in (34, 384)]
        ext = tuple(m['x'] + (gx[i] - m['pivot'][0]) * k if j == 0 else m['y'] + (gy[i] - m['pivot'][1]) * k
                    for i in (0, 1) for j in (0, 1))
    life = [] if any(t.get('piece') == 'fx/sweat.svg' for t in afters) or not row.get('after') \
        else rise('fx/sweat', fx_ + 46, fy_ - 44, f=count, period=22, n=2, s=0.8, dx=12, dy=34)
    aparts.append(mapped(afters + life, m))
    # the face where it reads, as near FACE_AT as keeps the picture filling the stage
    X = min(max(FACE_AT[0], STAGE_W - z * (ext[2] - sx)), z * (sx - ext[0]))
    Y = min(max(FACE_AT[1], STAGE_H - z * (ext[3] - sy)), z * (sy - ext[1]))
    X, Y = row.get('face_at', (round(X, 1), round(Y, 1)))
    if isinstance(a, dict) and 'pose' in a:
        # his face must read over the buttons, not behind them (the chin about 0.44 of the head
        # below the face point, the crown 0.56 above it; a little slack for a tilted head)
        chin, crown = Y + 0.44 * head, Y - 0.56 * head
        if chin > BUTTONS_TOP + 12 or crown < -12:
            sys.exit(f'fail_gags.py: {name}: Dave\'s face is held at y {Y:.0f} (chin {chin:.0f}, crown {crown:.0f}): '
                     f'keep his head between the stage\'s top and the buttons at {BUTTONS_TOP}')
    # the camera drifts in a little up to the held frame and then stays: Dave's breath keeps the hold alive, and a
    # still picture around him is painted once rather than every frame
    out.append({'parts': aparts, 'from': count, 'pivot': [round(sx, 1), round(sy, 1)], 'x': X, 'y': Y,
                'keys': [K(count, scale=z, ease='out'), K(clip_frames, scale=round(z * 1.03, 3))]})
    if row.get('burst', 'right' if X < 480 else 'left') == 'right':     # his face is on the left: the burst takes the other corner
        burst = [dict(t, x=STAGE_W - t['x']) for t in burst]
    out += burst
    return out


def main():
    global CAST, BUTTONS_TOP
    CAST = contentio.load('cast.json')[0]['rigs']
    doc, nl = contentio.load('fails.json')
    BUTTONS_TOP = min(b['rect'][1] for b in doc['templates']['FailScreen']['buttons'])
    choices = Choices()
    # the FAIL! burst over the whole-stage picture (the template's is drawn under a clip's art)
    burst = [t for t in doc['templates']['FailScreen']['art'] if t.get('piece') == 'ui/fail-burst.svg']
    done = []
    for name, clip in doc['clips'].items():
        if clip.get('template') != 'FailScreen' or name in SKIP:
            continue
        if name not in GAGS:
            print(f'fail_gags.py: no row for {name}')
            continue
        frames = clip.get('frames', doc['templates']['FailScreen']['frames'])
        # the aftermath starts with the punchline, the caption that starts last (a long try may
        # have its own line before it)
        count = max(c['from'] for c in clip['captions'])
        art = build(GAGS[name], frames, count)
        for i, tr in enumerate(art):
            at = [k.get('tick', k.get('frame')) for k in tr.get('keys', [])]
            if any(b <= a for a, b in zip(at, at[1:])) or ('loop' in tr and at and max(at) >= tr['loop']):
                print(f'fail_gags.py: {name}: art[{i}] keys out of order: {at}')
            for k in tr.get('keys', []):
                for what in ('pose', 'face'):
                    if what in k and k[what] not in CAST[tr['rig']][what + 's']:
                        sys.exit(f'fail_gags.py: {name}: {tr["rig"]} has no {what} {k[what]}')
        clip['art'] = stage(name, GAGS[name], frames, count, choices, burst)
        done.append(name)
    contentio.save('fails.json', doc, nl, art_last=set(done))
    print(f'fail_gags.py: wrote the art of {len(done)} fail screens into content/fails.json')


if __name__ == '__main__':
    main()
