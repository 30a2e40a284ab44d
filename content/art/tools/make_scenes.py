"""The success scenes' art tracks (content/scenes.json, kind "scene"): one function per scene,
each a few beats built from the shared helpers below, written into the clips' `art`.
Run: python3 content/art/tools/make_scenes.py"""
import json, math, os, re
import contentio
from contentio import load, save


HERE = os.path.dirname(os.path.abspath(__file__))
ART = contentio.ART
FY = 420
_piv = {}


def pname(p):
    return p if '/' in p else f'scenes/{p}.svg'


def pivot(p):
    """Every generated piece draws its joint at the origin: its pivot is the translate."""
    if p not in _piv:
        s = open(os.path.join(ART, p)).read()
        m = re.search(r'translate\(([-\d.]+) ([-\d.]+)\)', s)
        _piv[p] = [float(m.group(1)), float(m.group(2))] if m else [0, 0]
    return _piv[p]


def K(f, **kw):
    d = {'frame': f}
    d.update(kw)
    return d


def T(t, **kw):
    d = {'tick': t}
    d.update(kw)
    return d


def pc(p, a=1, b='end', **kw):
    p = pname(p)
    t = {'piece': p, 'from': a, 'to': b}
    if pivot(p) != [0, 0]:
        t['pivot'] = pivot(p)
    t.update(kw)
    return t


def rig(r, a, b, keys, **kw):
    t = {'rig': r, 'from': a, 'to': b, 'y': FY, 'step': 2, 'keys': keys, '_dy': 'y' not in kw}
    t.update(kw)
    return t


def dave(a, b, keys, **kw):
    return rig('dave', a, b, keys, **kw)


def group(a, b, parts, **kw):
    for p in parts:
        if p.pop('_dy', False):
            p['y'] = 0
    t = {'parts': parts, 'from': a, 'to': b}
    t.update(kw)
    return t


def bg(p, a=1, b='end', **kw):
    return pc(p, a, b, **kw)


# ---- key lists ---------------------------------------------------------------------------------

def walk(a, b, x0, x1, every=6, poses=('walk-a', 'walk-b'), end='stand', **first):
    keys, i = [], 0
    for f in range(a, b, every):
        k = K(f, x=round(x0 + (x1 - x0) * (f - a) / (b - a), 1), pose=poses[i % 2])
        if i == 0:
            k.update(first)
        keys.append(k)
        i += 1
    keys.append(K(b, x=x1, pose=end))
    return keys


def pop(f, s=1.0, **kw):
    return [K(f, scale=round(0.2 * s, 2), ease='out', **kw), K(f + 3, scale=round(1.15 * s, 2), ease='inout'),
            K(f + 5, scale=round(0.95 * s, 2), ease='inout'), K(f + 7, scale=s)]


def shake(a, b, x=0, y=0, amt=10):
    keys, sign = [], 1
    for f in range(a, b, 2):
        k = amt * (b - f) / (b - a)
        keys.append(K(f, x=round(x + sign * k, 1), y=round(y - sign * k / 2, 1), ease='hold'))
        sign = -sign
    keys.append(K(b, x=x, y=y))
    return keys


def jitter(a, b, x, y, amt=4, every=2):
    keys, sign = [], 1
    for f in range(a, b, every):
        keys.append(K(f, x=x + sign * amt, y=y, ease='hold'))
        sign = -sign
    keys.append(K(b, x=x, y=y))
    return keys


def hop(a, b, x0, y0, x1, y1, h=120, squash=True):
    """An arc from one spot to another: anticipation squash, up, down, land squash, settle."""
    m = (a + b) // 2
    ks = []
    if squash:
        ks.append(K(a - 4, x=x0, y=y0, scale=[1, 1], ease='inout'))
        ks.append(K(a, x=x0, y=y0, scale=[1.12, 0.86], ease='out'))
    else:
        ks.append(K(a, x=x0, y=y0, scale=[1, 1], ease='out'))
    ks += [K(m, x=round((x0 + x1) / 2, 1), y=min(y0, y1) - h, scale=[0.92, 1.1], ease='in'),
           K(b, x=x1, y=y1, scale=[1.15, 0.84], ease='out'), K(b + 4, scale=[0.96, 1.04], ease='inout'), K(b + 7, scale=[1, 1])]
    return ks


# ---- looping ambience --------------------------------------------------------------------------

def blink(x, y, a=1, b='end', n=24, on=14, p='bg/beacon.svg', off=0, s=1):
    return pc(p, a, b, x=x, y=y, scale=s, loop=n, keys=[T(0, alpha=1 if not off else 0.15, ease='hold'),
                                                       T(off or on, alpha=0.15 if not off else 1, ease='hold'),
                                                       T(min(n - 1, (off or on) + on), alpha=1 if not off else 0.15, ease='hold')])


def steam(x, y, a=1, b='end', n=48, s=0.6, rise=90):
    ks = [T(0, x=x, y=y, scale=s * 0.4, alpha=0, ease='out'), T(6, alpha=0.9, ease='linear'),
          T(n - 1, x=x + 10, y=y - rise, scale=s, alpha=0)]
    return pc('fx/smoke-puff.svg', a, b, loop=n, keys=ks)


def spin(p, x, y, a=1, b='end', n=96, turns=1, s=1):
    return pc(p, a, b, x=x, y=y, scale=s, loop=n, keys=[T(0, rot=0), T(n - 1, rot=round(360 * turns * (n - 1) / n, 1))])


