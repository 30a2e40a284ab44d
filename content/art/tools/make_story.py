"""The story's choice screens and the stretches between them, as one table plus the code that
writes them into the `art` of `StoryTimeline` (content/story.json) and the pictures of its choice
buttons. The title and intro tracks (frames up to 202) are kept as they are; the first decision
and every track after it are this script's and are written again on each run. It first redraws its pieces
(make_story_art.py). Change a row and run it again."""
import math
import contentio
import make_story_art as A

FIRST = 202         # tracks that start on or before this frame are not ours
FX_PIV = {'fx/exclaim.svg': [20, 36], 'fx/question.svg': [24, 36], 'fx/impact.svg': [70, 70], 'fx/sparks.svg': [60, 60],
          'fx/boom.svg': [120, 120], 'fx/smoke-puff.svg': [60, 48], 'fx/star.svg': [22, 22], 'fx/stars.svg': [70, 30],
          'fx/fizz.svg': [40, 38], 'fx/speed-lines.svg': [120, 50], 'fx/sweat.svg': [12, 4], 'bg/window-glow.svg': [10, 15],
          'bg/beacon.svg': [12, 12]}

STORY = None        # the story's labels, screens and held frames, as story.json has them
FAILS_AT = set()    # the held frames a fail screen plays on


def at(label):
    """The frames of the stretch that starts at LABEL, read from the story."""
    return STORY.stretch(label)


def window(label):
    """The frames of the choice screen at LABEL (one, or a timed screen's window)."""
    return STORY.screen(label)


# ---- small builders -------------------------------------------------------------------------


def mono(keys):
    """Keys strictly in order of frame: a key on or before the one kept last is folded into it."""
    out = []
    for k in keys:
        c = 'tick' if 'tick' in k else 'frame'
        if out and k[c] <= out[-1][c]:
            out[-1].update({a: v for a, v in k.items() if a != c})
        else:
            out.append(dict(k))
    return out


def bg(place, f0, f1):
    return {'piece': place if '/' in place else f'story/bg-{place}.svg', 'from': f0, 'to': f1}


def card(name):
    return name if '/' in name else f'cards/{name}.svg'


def prop(piece, f0, f1, x, y, scale=1, pivot=None, keys=None, loop=None, step=None, **kw):
    t = {'piece': piece if '/' in piece else f'story/{piece}.svg', 'from': f0, 'to': f1}
    if pivot is None:
        pivot = [60, 50] if piece.startswith('cards/') or piece.startswith('props/') else FX_PIV.get(piece, A.PIVOTS.get(piece))
    if pivot:
        t['pivot'] = pivot
    t['x'], t['y'] = x, y
    if scale != 1:
        t['scale'] = scale
    t.update(kw)
    if loop:
        t['loop'] = loop
    if step:
        t['step'] = step
    if keys:
        t['keys'] = mono(keys)
    return t


def rig(name, f0, f1, x, y, scale, keys, loop=None, flip=False):
    t = {'rig': name, 'from': f0, 'to': f1, 'x': x, 'y': y, 'scale': scale}
    if flip:
        t['flip'] = True
    if loop:
        t['loop'] = loop
    t['step'] = 2
    t['keys'] = mono(keys)
    return t


def shadow(f0, f1, x, y, scale, keys=None):
    t = {'piece': 'fx/shadow.svg', 'from': f0, 'to': f1, 'pivot': [60, 12], 'x': x, 'y': y, 'scale': scale}
    if keys:
        t['keys'] = mono(keys)
    return t


