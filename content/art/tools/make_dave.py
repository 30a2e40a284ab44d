"""Agent Dave's cut-out pieces, and the parts of the "dave" rig in content/cast.json.
Each piece is drawn with its joint at the origin, so the pivot always matches the joint.
Run from anywhere: python3 content/art/tools/make_dave.py (poses and faces in cast.json are kept)."""
from svgkit import *

S = 'make_dave.py'
RIG = Rig('dave', S)
P, part = RIG.piece, RIG.part
SUIT, SUIT_SH = '#3c4266', '#2e3352'
SUIT_B, SUIT_B_SH = '#2f3453', '#262a45'      # far limbs, a step darker for depth
SHIRT = '#f6f2e9'
TIE, TIE_SH = '#ff5433', '#d8391f'
SKIN, SKIN_SH = '#f7c8a2', '#e2a67f'
SKIN_B = '#e8b38c'
HAIR, HAIR_SH = '#4b3327', '#35231b'
SHOE = '#30303f'
GADGET = '#35e0c0'
GREY = '#c9cfd9'


# --- torso: joint at the middle of the hips; jacket hem hides the tops of the thighs
torso = (
    rect(-6, -84, 16, 22, SKIN, rx=4)                                  # neck, under the head
    + path('M-27 8L-29-46C-29-64-18-70-2-70L12-70C28-70 33-62 33-46L33 8Z', SUIT)
    + path('M-27 6L-28.5-44C-28-54-24-58-18-60L-14 6Z', SUIT_SH, stroke=None)   # back side in shade
    + path('M-27 8L-29-46C-29-64-18-70-2-70L12-70C28-70 33-62 33-46L33 8Z', 'none')
    + path('M1-70L25-70L14-26Z', SHIRT)                                # shirt front
    + path('M1-70L11-60L5-50L-2-68Z', SUIT_SH)                          # near lapel
    + path('M25-70L16-60L21-52L28-66Z', SUIT_SH)                        # far lapel
    + circle(15, -14, 3.5, OL, stroke=None)                            # jacket button
    + line('M-10 8L-10-6', SUIT_SH, 4)
)
P('torso', (-32, -88, 68, 100), torso)

# --- tie: joint at the knot, so it can swing behind the body's moves
tie = (path('M-7 0L7 0L5 9L-5 9Z', TIE)
       + path('M-5 9L5 9L9 32L0 41L-9 32Z', TIE)
       + path('M-6.5 20L7.5 15L8.5 24L-8 30Z', TIE_SH, stroke=None)
       + path('M-5 9L5 9L9 32L0 41L-9 32Z', 'none'))
P('tie', (-12, -3, 24, 48), tie)

# --- head: joint under the chin. Facing right, three-quarter; earpiece on the near ear.
head = (
    ellipse(-36, -40, 10, 13, SKIN)                                    # ear
    + path('M-37 -38C-40-70-22-88 4-88C32-88 48-72 48-46C48-22 38-4 12-2C-14 0-35-14-37-38Z', SKIN)
    + path('M30-10C40-16 46-28 47-40C44-26 36-14 22-8Z', SKIN_SH, stroke=None)   # jaw shade
    + line('M40-34C47-33 48-27 42-25', OL, 4)                           # nose
    + path('M-39-40C-45-72-22-96 8-93C33-91 50-80 48-60C42-78 30-84 18-80C10-88-4-86-10-78C-20-76-26-62-30-46L-33-30Z', HAIR)
    + path('M-36-50C-36-70-24-84-4-88C-20-80-28-66-30-48Z', HAIR_SH, stroke=None)
    + line('M-34-30C-40-24-34-14-26-10C-20-6-12-6-8 2', OL, 9)          # earpiece wire
    + line('M-34-30C-40-24-34-14-26-10C-20-6-12-6-8 2', GREY, 3)
    + circle(-36, -38, 7.5, GREY)                                       # earbud
    + circle(-36, -38, 3.5, GADGET, stroke=None)
)
P('head', (-50, -98, 102, 104), head)

# --- eyes: all variants share one box so they swap in place. Near eye left, far eye right.
EYEBOX = (-30, -24, 62, 48)
L, R = (-10, 0), (15, 0)


def eye_pair(rx, ry, px, py, pr, far=0.9):
    s = ''
    for (cx, cy), k in ((L, 1), (R, far)):
        s += ellipse(cx, cy, rx * k, ry, '#ffffff')
        s += circle(cx + px * k, cy + py, pr, OL, stroke=None)
        s += circle(cx + px * k + pr * 0.35, cy + py - pr * 0.4, pr * 0.35, '#ffffff', stroke=None)
    return s