def bob(p, a, b, x, y, n=24, dy=6, **kw):
    return pc(p, a, b, x=x, loop=n, keys=[T(0, y=y, ease='inout'), T(n // 2, y=y - dy, ease='inout'), T(n - 1, y=y)], **kw)


def burst(f, x, y, s=1.0, p='fx/boom.svg', dur=10):
    return pc(p, f, f + dur, x=x, y=y, keys=[K(f, scale=0.2 * s, alpha=1, ease='out'), K(f + 3, scale=1.1 * s),
                                               K(f + dur, scale=1.2 * s, alpha=0)])


def puffs(f, x, y, n=3, s=0.7, dur=24):
    out = []
    for i in range(n):
        dx = (i - (n - 1) / 2) * 60
        out.append(pc('fx/smoke-puff.svg', f + i, f + i + dur, keys=[
            K(f + i, x=x + dx * 0.3, y=y, scale=0.3 * s, alpha=1, ease='out'),
            K(f + i + dur, x=x + dx, y=y - 40, scale=s, alpha=0)]))
    return out


def mark(p, f, x, y, dur=20, s=1.5):
    return pc(p, f, f + dur, x=x, y=y, keys=[K(f, scale=0.4 * s, rot=-10, ease='out'), K(f + 3, scale=1.15 * s, rot=8),
                                               K(f + 5, scale=s, rot=0)])


def stars(a, b, x, y, s=0.8):
    return pc('fx/stars.svg', a, b, x=x, y=y, scale=s, loop=16, keys=[T(0, rot=-8, ease='inout'), T(8, rot=8, ease='inout'), T(15, rot=-8)])


def sweat(a, b, x, y, n=30):
    return pc('fx/sweat.svg', a, b, loop=n, keys=[T(0, x=x, y=y, alpha=1, ease='in'), T(n - 12, x=x - 6, y=y + 26, alpha=1, ease='hold'),
                                                  T(n - 11, alpha=0)])


def shadow(a, b, x, y=FY, s=1.0, keys=None):
    t = pc('fx/shadow.svg', a, b, x=x, y=y, scale=s)
    if keys:
        t['keys'] = keys
    return t


# ---- the scenes --------------------------------------------------------------------------------

def earpiece(J):
    A = [bg('bg/fortress-outside.svg', 1, 100), blink(398, 130, 1, 100, n=30, p='bg/window-glow.svg'),
         group(1, 100, [dave(1, 57, [K(1, pose='cheer', face='happy', ease='hold'), K(40, pose='point', face='smug-point', ease='hold'),
                                     K(52, pose='crouch', face='smug')], x=44, y=26, scale=0.3), pc('plane', 1, 100)],
               keys=[K(1, x=-160, y=70, rot=8, ease='inout'), K(45, x=420, y=190, rot=-2, ease='inout'),
                     K(70, x=700, y=150, rot=-10, ease='in'), K(100, x=1150, y=60, rot=-14)]),
         pc('fx/speed-lines.svg', 20, 70, scale=0.6, alpha=0.7, keys=[K(20, x=80, y=120), K(45, x=300, y=190), K(70, x=580, y=150)]),
         # he lets go over the battlements and drops onto the walk behind them, not past the wall
         dave(58, 100, [K(58, x=650, y=120, pose='flail', face='shock', rot=0, ease='in'), K(76, x=700, y=200, rot=20, ease='hold'),
                        K(77, pose='crouch', face='dizzy', rot=0, scale=[0.42, 0.26], ease='out'), K(82, scale=0.35, ease='hold'),
                        K(90, pose='stand', face='happy', ease='hold'), K(94, pose='cheer', face='cheer')], scale=0.35),
         burst(76, 700, 195, 0.4, 'fx/impact.svg', 8)]
    # the roof: Dave drops in from the sky and lands with a bump
    A += [bg('tower-roof', 101, J), blink(130, 228, 101, J, n=36), blink(760, 238, 101, J, n=36, on=18),
          pc('plane', 150, 230, scale=0.45, keys=[K(150, x=-80, y=150, rot=-6), K(230, x=1040, y=70, rot=-10)]),
          shadow(101, 124, 420, FY, keys=[K(101, scale=0.2), K(124, scale=1)]), shadow(125, 190, 420, FY),
          pc('fx/speed-lines.svg', 101, 122, x=420, y=120, rot=90, scale=[0.6, 0.8]),
          dave(101, 190, [K(101, x=420, y=-120, pose='flail', face='shock', ease='in'), K(122, y=FY, scale=[1, 1], ease='hold'),
                          K(124, pose='crouch', face='pain', scale=[1.25, 0.72], ease='out'), K(128, scale=[0.92, 1.1], ease='inout'),
                          K(132, scale=[1, 1], ease='hold'), K(150, pose='crouch', face='dizzy', ease='inout'), K(170, pose='stand', face='dizzy', ease='hold'),
                          K(178, pose='stand', face='happy', ease='out'), K(184, pose='cheer', face='cheer', ease='hold')]),
          burst(122, 420, 400, 0.8, 'fx/impact.svg', 8)] + puffs(122, 420, 400, 3) + [stars(134, 176, 440, 160)]
    # across the roof to the stair, on tiptoe
    A += [shadow(191, J, 420, keys=walk(191, J, 420, 1000, 8))]
    A += [dave(191, J, walk(191, J, 420, 1000, 8, ('tiptoe', 'sneak'), 'tiptoe', face='smug'))]
    return A


def cannonball(J):
    # the child gag (the peel) sits at the right: the cannon fires from the left
    A = [group(1, 60, [bg('bg/fortress-outside.svg'),
                       pc('props/cannon.svg', 1, 60, x=180, y=380, rot=-12, keys=[K(1, scale=2.2, ease='inout'), K(24, scale=[2.4, 1.9], ease='out'),
                                                                                  K(36, scale=[1.9, 2.6], ease='inout'), K(42, scale=2.2)]),
                       pc('fx/sparks.svg', 1, 36, x=120, y=430, scale=0.5, loop=6, keys=[T(0, rot=0, ease='hold'), T(3, rot=40, ease='hold')]),
                       dave(1, 26, [K(1, x=380, y=FY, pose='stand', face='smug', scale=0.8, ease='hold'), K(6, pose='point', face='smug-point', ease='hold'),
                                    K(12, pose='crouch', face='happy', scale=[0.88, 0.7], ease='out'), K(16, x=330, y=260, pose='cheer', face='cheer', scale=[0.7, 0.9], ease='in'),
                                    K(22, x=250, y=330, pose='flail', rot=-40, scale=0.6, alpha=1, ease='linear'), K(26, x=235, y=360, alpha=0)])]
                 + [burst(36, 240, 300, 1.0)] + puffs(36, 230, 320, 3, 0.9)
                 + [dave(36, 60, [K(36, x=240, y=330, pose='flail', face='shock', rot=-30, ease='out'), K(60, x=620, y=-40, rot=330)], scale=0.45),
                    pc('fx/speed-lines.svg', 38, 58, scale=0.5, rot=-35, keys=[K(38, x=300, y=250), K(58, x=560, y=30)])],
                 keys=[K(1, x=0, y=0, ease='hold')] + shake(36, 56, 0, 0, 12))]
    # the courtyard: in from the sky, bounce, bounce, stop
    A += [bg('courtyard', 61, J), blink(180, 260, 61, J, n=40, on=30, p='bg/window-glow.svg', s=2),
          blink(780, 260, 61, J, n=34, on=26, p='bg/window-glow.svg', s=2),
          shadow(61, 200, 300, keys=[K(61, x=200, scale=0.2), K(80, x=300, scale=1), K(92, x=380, scale=0.5), K(104, x=450, scale=1),
                                     K(112, x=490, scale=0.8), K(120, x=520, scale=1)]),
          dave(61, 200, [K(61, x=120, y=-160, pose='flail', face='shock', rot=-200, ease='in'), K(80, x=300, y=FY, rot=0, scale=[1, 1], ease='hold'),
                         K(81, scale=[1.25, 0.7], pose='crouch', ease='out'), K(92, x=380, y=250, scale=[0.9, 1.1], pose='flail', rot=180, ease='in'),
                         K(104, x=450, y=FY, rot=360, scale=[1, 1], ease='hold'), K(105, scale=[1.2, 0.78], pose='crouch', ease='out'),
                         K(112, x=490, y=350, rot=360, scale=[0.95, 1.05], ease='in'), K(120, x=520, y=FY, scale=[1.1, 0.9], ease='out'),
                         K(126, scale=[1, 1], pose='stand', face='dizzy', ease='hold'), K(170, pose='shrug', face='calm', ease='inout'),
                         K(180, pose='stand', face='happy', ease='hold')]),
          burst(80, 300, 400, 0.6, 'fx/impact.svg', 6), burst(104, 450, 400, 0.5, 'fx/impact.svg', 6), stars(128, 170, 540, 160)]
    A += puffs(80, 300, 410, 2, 0.5) + puffs(104, 450, 410, 2, 0.45)
    A += [dave(201, J, [K(201, x=520, pose='cheer', face='cheer', ease='inout'), K(215, pose='stand', face='smug', ease='inout'),
                        K(222, pose='stand', face='smug', ease='hold')] + walk(230, 290, 520, 430, 6, end='sneak')[1:]
               + [K(290, pose='sneak', face='smug', alpha=1, ease='linear'), K(310, alpha=0)], y=FY),
          shadow(201, 310, 520, keys=[K(230, x=520), K(290, x=430, alpha=1), K(310, alpha=0)]),
          pc('fx/star.svg', 296, J, x=430, y=300, loop=20, keys=[T(0, scale=0.3, rot=0, ease='out'), T(10, scale=1, rot=45, ease='in'), T(19, scale=0.3, rot=90)])]
    return A


def sticky(J):
    A = [bg('wall-window'), blink(490, 105, 1, J, n=40, on=30, p='bg/window-glow.svg', s=3)]
    hand_y = 470
    # the cord runs from Dave's hand to the hand stuck on the window
    A += [pc('cord', 14, 24, x=420, keys=[K(14, y=hand_y - 130, scale=[1, 0.1], ease='out'), K(24, scale=[1, 1.6])]),
          pc('cord', 25, 100, x=490, y=180, keys=[K(25, rot=196, scale=[1, 1.7], ease='in'), K(48, rot=186, scale=[1, 0.35], ease='hold'),
                                                  K(54, rot=186, ease='inout'), K(70, rot=176, ease='inout'), K(80, rot=192, ease='inout'), K(90, rot=182, ease='inout'), K(100, rot=186)]),
          pc('props/sticky-hand.svg', 14, 24, x=420, rot=-90, keys=[K(14, y=hand_y - 130, ease='out'), K(24, x=470, y=170)]),
          pc('props/sticky-hand.svg', 24, J, x=490, y=170, rot=-90, keys=[K(24, scale=[1.3, 0.8], ease='out'), K(28, scale=1)]),
          burst(24, 490, 170, 0.6, 'fx/impact.svg', 8),
          dave(1, 30, [K(1, x=400, y=hand_y, pose='stand', face='smug', ease='inout'), K(8, pose='crouch', face='smug', ease='out'),
                       K(14, pose='point', face='smug-point', ease='hold'), K(24, pose='point', face='shock', ease='hold')], scale=0.8),
          dave(31, 100, [K(31, x=400, y=hand_y, pose='flail', face='shock', scale=[0.75, 0.9], ease='in'), K(48, x=460, y=330, scale=[0.75, 0.9], ease='hold'),
                         K(49, scale=[0.9, 0.7], ease='out'), K(54, scale=0.8, pose='cheer', face='worried', ease='inout'),
                         K(70, pose='flail', face='worried', rot=6, ease='inout'), K(80, rot=-6, ease='inout'), K(90, rot=4, pose='cheer', face='happy', ease='inout'),
                         K(100, rot=0)], scale=0.8),
          pc('fx/speed-lines.svg', 32, 48, x=440, rot=90, scale=[0.6, 0.7], keys=[K(32, y=480), K(48, y=360)]),
          dave(101, J, [K(101, x=470, y=250, pose='cheer', face='happy', scale=0.7, ease='inout'), K(110, y=210, pose='wave', face='wink', ease='hold'),
                        K(118, pose='wave', ease='inout'), K(124, pose='cheer', ease='in'), K(J, y=260, scale=0.5, alpha=0)])]
    return A


def chair(J):
    seat = lambda a, b, keys, face='smug': group(a, b, [
        pc('eject-chair', a, b, x=0, y=0, scale=1.5), dave(a, b, [K(a, pose='sit', face=face)] + keys, x=-10, y=40)], keys=None)
    # it fires where the choice was made: the courtyard, the guard post's guard looking on
    A = [bg('story/bg-courtyard.svg', 1, 120), blink(795, 255, 1, 120, n=46, p='bg/window-glow.svg', s=2),
         shadow(1, 120, 760, FY + 20, 0.95),
         rig('guard', 1, 120, [K(1, pose='block', face='baton', ease='hold'), K(56, pose='alert', face='alert', ease='hold'),
                               K(90, pose='stand', face='calm', ease='hold'), K(104, pose='laugh', face='laugh', ease='hold')],
             x=760, y=FY + 20, scale=0.85, flip=True)]
    g = seat(1, 84, [K(30, pose='sit', face='smug', ease='hold'), K(40, pose='point', face='smug-point', ease='hold'),
                     K(52, pose='sit', face='shock', ease='hold')])
    g['keys'] = [K(1, x=420, y=FY - 40, ease='hold')] + jitter(50, 70, 420, FY - 40, 4) + [K(72, x=420, y=FY - 40, ease='in'), K(84, x=420, y=820)]
    A += [g,
          pc('flame', 56, 72, x=422, y=FY - 4, keys=[K(56, scale=0.3, ease='out'), K(60, scale=[0.8, 0.5]), K(64, scale=[1, 0.4]), K(72, scale=[1.2, 0.3])]),
          pc('corridor-floor', 1, 120, x=0, y=FY - 6), pc('trapdoor', 66, 120, x=420, y=FY + 6, keys=pop(66, 1.3)), pc('fx/speed-lines.svg', 72, 84, x=420, y=260, rot=90, scale=[0.5, 0.7])] + puffs(72, 420, 400, 3, 0.8, 30)
    A += [steam(400, 420, 96, 120, 24, 0.6)]
    # down the chute: rattling, speed lines rushing up past him
    A += [bg('vent', 121, 270), group(121, 270, [pc('eject-chair', 121, 270, scale=1.5), dave(121, 270, [
                K(121, pose='flail', face='shock', ease='inout'), K(150, pose='sit', face='worried', ease='inout'), K(190, pose='cheer', face='cheer', ease='inout'),
                K(230, pose='sit', face='happy', ease='inout'), K(270, pose='cheer', face='cheer')], x=-10, y=40)],
                x=480, loop=8, keys=[T(0, y=380, rot=-4, ease='hold'), T(2, y=372, rot=3, ease='hold'), T(4, y=384, rot=-2, ease='hold'), T(6, y=376, rot=4, ease='hold')])]
    for i, x in enumerate((200, 760, 330, 640)):
        A.append(pc('fx/speed-lines.svg', 121, 270, x=x, rot=90, scale=[0.5, 0.5], loop=12,
                    keys=[T(0, y=600 - i * 30, alpha=0.8), T(11, y=-60 - i * 30, alpha=0.8)]))
    # out into the boiler room, a bump, a skid
    A += [bg('boiler-room', 271, J), steam(720, 170, 271, J, 40, 0.7), steam(760, 170, 291, J, 40, 0.6), blink(740, 380, 271, J, n=20, on=10, s=1.4),
          spin('clock-hand', 740, 290, 271, J, n=30, turns=0.1), pc('chute', 271, J, x=240, y=20)]
    g2 = group(271, 400, [pc('eject-chair', scale=1.5), dave(271, 400, [K(271, pose='flail', face='shock', ease='hold'), K(292, pose='sit', face='pain', ease='hold'),
                                                             K(320, pose='sit', face='dizzy', ease='hold'), K(370, pose='sit', face='happy', ease='hold')], x=-10, y=40)],
               keys=[K(271, x=240, y=60, rot=0, ease='in'), K(290, x=300, y=FY - 40, rot=20, ease='hold'), K(291, rot=-6, ease='out'), K(312, x=480, rot=0)])
    A += [g2, burst(290, 300, 400, 0.7, 'fx/impact.svg', 8)] + puffs(290, 320, 410, 3) + puffs(300, 420, 410, 2, 0.5)
    A += [stars(318, 370, 490, 190), dave(401, J, [K(401, x=470, y=FY, pose='crouch', face='happy', ease='out'), K(410, pose='cheer', face='cheer', ease='inout'),
                                                   K(424, pose='stand', face='smug', ease='hold'), K(440, pose='think', face='think', ease='hold')]
                                          + walk(460, J, 470, 880, 6)[1:]),
          pc('eject-chair', 401, J, x=480, y=FY - 40, rot=0, scale=1.5)]
    return A


def rocket(J):
    A = [bg('prison-wall', 1, 140), blink(575, 60, 1, 140, n=30), pc('bg/searchlight.svg', 1, 140, x=575, y=60, alpha=0.5, loop=96,
                                                                    keys=[T(0, rot=160, ease='inout'), T(48, rot=200, ease='inout'), T(95, rot=160)])]
    A += [pc('rocket', 1, 59, y=270, scale=1.6, rot=0, keys=[K(1, x=150, ease='hold')] + jitter(36, 58, 150, 270, 3)),
          pc('fx/sparks.svg', 1, 59, x=150, y=440, scale=0.4, loop=6, keys=[T(0, rot=0, ease='hold'), T(3, rot=45, ease='hold')]),
          dave(1, 59, [K(1, x=170, y=FY, pose='stand', face='smug', ease='inout'), K(20, pose='think', face='worried', ease='hold'),
                       K(36, pose='shock', face='worried', ease='hold')]),
          group(60, 100, [pc('rocket', 60, 100, x=-20, y=-150, scale=1.6), pc('flame', 60, 100, x=-20, y=-60, scale=1.5, loop=4, keys=[T(0, scale=[1, 1.3], ease='hold'), T(2, scale=[0.9, 1])]),
                          dave(60, 100, [K(60, pose='cheer', face='shock')])], keys=[K(60, x=170, y=FY, ease='in'), K(100, x=560, y=-320)]),
          burst(60, 160, 400, 1.0)] + puffs(60, 160, 410, 4, 1.0, 36) + [steam(150, 420, 90, 140, 36, 0.9)]
    # his eyebrows hang in the air where he stood, then drift down
    A += [pc('brows-left', 60, 140, keys=[K(60, x=186, y=216, rot=0, ease='hold'), K(84, ease='inout'), K(92, rot=-10, ease='inout'),
                                          K(104, x=200, y=260, rot=10, ease='inout'), K(118, x=180, y=320, rot=-10, ease='inout'), K(140, x=196, y=400, rot=0)]),
          mark('fx/question.svg', 76, 230, 190, 24, 0.8)]
    # over the wall: down on the inside, and the brows follow him
    A += [bg('prison-wall', 141, J, pivot=[480, 270], x=480, y=270, flip=True), blink(385, 60, 141, J, n=30),
          shadow(141, J, 760, keys=[K(141, scale=0.2), K(170, scale=1)]),
          dave(141, J, [K(141, x=760, y=-200, pose='flail', face='shock', ease='in'), K(170, y=FY, scale=[1, 1], ease='hold'),
                        K(171, pose='crouch', face='pain', scale=[1.2, 0.78], ease='out'), K(176, scale=[1, 1], pose='stand', face='worried', ease='hold'),
                        K(184, pose='think', face='think', ease='hold'), K(206, pose='shock', face='shock', ease='hold'),
                        K(222, pose='stand', face='happy', ease='hold')] + walk(228, J, 760, 1000, 6)[1:]),
          burst(170, 760, 400, 0.6, 'fx/impact.svg', 8), mark('fx/question.svg', 186, 800, 150, 20, 0.8),
          pc('brows-left', 190, 222, keys=[K(190, x=740, y=-30, rot=-20, ease='inout'), K(200, x=800, y=60, rot=20, ease='inout'),
                                           K(210, x=760, y=140, rot=-10, ease='in'), K(222, x=780, y=216, rot=0)])] + puffs(170, 760, 410, 3)
    return A


def glider(J):
    # the top of the shaft (the moon gag sits at the left): the glider opens, a run, a jump
    A = [bg('tower-roof', 1, 170), blink(760, 238, 1, 170, n=36),
         pc('glider', 30, 170, keys=[K(30, x=480, y=180, scale=[0.1, 0.4], ease='out'), K(36, scale=[1.1, 1.05], ease='inout'), K(40, scale=[1, 1], ease='hold'),
                                      K(100, x=480, y=180, ease='in'), K(150, x=900, y=170, ease='out'), K(170, x=1100, y=100)]),
         dave(1, 170, [K(1, x=480, y=FY, pose='think', face='think', ease='hold'), K(26, pose='crouch', face='smug', ease='out'),
                       K(36, pose='cheer', face='happy', ease='hold')] + walk(100, 150, 480, 900, 6, ('run-a', 'run-b'), 'cheer')[1:]
              + [K(150, y=FY, ease='out'), K(170, x=1100, y=340)]),
         shadow(1, 150, 480, keys=[K(100, x=480), K(150, x=900)])]
    # across the shaft: a long slow glide, the searchlight sweeping under him
    ride = group(171, 640, [group(171, 640, [pc('glider', 171, 640, x=0, y=-100), dave(171, 640, [
        K(171, pose='cheer', face='shock', ease='inout'), K(200, pose='cheer', face='smug', ease='hold'), K(330, pose='cheer', face='worried', ease='hold'),
        K(380, pose='cheer', face='smug', ease='hold'), K(520, pose='cheer', face='happy')], x=0, y=80)],
        loop=72, keys=[T(0, y=0, rot=-3, ease='inout'), T(36, y=14, rot=3, ease='inout'), T(71, y=0, rot=-3)])],
        scale=0.6, keys=[K(171, x=300, y=150, ease='out'), K(260, x=420, y=210, ease='inout'), K(450, x=620, y=180, ease='inout'), K(640, x=845, y=252)])
    A += [bg('shaft', 171, 700), blink(808, 280, 171, 700, n=24, on=12, s=1.2), blink(942, 280, 171, 700, n=24, off=12, s=1.2),
          pc('bg/searchlight.svg', 171, 640, x=480, y=540, alpha=0.55, loop=120, keys=[T(0, rot=-150, ease='inout'), T(60, rot=-40, ease='inout'), T(119, rot=-150)]),
          ride, mark('fx/sweat.svg', 330, 520, 120, 40, 1.4)]
    A += [dave(641, 700, [K(641, x=850, y=300, pose='crouch', face='happy', scale=[0.7, 0.5], ease='out'), K(646, scale=[0.6, 0.62], ease='inout'),
                          K(650, scale=0.6, pose='stand', face='smug', ease='hold')] + walk(660, 700, 850, 960, 6, ('sneak', 'tiptoe'))[1:]),
          pc('glider', 641, 660, x=850, y=200, scale=0.6, keys=[K(641, scale=[0.6, 0.6], ease='in'), K(660, scale=[0.05, 0.4], alpha=0.3)])]
    # the hangar: on tiptoe to the middle, a wink
    A += [bg('hangar', 701, J), blink(480, 40, 701, J, n=20, on=10, s=1.4),
          shadow(701, J, 440, keys=[K(701, x=-60), K(780, x=440)]),
          dave(701, J, walk(701, 780, -60, 440, 8, ('sneak', 'tiptoe'), 'stand', face='smug')
               + [K(786, pose='point', face='smug-point', ease='hold'), K(800, pose='stand', face='wink', ease='hold'), K(812, pose='cheer', face='cheer')])]
    return A


def vacuum(J):
    door = (770, FY)
    # on the tower roof, at the steel door the choice was made at
    A = [bg('story/bg-roof.svg'), pc('bg/cloud.svg', 1, J, y=110, scale=0.7, loop=600, keys=[T(0, x=-120), T(599, x=1080)]),
         pc('doorway', 1, J, x=door[0], y=door[1])]
    # the guard waits behind the door; the door goes first, then him
    A += [rig('guard', 250, 372, [K(250, x=770, y=FY, pose='stand', face='alert', ease='hold'), K(262, pose='alert', face='alert', ease='hold'),
                                  K(300, pose='block', face='angry', ease='hold')] + [K(f, x=770 - (f - 300) * 0.6 + (4 if f % 4 else -4), ease='hold') for f in range(302, 350, 2)]
          + [K(350, x=740, pose='knocked', face='dizzy', rot=0, scale=1, ease='in'), K(372, x=470, y=340, rot=-80, scale=0.1)])]
    A += [pc('props/steel-door.svg', 1, 252, x=door[0], y=door[1], scale=1.2,
             keys=[K(1, rot=0, ease='hold')] + [K(f, rot=(3 if f % 4 else -3), ease='hold') for f in range(150, 220, 2)]
             + [K(222, x=770, y=FY, rot=0, scale=1.2, ease='in'), K(252, x=470, y=350, rot=-300, scale=0.1, alpha=0.6)])]
    A += [burst(222, 690, 240, 0.4, 'fx/sparks.svg', 10), burst(222, 690, 380, 0.4, 'fx/sparks.svg', 10), mark('fx/exclaim.svg', 254, 800, 160, 30)]
    A += [pc('fx/speed-lines.svg', 230, 372, x=600, y=330, scale=[0.7, 0.6], loop=8, keys=[T(0, alpha=0.8, ease='hold'), T(4, alpha=0.3, ease='hold')])]
    # Dave and his vacuum
    A += [shadow(1, J, 260, keys=[K(1, x=-60), K(60, x=260), K(470, x=260), K(560, x=770, alpha=1), K(590, alpha=0)])]
    A += [pc('vacuum', 1, J, y=380, keys=[K(1, x=-20, ease='linear'), K(60, x=320, ease='hold')] + jitter(90, 372, 320, 380, 2)
             + [K(372, x=320, y=380, scale=[1.3, 1.25], ease='out'), K(380, scale=[0.95, 1.02], ease='inout'), K(386, scale=1, ease='hold'),
                K(470, scale=1, ease='hold')] + [K(f, rot=(4 if (f // 20) % 2 else -4), ease='hold') for f in range(480, J, 20)])]
    for i, f0 in enumerate((90, 98, 106)):
        A.append(pc('suction', f0, 372, y=330, scale=[-1, 1], loop=24, keys=[T(0, x=640, alpha=0, ease='linear'), T(4, alpha=0.9), T(23, x=430, alpha=0)]))
    A += puffs(373, 300, 320, 2, 0.5)
    A += [dave(1, J, walk(1, 60, -60, 260, 6) + [K(66, pose='stand', face='smug', ease='hold'), K(84, pose='use-gadget', face='smug', ease='hold'),
                                                 K(150, pose='use-gadget', face='happy', ease='hold'), K(252, pose='use-gadget', face='shock', ease='hold'),
                                                 K(300, pose='use-gadget', face='smug', ease='hold'), K(380, pose='stand', face='happy', ease='hold'),
                                                 K(400, pose='cheer', face='cheer', ease='inout'), K(420, pose='stand', face='smug', ease='hold'),
                                                 K(440, pose='shrug', face='smug', ease='hold')]
                  + walk(470, 560, 260, 770, 6, end='walk-a')[1:] + [K(560, alpha=1, scale=1, ease='linear'), K(590, alpha=0, scale=0.9)])]
    A += [mark('fx/exclaim.svg', 480, 320, 290, 14, 0.6), mark('fx/exclaim.svg', 540, 340, 290, 14, 0.6), mark('fx/exclaim.svg', 600, 320, 290, 14, 0.6)]
    return A


def glue(J):
    # the boardroom the choice was made in
    A = [bg('story/bg-boardroom.svg')]
    seats = (300, 480, 660)
    # Dave tiptoes behind the chairs, glue where he passes
    A += [dave(1, 130, walk(1, 120, 40, 820, 8, ('tiptoe', 'sneak'), 'stand', face='smug') + [K(126, pose='point', face='smug-point')], scale=0.8, y=FY - 40)]
    for i, x in enumerate(seats):
        A.append(pc('board-chair', 1, J, x=x, y=FY + 30))
    for i, x in enumerate(seats):
        f = 16 + i * 38
        A.append(pc('fx/drip.svg', f, f + 8, x=x, keys=[K(f, y=260, ease='in'), K(f + 8, y=330, alpha=0.5)]))
    # the henchmen: laughing, then stuck; they heave and their chairs come with them
    for i, x in enumerate(seats):
        A.append(rig('guard', 1, 140, [K(1, pose='laugh', face='laugh', ease='inout'), K(40 + i * 10, pose='stand', face='laugh', ease='inout'),
                                       K(90 + i * 6, pose='laugh', face='laugh', ease='hold'), K(130, pose='alert', face='alert')], x=x, y=FY + 20, scale=0.85))
        A.append(group(141, J, [pc('board-chair', 141, J, x=0, y=10), rig('guard', 141, J, [T(0, pose='alert', face='angry', ease='hold'), T(6, pose='block', face='angry', ease='hold')],
                                                                          x=0, y=-10, scale=0.85, loop=12)],
                       x=x, loop=12 + i * 2, keys=[T(0, y=FY + 20, ease='out'), T(5 + i, y=FY - 4, ease='in'), T(11 + i * 2, y=FY + 20)]))
        A.append(sweat(141, J, x + 30, 230, 30 + i * 4))
    A.append(pc('board-table', 1, J, x=480, y=FY - 60))
    for i, x in enumerate(seats):
        f = 16 + i * 38
        A.append(pc('glue-blob', f + 8, 140, x=x, y=364, keys=pop(f + 8, 0.9)))
        A.append(pc('glue-blob', 141, J, x=x, y=364, loop=12 + i * 2, keys=[T(0, scale=[0.9, 0.9], ease='out'), T(5 + i, scale=[0.8, 1.8], ease='in'), T(11 + i * 2, scale=[0.9, 0.9])]))
    A += [mark('fx/exclaim.svg', 132, 480, 200, 24), mark('fx/exclaim.svg', 134, 300, 200, 24), mark('fx/exclaim.svg', 136, 660, 200, 24)]
    # the stroll out the back
    A += [pc('props/exit-door.svg', 1, J, x=880, y=300, scale=2),
          dave(131, J, [K(131, x=820, y=FY, pose='stand', face='smug', ease='hold'), K(180, pose='wave', face='wink', ease='hold'),
                        K(200, pose='wave', face='happy', ease='hold'), K(220, pose='wave', face='wink', ease='hold'), K(250, pose='stand', face='smug', ease='hold')]
               + walk(270, 340, 820, 900, 8, end='walk-a')[1:] + [K(340, alpha=1, ease='linear'), K(356, alpha=0)], scale=0.9)]
    return A


def robo(J):
    gears = ((170, 470), (390, 470), (600, 470))
    # the engine room the choice was made in, its gears turning under the hops
    A = [bg('story/bg-engine.svg'), steam(140, 60, 1, J, 36, 0.5), steam(560, 60, 1, J, 44, 0.5)]
    for i, (x, y) in enumerate(gears):
        A.append(spin('gear', x, y, 1, J, n=96, turns=(1 if i % 2 else -1), s=1.1))
    stops = [(-80, FY), (170, 370), (390, 370), (600, 370)]
    times = [(30, 48), (90, 108), (150, 168)]
    ks = [K(1, x=-80, y=FY, scale=[1, 1], ease='linear'), K(26, x=20, y=FY, scale=[1, 1], ease='hold')]
    prev = (20, FY)
    for (a, b), s in zip(times, stops[1:]):
        ks += hop(a, b, prev[0], prev[1], s[0], s[1], 70)
        ks.append(K(b + 12, x=s[0], y=s[1], ease='hold'))
        prev = s
    ks += [K(170, x=600, y=370, scale=[1, 1], ease='hold')] + jitter(180, 296, 600, 370, 3, 4)
    ks += hop(304, 322, 600, 370, 1000, 200, 120)
    ride = group(1, J, [pc('robo'), dave(1, J, [K(1, pose='sit', face='happy', ease='hold'), K(30, pose='cheer', face='cheer', ease='hold'),
                                                 K(60, pose='sit', face='happy', ease='hold'), K(90, pose='cheer', face='cheer', ease='hold'),
                                                 K(120, pose='sit', face='smug', ease='hold'), K(150, pose='cheer', face='cheer', ease='hold'),
                                                 K(180, pose='sit', face='worried', ease='hold'), K(240, pose='sit', face='happy', ease='hold'),
                                                 K(300, pose='cheer', face='cheer')], x=-6, y=-110, scale=0.6)], scale=1.25, keys=ks)
    A += [ride]
    return A


def RAMP(x):
    """The floor of the story's ramp backdrop at x (it climbs to the right)."""
    return 400 - 120 * x / 960


def on_ramp(t):
    """A track staged on the flat floor FY, moved onto the ramp: wherever it stands, it stands
    as much higher as the ramp is there (a key that moves it along takes the slope with it)."""
    x, y = t.get('x', 0), t.get('y', FY)
    if 'y' in t:
        t['y'] = round(y - FY + RAMP(x), 1)
    for k in t.get('keys', []):
        y = k.get('y', y)
        x = k.get('x', x)
        if 'x' in k or 'y' in k:
            k['y'] = round(y - FY + RAMP(x), 1)
    return t


def bonemelt(J):
    A = bonemelt_flat(J)
    # played on the ramp the choice was made on: the puddle lies along its slope
    for t in A[1:]:
        on_ramp(t)
        if t.get('piece') == 'scenes/guard-puddle.svg':
            t['rot'] = -7
    return A


def bonemelt_flat(J):
    A = [bg('story/bg-ramp.svg')]
    A += [rig('guard', 1, 112, [K(1, x=560, y=FY, pose='block', face='angry', scale=[1, 1], ease='hold'), K(40, pose='alert', face='alert', ease='hold')]
              + [K(f, x=560 + (5 if f % 4 else -5), ease='hold') for f in range(42, 70, 2)]
              + [K(70, x=560, pose='knocked', face='dizzy', scale=[1, 1], ease='inout'), K(80, scale=[1.15, 0.75], ease='inout'), K(88, scale=[0.95, 0.6], ease='inout'),
                 K(98, scale=[1.3, 0.3], ease='in'), K(112, scale=[1.6, 0.05], alpha=0.4)])]
    A += [pc('force-wave', 24, 44, y=300, loop=8, keys=[T(0, x=360, scale=0.4, alpha=1, ease='out'), T(7, x=470, scale=0.8, alpha=0.2)]),
          burst(40, 560, 280, 0.7, 'fx/sparks.svg', 20), mark('fx/exclaim.svg', 44, 600, 150, 20),
          pc('guard-puddle', 104, J, x=560, y=FY + 2, keys=[K(104, scale=[0.4, 0.6], ease='out'), K(110, scale=[1.15, 1.2], ease='inout'), K(116, scale=1)])]
    A += [pc('guard-puddle', 117, J, x=560, y=FY + 2, alpha=0, loop=30, keys=[T(0, scale=[1, 1], alpha=0, ease='inout'), T(15, scale=[1.06, 0.92], ease='inout'), T(29, scale=[1, 1])])]
    A += [sweat(120, J, 600, 370, 28)]
    A += [shadow(1, J, 300, keys=[K(120, x=300), K(150, x=460), K(170, x=650), K(205, x=715, alpha=1), K(225, alpha=0)]),
          dave(1, J, [K(1, x=300, y=FY, pose='stand', face='smug', ease='hold'), K(20, pose='use-gadget', face='smug', ease='hold'),
                      K(40, pose='use-gadget', face='happy', ease='hold'), K(80, pose='shock', face='shock', ease='hold'), K(100, pose='stand', face='happy', ease='hold')]
               + walk(120, 150, 300, 460, 6, end='crouch')[1:]
               + hop(154, 170, 460, FY, 650, FY, 90)[1:] + [K(172, pose='cheer', face='cheer', ease='hold'), K(186, pose='stand', face='smug', ease='hold')]
               + walk(192, 205, 650, 715, 6, end='walk-a')[1:] + [K(205, alpha=1, ease='linear'), K(225, alpha=0)])]
    return A


def spook(J):
    # the office turned round, so the shelf with the child's glint is at the right, the door at the left
    A = [bg('office', 1, J, pivot=[480, 270], x=480, y=270, flip=True), blink(245, 210, 1, J, n=30, on=16, p='fx/star.svg', s=0.5)]
    clerks = ((440, 1), (610, 1.15))
    for i, (x, s) in enumerate(clerks):
        A.append(rig('guard', 1, 150, [K(1, pose='stand', face='calm', ease='inout'), K(40 + i * 20, pose='laugh', face='laugh', ease='inout'),
                                       K(100 + i * 10, pose='stand', face='calm', ease='hold'), K(140, pose='stand', face='calm')], x=x, y=FY, scale=0.95))
        A.append(rig('guard', 151, 240, [K(151, x=x, y=FY, pose='alert', face='alert', ease='out'), K(154, y=FY - 50, ease='in'), K(160, y=FY, pose='alert', face='alert', ease='hold'),
                                         K(168, x=x, ease='hold')] + walk(170, 240, x, 1150 + i * 100, 4)[1:], scale=0.95))
        A.append(pc('clerk-desk', 1, J, x=x, y=FY, scale=[1, 0.8]))
    A += [mark('fx/exclaim.svg', 152, 440, 180, 24), mark('fx/exclaim.svg', 154, 610, 180, 24), burst(150, 330, 260, 0.8, 'fx/impact.svg', 10)]
    A += [pc('props/folder.svg', 156, 320, keys=[K(156, x=440, y=290, rot=0, ease='out'), K(180, x=480, y=120, rot=200, ease='inout'), K(320, x=520, y=400, rot=380)]),
          pc('props/folder.svg', 158, 330, scale=0.8, keys=[K(158, x=600, y=290, rot=0, ease='out'), K(190, x=560, y=100, rot=-160, ease='inout'), K(330, x=660, y=400, rot=-360)])]
    # Dave in a sheet: glide in, BOO!, off with the sheet
    A.append({'parts': [pc('ghost-sheet', 1, 320, loop=30, keys=[T(0, y=-6, ease='inout'), T(15, y=6, ease='inout'), T(29, y=-6)])], 'from': 1, 'to': 320,
             'keys': [K(1, x=-100, y=FY, scale=1, ease='inout'), K(110, x=330, scale=1, ease='hold'), K(140, scale=[1.05, 0.9], ease='out'),
                      K(150, scale=[1.3, 1.35], ease='inout'), K(158, scale=1.15, ease='hold'), K(300, y=FY, ease='in'), K(320, y=FY - 240, alpha=0)]})
    A += [dave(300, J, [K(300, x=330, y=FY, pose='stand', face='smug', ease='hold'), K(330, pose='stand', face='wink', ease='hold'), K(350, pose='point', face='smug-point', ease='hold')]
               + walk(380, 420, 330, 245, 6, end='walk-a', flip=True)[1:] + [K(420, alpha=1, ease='linear'), K(440, alpha=0)]),
          steam(245, 360, 440, J, 40, 0.5, 60)]
    return A


def forcegun(J):
    A = [bg('control-room', 1, J), blink(80, 392, 1, J, n=20, s=0.8), blink(880, 392, 1, J, n=26, on=12, s=0.8)]
    win = pc('window-broken', 165, J, x=140, y=40)
    A += [win]
    foes = [('guard', 520, 0.9), ('knell', 650, 0.85), ('guard', 790, 0.9)]
    for i, (r, x, s) in enumerate(foes):
        f0 = 160 + i * 3
        face0 = 'laugh'
        A.append(rig(r, 1, f0, [K(1, x=x, y=FY, pose='laugh' if r == 'knell' else 'stand', face=face0, ease='inout'),
                                K(60, pose='scheme' if r == 'knell' else 'block', face='smug' if r == 'knell' else 'angry', ease='hold'),
                                K(120, pose='shock', face='shock', ease='hold')] if r == 'knell' else
                     [K(1, x=x, y=FY, pose='laugh', face='laugh', ease='inout'), K(60, pose='block', face='angry', ease='hold'), K(120, pose='alert', face='alert', ease='hold')], scale=s))
        A.append(rig(r, f0 + 1, f0 + 60, [K(f0 + 1, x=x, y=FY, pose='shock' if r == 'knell' else 'knocked', face='shock' if r == 'knell' else 'dizzy', rot=0, scale=s, ease='out'),
                                          K(f0 + 20, x=300 + i * 180, y=220, rot=200, scale=s * 0.5, ease='in'), K(f0 + 60, x=260 + i * 220, y=140, rot=720, scale=0.05)]))
        A.append(pc('fx/star.svg', f0 + 56, f0 + 80, x=260 + i * 220, y=140, keys=[K(f0 + 56, scale=0.2, ease='out'), K(f0 + 62, scale=1.2, rot=45), K(f0 + 80, scale=0.1, rot=90)]))
    A += [burst(165, 480, 170, 1.0, 'fx/sparks.svg', 14), burst(168, 300, 120, 0.7, 'fx/sparks.svg', 14)]
    # the prototype disc sits on the console by the laser cannon that guards it
    A += [pc('props/laser-cannon.svg', 1, J, x=480, y=290, scale=1.7), pc('props/disc.svg', 1, 399, x=720, y=300, scale=0.55),
          pc('fx/star.svg', 260, 399, x=750, y=276, loop=24,
                                                                          keys=[T(0, scale=0.2, rot=0, ease='out'), T(12, scale=1, rot=45, ease='in'), T(23, scale=0.2, rot=90)])]
    A += [pc('force-gun', 60, 300, keys=[K(60, x=180, y=300, scale=0.2, ease='out'), K(64, scale=1.1), K(68, scale=1, ease='hold')] + jitter(100, 150, 180, 300, 2)
             + [K(150, x=180, y=300, ease='out'), K(156, x=160, ease='inout'), K(166, x=180, ease='hold'), K(280, x=180, ease='in'), K(300, x=180, y=300, alpha=0)]),
          pc('fx/sparks.svg', 90, 150, x=300, y=286, scale=0.4, loop=6, keys=[T(0, rot=0, ease='hold'), T(3, rot=45, ease='hold')])]
    for i in range(4):
        f = 150 + i * 5
        A.append(pc('force-wave', f, f + 18, y=290, keys=[K(f, x=300, scale=0.5, alpha=1, ease='out'), K(f + 18, x=720, scale=1.6, alpha=0)]))
    A += [dave(1, 300, walk(1, 50, -80, 120, 6) + [K(56, pose='stand', face='smug', ease='hold'), K(64, pose='use-gadget', face='smug', ease='hold'),
                                                   K(120, pose='use-gadget', face='angry', ease='hold'), K(150, pose='use-gadget', face='shock', ease='hold'),
                                                   K(160, pose='crouch', face='shock', ease='hold'), K(200, pose='stand', face='happy', ease='hold'),
                                                   K(260, pose='cheer', face='cheer', ease='hold')])]
    A += [dave(301, J, walk(301, 370, 120, 700, 6) + [K(380, pose='crouch', face='happy', ease='out'), K(392, pose='cheer', face='cheer', ease='hold'),
                                                      K(400, pose='cheer', face='cheer', ease='hold')]),
          pc('props/disc.svg', 400, J, x=720, loop=24, keys=[T(0, y=150, rot=-8, ease='inout'), T(12, y=138, rot=8, ease='inout'), T(23, y=150, rot=-8)], scale=0.8),
          pc('fx/star.svg', 400, J, x=780, y=120, loop=20, keys=[T(0, scale=0.3, rot=0, ease='out'), T(10, scale=1.1, rot=45, ease='in'), T(19, scale=0.3, rot=90)]),
          pc('fx/star.svg', 410, J, x=660, y=110, loop=26, keys=[T(0, scale=0.3, rot=0, ease='out'), T(13, scale=0.9, rot=45, ease='in'), T(25, scale=0.3, rot=90)])]
    # the body of the cheer keeps bouncing while the prototype is held high
    A.insert(len(A) - 3, dave(401, J, [T(0, pose='cheer', face='cheer', y=FY, ease='inout'), T(12, pose='stand', face='happy', y=FY - 8, ease='inout'), T(23, pose='cheer', face='cheer', y=FY)],
                              x=700, loop=24))
    # the first cheer track ends where the loop begins
    for t in A:
        if t.get('rig') == 'dave' and t.get('from') == 301:
            t['to'] = 400
    return A


def wait(J):
    # at the side door where he chose to wait, a clock on the wall to count it
    A = [bg('story/bg-sidedoor.svg', 1, 185), pc('clock', 1, 185, x=300, y=110), spin('clock-hand', 300, 110, 1, 185, n=24, turns=1)]
    A += [rig('guard', 1, 185, [K(1, x=770, y=FY, pose='stand', face='calm', ease='hold'), K(30, pose='laugh', face='calm', ease='inout'), K(44, pose='stand', face='calm', ease='hold'),
                                K(80, pose='stand', face='calm', ease='hold'), K(100, pose='alert', face='alert', ease='hold'), K(108, flip=True, pose='stand', face='calm')]
          + walk(112, 170, 770, 1100, 6, end='walk-a')[1:])]
    A += [mark('fx/question.svg', 86, 800, 170, 20), pc('thought', 90, 150, y=120, keys=[K(90, x=850)] + pop(90, 1.1) + [K(112, x=850), K(150, x=1066)]),
          pc('sandwich', 94, 150, y=108, keys=[K(94, x=852)] + pop(94, 1.0) + [K(112, x=852), K(150, x=1068)]),
          pc('fx/sweat.svg', 20, 110, loop=30, keys=[T(0, x=240, y=190, alpha=1, ease='in'), T(18, x=236, y=214, alpha=1, ease='hold'), T(19, alpha=0)])]
    A += [dave(1, 185, [K(1, x=220, y=FY, pose='stand', face='calm', ease='hold'), K(12, pose='think', face='think', ease='hold'), K(24, pose='stand', face='calm', ease='hold'),
                        K(36, pose='think', face='think', ease='hold'), K(48, pose='slump', face='sad', ease='hold'), K(60, pose='stand', face='worried', ease='hold'),
                        K(72, pose='think', face='think', ease='hold'), K(84, pose='slump', face='sad', ease='hold'), K(110, pose='shock', face='happy', ease='hold'),
                        K(124, pose='stand', face='smug', ease='hold')] + walk(130, 170, 220, 600, 6, ('sneak', 'tiptoe'), 'tiptoe')[1:]
                 + [K(170, alpha=1, ease='linear'), K(184, alpha=0)])]
    # into the monitor room, screens flickering
    A += [bg('monitor-room', 186, J)]
    for i, (x, y) in enumerate(((195, 110), (365, 230), (535, 110), (705, 230))):
        A.append(pc('fx/star.svg', 186, J, x=x, y=y, scale=0.6, alpha=0.8, loop=10 + i * 3, keys=[T(0, alpha=0.8, ease='hold'), T(5 + i, alpha=0, ease='hold')]))
    A += [dave(186, J, walk(186, 216, -60, 300, 6, ('sneak', 'tiptoe'), 'point', face='smug') + [K(J, face='smug-point')])]
    return A


def vent(J):
    A = [bg('vent'), blink(200, 70, 1, J, n=40, on=30, p='fx/star.svg', s=0.3)]
    A += [dave(1, J, walk(1, 70, -60, 330, 6, ('crouch', 'sneak'), 'crouch', face='calm')
               + [K(72, pose='think', face='pain', ease='inout'), K(84, pose='think', face='pain', ease='hold'), K(88, pose='shock', face='shock', scale=[1.1, 0.9], ease='out'),
                  K(92, pose='crouch', face='worried', scale=[0.8, 0.8], ease='hold'), K(120, pose='crouch', face='worried', ease='hold')]
               + walk(124, J, 330, 1000, 6, ('crouch', 'sneak'), 'crouch')[1:], y=470, scale=0.8)]
    for f in range(6, 70, 12):
        A += puffs(f, -60 + (f - 1) * 390 / 69, 470, 1, 0.3, 14)
    # dust hanging in the duct, and one mote that drifts up his nose
    for i, (x, y, n) in enumerate(((200, 250, 90), (620, 200, 110), (760, 330, 80))):
        A.append(pc('fx/smoke-puff.svg', 1, J, scale=0.18, alpha=0.7, loop=n,
                    keys=[T(0, x=x, y=y, ease='inout'), T(n // 2, x=x + 40, y=y + 20, ease='inout'), T(n - 1, x=x, y=y)]))
    A.append(pc('fx/smoke-puff.svg', 50, 86, keys=[K(50, x=470, y=250, scale=0.2, alpha=0.9, ease='inout'), K(80, x=395, y=345, scale=0.12), K(86, alpha=0)]))
    A += [burst(88, 460, 300, 0.9, 'fx/smoke-puff.svg', 30), burst(92, 520, 330, 0.7, 'fx/smoke-puff.svg', 30), mark('fx/exclaim.svg', 90, 340, 250, 20, 0.7),
          sweat(94, 124, 380, 300, 15)]
    for f in range(130, J, 12):
        A += puffs(f, 330 + (f - 124) * 670 / (J - 124), 470, 1, 0.3, 14)
    return A


def paperizor(J):
    A = [bg('prison-cell'), blink(400, 60, 1, J, n=30, on=20, s=0.8)]
    A += [dave(1, 56, [K(1, x=420, y=FY, pose='stand', face='smug', ease='hold'), K(16, pose='use-gadget', face='smug', ease='hold'), K(36, pose='shock', face='shock', ease='hold'),
                       K(44, scale=[1, 1], ease='in'), K(52, scale=[1.4, 0.06], ease='hold')]),
          pc('props/gadget-box.svg', 16, 44, x=480, y=320, scale=0.6), burst(36, 430, 300, 0.8, 'fx/sparks.svg', 14)] + puffs(44, 420, 410, 3)
    # flat Dave slides to the door and under it
    A += [pc('paper-dave', 53, 270, keys=[K(53, x=420, y=FY - 4, rot=0, scale=[1.2, 1.5], ease='out'), K(60, scale=1.5, ease='inout'), K(120, x=420, ease='inout'),
                                          K(200, x=640, ease='linear'), K(250, x=800)]),
          pc('cell-door', 1, J, x=640, y=FY), stars(60, 110, 430, 360, 0.6), pc('fx/speed-lines.svg', 200, 250, x=760, y=400, scale=[0.4, 0.3], alpha=0.7)]
    A += [dave(271, J, [K(271, x=800, y=FY, pose='stand', face='dizzy', scale=[1.4, 0.06], ease='out'), K(276, scale=[0.85, 1.2], ease='inout'),
                        K(280, scale=[1.05, 0.95], ease='inout'), K(284, scale=[1, 1], ease='hold'), K(310, pose='shrug', face='happy', ease='hold'),
                        K(340, pose='cheer', face='cheer', ease='hold'), K(360, pose='stand', face='wink', ease='hold')] + walk(380, 440, 800, 1040, 6)[1:])] + puffs(271, 800, 410, 2, 0.5)
    A += [steam(840, 420, 300, 380, 40, 0.4, 40)]
    return A


def shrinkgrow(J):
    A = [bg('vault'), blink(80, 40, 1, J, n=30, s=0.8), blink(880, 40, 1, J, n=36, on=20, s=0.8),
         ]
    door = pc('vault-door', 1, 459, x=480, y=240, keys=[K(1, x=480, ease='hold')] + jitter(370, 400, 480, 240, 2) + jitter(400, 459, 480, 240, 5))
    A += [door, pc('vault-door-burst', 460, J, x=480, y=240, keys=pop(460, 1.0)), pc('gold', 460, J, x=480, y=FY - 10, scale=1.5)]
    A += [dave(1, 200, walk(1, 60, -80, 240, 6) + [K(66, pose='think', face='think', ease='hold'), K(110, pose='use-gadget', face='smug', ease='hold'),
                                                   K(140, pose='shock', face='shock', ease='hold'), K(150, scale=1, ease='out'), K(156, scale=0.6, ease='hold'),
                                                   K(160, scale=0.64, ease='out'), K(166, scale=0.3, ease='hold'), K(170, scale=0.34, ease='out'),
                                                   K(176, scale=0.15, pose='stand', face='dizzy', ease='hold'), K(190, face='happy')])]
    A += [burst(140, 260, 330, 0.6, 'fx/sparks.svg', 14), burst(156, 240, 400, 0.3, 'fx/smoke-puff.svg', 10), burst(166, 240, 410, 0.2, 'fx/smoke-puff.svg', 10)]
    A += [dave(201, 360, walk(201, 300, 240, 470, 4) + hop(320, 340, 470, FY, 480, 336, 60)[1:] + [K(350, alpha=1, ease='linear'), K(360, alpha=0)], scale=0.15)]
    A += [mark('fx/exclaim.svg', 380, 480, 60, 24, 0.8), sweat(380, 459, 600, 120, 20)]
    A += [burst(460, 480, 240, 1.6)] + puffs(460, 480, 300, 4, 1.2, 40) + puffs(470, 400, 400, 3, 0.8, 30)
    A += [dave(460, 600, [K(460, x=480, y=FY, pose='cheer', face='cheer', scale=0.3, ease='out'), K(470, scale=1.5, ease='inout'), K(478, scale=1.35, ease='hold'),
                          K(540, pose='stand', face='happy', ease='inout'), K(560, scale=1.35, ease='out'), K(572, scale=0.9, ease='inout'), K(580, scale=1)])]
    A += [burst(560, 480, 380, 0.6, 'fx/smoke-puff.svg', 20)]
    A += [dave(601, 760, [T(0, pose='cheer', face='cheer', y=FY, ease='inout'), T(12, pose='stand', face='happy', y=FY - 14, ease='inout'), T(23, pose='cheer', face='cheer', y=FY)],
               x=480, loop=24)]
    A += [dave(761, J, walk(761, 960, 480, 1060, 8, face='smug'))]
    for i, (x, y) in enumerate(((400, 380), (560, 370), (480, 350))):
        A.append(pc('fx/star.svg', 470 + i * 7, J, x=x, y=y, loop=22 + i * 4, keys=[T(0, scale=0.2, rot=0, ease='out'), T(10, scale=0.8, rot=45, ease='in'), T(21, scale=0.2, rot=90)]))
    return A


def powerarmor(J):
    # out on the air wing's runway where the robot jets were met
    A = [bg('story/bg-airwing.svg')]
    punches = [150, 400, 650, 900]
    bases = [300, 340, 380, 420]
    # the armour: Dave in the dome, the suit, the punching fist
    gk = [K(1, x=-160, y=FY, scale=[1, 1], ease='hold')]
    for i, f in enumerate(range(1, 100, 12)):
        x = -160 + (f - 1) * 460 / 99
        gk += [K(f, x=round(x, 1), y=FY, scale=[1, 1], ease='out'), K(f + 6, y=FY - 12, scale=[0.97, 1.03], ease='in')]
    gk.append(K(100, x=300, y=FY, scale=[1.05, 0.95], ease='inout'))
    gk.append(K(106, scale=[1, 1], ease='hold'))
    for i in range(1, 4):
        a = punches[i - 1] + 60
        gk += [K(a, x=bases[i - 1], y=FY, ease='out'), K(a + 10, x=(bases[i - 1] + bases[i]) / 2, y=FY - 14, ease='in'), K(a + 20, x=bases[i], y=FY, scale=[1.05, 0.95], ease='out'),
               K(a + 26, scale=[1, 1], ease='hold')]
    fist = [K(1, x=-40, y=-170, rot=0, ease='hold')]
    for f in punches:
        fist += [K(f - 10, x=-40, ease='inout'), K(f - 4, x=-80, rot=0, ease='in'), K(f, x=100, ease='hold'), K(f + 10, x=100, ease='inout'), K(f + 22, x=-40, ease='hold')]
    fist += [K(960, x=-40, rot=0, ease='out'), K(970, x=80, y=-190, rot=-80, ease='hold')]
    suit = group(1, J, [dave(1, J, [K(1, pose='stand', face='smug', ease='hold')] + sum([[K(f - 10, face='angry', ease='hold'), K(f + 8, face='happy', ease='hold'),
                                                                                      K(f + 40, face='smug', ease='hold')] for f in punches], [])
                             + [K(962, face='cheer', ease='hold')], x=-6, y=-146, scale=0.72),
                        pc('armor'), pc('armor-fist', 1, J, keys=fist)], keys=gk)
    at = len(A)
    # the robot jets: one at a time they come in, hover, and go to scrap
    for i, f in enumerate(punches):
        hx, hy = bases[i] + 250, 250
        come = f - 90
        A.insert(at, pc('robot-jet', come, f, flip=True, keys=[K(come, x=1120, y=120 + 40 * (i % 2), rot=-10, ease='out'), K(come + 30, x=hx, y=hy, rot=0, ease='hold')]
                    + [K(t, y=hy + (8 if (t // 12) % 2 else -8), ease='inout') for t in range(come + 36, f - 6, 12)] + [K(f, x=hx, y=hy)]))
        A.insert(at, pc('fx/speed-lines.svg', come, come + 30, y=hy, scale=[0.6, 0.5], keys=[K(come, x=1120), K(come + 30, x=hx + 180)]))
        at += 2
        A += [burst(f, hx - 40, hy, 0.8, 'fx/impact.svg', 8), burst(f + 2, hx, hy, 0.9)]
        A.append(pc('scrap', f + 1, J, keys=[K(f + 1, x=hx, y=hy, rot=0, ease='in'), K(f + 20, x=hx + 60, y=FY - 12, rot=140, ease='out'), K(f + 26, y=FY - 30, ease='in'),
                                             K(f + 32, y=FY - 12, rot=180)]))
        A.append(pc('fx/sparks.svg', f + 32, J, x=hx + 60, y=FY - 30, scale=0.3, loop=30 + i * 6, keys=[T(0, alpha=1, rot=0, ease='hold'), T(4, alpha=0, ease='hold')]))
        A.append(steam(hx + 50, FY - 20, f + 30, J, 50 + i * 6, 0.5, 80))
    A.insert(at, suit)
    A += [pc('fx/star.svg', 970, J, x=440, y=60, loop=20, keys=[T(0, scale=0.3, rot=0, ease='out'), T(10, scale=1.1, rot=45, ease='in'), T(19, scale=0.3, rot=90)])]
    return A


def chief(a, b, keys, **kw):
    return rig('chief', a, b, keys, **kw)


def jaw(a, b, faces=('talk', 'calm'), every=6, **first):
    """A line said: the face flaps between open and shut (the first key can carry a pose)."""
    keys = []
    for i, f in enumerate(range(a, b, every)):
        k = K(f, face=faces[i % len(faces)], ease='hold')
        if i == 0:
            k.update(first)
        keys.append(k)
    return keys


# Where the camera stands for each shot of the intro: the whole office, close on the Chief, close
# on Dave. A close shot keeps the office's edges outside the stage.
WIDE, ON_CHIEF, ON_DAVE = (0, 0, 1), (-576, -20, 1.6), (-40, -150, 1.6)


def intro(J):
    """The Chief briefs Dave: the office in wide shots, cut with close shots of the Chief talking
    and of Dave taking it in. The four captions' frames set the beats."""
    shots = [(1, WIDE), (120, ON_CHIEF), (196, WIDE), (256, ON_DAVE), (322, ON_CHIEF), (420, ON_DAVE), (482, WIDE),
             (601, WIDE), (684, ON_DAVE), (760, ON_CHIEF), (850, WIDE), (944, ON_DAVE), (1020, ON_CHIEF),
             (1101, ON_CHIEF), (1172, ON_DAVE), (1232, WIDE)]
    # a wide shot pushes in slowly while it lasts, so the room never sits still and the faces
    # grow towards readable; the close shots hold and cut
    cam = []
    for i, (f, (x, y, s)) in enumerate(shots):
        cam.append(K(f, x=x, y=y, scale=s, ease='hold'))
        if (x, y, s) == WIDE:
            n = shots[i + 1][0] if i + 1 < len(shots) else J + 1
            cam[-1]['ease'] = 'inout'
            if i + 1 == len(shots):     # the last follows Dave to the door, where the briefing pages find him clear of them
                cam.append(K(n - 1, x=0, y=-100, scale=1.3, ease='hold'))
            else:
                cam.append(K(n - 1, x=-38, y=-20, scale=1.08, ease='hold'))
    CX = 850           # the Chief stands behind his desk, facing Dave
    office = [bg('bg/hq-office.svg'),
              pc('props/screen-fortress.svg', 102, 600, size=[300, 168], x=720, y=159, keys=[K(102, scale=[1, 0.05], ease='out'), K(105, scale=[1, 1.08], ease='inout'), K(107, scale=1)]),
              pc('props/gadget-box.svg', 601, 1100, size=[210, 175], x=720, y=159, keys=[K(601, scale=[1, 0.05], ease='out'), K(604, scale=[1, 1.08], ease='inout'), K(606, scale=1)]),
              pc('props/disc.svg', 1101, J, size=[210, 175], x=720, y=159, keys=[K(1101, scale=[1, 0.05], ease='out'), K(1104, scale=[1, 1.08], ease='inout'), K(1106, scale=1)]),
              blink(720, 151, 108, 600),
              pc('props/chief-chair.svg', 1, J, x=CX + 50, y=392, scale=0.85)]
    # the Chief: his back to the room with his mug, then he turns round and talks
    ch = ([K(1, pose='sip', face='mug', flip=True, ease='hold'), K(30, pose='stand', face='mug', ease='hold'), K(44, pose='sip', face='mug', ease='hold'),
           K(62, pose='stand', face='calm', flip=False, ease='hold'), K(76, pose='stand', face='smile', ease='hold'), K(96, pose='explain', face='calm', ease='hold')]
          + jaw(102, 150, ('talk', 'calm', 'bark', 'calm'), 6, pose='explain') + [K(150, pose='point', face='point', ease='hold')]
          + jaw(156, 196, ('point', 'calm'), 6) + [K(196, pose='point', face='stern', ease='hold')] + jaw(206, 256, ('talk', 'stern'), 8)
          + [K(256, pose='stand', face='stern', ease='hold')]
          + jaw(322, 360, ('bark', 'stern'), 6, pose='explain') + [K(360, pose='thump', face='bark', ease='hold'), K(366, pose='stand', face='stern', ease='hold'),
                                                                    K(372, pose='thump', face='bark', ease='hold'), K(378, pose='stand', face='stern', ease='hold')]
          + jaw(384, 420, ('talk', 'stern'), 6, pose='explain') + [K(420, pose='stand', face='stern', ease='hold')]
          + jaw(482, 560, ('talk', 'calm'), 8, pose='shrug') + [K(560, pose='sip', face='mug', ease='hold'), K(584, pose='stand', face='calm', ease='hold')]
          + jaw(601, 684, ('talk', 'calm'), 8, pose='point') + [K(684, pose='stand', face='calm', ease='hold')]
          + jaw(760, 850, ('point', 'stern', 'point', 'bark'), 6, pose='point')
          + [K(850, pose='sip', face='mug', ease='hold'), K(880, pose='stand', face='mug-talk', ease='hold'), K(896, pose='sip', face='mug', ease='hold'), K(920, pose='stand', face='calm', ease='hold')]
          + jaw(1020, 1100, ('talk', 'smile'), 8, pose='explain')
          + jaw(1101, 1172, ('talk', 'smile', 'talk', 'calm'), 8, pose='shrug') + [K(1172, pose='stand', face='smile', ease='hold')]
          + [K(1232, pose='stand', face='smile', ease='hold'), K(1250, pose='salute', face='stern', ease='hold'), K(1270, pose='salute', face='smile', ease='hold')])
    # Dave: in through the door, then listening, with a reaction for every close shot
    dv = (walk(1, 40, -80, 300, face='calm') + [K(46, pose='wave', face='happy', ease='hold'), K(62, pose='stand', face='calm', ease='hold'),
                                                 K(80, pose='think', face='think', ease='hold')]
          + [K(120, pose='stand', face='calm', ease='hold'), K(196, pose='think', face='think', ease='hold'), K(226, pose='point', face='point', ease='hold')]
          + [K(256, pose='stand', face='worried', ease='hold'), K(276, pose='shock', face='shock', ease='hold'), K(296, pose='stand', face='worried', ease='hold'),
             K(310, pose='shrug', face='worried', ease='hold')]
          + [K(322, pose='stand', face='worried', ease='hold'), K(420, pose='stand', face='shock', ease='hold'), K(436, pose='think', face='think', ease='hold'),
             K(456, pose='point', face='smug-point', ease='hold'), K(468, pose='stand', face='smug', ease='hold')]
          + [K(482, pose='think', face='think', ease='hold'), K(530, pose='stand', face='calm', ease='hold'), K(560, pose='think', face='think', ease='hold')]
          + [K(601, pose='stand', face='calm', ease='hold'), K(640, pose='shock', face='happy', ease='hold'), K(684, pose='cheer', face='cheer', ease='hold'),
             K(704, pose='stand', face='happy', ease='hold'), K(720, pose='cheer', face='cheer', ease='hold'), K(740, pose='point', face='smug-point', ease='hold')]
          + [K(760, pose='stand', face='happy', ease='hold'), K(800, pose='stand', face='worried', ease='hold')]
          + [K(850, pose='think', face='think', ease='hold'), K(890, pose='shrug', face='smug', ease='hold'), K(916, pose='think', face='think', ease='hold')]
          + [K(944, pose='stand', face='smug', ease='hold'), K(960, pose='point', face='wink', ease='hold'), K(984, pose='stand', face='smug', ease='hold'),
             K(1000, pose='use-gadget', face='smug', ease='hold')]
          + [K(1020, pose='stand', face='calm', ease='hold')]
          + [K(1101, pose='stand', face='happy', ease='hold'), K(1172, pose='stand', face='shock', ease='hold'), K(1190, pose='shrug', face='worried', ease='hold'),
             K(1206, pose='stand', face='angry', ease='hold'), K(1220, pose='point', face='smug-point', ease='hold')]
          + [K(1232, pose='stand', face='smug', ease='hold'), K(1244, pose='cheer', face='cheer', ease='hold')]
          # off to the door, and a last wave from it: he stays for the briefing pages, clear of them
          + walk(1256, 1280, 300, 140, 6, end='stand', flip=True, face='happy') + [K(1282, pose='wave', face='happy', flip=False, ease='hold')])
    people = [shadow(1, J, 300, keys=[K(1, x=-80), K(40, x=300), K(1256, x=300), K(1280, x=140)]),
              dave(1, J, dv, x=300, y=FY),
              chief(1, J, ch, x=CX, y=FY - 40, scale=0.95),
              pc('props/hq-desk.svg', 1, J, x=760, y=424)]
    fx = [pc('fx/impact.svg', 360, 365, x=CX - 100, y=280, scale=0.5), pc('fx/impact.svg', 372, 377, x=CX - 100, y=280, scale=0.5),
          pc('fx/exclaim.svg', 276, 296, x=330, y=150, scale=0.8), pc('fx/sweat.svg', 296, 322, x=350, y=150, loop=12,
                                                                   keys=[T(0, y=150, alpha=1), T(11, y=190, alpha=0)]),
          pc('fx/question.svg', 1190, 1206, x=330, y=150, scale=0.8), pc('fx/star.svg', 684, 720, x=380, y=140, loop=12,
                                                                      keys=[T(0, scale=0.3, rot=0), T(11, scale=1.1, rot=90)])]
    return [group(1, J, office + people + fx, keys=cam)]


SCENES = {
    'EarpiecePemrodLand_599': earpiece, 'CannonballScene_169': cannonball, 'StickyHandScene_578': sticky, 'ChairScene_234': chair,
    'RocketJumpScene_356': rocket, 'GliderScene_478': glider, 'VaccuumScene_621': vacuum, 'GlueScene_638': glue,
    'RoboBuddyScene_661': robo, 'BoneMeltScene_682': bonemelt, 'SpookScene_697': spook, 'ForceGunScene_751': forcegun,
    'WaitScene_793': wait, 'VentScene_821': vent, 'PaperizorScene_874': paperizor, 'ShrinkGrowScene_898': shrinkgrow,
    'PowerArmorScene_924': powerarmor, 'Intro_120': intro,
}

# What each scene's caption band says, beat by beat: a line never tells what has not been drawn
# yet, so a payoff waits for its frame. (first, last, text); frames the table leaves out show
# the clip's own caption.
CAPTIONS = {
    'EarpiecePemrodLand_599': [(1, 57, 'The pilot swoops low over the fortress, Dave hanging on underneath\u2026'),
                               (58, 'end', '\u2026and Dave lets go, and drops onto the tower roof.')],
    'CannonballScene_169': [(1, 35, 'Dave climbs into the cannon. The fuse fizzes\u2026')],
    'StickyHandScene_578': [(1, 30, 'Dave fires the sticky hand. SPLAT! It sticks to the window\u2026')],
    'ChairScene_234': [(1, 55, 'Dave settles into the ejector chair and reaches for the button\u2026'),
                       (56, 270, 'WHOOSH! The chair fires Dave down through the floor, into a chute\u2026'),
                       (271, 'end', '\u2026and out into the boiler room. Bump!')],
    'RocketJumpScene_356': [(1, 59, 'Dave lights the rocket and braces himself\u2026'),
                            (60, 140, 'WHOOSH! The rocket blasts Dave up and over the prison wall. His eyebrows stay behind.'),
                            (141, 189, 'Down he comes on the inside of the wall\u2026'),
                            (190, 'end', '\u2026and his eyebrows drift down after him.')],
    'GliderScene_478': [(1, 170, 'Dave unfolds the glider at the top of the shaft and takes a run-up\u2026'),
                        (171, 640, 'He glides silently across the shaft\u2026'),
                        (641, 'end', '\u2026and lands by the hangar doors.')],
    'VaccuumScene_621': [(1, 149, 'Dave switches on the vacuum and points it at the steel door\u2026'),
                         (150, 221, 'The door rattles on its hinges\u2026'),
                         (222, 349, 'SHLOOP! The vacuum sucks the door clean off its hinges\u2026'),
                         (350, 469, '\u2026and the guard behind it too!'),
                         (470, 'end', 'Dave leaves the vacuum humming and strolls in through the empty doorway.')],
    'GlueScene_638': [(1, 140, 'Dave tiptoes behind the henchmen and dabs super glue on every chair\u2026')],
    'BoneMeltScene_682': [(1, 69, 'Dave sprays the bone melter at the guard\u2026'),
                          (70, 149, 'The guard melts into a wobbly puddle\u2026'),
                          (150, 'end', '\u2026and Dave steps over him.')],
    'SpookScene_697': [(1, 149, 'Dave creeps up on the clerks under a sheet\u2026'),
                       (150, 379, 'BOO! The clerks flee screaming.'),
                       (380, 'end', 'Dave slips through to the power room.')],
    'ForceGunScene_751': [(1, 149, 'Dave levels the force gun at the Baron and his bodyguards\u2026'),
                          (150, 379, 'WHAM! The force gun blows them all out of the window.'),
                          (380, 'end', 'The prototype is Dave\'s!')],
    'WaitScene_793': [(1, 89, 'Dave waits\u2026 and waits\u2026 and waits\u2026'),
                      (90, 'end', 'The guard gets peckish and wanders off for a sandwich.')],
    'VentScene_821': [(1, 87, 'Dave crawls through the dusty vent. His nose starts to tickle\u2026'),
                      (88, 'end', 'ACHOO! He sneezes as quietly as he can.')],
    'PaperizorScene_874': [(1, 51, 'Dave zaps himself with the paperizor\u2026'),
                           (52, 270, 'Flat as a sheet of paper, Dave slides out under the cell door\u2026'),
                           (271, 'end', '\u2026and pops back into shape on the other side.')],
    'ShrinkGrowScene_898': [(1, 139, 'Dave swallows the shrink-n-grow pill\u2026'),
                            (140, 459, 'He shrinks small enough to walk into the keyhole\u2026'),
                            (460, 'end', '\u2026then grows, and bursts the vault open!')],
    'PowerArmorScene_924': [(1, 59, 'Dave stomps out onto the runway in the power armour\u2026'),
                            (60, 149, 'A robot jet swoops down at him\u2026')],
}


def clean(t, J):
    t.pop('_dy', None)
    """Frames past the clip's end come back to it; an `end` that is the clip's end is written so."""
    if 'rig' not in t:
        for k in t.get('keys', []):
            k.pop('pose', None)
            k.pop('face', None)
    for k in ('from', 'to'):
        if isinstance(t.get(k), int) and t[k] > J:
            t[k] = J
    if t.get('to') == J:
        t['to'] = 'end'
    if t.get('from') == 1:
        del t['from']
    if t.get('to') == 'end':
        del t['to']
    for p in t.get('parts', []):
        clean(p, J)
    if 'keys' in t:
        for k in t['keys']:
            for a in ('x', 'y', 'rot', 'alpha'):
                if isinstance(k.get(a), float):
                    k[a] = round(k[a], 1)
            if isinstance(k.get('scale'), float):
                k['scale'] = round(k['scale'], 3)
            if isinstance(k.get('scale'), list):
                k['scale'] = [round(v, 3) for v in k['scale']]
            if 'frame' in k and k['frame'] > J:
                k['frame'] = J
        # keys in frame order, one per frame (a later key for the same frame wins)
        if t['keys'] and 'frame' in t['keys'][0]:
            byf = {}
            for k in t['keys']:
                byf.setdefault(k['frame'], {}).update(k)
            t['keys'] = [byf[f] for f in sorted(byf)]
    return t


def main():
    d, nl = load('scenes.json')
    for name, fn in SCENES.items():
        c = d['clips'][name]
        J = c['frames']
        c['art'] = [clean(t, J) for t in fn(J)]
        if name in CAPTIONS:
            c['captions'] = [{'from': a, 'to': b, 'text': t} for a, b, t in CAPTIONS[name]]
    save('scenes.json', d, nl)


if __name__ == '__main__':
    main()