def idle(p1, f1, p2, f2, n=216):
    """A held screen's breath: one pose, a turn to another and back (blinks come with the rig)."""
    return [{'tick': 0, 'pose': p1, 'face': f1, 'ease': 'hold'}, {'tick': n * 4 // 9, 'pose': p1, 'face': f1, 'ease': 'inout'},
            {'tick': n * 4 // 9 + 8, 'pose': p2, 'face': f2, 'ease': 'hold'}, {'tick': n * 7 // 10, 'pose': p2, 'face': f2, 'ease': 'inout'},
            {'tick': n * 7 // 10 + 10, 'pose': p1, 'face': f1, 'ease': 'hold'}]


def blink(piece, f0, f1, x, y, period, on=1, off=0.25, scale=1, pivot=None):
    return prop(piece, f0, f1, x, y, scale, pivot=pivot, loop=period,
                keys=[{'tick': 0, 'alpha': on, 'ease': 'hold'}, {'tick': period * 2 // 3, 'alpha': off, 'ease': 'hold'}])


def spin(piece, f0, f1, x, y, period, scale=1, turn=360):
    return prop(piece, f0, f1, x, y, scale, loop=period, keys=[{'tick': 0, 'rot': 0}, {'tick': period - 1, 'rot': turn * (period - 1) / period}])


def bob(piece, f0, f1, x, y, period, dy=6, scale=1, **kw):
    return prop(piece, f0, f1, x, y, scale, loop=period, keys=[{'tick': 0, 'y': y, 'ease': 'inout'}, {'tick': period // 2, 'y': y - dy, 'ease': 'inout'},
                                                               {'tick': period - 1, 'y': y}], **kw)


def walk_keys(f0, f1, x0, x1, poses=('walk-a', 'walk-b'), face='calm', every=6, end='stand', y0=None, y1=None):
    keys, i = [], 0
    for f in range(f0, f1, every):
        k = {'frame': f, 'x': round(x0 + (x1 - x0) * (f - f0) / (f1 - f0), 1), 'pose': poses[i % 2]}
        if y0 is not None:
            k['y'] = round(y0 + (y1 - y0) * (f - f0) / (f1 - f0), 1)
        if i == 0:
            k['face'] = face
        keys.append(k)
        i += 1
    k = {'frame': f1, 'x': x1, 'pose': end}
    if y0 is not None:
        k['y'] = y1
    keys.append(k)
    return keys


def pop_keys(f, s=1.0):
    return [{'frame': f, 'scale': round(0.2 * s, 2), 'ease': 'out'}, {'frame': f + 3, 'scale': round(1.15 * s, 2), 'ease': 'inout'},
            {'frame': f + 5, 'scale': round(0.95 * s, 2), 'ease': 'inout'}, {'frame': f + 7, 'scale': s}]


def burst(piece, f, x, y, s=1.0, life=10, rot=0):
    """An effect that pops in with overshoot and fades out."""
    return prop(piece, f, f + life, x, y, s, keys=[
        {'frame': f, 'scale': round(0.3 * s, 2), 'alpha': 1, 'rot': 0, 'ease': 'out'}, {'frame': f + 3, 'scale': round(1.2 * s, 2), 'ease': 'inout'},
        {'frame': f + life - 3, 'scale': s, 'alpha': 1, 'rot': rot}, {'frame': f + life, 'alpha': 0}])


def marker(piece, f0, f1, x, y, s=0.8):
    return prop(piece, f0, f1, x, y, s, keys=pop_keys(f0, s))


def set_of(place, f0, f1):
    """What stands in the place while Dave tries a gadget there: the obstacle of its screen."""
    g = lambda x, s=0.85, y=Y - 30, p='block', fc='baton': [shadow(f0, f1, x, y, s * 1.1), rig('guard', f0, f1, x, y, s, idle(p, fc, 'alert', 'angry', 60), loop=60, flip=True)]
    return {
        'courtyard': lambda: g(760),
        'arcade': lambda: g(760, p='laugh', fc='laugh'),
        'dungeon': lambda: [bob('robot', f0, f1, 760, Y - 30, 24, dy=6, scale=0.9), blink('robot-eye', f0, f1, 760, Y - 30 - 290 * 0.9, 8, off=0.4, scale=0.9)],
        'roof': lambda: [prop('props/steel-door.svg', f0, f1, 720, 380, 1.0, pivot=[70, 200])],
        'boardroom': lambda: g(640, 0.75, 410, 'laugh', 'laugh') + g(800, 0.75, 410, 'stand', 'calm'),
        'engine': lambda: [spin('gear', f0, f1, 460, 470, 48, 1.1), spin('gear', f0, f1, 630, 490, 48, 0.9, -360), spin('gear', f0, f1, 800, 465, 48, 1.2)],
        'ramp': lambda: g(760, 1.0, RAMPY(760) + 30),
        'records': lambda: g(700, 0.75, 410, 'alert', 'alert') + g(840, 0.75, 410, 'alert', 'angry') + [prop('counter', f0, f1, 580, 414, scale=[1, 0.55])],
        'lab': lambda: [rig('knell', f0, f1, 760, 420, 0.8, idle('scheme', 'smug', 'laugh', 'laugh', 48), loop=48, flip=True)],
        'sidedoor': lambda: g(780, p='stand', fc='calm'),
        'hangar': lambda: [bob('jet', f0, f1, 680, 320, 8, dy=2)],
        'airwing': lambda: [bob('robot-jet', f0, f1, 600 + 130 * i, 280 - 40 * (i % 2), 30 + 6 * i, dy=8, flip=True) for i in range(3)],
        'control': lambda: [rig('knell', f0, f1, 760, 420, 0.8, idle('laugh', 'laugh', 'point', 'point', 48), loop=48, flip=True)],
        'vault': lambda: [prop('wheel', f0, f1, 620, 220, 1.3), ruby(f0, f1)],
        'cell': lambda: [prop('bars-front', f0, f1, 560, 80, pivot=[0, 0], scale=[1.33, 1.0])],
    }.get(place, lambda: [])()


# ---- where Dave's hand is ------------------------------------------------------------------

CAST = None


def hand_at(pose, x, y, s, side='front'):
    """The stage point of Dave's wrist joint (the rig's hand part) in POSE, the rig standing at x, y
    at scale s: what he holds goes there, not at a guess beside him."""
    global CAST
    if CAST is None:
        CAST = contentio.load('cast.json')[0]['rigs']['dave']
    rots = CAST['poses'].get(pose, {})

    def rot_of(part):
        v = rots.get(part['name'], 0)
        return (v.get('rot', 0) if isinstance(v, dict) else v) + part.get('rot', 0)

    def mul(m, n):
        return [m[0] * n[0] + m[2] * n[1], m[1] * n[0] + m[3] * n[1], m[0] * n[2] + m[2] * n[3], m[1] * n[2] + m[3] * n[3],
                m[0] * n[4] + m[2] * n[5] + m[4], m[1] * n[4] + m[3] * n[5] + m[5]]

    def shift(part):
        v = rots.get(part['name'], 0)
        return (v.get('dx', 0), v.get('dy', 0)) if isinstance(v, dict) else (0, 0)

    def place(part):
        a = math.radians(rot_of(part))
        dx, dy = shift(part)
        m = [1, 0, 0, 1, part.get('x', 0) + dx, part.get('y', 0) + dy]
        m = mul(m, [math.cos(a), math.sin(a), -math.sin(a), math.cos(a), 0, 0])
        pv = part.get('pivot', [0, 0])
        return mul(m, [1, 0, 0, 1, -pv[0], -pv[1]])

    def find(parts, name, m):
        for p in parts:
            here = mul(m, place(p))
            if p.get('name') == name:
                dx, dy = shift(p)
                return mul(m, [1, 0, 0, 1, p.get('x', 0) + dx, p.get('y', 0) + dy])
            got = find(p.get('parts', []), name, here)
            if got:
                return got
        return None

    m = find(CAST['parts'], f'hand-{side}', [s, 0, 0, s, x, y])
    return round(m[4], 1), round(m[5], 1)


# ---- the generic stretch: Dave tries the gadget ----------------------------------------------


def attempt(f0, f1, place, gadget, x=None, y=None, s=0.9, twist='fx/sparks.svg', face='shock', end='shock', tx=None, ty=None):
    """Dave winds up (crouch), shows the gadget (it pops up by his hand) and uses it; on the last
    third what it does lands (TWIST, the END pose) and holds until the held frame takes over. When
    a fail follows, the fail tells what the gadget does: the try then ends on the go, a last
    wind-up and Dave sure of himself, gadget in hand, and no twist of its own."""
    if f1 + 1 in FAILS_AT:
        twist, face, end = None, 'happy', 'use-gadget'
    x = PLACE_X.get(place, 330) if x is None else x
    y = FLOORS.get(place, Y) if y is None else y
    n = f1 - f0 + 1
    use = min(f1, f0 + max(2, min(6, n // 4)))
    tw = f0 + max(use - f0 + 2, n * 2 // 3)
    hx, hy = hand_at('use-gadget', x, y, s)
    ex, ey = hand_at(end, x, y, s)
    hx, ex = round(hx + 14 * s, 1), round(ex + 14 * s, 1)   # held out in front of his fist, small
    grip = 6 * s
    out = [bg(place, f0, f1)] + set_of(place, f0, f1) + [shadow(f0, f1, x, y, s)]
    go = [{'frame': tw, 'pose': 'use-gadget', 'face': 'smug', 'ease': 'out'}, {'frame': min(f1, tw + 2), 'pose': end, 'face': face}]
    if f1 + 1 in FAILS_AT and tw + 2 <= f1:     # a squash before the go, then he holds it out
        go = [{'frame': tw, 'pose': 'crouch', 'face': 'smug', 'scale': [s * 1.06, s * 0.92], 'ease': 'out'},
              {'frame': min(f1, tw + 2), 'pose': end, 'face': face, 'scale': s}]
    out.append(rig('dave', f0, f1, x, y, s, [
        {'frame': f0, 'pose': 'crouch', 'face': 'calm', 'scale': [s * 1.04, s * 0.94], 'ease': 'out'},
        {'frame': use, 'pose': 'use-gadget', 'face': 'smug', 'scale': s, 'ease': 'inout'}] + go))
    held = pop_keys(use, 0.55)
    if tw + 2 <= f1:    # it stays in his fist as the twist throws his arm about, or through the wind-up
        wx, wy = (hx, hy) if f1 + 1 not in FAILS_AT else hand_at('crouch', x, y, s)
        wx = wx if f1 + 1 not in FAILS_AT else round(wx + 14 * s, 1)
        held += [{'frame': tw, 'x': wx, 'y': round(wy - grip, 1), 'ease': 'out'}, {'frame': tw + 2, 'x': ex, 'y': round(ey - grip, 1)}]
    out.append(prop(card(gadget), use, f1, hx, round(hy - grip, 1), 0.55, keys=held))
    if twist and tw < f1:
        out.append(burst(twist, tw, tx if tx is not None else hx + 80, ty if ty is not None else hy - 20, 1.5, min(10, f1 - tw)))
    return out


# ---- the choice screens ----------------------------------------------------------------------
# frame (or first, last frame of a timed one): place, Dave (x, pose, face, pose2, face2), the
# buttons' cards, and the set of the screen.

def RAMPY(x):
    return round(400 - 120 * x / 960, 1)


SY, SS = 392, 0.8       # Dave's floor and scale on a screen (the cards stand below y 396)


def screen(f0, f1, place, dx, p1, fa1, p2, fa2, cards, extra=(), flip=False, y=SY):
    names = STORY.options.get(f0, [])
    odd = sorted(set(cards) - set(names))
    if odd:
        raise SystemExit(f'make_story.py: the screen at frame {f0} has no button {", ".join(odd)} (it has {", ".join(names)})')
    out = [bg(place, f0, f1), shadow(f0, f1, dx + 4, y, SS * 1.08),
           rig('dave', f0, f1, dx, y, SS, idle(p1, fa1, p2, fa2), loop=216, flip=flip)]
    return out, cards, list(extra)


def timer(f0, end):
    """A countdown bar under the caption band that runs out on the held frame `end`."""
    return [prop('timer-fill', f0, end - 1, 300, 86, keys=[{'frame': f0, 'scale': [1, 1]}, {'frame': end, 'scale': [0, 1]}]),
            prop('timer-frame', f0, end - 1, 300, 86),
            prop('needle', f0, end - 1, 270, 86, 0.3, keys=[{'frame': f0, 'rot': 0}, {'frame': end, 'rot': 360}])]


def rattle(track, f0, f1, amt=4):
    """A thing that shakes as it goes: its track inside a group that jitters on twos."""
    return {'parts': [track], 'from': f0, 'to': f1, 'loop': 4, 'keys': [{'tick': 0, 'x': 0, 'y': 0, 'ease': 'hold'}, {'tick': 2, 'x': amt / 2, 'y': -amt, 'ease': 'hold'}]}


def ruby(f0, f1):
    """The ruby lock in the middle of the vault door's wheel, glinting."""
    return prop('ruby', f0, f1, 620, 220, 1.0, loop=36, keys=[{'tick': 0, 'scale': 1.0, 'ease': 'inout'}, {'tick': 18, 'scale': 1.25, 'ease': 'inout'}, {'tick': 35, 'scale': 1.0}])


def moustache(f0, f1, x, y, s):
    """The side-door guard's wobbly moustache, on the face of a guard (flipped) standing at x, y."""
    m = round(0.95 * s, 2)
    return prop('moustache', f0, f1, round(x - 10 * s, 1), round(y - 176 * s, 1), m, loop=16, keys=[
        {'tick': 0, 'rot': -6, 'scale': [m, m], 'ease': 'inout'}, {'tick': 8, 'rot': 6, 'scale': [round(m * 1.08, 2), round(m * 0.88, 2)], 'ease': 'inout'}, {'tick': 15, 'rot': -6, 'scale': [m, m]}])


def guard(f0, f1, x, pose='block', face='baton', p2='alert', f2='angry', s=SS, flip=True, y=SY, n=180):
    return [shadow(f0, f1, x, y, s * 1.1), rig('guard', f0, f1, x, y, s, idle(pose, face, p2, f2, n), loop=n, flip=flip)]


def screens():
    S = []
    # the first decision: Dave on the hill before the fortress, sizing it up; the briefing's
    # notes pinned in the sky above the wall, clear of him and of the gate
    f0, f1 = window('mainchoice')
    S.append(screen(f0, f1, 'bg/fortress-outside.svg', 130, 'think', 'think', 'point', 'point',
                    {'earpiece': 'props/earpiece.svg', 'cannonball': 'props/cannon.svg', 'grapplegun': 'props/grapple-gun.svg',
                     'stickyhand': 'props/sticky-hand.svg'},
                    [prop('bg/searchlight.svg', f0, f1, 925, 170, [1.1, 1.4], pivot=[0, 30], loop=160,
                          keys=[{'tick': 0, 'rot': 150, 'ease': 'inout'}, {'tick': 80, 'rot': 200, 'ease': 'inout'}, {'tick': 159, 'rot': 150}]),
                     prop('bg/window-glow.svg', f0, f1, 281, 220, [1.6, 1.3], pivot=[10, 15], loop=41,
                          keys=[{'tick': 0, 'alpha': 0.9, 'ease': 'hold'}, {'tick': 33, 'alpha': 0.3, 'ease': 'hold'}, {'tick': 37, 'alpha': 0.9}])]))
    # courtyard guard post
    f0, f1 = window('path1choice1')
    S.append(screen(f0, f1, 'courtyard', 210, 'think', 'think', 'point', 'point',
                    {'laser': 'laser-watch', 'chair': 'ejector-chair', 'thruster': 'jet-thruster'},
                    guard(f0, f1, 690) + [blink('bg/window-glow.svg', f0, f1, 795, 255, 46, scale=[3, 2], pivot=[10, 15])]))
    # boiler room, timed: the gauge climbs into the red
    f0, f1 = window('boilerchoice')
    ex = timer(f0, f1 + 1) + [prop('gauge', f0, f1, 700, 230, 0.9),
                             prop('needle', f0, f1, 700, 230, 0.9, keys=[{'frame': f0, 'rot': -100}, {'frame': f0 + 56, 'rot': 20}, {'frame': f1 + 1, 'rot': 80}]),
                             prop('fx/smoke-puff.svg', f0, f1, 690, 60, 0.8, pivot=[60, 48], loop=24,
                                  keys=[{'tick': 0, 'y': 110, 'alpha': 0.9, 'scale': 0.5}, {'tick': 23, 'y': 40, 'alpha': 0, 'scale': 1.1}])]
    S.append(screen(f0, f1, 'boiler', 250, 'shock', 'worried', 'flail', 'shock',
                    {'eject': 'eject-lever', 'spikes': 'spike-boots', 'boost': 'full-boost'}, ex))
    # the hallway, timed: the mine cart comes down the corridor
    f0, f1 = window('hallwayrun')
    ex = timer(f0, f1 + 1) + [rattle(prop('mine-cart', f0, f1, 480, 250, 0.3, keys=[
        {'frame': f0, 'y': 262, 'scale': 0.25, 'ease': 'in'}, {'frame': f1 + 1, 'y': 520, 'scale': 1.6}]), f0, f1)]
    S.append(screen(f0, f1, 'hallway', 200, 'shock', 'shock', 'flail', 'worried',
                    {'metalfist': 'metal-fist', 'beans': 'magic-beans', 'warp': 'warp-hole'}, ex))
    # prison block
    f0, f1 = window('prisonc')
    S.append(screen(f0, f1, 'prison', 480, 'think', 'think', 'shrug', 'worried',
                    {'metalbend': 'bend-bars', 'rocketjump': 'rocket-jump', 'wtrousers': 'techno-trousers'},
                    [blink('alarm', f0, f1, 480, 125, 30, off=0.3)]))
    # the arcade: two guards want a game
    f0, f1 = window('vgbattles')
    S.append(screen(f0, f1, 'arcade', 480, 'think', 'think', 'point', 'point', {'dirk': 'dirk', 'yoyo': 'yo-yo'},
                    guard(f0, f1, 250, 'laugh', 'laugh', 'alert', 'calm', flip=False) + guard(f0, f1, 730, 'alert', 'calm', 'laugh', 'laugh', s=0.6, n=150) +
                    [prop('cards/dirk.svg', f0, f1, 330, 250, 0.7, loop=60, keys=[{'tick': 0, 'rot': -20, 'ease': 'inout'}, {'tick': 30, 'rot': 10, 'ease': 'inout'}, {'tick': 59, 'rot': -20}]),
                     prop('cards/yo-yo.svg', f0, f1, 680, 250, 0.6, loop=24, keys=[{'tick': 0, 'y': 240, 'ease': 'in'}, {'tick': 12, 'y': 320, 'ease': 'out'}, {'tick': 23, 'y': 240}]),
                     blink('screen-glow', f0, f1, 94, 180, 20, pivot=[0, 0], scale=[1.1, 1]),
                     blink('screen-glow', f0, f1, 834, 180, 26, pivot=[0, 0], scale=[1.1, 1])]))
    # the vent room: a wide shaft in the floor
    f0, f1 = window('ventroom')
    S.append(screen(f0, f1, 'vents', 200, 'think', 'worried', 'point', 'point',
                    {'glider': 'glider', 'jetboots': 'jet-boots', 'beefup': 'beef-up'},
                    [blink('alarm', f0, f1, 480, 100, 36)]))
    # the hangar: the escape jet warms up
    f0, f1 = window('cfinal')
    S.append(screen(f0, f1, 'hangar', 150, 'point', 'angry', 'think', 'think',
                    {'parachute': 'parachute', 'tank': 'tank', 'dummies': 'dummies', 'missile': 'missile'},
                    [prop('flame', f0, f1, 430, 318, 1.0, loop=6, keys=[{'tick': 0, 'scale': [1, 1]}, {'tick': 3, 'scale': [1.4, 0.8]}, {'tick': 5, 'scale': [1, 1]}]),
                     bob('jet', f0, f1, 630, 320, 8, dy=2)]))
    # the dungeon: a giant robot guard wakes
    f0, f1 = window('dchoice')
    S.append(screen(f0, f1, 'dungeon', 220, 'shock', 'shock', 'crouch', 'worried',
                    {'ballnchain': 'ball-chain', 'zpenergy': 'zp-energy'},
                    [bob('robot', f0, f1, 680, 392, 48, dy=6, scale=0.85),
                     blink('robot-eye', f0, f1, 680, 392 - 290 * 0.85, 20, off=0.4, scale=0.85)]))
    # the tower roof: the steel door
    f0, f1 = window('topchoice')
    S.append(screen(f0, f1, 'roof', 260, 'think', 'think', 'shrug', 'smug',
                    {'c4': 'c4', 'knock': 'knock', 'acid': 'props/acid-flask.svg', 'vacuum': 'vacuum'},
                    [prop('bg/cloud.svg', f0, f1, 0, 110, 0.7, pivot=[90, 34], loop=600, keys=[{'tick': 0, 'x': -120}, {'tick': 599, 'x': 1080}]),
                     prop('props/steel-door.svg', f0, f1, 680, 380, 1.0, pivot=[70, 200])]))
    # the boardroom full of henchmen (the keypad opener sits top right)
    f0, f1 = window('boardroomchoice')
    S.append(screen(f0, f1, 'boardroom', 150, 'sneak', 'worried', 'think', 'think',
                    {'disguise': 'disguise', 'glue': 'super-glue', 'transd': 'transd-door'},
                    guard(f0, f1, 420, 'laugh', 'laugh', 'stand', 'calm', s=0.7, y=400, n=160) +
                    guard(f0, f1, 600, 'stand', 'calm', 'laugh', 'laugh', s=0.7, y=400, n=200)))
    # the engine room: a pit of gears
    f0, f1 = window('engineroom')
    S.append(screen(f0, f1, 'engine', 120, 'think', 'worried', 'point', 'point',
                    {'platform': 'platform', 'gravbubble': 'grav-bubble', 'robohelper': 'robo-buddy', 'charles': 'call-charles'},
                    [spin('gear', f0, f1, 330, 350, 96, 1.1), spin('gear', f0, f1, 480, 372, 96, 0.9, -360),
                     spin('gear', f0, f1, 630, 345, 96, 1.2), spin('gear', f0, f1, 790, 370, 96, 1.0, -360)]))
    # the ramp: a huge guard
    f0, f1 = window('rampchoice')
    S.append(screen(f0, f1, 'ramp', 160, 'shock', 'worried', 'think', 'think',
                    {'bonemelt': 'bone-melter', 'mindcontrol': 'mind-control', 'gatlinggun': 'gatling-gun', 'remoteaccess': 'remote-access'},
                    guard(f0, f1, 660, 'block', 'baton', 'laugh', 'laugh', s=1.0, y=RAMPY(660)), y=RAMPY(160)))
    # the record room, timed: the clerks turn round
    f0, f1 = window('records')
    ex = timer(f0, f1 + 1) + [
        rig('guard', f0, f1, 620, 392, 0.7, [{'frame': f0, 'pose': 'stand', 'face': 'calm', 'ease': 'hold'}, {'frame': f0 + 70, 'pose': 'stand', 'face': 'calm', 'ease': 'inout'},
                                                 {'frame': f0 + 90, 'pose': 'alert', 'face': 'alert', 'flip': True, 'ease': 'hold'}, {'frame': f0 + 160, 'pose': 'alert', 'face': 'angry'}]),
        rig('guard', f0, f1, 800, 392, 0.7, [{'frame': f0, 'pose': 'stand', 'face': 'calm', 'ease': 'hold'}, {'frame': f0 + 130, 'pose': 'stand', 'face': 'calm', 'ease': 'inout'},
                                                 {'frame': f0 + 146, 'pose': 'alert', 'face': 'alert', 'flip': True, 'ease': 'hold'}]),
        prop('counter', f0, f1, 520, 396, scale=[1, 0.55]),
        marker('fx/exclaim.svg', f0 + 92, f1, 600, 250, 0.8)]
    S.append(screen(f0, f1, 'records', 250, 'sneak', 'worried', 'tiptoe', 'shock',
                    {'ninjastar': 'ninja-star', 'spook': 'spook', 'falconkick': 'falcon-kick'}, ex))
    # the Baron's lab: the Baron and his bodyguards
    f0, f1 = window('afinalchoice')
    S.append(screen(f0, f1, 'lab', 150, 'point', 'angry', 'think', 'think',
                    {'flashbang': 'flashbang', 'sleepinggas': 'sleeping-gas', 'bananabomb': 'props/banana-bomb.svg', 'forcegun': 'force-gun'},
                    guard(f0, f1, 480, s=0.75) + guard(f0, f1, 820, s=0.75, n=150) +
                    [shadow(f0, f1, 650, 392, 0.9), rig('knell', f0, f1, 650, 392, 0.7, idle('scheme', 'smug', 'laugh', 'laugh', 192), loop=192, flip=True)]))
    # the side door: a guard with a wobbly moustache
    f0, f1 = window('bfirstchoice')
    S.append(screen(f0, f1, 'sidedoor', 250, 'think', 'think', 'shrug', 'smug',
                    {'joybuzzer': 'joy-buzzer', 'expandingfoam': 'expanding-foam', 'wait': 'wait', 'bomb': 'bomb'},
                    guard(f0, f1, 760, 'stand', 'calm', 'laugh', 'laugh', n=140) + [
                     moustache(f0, f1, 760, SY, SS),blink('bg/window-glow.svg', f0, f1, 620, 160, 40, scale=[2, 1], pivot=[10, 15])]))
    # the monitor room (the key sits top right)
    f0, f1 = window('monitorroom')
    S.append(screen(f0, f1, 'monitor', 420, 'think', 'think', 'point', 'point',
                    {'computer': 'computer', 'elevator': 'elevator', 'compvent': 'vent'},
                    [blink('screen-glow', f0, f1, 212 + 82 * c, 82 + 72 * r, 30 + 7 * (c + r * 5) % 23, off=0.1) for r in range(3) for c in range(5) if (r + c) % 2 == 0] +
                    [blink('alarm', f0, f1, 740, 110, 24)]))
    # the ledge above the bottomless pit
    f0, f1 = window('b3choice')
    S.append(screen(f0, f1, 'pit', 170, 'shock', 'worried', 'think', 'think',
                    {'leap': 'leap', 'teleporter': 'teleporter', 'stretch': 'stretchy-arms', 'pencil': 'magic-pencil'},
                    [blink('alarm', f0, f1, 800, 130, 30)]))
    # locked in a cell (the police panel sits top left, the drive top right)
    f0, f1 = window('prisonb')
    S.append(screen(f0, f1, 'cell', 430, 'slump', 'sad', 'think', 'think',
                    {'wizard': 'wizard', 'hack': 'hack', 'paperizor': 'paperizor', 'powerglove': 'power-glove'},
                    [prop('fx/drip.svg', f0, f1, 300, 150, 1.2, pivot=[10, 15], loop=48, keys=[{'tick': 0, 'y': 150, 'alpha': 1, 'ease': 'in'}, {'tick': 30, 'y': 380, 'alpha': 1, 'ease': 'hold'}, {'tick': 31, 'alpha': 0}]),
                     prop('bars-front', f0, f1, 560, 80, pivot=[0, 0], scale=[1.33, 1.0])]))
    # the vault door
    f0, f1 = window('vault')
    S.append(screen(f0, f1, 'vault', 230, 'think', 'think', 'point', 'point',
                    {'clawpack': 'claw-pack', 'shrinkngrow': 'shrink-pill', 'gravgun': 'gravity-gun'},
                    [prop('wheel', f0, f1, 620, 220, 1.3, loop=240, keys=[{'tick': 0, 'rot': 0, 'ease': 'inout'}, {'tick': 120, 'rot': 20, 'ease': 'inout'}, {'tick': 239, 'rot': 0}]),
                     ruby(f0, f0),
                     blink('alarm', f0, f1, 860, 110, 30)]))
    # the air wing: robot jets on the runway
    f0, f1 = window('wingchoice')
    S.append(screen(f0, f1, 'airwing', 180, 'shock', 'worried', 'point', 'angry',
                    {'shell': 'turtle-shell', 'powerarmor': 'power-armour', 'propane': 'propane-torch', 'umbrella': 'umbrella'},
                    [bob('robot-jet', f0, f1, 500 + 130 * i, 300 - 50 * (i % 2), 30 + 6 * i, dy=8, flip=True) for i in range(3)] +
                    [blink('bg/beacon.svg', f0, f1, 830, 100, 24)]))
    # the control room: the Baron with his laser cannon (the drive button sits top right)
    f0, f1 = window('bfinal')
    S.append(screen(f0, f1, 'control', 170, 'point', 'angry', 'think', 'think',
                    {'lasercut': 'laser-launcher', 'deb': 'deb-button', 'unknown': 'mystery', 'prototypedisc': 'decoy-swap'},
                    [shadow(f0, f1, 560, 392, 1.0), rig('knell', f0, f1, 560, 392, 0.75, idle('laugh', 'laugh', 'point', 'point', 192), loop=192, flip=True),
                     prop('props/laser-cannon.svg', f0, f1, 420, 300, 2.0, loop=96, keys=[{'tick': 0, 'rot': -8, 'ease': 'inout'}, {'tick': 48, 'rot': 4, 'ease': 'inout'}, {'tick': 95, 'rot': -8}], flip=True)]))
    return S


# ---- the stretches ---------------------------------------------------------------------------
Y, SC = 470, 0.9        # Dave's floor and scale in a stretch
FLOORS = {'engine': 396, 'pit': 380}   # places whose floor is mostly a pit
PLACE_X = {'vents': 200, 'engine': 150, 'pit': 170}


def stretches():
    T = []
    # --- path C: where the cannonball scene left him, Dave dusts himself off; then on to the guard post
    T += [bg('scenes/courtyard.svg', 214, 267), shadow(214, 267, 430, Y, SC)]
    T.append(rig('dave', 214, 267, 430, Y, SC, [
        {'frame': 214, 'pose': 'stand', 'face': 'dizzy', 'ease': 'hold'}, {'frame': 222, 'pose': 'crouch', 'face': 'calm', 'ease': 'inout'},
        {'frame': 228, 'pose': 'stand', 'face': 'calm', 'ease': 'hold'}, {'frame': 232, 'pose': 'crouch', 'ease': 'inout'},
        {'frame': 238, 'pose': 'shrug', 'face': 'smug', 'ease': 'hold'}] +
        walk_keys(242, 267, 430, 1000, ('sneak', 'tiptoe'), 'smug', 6, 'sneak')))
    T += [burst('fx/smoke-puff.svg', 224, 400, Y - 60, 0.7, 10), burst('fx/smoke-puff.svg', 234, 470, Y - 50, 0.7, 10),
          prop('fx/stars.svg', 214, 221, 430, Y - 230, 0.8, pivot=[70, 30], loop=8, keys=[{'tick': 0, 'rot': -8}, {'tick': 4, 'rot': 8}, {'tick': 7, 'rot': -8}])]
    T += [bg('courtyard', 268, 319), shadow(268, 319, 560, Y, SC, keys=[{'frame': 268, 'x': -60}, {'frame': 319, 'x': 560}]),
          rig('dave', 268, 319, -60, Y, SC, walk_keys(268, 319, -60, 560, ('sneak', 'tiptoe'), 'worried', 8, 'sneak'))]
    T += attempt(*at('cannonball'), 'bg/fortress-outside.svg', 'props/cannon.svg', x=200, twist=None, face='cheer', end='cheer')
    # --- path1choice1 fails and the chair
    T += attempt(*at('laser'), 'courtyard', 'laser-watch', twist='fx/sparks.svg')
    T += attempt(*at('chair'), 'courtyard', 'ejector-chair', twist=None, face='smug', end='sit')
    T += attempt(*at('thruster'), 'courtyard', 'jet-thruster', twist='fx/boom.svg', ty=200)
    # --- boiler room fails
    T += [bg('boiler', 502, 568), shadow(502, 568, 300, Y, SC)]
    T.append(rig('dave', 502, 568, 160, Y, SC, [
        {'frame': 502, 'x': 160, 'pose': 'crouch', 'face': 'calm', 'ease': 'out'}, {'frame': 508, 'x': 230, 'y': Y - 90, 'pose': 'cheer', 'face': 'happy', 'ease': 'in'},
        {'frame': 514, 'x': 300, 'y': Y, 'pose': 'crouch', 'scale': [SC * 1.15, SC * 0.8], 'ease': 'out'},
        {'frame': 518, 'pose': 'stand', 'scale': SC, 'face': 'smug', 'ease': 'hold'},
        # stomp, stomp: the spikes bite the floor; he eyes the climb and gets set for it (what they
        # bite next is the fail's)
        {'frame': 526, 'pose': 'walk-a', 'face': 'happy', 'ease': 'hold'}, {'frame': 532, 'pose': 'walk-b', 'ease': 'hold'},
        {'frame': 538, 'pose': 'walk-a', 'ease': 'hold'}, {'frame': 544, 'pose': 'point', 'face': 'smug-point', 'ease': 'hold'},
        {'frame': 556, 'pose': 'crouch', 'face': 'smug', 'scale': [SC * 1.06, SC * 0.92], 'ease': 'inout'},
        {'frame': 562, 'pose': 'use-gadget', 'face': 'happy', 'scale': SC, 'ease': 'hold'}]))
    T += [prop('cards/spike-boots.svg', 502, 513, 260, Y - 20, 0.5, keys=pop_keys(502, 0.5)),
          burst('fx/impact.svg', 526, 290, Y - 6, 0.4, 6), burst('fx/impact.svg', 538, 310, Y - 6, 0.4, 6),
          prop('gauge', 502, 568, 700, 230, 0.9), prop('needle', 502, 568, 700, 230, 0.9, keys=[{'frame': 502, 'rot': 60}, {'frame': 568, 'rot': 100}])]
    T += [bg('boiler', 570, 699)] + boost()
    # --- eject: up the chimney
    T += [bg('boiler', 701, 747), shadow(701, 712, 300, Y, SC), prop('gauge', 701, 747, 700, 230, 0.9),
          prop('needle', 701, 747, 700, 230, 0.9, keys=[{'frame': f, 'rot': 100 + 14 * ((f // 2) % 2), 'ease': 'hold'} for f in range(701, 747, 2)])]
    T.append(rig('dave', 701, 746, 300, Y, SC, [
        {'frame': 701, 'pose': 'use-gadget', 'face': 'smug', 'ease': 'out'}, {'frame': 706, 'pose': 'crouch', 'face': 'shock', 'scale': [SC * 1.1, SC * 0.85], 'ease': 'in'},
        {'frame': 712, 'x': 300, 'y': Y, 'pose': 'cheer', 'face': 'cheer', 'scale': [SC * 0.85, SC * 1.2], 'ease': 'in'},
        {'frame': 724, 'x': 690, 'y': 150, 'ease': 'in'}, {'frame': 734, 'x': 690, 'y': -300}]))
    T += [prop('cards/eject-lever.svg', 701, 712, 390, Y - 60, 0.7),
          burst('fx/smoke-puff.svg', 712, 300, Y - 20, 1.4, 14),
          prop('fx/speed-lines.svg', 714, 740, 690, 200, 1.0, pivot=[120, 50], rot=-90, loop=4, keys=[{'tick': 0, 'alpha': 0.9}, {'tick': 2, 'alpha': 0.5}, {'tick': 3, 'alpha': 0.9}])]
    # --- the giant smith's hall (the hidden branch), ends held on 1059
    T += smith()
    # --- hallway fails and the beans
    T += metalfist() + warp() + beans()
    # --- prison block tries
    T += attempt(*at('metalbend'), 'prison', 'bend-bars', twist='fx/impact.svg', face='pain', end='slump')
    T += attempt(*at('rocketjump'), 'prison', 'rocket-jump', twist='fx/smoke-puff.svg', face='cheer', end='cheer')
    T += attempt(*at('technotrousers'), 'prison', 'techno-trousers', twist='fx/exclaim.svg', end='walk-a')
    # --- rocket jump lands in the arcade
    T += [bg('arcade', 2068, 2117), shadow(2086, 2117, 480, Y, SC)]
    T.append(rig('dave', 2068, 2117, 480, Y, SC, [
        {'frame': 2068, 'x': 80, 'y': -150, 'pose': 'cheer', 'face': 'cheer', 'ease': 'out'}, {'frame': 2078, 'x': 330, 'y': 120, 'pose': 'flail', 'ease': 'in'},
        {'frame': 2086, 'x': 480, 'y': Y, 'pose': 'crouch', 'face': 'calm', 'scale': [SC * 1.2, SC * 0.75], 'ease': 'out'},
        {'frame': 2092, 'pose': 'stand', 'scale': SC, 'ease': 'hold'}, {'frame': 2100, 'pose': 'shock', 'face': 'shock', 'ease': 'inout'}, {'frame': 2106, 'pose': 'think', 'face': 'think'}]))
    T += [burst('fx/impact.svg', 2086, 480, Y - 20, 1.0, 8)]
    T += [rig('guard', 2092, 2117, 180, Y - 40, 0.8, walk_keys(2092, 2110, -80, 200, face='laugh', end='laugh')),
          rig('guard', 2096, 2117, 800, Y - 40, 0.8, walk_keys(2096, 2114, 1040, 760, face='calm', end='alert'), flip=True)]
    # --- the duels
    T += attempt(*at('ffvi'), 'arcade', 'dirk', twist='fx/star.svg', face='angry', end='point')
    T += attempt(*at('earthbound'), 'arcade', 'yo-yo', twist='fx/star.svg', face='smug', end='point')
    # --- guard beaten, up the ladder to the vent room
    T += [bg('arcade', 2135, 2200), prop('ladder', 2135, 2200, 760, Y, 1.0),
          rig('guard', 2135, 2200, 300, Y - 20, 0.8, [{'frame': 2135, 'pose': 'knocked', 'face': 'dizzy'}]),
          prop('fx/stars.svg', 2135, 2200, 300, Y - 200, 0.7, pivot=[70, 30], loop=10, keys=[{'tick': 0, 'rot': -10}, {'tick': 5, 'rot': 10}, {'tick': 9, 'rot': -10}]),
          rig('dave', 2135, 2200, 420, Y, SC, walk_keys(2135, 2170, 420, 740, face='happy', end='cheer') +
              [{'frame': 2176, 'pose': 'walk-a', 'y': Y - 60}, {'frame': 2182, 'pose': 'walk-b', 'y': Y - 130}, {'frame': 2188, 'pose': 'walk-a', 'y': Y - 200},
               {'frame': 2194, 'pose': 'walk-b', 'y': Y - 270}, {'frame': 2200, 'pose': 'walk-a', 'y': Y - 340}])]
    T += [bg('vents', 2201, 2286), shadow(2240, 2286, 200, Y, SC),
          rig('dave', 2201, 2286, 160, Y, SC, [{'frame': 2201, 'x': 160, 'y': 700, 'pose': 'walk-a', 'face': 'calm'}, {'frame': 2207, 'y': 620, 'pose': 'walk-b'},
                                               {'frame': 2213, 'y': 560, 'pose': 'walk-a'}, {'frame': 2219, 'y': 500, 'pose': 'walk-b'}, {'frame': 2225, 'y': Y, 'pose': 'crouch', 'ease': 'out'},
                                               {'frame': 2230, 'pose': 'stand', 'face': 'happy'}] + walk_keys(2236, 2262, 160, 230, face='calm', end='shock') +
              [{'frame': 2266, 'pose': 'shock', 'face': 'shock', 'ease': 'hold'}, {'frame': 2276, 'pose': 'think', 'face': 'worried'}]),
          prop('ladder', 2201, 2230, 160, 740, 1.0), marker('fx/exclaim.svg', 2266, 2286, 230, Y - 250, 0.8)]
    # --- vent room tries
    T += attempt(*at('glider'), 'vents', 'glider', twist=None, face='cheer', end='cheer')
    T += attempt(*at('jetboots'), 'vents', 'jet-boots', twist='fx/smoke-puff.svg')
    T += attempt(*at('beefup'), 'vents', 'beef-up', twist='fx/impact.svg', end='slump')
    # --- hangar
    T += attempt(*at('parachute'), 'hangar', 'parachute', twist='fx/exclaim.svg')
    T += attempt(*at('tank'), 'hangar', 'tank', twist=None, face='smug', end='point')
    T += attempt(*at('dummies'), 'hangar', 'dummies', twist=None, face='smug', end='point')
    T += attempt(*at('missile'), 'hangar', 'missile', twist='fx/boom.svg')
    # --- path B/D: the sticky hand, the ledge to the dungeon
    T += attempt(*at('shand'), 'bg/fortress-outside.svg', 'props/sticky-hand.svg', twist='fx/impact.svg', face='cheer', end='point', ty=200)
    T += ledge()
    T += attempt(*at('ballnchain'), 'dungeon', 'ball-chain', twist='fx/impact.svg', end='slump')
    T += attempt(*at('zpenergy'), 'dungeon', 'zp-energy', twist='fx/sparks.svg')
    T += attempt(*at('earpiece'), 'bg/fortress-outside.svg', 'props/earpiece.svg', twist=None, face='smug', end='point')
    # --- path A: the tower roof
    T += [bg('roof', 2496, 2547), prop('props/steel-door.svg', 2496, 2547, 680, 380, 1.0, pivot=[70, 200]),
          shadow(2496, 2547, 420, Y, SC, keys=[{'frame': 2496, 'x': 40}, {'frame': 2526, 'x': 420}]),
          rig('dave', 2496, 2547, 40, Y, SC, walk_keys(2496, 2526, 40, 420, face='happy', end='stand') +
              [{'frame': 2530, 'pose': 'shock', 'face': 'shock', 'ease': 'hold'}, {'frame': 2536, 'pose': 'think', 'face': 'think'}]),
          marker('fx/question.svg', 2532, 2547, 470, Y - 250, 0.8)]
    T += attempt(*at('c4'), 'roof', 'c4', twist='fx/boom.svg')
    T += attempt(*at('knock'), 'roof', 'knock', twist=None, face='smug', end='stand')
    T += attempt(*at('acid'), 'roof', 'props/acid-flask.svg', twist='fx/fizz.svg')
    T += attempt(*at('vacuum'), 'roof', 'vacuum', twist=None, face='smug')
    # --- down the stairs to the boardroom
    T += stairs(*at('boardroomstart'), 'roof', 'boardroom', 2604)
    T += attempt(*at('disguise'), 'boardroom', 'disguise', twist='fx/exclaim.svg')
    T += attempt(*at('glue'), 'boardroom', 'super-glue', twist=None, face='smug', end='point')
    T += attempt(*at('transd'), 'boardroom', 'transd-door', twist='fx/exclaim.svg')
    T += attempt(*at('codeenter'), 'boardroom', 'remote-access', twist=None, face='smug', end='point')
    # --- down the back stairs to the engine room
    T += stairs(*at('enginetrans'), 'boardroom', 'engine', 2800, long=True)
    T += attempt(*at('platform'), 'engine', 'platform', twist='fx/sparks.svg')
    T += attempt(*at('gravbubble'), 'engine', 'grav-bubble', twist='fx/impact.svg')
    T += attempt(*at('robobuddy'), 'engine', 'robo-buddy', twist=None, face='cheer', end='cheer')
    T += attempt(*at('charles'), 'engine', 'call-charles', twist='fx/question.svg', face='sad', end='slump')
    # --- up the ramp
    T += ramp()
    T += attempt(*at('bonemelt'), 'ramp', 'bone-melter', twist=None, face='smug', end='point', y=RAMPY(330) + 30)
    T += attempt(*at('mindcontrol'), 'ramp', 'mind-control', twist='fx/impact.svg', face='dizzy', end='slump', y=RAMPY(330) + 30)
    T += attempt(*at('gatlinggun'), 'ramp', 'gatling-gun', twist='fx/stars.svg', y=RAMPY(330) + 30)
    T += attempt(*at('remoteaccess'), 'ramp', 'remote-access', twist='fx/question.svg', face='worried', end='shrug', y=RAMPY(330) + 30)
    # --- record room tries, then the lab
    T += attempt(*at('ninjastar'), 'records', 'ninja-star', twist=None)
    T += power()
    T += [bg('lab', 3771, 3777), rig('dave', 3771, 3777, 400, Y, SC, [{'frame': 3771, 'pose': 'crouch', 'face': 'happy', 'ease': 'out'}, {'frame': 3775, 'pose': 'cheer', 'face': 'cheer'}]),
          burst('fx/star.svg', 3773, 520, 200, 1.5, 4)]
    T += [bg('prison', 4347, 4351), rig('dave', 4347, 4351, 480, Y, SC, [{'frame': 4347, 'pose': 'use-gadget', 'face': 'smug', 'ease': 'out'}, {'frame': 4350, 'pose': 'cheer', 'face': 'cheer'}])]
    T += [bg('control', 4757, 4765)] + [blink('screen-glow', 4757, 4765, 340, 110, 20, scale=[4, 1.5], pivot=[0, 0], off=0.6),
          rig('dave', 4757, 4764, 160, Y, SC, [{'frame': 4757, 'pose': 'use-gadget', 'face': 'smug', 'ease': 'out'}, {'frame': 4762, 'pose': 'shock', 'face': 'shock'}]),
          rig('dave', 4765, 4765, 160, Y, SC, idle('point', 'point', 'think', 'think', 144), loop=144)]
    T += attempt(*at('falconkick'), 'records', 'falcon-kick', twist='fx/impact.svg', face='pain', end='slump')
    T += attempt(*at('spook'), 'records', 'spook', twist='fx/exclaim.svg', face='cheer', end='cheer')
    T += lab_doors()
    T += attempt(*at('flashbang'), 'lab', 'flashbang', twist='fx/star.svg', face='dizzy')
    T += attempt(*at('sleepinggas'), 'lab', 'sleeping-gas', twist='fx/smoke-puff.svg', face='sad', end='slump')
    T += attempt(*at('bananabomb'), 'lab', 'props/banana-bomb.svg', twist='fx/question.svg')
    T += attempt(*at('forcegun'), 'lab', 'force-gun', twist=None, face='angry', end='use-gadget')
    # --- path B: the grapple swing over the rooftops
    T += grapple()
    T += attempt(*at('joybuzzer'), 'sidedoor', 'joy-buzzer', twist='fx/sparks.svg')
    T += attempt(*at('expandingfoam'), 'sidedoor', 'expanding-foam', twist='fx/smoke-puff.svg')
    T += attempt(*at('wait'), 'sidedoor', 'wait', twist=None, face='calm', end='stand')
    T += attempt(*at('bomb'), 'sidedoor', 'bomb', twist='fx/boom.svg')
    T += walk_in(*at('monitorroomstart'), 'sidedoor', 'monitor', 4040)
    T += attempt(*at('computer'), 'monitor', 'computer', twist='fx/exclaim.svg')
    T += attempt(*at('elevator'), 'monitor', 'elevator', twist='fx/exclaim.svg')
    T += attempt(*at('compvent'), 'monitor', 'vent', twist=None, face='smug', end='crouch')
    T += vent_drop()
    T += attempt(*at('leap'), 'pit', 'leap', twist=None, face='cheer', end='run-a')
    T += attempt(*at('teleporter'), 'pit', 'teleporter', twist='fx/sparks.svg')
    T += attempt(*at('stretch'), 'pit', 'stretchy-arms', twist='fx/question.svg')
    T += attempt(*at('pencil'), 'pit', 'magic-pencil', twist='fx/question.svg')
    T += pit_landing()
    T += attempt(*at('wizard'), 'cell', 'wizard', twist='fx/smoke-puff.svg')
    T += attempt(*at('hack'), 'cell', 'hack', twist='fx/smoke-puff.svg')
    T += attempt(*at('paperizor'), 'cell', 'paperizor', twist=None, face='smug')
    T += attempt(*at('powerglove'), 'cell', 'power-glove', twist='fx/impact.svg', face='pain', end='slump')
    T += walk_in(*at('rubytrans'), 'cell', 'vault', 4520)
    T += attempt(*at('clawpack'), 'vault', 'claw-pack', twist='fx/exclaim.svg')
    T += attempt(*at('shrinkgrow'), 'vault', 'shrink-pill', twist=None, face='smug')
    T += attempt(*at('gravgun'), 'vault', 'gravity-gun', twist='fx/impact.svg')
    T += walk_in(*at('airwingtrans'), 'vault', 'airwing', 4600)
    T += attempt(*at('shell'), 'airwing', 'turtle-shell', twist='fx/impact.svg')
    T += attempt(*at('powerarmor'), 'airwing', 'power-armour', twist=None, face='smug')
    T += attempt(*at('propane'), 'airwing', 'propane-torch', twist='fx/boom.svg')
    T += attempt(*at('umbrella'), 'airwing', 'umbrella', twist='fx/speed-lines.svg')
    T += walk_in(*at('ccc'), 'airwing', 'control', 4698)
    T += attempt(*at('llauncher'), 'control', 'laser-launcher', twist='fx/sparks.svg')
    T += attempt(*at('deb'), 'control', 'deb-button', twist='fx/question.svg', face='sad')
    T += attempt(*at('unknown'), 'control', 'mystery', twist='fx/question.svg')
    T += attempt(*at('prototype'), 'control', 'decoy-swap', twist=None, face='smug', end='point')
    return T


def boost():
    """The set-up only: the pressure climbs into the red, the boiler shudders and hisses, and Dave
    pulls out the boost and winds up to run. What the boost does is the fail's to show."""
    f0, f1 = at('boost')
    G = (700, 230)
    T = [shadow(f0, f1, 300, Y, SC, keys=[{'frame': 650, 'x': 300}, {'frame': 684, 'x': 400}]),
         prop('gauge', f0, 629, *G, 0.9),
         prop('needle', f0, 629, *G, 0.9, keys=[{'frame': f0, 'rot': 30, 'ease': 'in'}, {'frame': 600, 'rot': 60, 'ease': 'inout'},
                                                {'frame': 606, 'rot': 50, 'ease': 'in'}, {'frame': 629, 'rot': 98}]),
         rattle(prop('gauge', 630, f1, *G, 0.9), 630, f1, 5),
         rattle(prop('needle', 630, f1, *G, 0.9, keys=[{'frame': f, 'rot': 100 + 14 * ((f // 2) % 2), 'ease': 'hold'} for f in range(630, f1, 2)]), 630, f1, 5)]
    k = [(f0, 'think', 'worried', 300), (590, 'shock', 'shock', 300), (598, 'think', 'worried', 300), (616, 'flail', 'shock', 300),
         (636, 'use-gadget', 'smug', 300), (652, 'crouch', 'angry', 320), (664, 'use-gadget', 'happy', 350), (674, 'crouch', 'smug', 380),
         (684, 'use-gadget', 'happy', 400)]
    keys = []
    for f, pose, face, x in k:
        e = {'frame': f, 'x': x, 'pose': pose, 'face': face, 'ease': 'inout'}
        if pose == 'crouch':
            e['scale'] = [round(SC * 1.08, 3), round(SC * 0.9, 3)]
        elif keys and 'scale' in keys[-1]:
            e['scale'] = SC
        keys.append(e)
    T.append(rig('dave', f0, f1, 300, Y, SC, keys))
    # the boost comes out at his fist and stays in it while he winds up
    T.append(in_fist(636, f1, 'props/speed-boost.svg', [(f, pose, x) for f, pose, _, x in k if f >= 636], 0.5, 'inout'))
    T += [prop('fx/smoke-puff.svg', 606, f1, 700, 150, 1.0, pivot=[60, 48], loop=10,
               keys=[{'tick': 0, 'y': 160, 'scale': 0.4, 'alpha': 1}, {'tick': 9, 'y': 80, 'scale': 1.3, 'alpha': 0}]),
          prop('fx/smoke-puff.svg', 640, f1, 820, 240, 0.8, pivot=[60, 48], loop=14,
               keys=[{'tick': 0, 'x': 800, 'scale': 0.3, 'alpha': 1}, {'tick': 13, 'x': 900, 'scale': 1.1, 'alpha': 0}]),
          marker('fx/exclaim.svg', 590, 615, 320, Y - 240, 0.8),
          prop('fx/sweat.svg', 616, 651, 350, Y - 212, loop=12, keys=[{'tick': 0, 'y': Y - 212, 'alpha': 1}, {'tick': 11, 'y': Y - 172, 'alpha': 0}])]
    return T


def smith():
    T = [bg('smith', 748, 1059), prop('giant-legs', 748, 1059, 800, 382, 1.0, loop=96, keys=[{'tick': 0, 'rot': 0, 'ease': 'inout'}, {'tick': 48, 'rot': 1.5, 'ease': 'inout'}, {'tick': 95, 'rot': 0}]),
         shadow(1059, 1059, 484, SY, SS * 1.08), shadow(748, 1059, 480, Y, SC, keys=[{'frame': 748, 'x': -60}, {'frame': 820, 'x': 480}])]
    T.append(rig('dave', 748, 1058, 480, Y, SC, walk_keys(748, 820, -60, 480, face='shock', end='stand') + [
        {'frame': 826, 'pose': 'shock', 'face': 'shock', 'ease': 'hold'}, {'frame': 844, 'pose': 'stand', 'face': 'happy', 'flip': True, 'ease': 'hold'},
        {'frame': 856, 'pose': 'point', 'face': 'point', 'flip': False, 'ease': 'hold'}, {'frame': 870, 'pose': 'think', 'face': 'think', 'ease': 'hold'},
        {'frame': 895, 'pose': 'cheer', 'face': 'happy', 'ease': 'hold'},
        {'frame': 920, 'pose': 'crouch', 'face': 'calm', 'ease': 'out'}, {'frame': 930, 'pose': 'use-gadget', 'face': 'smug', 'ease': 'inout'}, {'frame': 942, 'pose': 'crouch', 'face': 'angry', 'ease': 'inout'},
        {'frame': 954, 'pose': 'use-gadget', 'face': 'pain', 'ease': 'inout'}, {'frame': 962, 'pose': 'crouch', 'face': 'angry', 'ease': 'inout'},
        {'frame': 970, 'pose': 'crouch', 'face': 'pain', 'scale': [SC * 1.05, SC * 0.9], 'ease': 'inout'},
        {'frame': 1000, 'pose': 'cheer', 'face': 'cheer', 'scale': [SC * 0.95, SC * 1.08], 'ease': 'out'}, {'frame': 1006, 'scale': SC}]))
    T += [prop('sword', 748, 1058, 560, Y - 60, 1.0, keys=[{'frame': 748, 'y': 400, 'rot': 0, 'ease': 'hold'}, {'frame': 970, 'y': 400, 'ease': 'out'},
                                                           {'frame': 1000, 'x': 520, 'y': Y - 200, 'rot': -10}]),
          marker('fx/exclaim.svg', 826, 860, 530, Y - 250, 0.8),
          burst('fx/sparks.svg', 1000, 520, Y - 330, 1.3, 14), burst('fx/star.svg', 1004, 600, Y - 300, 1.5, 12),
          prop('fx/star.svg', 1014, 1058, 470, Y - 340, loop=36, keys=[{'tick': 0, 'scale': 0.3, 'rot': 0}, {'tick': 18, 'scale': 1.3, 'rot': 90}, {'tick': 35, 'scale': 0.3, 'rot': 180}]),
          rig('dave', 1059, 1059, 480, SY, SS, idle('cheer', 'cheer', 'cheer', 'happy', 120), loop=120),
          prop('sword', 1059, 1059, 515, SY - 180, 0.9, rot=-10, loop=120, keys=[{'tick': 0, 'y': SY - 180, 'ease': 'inout'}, {'tick': 60, 'y': SY - 186, 'ease': 'inout'}, {'tick': 119, 'y': SY - 180}]),
          prop('fx/star.svg', 1059, 1059, 590, SY - 300, pivot=[22, 22], loop=48, keys=[{'tick': 0, 'scale': 0.4, 'rot': 0}, {'tick': 24, 'scale': 1.4, 'rot': 90}, {'tick': 47, 'scale': 0.4, 'rot': 180}])]
    return T


def cart_coming(f0, f1, near=0.55):
    """The runaway cart rattling down the hallway, nearer and nearer but not there yet."""
    return rattle(prop('mine-cart', f0, f1, 480, 262, 0.25, keys=[{'frame': f0, 'y': 262, 'scale': 0.25, 'ease': 'in'},
                                                                 {'frame': f1, 'y': 330, 'scale': near}]), f0, f1)


def in_fist(f0, f1, piece, beats, s=0.6, ease=None):
    """A gadget that pops up at Dave's fist on F0 and stays in it through his BEATS
    (frame, pose, x), easing as the rig does (EASE, or: a crouch eases, the rest snap on their frame)."""
    keys = []
    for f, pose, x in beats:
        hx, hy = hand_at(pose, x, Y, SC)
        keys.append({'frame': f, 'x': round(hx + 14 * SC, 1), 'y': round(hy - 6 * SC, 1), 'ease': ease or ('inout' if pose == 'crouch' else 'hold')})
    pop = [dict(k, x=keys[0]['x'], y=keys[0]['y']) for k in pop_keys(f0, s)]
    return prop(piece, f0, f1, keys[0]['x'], keys[0]['y'], s, keys=sorted(pop + keys[1:], key=lambda k: k['frame']), step=2)


def metalfist():
    """The cart bears down; Dave swaps his hand for the metal fist, flexes it and winds up a punch.
    The punch itself is the fail's."""
    f0, f1 = at('metalfist')
    beats = [(f0, 'crouch', 'angry', 200), (1380, 'think', 'worried', 200), (1410, 'shock', 'shock', 200), (1424, 'use-gadget', 'angry', 200),
             (1444, 'cheer', 'smug', 200), (1462, 'use-gadget', 'angry', 200), (1480, 'crouch', 'angry', 200), (1498, 'use-gadget', 'smug', 200),
             (1510, 'crouch', 'angry', 200), (1518, 'use-gadget', 'happy', 200)]
    T = [bg('hallway', f0, f1), shadow(f0, f1, 200, Y, SC), cart_coming(f0, f1)]
    T.append(rig('dave', f0, f1, 200, Y, SC, [{'frame': f, 'pose': p, 'face': fc, 'ease': 'inout' if p == 'crouch' else 'hold'} for f, p, fc, _ in beats]))
    T += [in_fist(1424, f1, 'cards/metal-fist.svg', [(f, p, x) for f, p, _, x in beats if f >= 1424], 0.6),
          marker('fx/exclaim.svg', 1410, 1440, 260, Y - 240),
          prop('fx/sweat.svg', 1384, 1420, 250, Y - 212, loop=12, keys=[{'tick': 0, 'y': Y - 212, 'alpha': 1}, {'tick': 11, 'y': Y - 172, 'alpha': 0}])]
    return T


def warp():
    """The cart bears down; Dave opens a warp hole beside him, peers in, thinks better of it, and
    makes up his mind. Where it sends him is the fail's."""
    f0, f1 = at('warp')
    T = [bg('hallway', f0, f1), shadow(f0, f1, 200, Y, SC), cart_coming(f0, f1)]
    T += [prop('cards/warp-hole.svg', 1530, 1537, 360, Y - 40, 1.6, keys=pop_keys(1530, 1.6)), spin('cards/warp-hole.svg', 1538, 1709, 360, Y - 40, 24, 1.6),
          prop('cards/warp-hole.svg', 1710, f1, 360, Y - 40, 1.6, keys=[{'frame': 1710, 'scale': 1.6, 'rot': 0, 'ease': 'in'}, {'frame': f1, 'scale': 0.2, 'rot': 200}])]
    T.append(rig('dave', f0, f1, 200, Y, SC, [
        {'frame': f0, 'pose': 'use-gadget', 'face': 'smug', 'ease': 'hold'}, {'frame': 1544, 'pose': 'think', 'face': 'think', 'ease': 'hold'},
        {'frame': 1570, 'x': 200, 'pose': 'crouch', 'face': 'worried', 'ease': 'inout'}, {'frame': 1584, 'x': 250, 'pose': 'sneak', 'face': 'worried', 'ease': 'hold'},
        {'frame': 1610, 'x': 250, 'pose': 'shock', 'face': 'shock', 'ease': 'inout'}, {'frame': 1622, 'x': 200, 'pose': 'flail', 'face': 'shock', 'ease': 'hold'},
        {'frame': 1640, 'pose': 'shrug', 'face': 'worried', 'ease': 'hold'}, {'frame': 1660, 'pose': 'think', 'face': 'think', 'ease': 'hold'},
        {'frame': 1680, 'pose': 'point', 'face': 'smug-point', 'ease': 'hold'}, {'frame': 1698, 'pose': 'crouch', 'face': 'angry', 'ease': 'inout'},
        {'frame': 1710, 'pose': 'use-gadget', 'face': 'happy', 'ease': 'hold'}]))
    T += [marker('fx/question.svg', 1600, 1640, 280, Y - 250), marker('fx/exclaim.svg', 1680, 1710, 280, Y - 250)]
    return T


def beans():
    f0, f1 = at('beans')
    T = [bg('hallway', f0, 1880), shadow(f0, 1780, 200, Y, SC)]
    T.append(rig('dave', f0, 1880, 200, Y, SC, [
        {'frame': f0, 'pose': 'crouch', 'face': 'smug', 'ease': 'hold'}, {'frame': 1740, 'pose': 'stand', 'face': 'happy', 'ease': 'hold'},
        {'frame': 1760, 'pose': 'shock', 'face': 'shock', 'ease': 'out'}, {'frame': 1780, 'y': Y, 'pose': 'cheer', 'face': 'cheer', 'ease': 'inout'},
        {'frame': 1840, 'y': 120, 'ease': 'in'}, {'frame': 1880, 'y': -160}]))
    T += [prop('bean', f0, 1760, 240, Y, 1.4), prop('beanstalk', 1760, 1880, 200, 560, 1.0, keys=[
        {'frame': 1760, 'y': 560, 'scale': [0.4, 0.05], 'ease': 'out'}, {'frame': 1780, 'y': 560, 'scale': [1, 0.3], 'ease': 'inout'},
        {'frame': 1840, 'scale': [1.1, 1.0], 'ease': 'in'}, {'frame': 1880, 'y': 260, 'scale': 1.1}]),
          prop('mine-cart', f0, 1880, 480, 262, 0.25, keys=[{'frame': f0, 'y': 262, 'scale': 0.25, 'ease': 'in'}, {'frame': 1860, 'y': 560, 'scale': 1.8}]),
          burst('fx/smoke-puff.svg', 1760, 200, Y, 1.2, 12)]
    # the top of the stalk at the prison block's window
    T += [bg('prison', 1881, f1), prop('beanstalk', 1881, f1, 480, 780, 1.0, keys=[{'frame': 1881, 'y': 900, 'ease': 'out'}, {'frame': 1930, 'y': 700}]),
          shadow(1960, f1, 480, Y, SC)]
    T.append(rig('dave', 1881, f1, 480, Y, SC, [
        {'frame': 1881, 'y': 700, 'pose': 'cheer', 'face': 'cheer', 'ease': 'out'}, {'frame': 1930, 'y': 260, 'ease': 'in'},
        {'frame': 1946, 'x': 480, 'y': 200, 'pose': 'flail', 'ease': 'in'}, {'frame': 1960, 'y': Y, 'pose': 'crouch', 'face': 'calm', 'scale': [SC * 1.2, SC * 0.75], 'ease': 'out'},
        {'frame': 1966, 'pose': 'stand', 'scale': SC, 'face': 'happy', 'ease': 'hold'}] + [
        {'frame': 2000, 'pose': 'shrug', 'face': 'smug', 'ease': 'hold'}, {'frame': 2016, 'pose': 'think', 'face': 'think'}]))
    T += [burst('fx/impact.svg', 1960, 480, Y - 20, 1.0, 8)]
    T.insert(T.index(next(t for t in T if t.get('piece') == 'story/bg-prison.svg')) + 1, blink('alarm', 1881, f1, 480, 125, 30, off=0.3))
    return T


def ledge():
    f0, f1 = at('shandtrans')
    T = [bg('sidedoor', f0, 2420)]
    T.append(rig('dave', f0, 2420, 300, Y, SC, [
        {'frame': f0, 'x': 300, 'y': 280, 'pose': 'flail', 'face': 'dizzy', 'scale': [SC * 1.1, SC * 0.9], 'ease': 'hold'},
        {'frame': 2385, 'pose': 'flail', 'face': 'worried', 'scale': SC, 'ease': 'in'}, {'frame': 2394, 'y': Y, 'pose': 'crouch', 'face': 'calm', 'ease': 'out'}] +
        walk_keys(2398, 2420, 300, 980, ('tiptoe', 'sneak'), 'worried', 6, 'tiptoe')))
    T += [bg('dungeon', 2421, f1), shadow(2421, f1, 220, Y, SC, keys=[{'frame': 2421, 'x': -40}, {'frame': 2455, 'x': 220}])]
    T.append(rig('dave', 2421, f1, -40, Y, SC, walk_keys(2421, 2455, -40, 220, ('tiptoe', 'sneak'), 'worried', 6, 'shock') +
                 [{'frame': 2458, 'face': 'shock', 'pose': 'shock', 'ease': 'hold'}]))
    T += [bob('robot', 2421, f1, 680, 392, 48, dy=6, scale=0.85), prop('robot-eye', 2421, f1, 680, 392 - 290 * 0.85, 0.85, keys=[
        {'frame': 2421, 'alpha': 0, 'ease': 'hold'}, {'frame': 2450, 'alpha': 1, 'ease': 'hold'}, {'frame': 2452, 'alpha': 0, 'ease': 'hold'}, {'frame': 2454, 'alpha': 1}]),
          marker('fx/exclaim.svg', 2458, f1, 240, Y - 250)]
    return T


def stairs(f0, f1, here, there, cut, long=False):
    """Walk to the stairs, go down them, come out in the next place and look round."""
    T = [bg(here, f0, cut), prop('stairs', f0, cut, 560, Y - 80, 1.0)]
    T.append(rig('dave', f0, cut, 60, Y - 80, SC, walk_keys(f0, f0 + 24, 60, 560, ('sneak', 'tiptoe'), 'worried', 6, 'sneak') +
                 walk_keys(f0 + 24, cut, 560, 940, ('tiptoe', 'sneak'), 'worried', 6, 'tiptoe', Y - 80, Y + 100)))
    w = min(40, (f1 - cut) // 2)
    fy = FLOORS.get(there, Y)
    T += [bg(there, cut + 1, f1), shadow(cut + 1, f1, 360, Y, SC, keys=[{'frame': cut + 1, 'x': -60}, {'frame': cut + 1 + w, 'x': 360}])]
    k = walk_keys(cut + 1, cut + 1 + w, -60, 360, ('sneak', 'tiptoe'), 'calm', 6, 'stand')
    k += [{'frame': cut + w + 6, 'pose': 'shock', 'face': 'shock', 'ease': 'hold'}, {'frame': cut + w + 14, 'pose': 'think', 'face': 'think', 'ease': 'hold'}]
    if long:
        k += [{'frame': f, 'pose': p, 'face': fc, 'ease': 'hold'} for f, p, fc in ((cut + 100, 'shrug', 'worried'), (cut + 120, 'think', 'think'), (cut + 140, 'point', 'point'), (cut + 160, 'think', 'think'))]
    T.append(rig('dave', cut + 1, f1, -60, fy, SC, k))
    T.append(marker('fx/exclaim.svg', cut + w + 6, min(f1, cut + w + 40), 400, fy - 250))
    if there == 'engine':
        T += [spin('gear', cut + 1, f1, 420, 470, 96, 1.1), spin('gear', cut + 1, f1, 590, 490, 96, 0.9, -360), spin('gear', cut + 1, f1, 770, 465, 96, 1.2), spin('gear', cut + 1, f1, 930, 490, 96, 0.9, -360)]
    if there == 'boardroom':
        T += [rig('guard', cut + 1, f1, 620, 400, 0.7, idle('laugh', 'laugh', 'stand', 'calm', 160), loop=160, flip=True)]
    return T


def ramp():
    f0, f1 = at('ramproomtrans')
    T = [bg('engine', f0, 3040), spin('gear', f0, 3040, 420, 470, 96, 1.1), spin('gear', f0, 3040, 590, 490, 96, 0.9, -360), spin('gear', f0, 3040, 770, 465, 96, 1.2)]
    T.append(rig('dave', f0, 3040, 160, FLOORS['engine'], SC, [{'frame': f0, 'pose': 'cheer', 'face': 'cheer', 'ease': 'hold'}] +
                 walk_keys(3010, 3040, 160, 1000, ('run-a', 'run-b'), 'happy', 4, 'run-a')))
    T += [bg('ramp', 3041, f1)]
    k = walk_keys(3041, 3140, -60, 420, ('sneak', 'tiptoe'), 'worried', 8, 'sneak', RAMPY(-60), RAMPY(420))
    k += [{'frame': 3150, 'pose': 'shock', 'face': 'shock', 'ease': 'hold'}, {'frame': 3170, 'pose': 'think', 'face': 'worried', 'ease': 'hold'}, {'frame': 3186, 'pose': 'sneak', 'face': 'worried', 'ease': 'hold'}, {'frame': 3200, 'pose': 'shrug'}, {'frame': 3212, 'pose': 'think', 'face': 'think'}]
    T.append(rig('dave', 3041, f1, -60, RAMPY(-60), SC, k))
    SLOPED.add(id(T[-1]))
    T += [rig('guard', 3100, f1, 800, RAMPY(820), 0.95, [{'frame': 3100, 'x': 1100, 'pose': 'walk-a', 'face': 'calm'}, {'frame': 3106, 'pose': 'walk-b', 'x': 1030},
                                                {'frame': 3112, 'pose': 'walk-a', 'x': 960}, {'frame': 3118, 'pose': 'walk-b', 'x': 890}, {'frame': 3124, 'pose': 'block', 'x': 820, 'face': 'baton'}], flip=True),
          marker('fx/exclaim.svg', 3150, 3190, 460, 160)]
    return T


def power():
    T = [bg('power', 3636, 3669)]
    T.append(rig('dave', 3636, 3642, -60, Y, SC, walk_keys(3636, 3642, -60, 120, face='calm', end='think')))
    T.append(rig('dave', 3644, 3651, 400, Y, SC, [{'frame': 3644, 'pose': 'use-gadget', 'face': 'smug', 'ease': 'hold'}, {'frame': 3647, 'pose': 'shock', 'face': 'shock'}]))
    T += [prop('dark', 3646, 3651, 0, 0, pivot=[0, 0], keys=[{'frame': 3646, 'alpha': 0}, {'frame': 3647, 'alpha': 0.85}]),
          prop('bg/eye-glow.svg', 3648, 3651, 640, 240, 1.0, pivot=[24, 24]), prop('bg/eye-glow.svg', 3648, 3651, 760, 250, 1.0, pivot=[24, 24])]
    T.append(rig('dave', 3653, 3659, 400, Y, SC, [{'frame': 3653, 'pose': 'use-gadget', 'face': 'smug', 'ease': 'hold'}, {'frame': 3656, 'pose': 'think', 'face': 'think'}]))
    T.append(rig('dave', 3661, 3669, 400, Y, SC, [{'frame': 3661, 'pose': 'crouch', 'face': 'calm', 'ease': 'out'}, {'frame': 3665, 'pose': 'cheer', 'face': 'cheer'}]))
    T += [burst('fx/sparks.svg', 3663, 740, 240, 1.2, 6)]
    return T


def lab_doors():
    f0, f1 = at('afinal')
    T = [bg('lab', f0, f1), shadow(f0, f1, 150, Y, SC, keys=[{'frame': f0, 'x': -60}, {'frame': 3700, 'x': 150}]),
         rig('knell', f0, f1, 650, 392, 0.7, idle('scheme', 'smug', 'laugh', 'laugh', 96), loop=96, flip=True),
         prop('props/disc.svg', f0, f1, 560, 250, 0.6, loop=48, keys=[{'tick': 0, 'rot': 0}, {'tick': 47, 'rot': 352}]),
         prop('props/steel-door.svg', f0, 3690, 240, 540, 1.8, pivot=[70, 200], keys=[{'frame': f0, 'x': 240}, {'frame': 3690, 'x': -60}]),
         prop('props/steel-door.svg', f0, 3690, 500, 540, 1.8, pivot=[70, 200], keys=[{'frame': f0, 'x': 500}, {'frame': 3690, 'x': 1020}]),
         rig('dave', f0, f1, -60, Y, SC, walk_keys(3676, 3700, -60, 150, face='angry', end='point') + [{'frame': 3706, 'face': 'point', 'pose': 'point'}])]
    return T


def rope(anchor, holds):
    """The grapple's line from its anchor to Dave's raised hands, at each of his keys."""
    ax, ay = anchor
    keys = []
    for f, x, y in holds:
        dx, dy = x + 6 - ax, y - 160 - ay
        keys.append({'frame': f, 'rot': round(math.degrees(math.atan2(-dx, dy)), 1), 'scale': [1, round(math.hypot(dx, dy) / 300, 2)], 'ease': 'inout'})
    return prop('rope', holds[0][0], holds[-1][0], ax, ay, pivot=[4, 0], keys=keys)


def grapple():
    f0, f1 = at('grapplegun')
    T = [{'piece': 'bg/fortress-outside.svg', 'from': f0, 'to': 3870}]
    for i, x in enumerate((120, 480, 840)):
        T.append(prop('rooftop', f0, 3870, x, 400 - 30 * (i % 2), 1.0))
    T.append(rig('dave', f0, 3870, 120, 400, 0.7, [
        {'frame': f0, 'pose': 'use-gadget', 'face': 'smug', 'x': 120, 'y': 400, 'ease': 'out'}, {'frame': 3795, 'pose': 'cheer', 'face': 'cheer', 'ease': 'inout'},
        {'frame': 3815, 'x': 300, 'y': 330, 'rot': -20, 'ease': 'inout'}, {'frame': 3830, 'x': 480, 'y': 370, 'rot': 0, 'pose': 'crouch', 'ease': 'out'},
        {'frame': 3836, 'pose': 'cheer', 'ease': 'inout'}, {'frame': 3850, 'x': 660, 'y': 300, 'rot': 20, 'ease': 'inout'}, {'frame': 3866, 'x': 840, 'y': 400, 'rot': 0, 'pose': 'stand'}]))
    T += [prop('props/grapple-gun.svg', f0, 3794, 180, 320, 0.5), rope((330, 40), [(3795, 120, 400), (3815, 300, 330), (3830, 480, 370)]),
          rope((690, 40), [(3836, 480, 370), (3850, 660, 300), (3862, 810, 380)]),
          ]
    T.insert(4, prop('fx/speed-lines.svg', 3800, 3860, 480, 280, 1.0, pivot=[120, 50], loop=6, keys=[{'tick': 0, 'alpha': 0.8}, {'tick': 3, 'alpha': 0.3}, {'tick': 5, 'alpha': 0.8}]))
    T += walk_in(3871, f1, None, 'sidedoor', 3871)
    return T


def walk_in(f0, f1, here, there, cut):
    """Leave one place (walking off right), come into the next and look at what stands there."""
    T = []
    if here and cut > f0:
        T += [bg(here, f0, cut - 1), rig('dave', f0, cut - 1, 300, Y, SC, walk_keys(f0, cut - 1, 300, 1000, face='smug', end='walk-a'))]
    n = f1 - cut
    stop = cut + min(40, max(12, n // 2))
    T += [bg(there, cut, f1), shadow(cut, f1, 260, Y, SC, keys=[{'frame': cut, 'x': -60}, {'frame': stop, 'x': 260}])]
    k = walk_keys(cut, stop, -60, 260, ('sneak', 'tiptoe'), 'calm', 6, 'stand')
    if f1 - stop > 8:
        k += [{'frame': stop + 4, 'pose': 'shock', 'face': 'shock', 'ease': 'hold'}, {'frame': min(f1, stop + 14), 'pose': 'think', 'face': 'think', 'ease': 'hold'}]
    if f1 - stop > 40:
        k += [{'frame': stop + 40, 'pose': 'shrug', 'face': 'smug', 'ease': 'hold'}, {'frame': stop + 56, 'pose': 'think', 'face': 'think'}]
    T.append(rig('dave', cut, f1, -60, Y, SC, k))
    if f1 - stop > 8:
        T.append(marker('fx/exclaim.svg', stop + 4, min(f1, stop + 30), 300, Y - 250))
    if there == 'sidedoor':
        T += [rig('guard', cut, f1, 760, Y - 40, 0.8, idle('stand', 'calm', 'laugh', 'laugh', 140), loop=140, flip=True), moustache(cut, f1, 760, Y - 40, 0.8)]
    if there == 'monitor':
        T += [blink('screen-glow', cut, f1, 212 + 82 * c, 82 + 72 * r, 30 + 7 * (c + r * 5) % 23, off=0.1) for r in range(3) for c in range(5) if (r + c) % 2]
    if there == 'airwing':
        T += [bob('robot-jet', cut, f1, 560 + 130 * i, 280 - 40 * (i % 2), 30 + 6 * i, dy=8, flip=True) for i in range(3)]
    if there == 'control':
        T += [rig('knell', cut, f1, 640, Y - 60, 0.75, idle('laugh', 'laugh', 'point', 'point', 96), loop=96, flip=True)]
    if there == 'vault':
        T += [prop('wheel', cut, f1, 620, 220, 1.3), ruby(cut, f1)]
    return T


def vent_drop():
    f0, f1 = at('b3trans')
    T = [bg('pit', f0, f1), prop('vent-grate', f0, 4150, 170, 120, 1.0, keys=[{'frame': f0, 'y': 120, 'rot': 0, 'ease': 'hold'}, {'frame': 4140, 'y': 120, 'ease': 'in'},
                                                                                  {'frame': 4150, 'y': 600, 'rot': 120}]),
         shadow(4150, f1, 170, 380, SC)]
    T.append(rig('dave', f0, f1, 170, 380, SC, [
        {'frame': f0, 'y': 60, 'pose': 'flail', 'face': 'shock', 'alpha': 0, 'ease': 'hold'}, {'frame': 4140, 'y': 60, 'alpha': 1, 'ease': 'in'},
        {'frame': 4150, 'y': 380, 'pose': 'crouch', 'face': 'dizzy', 'scale': [SC * 1.2, SC * 0.75], 'ease': 'out'},
        {'frame': 4156, 'pose': 'stand', 'scale': SC, 'face': 'calm', 'ease': 'hold'},
        {'frame': 4170, 'pose': 'walk-a', 'x': 170}, {'frame': 4176, 'pose': 'walk-b', 'x': 210}, {'frame': 4182, 'pose': 'shock', 'x': 240, 'face': 'shock', 'ease': 'hold'},
        {'frame': 4200, 'pose': 'flail', 'face': 'worried', 'ease': 'hold'}, {'frame': 4230, 'pose': 'think', 'face': 'think', 'ease': 'hold'}, {'frame': 4270, 'pose': 'point', 'face': 'point'}]))
    T += [burst('fx/impact.svg', 4150, 170, 360, 1.0, 8), marker('fx/exclaim.svg', 4182, 4230, 280, 170),
          blink('alarm', f0, f1, 800, 130, 30)]
    return T


def pit_landing():
    f0, f1 = at('bprisontrans')
    T = [bg('pit', f0, 4380)]
    T.append(rig('dave', f0, 4380, 170, 380, SC, [
        {'frame': f0, 'pose': 'run-a', 'face': 'cheer'}, {'frame': 4359, 'x': 320, 'y': 200, 'pose': 'cheer', 'ease': 'out'}, {'frame': 4372, 'x': 620, 'y': 150, 'pose': 'flail', 'ease': 'in'},
        {'frame': 4380, 'x': 900, 'y': 400}]))
    T += [bg('cell', 4381, f1), shadow(4395, f1, 420, Y, SC)]
    T.append(rig('dave', 4381, f1, 420, Y, SC, [
        {'frame': 4381, 'y': -160, 'pose': 'flail', 'face': 'shock', 'ease': 'in'}, {'frame': 4395, 'y': Y, 'pose': 'crouch', 'face': 'dizzy', 'scale': [SC * 1.2, SC * 0.75], 'ease': 'out'},
        {'frame': 4401, 'pose': 'stand', 'scale': SC, 'face': 'happy', 'ease': 'hold'}, {'frame': 4420, 'pose': 'cheer', 'face': 'cheer', 'ease': 'hold'},
        {'frame': 4436, 'pose': 'shock', 'face': 'shock', 'ease': 'hold'}, {'frame': 4450, 'pose': 'slump', 'face': 'sad'}]))
    T += [burst('fx/impact.svg', 4395, 420, Y - 20, 1.0, 8), prop('bars-front', 4381, f1, 560, 80, pivot=[0, 0], scale=[1.33, 1.0]),
          marker('fx/exclaim.svg', 4436, 4466, 460, Y - 250)]
    return T


SLOPED = set()     # tracks that walk on a slope: their shadow keeps to their feet


def with_shadows(T):
    """Every character of a stretch gets a shadow that follows it along the floor and fades
    while it is in the air."""
    out = []
    for t in T:
        if t.get('piece') == 'fx/shadow.svg':
            continue
        if 'rig' in t:
            ks = t['keys']
            floor = max([t['y']] + [k['y'] for k in ks if 'y' in k])
            s = t['scale'] * (1.3 if t['rig'] == 'knell' else 1.05)
            sk, x, y = [], t['x'], t['y']
            for k in ks if 'loop' not in t else []:
                x, y = k.get('x', x), k.get('y', y)
                a = max(0.0, 1 - (floor - y) / 250)
                e = {'frame': k['frame'], 'x': x, 'alpha': round(a, 2)}
                if id(t) in SLOPED:
                    e.update(y=y, alpha=1)
                if k.get('ease') == 'hold':
                    e['ease'] = 'hold'
                sk.append(e)
            sh = {'piece': 'fx/shadow.svg', 'from': t['from'], 'to': t['to'], 'pivot': [60, 12], 'x': t['x'], 'y': floor, 'scale': round(s, 2)}
            if 'loop' not in t and ks and 'frame' in ks[0]:
                sh['keys'] = mono(sk)
            out.append(sh)
        out.append(t)
    return out


# ---- write ---------------------------------------------------------------------------------


def build(doc):
    global STORY, FAILS_AT
    STORY = contentio.Story(doc)
    FAILS_AT = {ch['from'] for ch in doc['clips']['StoryTimeline']['children'] if ch['class'].startswith('FAIL')}
    A.make_bgs()
    A.make_set()
    A.make_cards()
    c = doc['clips']['StoryTimeline']
    art = [t for t in c['art'] if t.get('from', 1) <= FIRST]
    pics = {}
    for tracks, cards, extra in screens():
        art += tracks[:2] + extra + tracks[2:]
        pics.update(cards)
    art += with_shadows(stretches())
    c['art'] = art
    for b in c['buttons']:
        if b['name'] in pics:
            b['picture'] = card(pics[b['name']])


if __name__ == '__main__':
    contentio.edit('story.json', build)