P('eyes', EYEBOX, eye_pair(11, 14, 3, 2, 6))
P('eyes-wide', EYEBOX, eye_pair(13.5, 17.5, 0, 0, 4.2))
P('eyes-happy', EYEBOX, line('M-19 4C-16-8-4-8-1 4', OL, 5) + line('M7 4C9-7 20-7 23 4', OL, 5))
P('eyes-closed', EYEBOX, line('M-20 2C-14 7-6 7 0 2', OL, 5) + line('M6 2C11 7 19 7 24 2', OL, 5))
half = ''
for (cx, cy), k in ((L, 1), (R, 0.9)):
    half += ellipse(cx, cy, 11 * k, 14, '#ffffff')
    half += circle(cx + 4 * k, cy + 5, 5.5, OL, stroke=None)
    half += path(f'M{n(cx - 13 * k)} {n(cy - 1)}L{n(cx - 13 * k)} {n(cy - 17)}L{n(cx + 13 * k)} {n(cy - 17)}L{n(cx + 13 * k)} {n(cy - 1)}Z', SKIN, stroke=None)
    half += line(f'M{n(cx - 11.5 * k)} {n(cy - 1)}L{n(cx + 11.5 * k)} {n(cy - 1)}', OL, 5)
P('eyes-half', EYEBOX, half)
spiral = ''
for (cx, cy), k in ((L, 1), (R, 0.9)):
    spiral += ellipse(cx, cy, 12 * k, 14, '#ffffff')
    spiral += line(f'M{n(cx)} {n(cy)}c3 0 3 4 0 4c-5 0-6-7 0-8c8-1 9 11 0 12c-10 0-11-14-1-15', OL, 3)
P('eyes-dizzy', EYEBOX, spiral)
P('eyes-wink', EYEBOX, line('M-20 2C-14 7-6 7 0 2', OL, 5) + ellipse(R[0], 0, 9.9, 14, '#ffffff') + circle(R[0] + 2.7, 2, 6, OL, stroke=None)
  + circle(R[0] + 4.8, -0.4, 2.1, '#ffffff', stroke=None))

# --- brows: thick strokes; their slant does the acting
BROWBOX = (-30, -16, 62, 30)


def brows(l, r, w=7):
    return line(l, HAIR_SH, w) + line(r, HAIR_SH, w)


P('brows', BROWBOX, brows('M-20 2C-15-3-6-3-1 0', 'M7 0C12-3 20-3 24 1'))
P('brows-up', BROWBOX, brows('M-20-6C-15-12-6-12-1-8', 'M7-8C12-12 20-12 24-6'))
P('brows-angry', BROWBOX, brows('M-20-4L-1 5', 'M7 5L24-3'))
P('brows-worried', BROWBOX, brows('M-20 5L-2-4', 'M8-4L24 4'))
P('brows-smug', BROWBOX, brows('M-20 4C-14 1-6 1-1 3', 'M7-4C12-10 20-10 24-5'))

# --- mouths
MBOX = (-24, -16, 48, 34)
P('mouth', MBOX, line('M-12-2C-6 6 6 6 12-4', OL, 5))
P('mouth-grin', MBOX, path('M-16-6C-6-2 8-2 17-8C16 6 8 13-1 13C-10 13-16 5-16-6Z', '#7a1f2b')
  + path('M-14-4C-5 0 7 0 15-6L14-1C6 3-6 3-14 0Z', '#ffffff', stroke=None)
  + path('M-6 11C-4 5 6 5 8 10C4 13-2 13-6 11Z', '#ef6f7a', stroke=None)
  + path('M-16-6C-6-2 8-2 17-8C16 6 8 13-1 13C-10 13-16 5-16-6Z', 'none'))
P('mouth-o', MBOX, ellipse(0, 2, 8, 11, '#7a1f2b') + ellipse(0, 8, 5, 3.5, '#ef6f7a', stroke=None))
P('mouth-smirk', MBOX, line('M-10 2C-2 4 6 2 13-6', OL, 5) + line('M11-9L15-3', OL, 4))
P('mouth-wavy', MBOX, line('M-13 2C-9-3-5-3-2 2C1 6 5 6 8 2C10-1 12-1 14 1', OL, 5))
P('mouth-frown', MBOX, line('M-12 6C-6-2 6-2 12 5', OL, 5))
P('mouth-grit', MBOX, rect(-13, -6, 27, 14, '#ffffff', rx=4) + line('M-13 1L14 1M-4-6L-4 8M5-6L5 8', OL, 3)
  + rect(-13, -6, 27, 14, 'none', rx=4))

# --- arms: joint at the shoulder, elbow and wrist; round ends overlap so bends never gap
def arm_set(side, c, csh):
    P(f'arm-{side}', (-13, -13, 26, 52), capsule(0, 0, 0, 28, 9, c) + line('M-4 6L-4 22', csh, 4))
    P(f'forearm-{side}', (-12, -12, 24, 48), capsule(0, 0, 0, 22, 8, c)
      + rect(-9, 19, 18, 10, SHIRT, rx=3))


arm_set('front', SUIT, SUIT_SH)
arm_set('back', SUIT_B, SUIT_B_SH)

HBOX = (-22, -7, 51, 56)   # hands are drawn at 1.2: big hands read on a phone
HK = 1.2


def hands(side, sk):
    def P(name, box, body):
        RIG.piece(name, box, f'<g transform="scale({HK})">{body}</g>')
    P(f'hand-{side}', HBOX, path('M-9 2C-12 10-10 22 0 24C10 25 14 16 12 6C10 0 4-2-2-1Z', sk)
      + path('M9 8C15 6 18 10 15 14C13 16 10 16 8 15Z', sk) + line('M-6 12L4 13', OL, 3))
    P(f'hand-{side}-open', HBOX, path('M-8 2L-10 18C-10 24-6 26-2 24L0 30C2 33 6 32 6 29L7 24L12 28C15 30 18 27 16 24L11 18L18 16C21 14 20 10 16 10L10 10C10 2 6-2-2-1Z', sk))
    P(f'hand-{side}-point', HBOX, path('M-9 2C-12 10-10 20-2 22L2 35C3 40 10 39 9 34L8 20C12 16 13 10 12 6C10 0 4-2-2-1Z', sk)
      + path('M9 8C15 6 18 10 15 14C13 16 10 16 8 15Z', sk) + line('M-6 12L2 14', OL, 3))


hands('front', SKIN)
hands('back', SKIN_B)

# --- legs: thigh from the hip, shin with the shoe from the knee
def leg_set(side, c, csh):
    P(f'thigh-{side}', (-14, -14, 28, 62), capsule(0, 0, 0, 34, 10, c))
    P(f'shin-{side}', (-14, -13, 42, 58), capsule(0, 0, 0, 26, 9, c)
      + path('M-11 28C-11 24-6 23 0 24L14 26C22 27 26 32 25 36C25 39 23 40 20 40L-10 40C-12 40-12 38-11 28Z', SHOE)
      + line('M-6 30L16 31', '#4a4a5e', 3))


leg_set('front', SUIT, SUIT_SH)
leg_set('back', SUIT_B, SUIT_B_SH)


# --- the rig's parts. Rig origin: the floor between his feet. Parts in back-to-front order.
parts = [
    part('thigh-back', 'thigh-back', 10, -74, rot=-4, parts=[part('shin-back', 'shin-back', 0, 34, rot=4)]),
    part('thigh-front', 'thigh-front', -9, -74, rot=3, parts=[part('shin-front', 'shin-front', 0, 34, rot=-3)]),
    {'name': 'body', 'x': 0, 'y': -72,
     'loop': 48, 'keys': [{'tick': 0, 'rot': 0, 'ease': 'inout'}, {'tick': 24, 'rot': 1.2, 'ease': 'inout'}, {'tick': 47, 'rot': 0}],
     'parts': [
        part('arm-back', 'arm-back', 24, -62, rot=-10, parts=[
            part('forearm-back', 'forearm-back', 0, 28, rot=-6, parts=[
                part('hand-back', 'hand-back', 0, 24,
                     swaps=RIG.swaps('hand-back', ('open', 'point')))])]),
        part('torso', 'torso', 0, 0),
        part('tie', 'tie', 13, -66, loop=36,
             keys=[{'tick': 0, 'rot': -2, 'ease': 'inout'}, {'tick': 18, 'rot': 3, 'ease': 'inout'}, {'tick': 35, 'rot': -2}]),
        part('head', 'head', 4, -68, loop=48,
             keys=[{'tick': 0, 'y': -68, 'ease': 'inout'}, {'tick': 24, 'y': -66.5, 'ease': 'inout'}, {'tick': 47, 'y': -68}],
             parts=[
                part('eyes', 'eyes', 16, -44, swaps=RIG.swaps('eyes', ('wide', 'happy', 'closed', 'half', 'dizzy', 'wink')), loop=72,
                     keys=[{'tick': 0, 'ease': 'hold'}, {'tick': 66, 'swap': 'closed', 'ease': 'hold'}, {'tick': 70}]),  # the blink
                part('brows', 'brows', 16, -64, swaps=RIG.swaps('brows', ('up', 'angry', 'worried', 'smug'))),
                part('mouth', 'mouth', 20, -18, swaps=RIG.swaps('mouth', ('grin', 'o', 'smirk', 'wavy', 'grit', 'frown'))),
             ]),
        part('arm-front', 'arm-front', -6, -60, rot=8, parts=[
            part('forearm-front', 'forearm-front', 0, 28, rot=-8, parts=[
                part('hand-front', 'hand-front', 0, 24,
                     swaps=RIG.swaps('hand-front', ('open', 'point')))])]),
     ]},
]

RIG.save('dave', parts)
