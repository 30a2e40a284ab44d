"""Baron Knell's cut-out pieces and the parts of the "knell" rig in content/cast.json.
Tall and thin where Dave is short and round: long coat with a high collar, stilt legs, a
hooked nose, a monocle. Joints at the origin, as with Dave.
Run: python3 content/art/tools/make_knell.py (poses and faces in cast.json are kept)."""
from svgkit import *

S = 'make_knell.py'
RIG = Rig('knell', S)
P, part = RIG.piece, RIG.part
COAT, COAT_SH = '#5b2a6e', '#451f55'
COAT_B, COAT_B_SH = '#4a2259', '#3a1a47'
LINING = '#c0304f'
SKIN, SKIN_SH, SKIN_B = '#e9d6c6', '#cdb3a0', '#d9c2b0'
HAIR, HAIR_SH = '#2a2238', '#1f1a2c'
GOLD, TEAL = '#ffd23f', '#35e0c0'
TROUSER, TROUSER_B = '#2e2a3e', '#25212f'

# --- torso: a long coat from the shoulders to below the knees' height of the thighs
P('torso', (-40, -134, 84, 210),
  rect(-4, -120, 12, 26, SKIN, rx=4)
  + path('M-28-96L-16-128L-4-100Z', LINING) + path('M4-100L20-130L30-94Z', LINING)           # the high collar behind the neck
  + path('M-22-96C-26-60-28-20-32 66L10 70L36 62C30 20 28-60 26-96C10-104-8-104-22-96Z', COAT)
  + path('M-22-92C-26-60-28-20-30 62L-14 64C-14 20-12-50-10-96Z', COAT_SH, stroke=None)
  + path('M-22-96C-26-60-28-20-32 66L10 70L36 62C30 20 28-60 26-96C10-104-8-104-22-96Z', 'none')
  + path('M-2-98L12-98L8-80L2-80Z', '#f6f2e9') + path('M2-80L8-80L9-68L5-62L1-68Z', '#f6f2e9')   # cravat
  + ''.join(circle(x, y, 3.5, GOLD, stroke=None) for x in (2, 16) for y in (-50, -26, -2))
  + line('M10 70L14 20', COAT_SH, 4))

# --- head: long face, sharp chin, a nose that arrives before he does
P('head', (-44, -110, 100, 116),
  ellipse(-20, -40, 7, 11, SKIN)
  + path('M-22-44C-24-70-10-84 8-84C26-84 34-70 32-50L34-40L48-30L36-24C34-10 26 0 12 2C-4 4-20-18-22-44Z', SKIN)
  + path('M30-16C26-6 20 0 12 2C22-4 26-10 28-18Z', SKIN_SH, stroke=None)
  + path('M-26-46C-34-70-28-96-6-104C12-110 34-100 36-82C26-88 10-88 0-80C-10-78-18-66-20-50Z', HAIR)
  + path('M-22-70C-22-84-12-96 4-100C-6-92-12-82-14-70Z', '#e6e1f0', stroke=None))              # the white streak
P('mustache', (-30, -12, 60, 26),
  path('M-2 0C-10 2-18 8-24 2C-20 10-8 10 0 4C8 10 20 10 26 0C18 8 10 2 2 0Z', HAIR, w=3))
EYEBOX = (-22, -14, 46, 28)
EL, ER = -6, 12


def eyes(rx, ry, pr, dy=0):
    s = ''
    for cx, k in ((EL, 1), (ER, 0.85)):
        s += ellipse(cx, 0, rx * k, ry, '#ffffff', w=3.5) + circle(cx + 2, dy, pr, OL, stroke=None)
    return s


P('eyes', EYEBOX, eyes(8, 5.5, 3.5))
P('eyes-wide', EYEBOX, eyes(9, 9, 3))
P('eyes-half', EYEBOX, eyes(8, 5.5, 3.5, 1) + ''.join(line(f'M{cx - 8 * k} -2L{cx + 8 * k} -3', OL, 4.5) for cx, k in ((EL, 1), (ER, 0.85))))
P('eyes-closed', EYEBOX, line('M-14 2C-10-5-2-5 2 2', OL, 4.5) + line('M6 2C9-4 15-4 19 2', OL, 4.5))
P('eyes-squint', EYEBOX, ''.join(path(f'M{cx - 8 * k} -3L{cx + 8 * k} 1L{cx + 6 * k} 4L{cx - 6 * k} 4Z', '#ffffff', w=3.5) + circle(cx + 2, 2, 2.5, OL, stroke=None)
                                 for cx, k in ((EL, 1), (ER, 0.85))))
P('monocle', (-16, -16, 32, 56), circle(0, 0, 11, 'none', stroke=OL, w=8) + circle(0, 0, 11, 'none', stroke=GOLD, w=3.5)
  + line('M-6 10C-10 22-2 30-8 38', GOLD, 2.5))
BROWBOX = (-22, -12, 48, 22)
P('brows', BROWBOX, line('M-16-2L2 3', HAIR, 6) + line('M8 3L22-4', HAIR, 6))
P('brows-up', BROWBOX, line('M-16-6L2-8', HAIR, 6) + line('M8-8L22-8', HAIR, 6))
P('brows-angry', BROWBOX, line('M-16-7L3 5', HAIR, 6) + line('M7 5L22-8', HAIR, 6))
MBOX = (-20, -10, 40, 26)
P('mouth', MBOX, line('M-10 2C-4 0 4 0 12-4', OL, 4))
P('mouth-grin', MBOX, path('M-12-2C-2 2 8 2 14-4C12 6 4 10-2 10C-8 10-12 6-12-2Z', '#ffffff', w=3.5) + line('M-10 2L12 0', OL, 2.5))
P('mouth-laugh', MBOX, path('M-12-4C-2 0 8 0 14-6C14 8 6 14-1 14C-8 14-13 8-12-4Z', '#7a1f2b', w=3.5)
  + path('M-10-2C-2 1 6 1 12-4L11 0C4 3-4 3-10 1Z', '#ffffff', stroke=None))
P('mouth-o', MBOX, ellipse(1, 4, 5, 7, '#7a1f2b', w=3.5))
P('mouth-grit', MBOX, rect(-10, -3, 22, 10, '#ffffff', rx=3, w=3.5) + line('M-10 2L12 2M-2-3L-2 7M5-3L5 7', OL, 2.5))


# --- thin long limbs; white gloves
def limbs(side, c, csh, trouser, glove):
    P(f'arm-{side}', (-11, -11, 22, 70), capsule(0, 0, 0, 48, 7, c))
    P(f'forearm-{side}', (-10, -10, 20, 64), capsule(0, 0, 0, 42, 6, c) + rect(-7, 38, 14, 8, LINING, rx=2))
    P(f'hand-{side}', (-12, -4, 26, 30), path('M-7 0C-10 8-8 18 0 20C8 20 10 12 9 4C8-1 3-2-2-1Z', glove)
      + path('M7 6C12 4 14 8 12 12L8 14Z', glove))
    P(f'hand-{side}-point', (-12, -4, 26, 40), path('M-7 0C-10 8-8 16-2 18L0 30C1 34 6 33 6 30L6 17C9 14 10 10 9 4C8-1 3-2-2-1Z', glove))
    P(f'thigh-{side}', (-11, -11, 22, 94), capsule(0, 0, 0, 72, 7.5, trouser))
    P(f'shin-{side}', (-12, -10, 52, 92), capsule(0, 0, 0, 64, 6.5, trouser)
      + path('M-8 66C-8 60 0 60 6 62L30 70C40 73 40 80 32 80L-6 80C-9 80-9 76-8 66Z', '#1f1a2c'))


limbs('front', COAT, COAT_SH, TROUSER, '#f6f2e9')
limbs('back', COAT_B, COAT_B_SH, TROUSER_B, '#ddd8cc')


def arm(side, x, y, rot):
    return RIG.arm(side, x, y, rot, 48, 44, ('point',))


parts = [
    part('thigh-back', 'thigh-back', 8, -152, rot=-3, parts=[part('shin-back', 'shin-back', 0, 72, rot=3)]),
    part('thigh-front', 'thigh-front', -6, -152, rot=3, parts=[part('shin-front', 'shin-front', 0, 72, rot=-3)]),
    {'name': 'body', 'x': 0, 'y': -150, 'loop': 56,
     'keys': [{'tick': 0, 'rot': 0, 'ease': 'inout'}, {'tick': 28, 'rot': -1, 'ease': 'inout'}, {'tick': 55, 'rot': 0}],
     'parts': [
        arm('back', 18, -90, -6),
        part('torso', 'torso', 0, 0),
        part('head', 'head', 2, -114, parts=[
            part('eyes', 'eyes', 10, -50, swaps=RIG.swaps('eyes', ('wide', 'half', 'closed', 'squint')), loop=90,
                     keys=[{'tick': 0, 'ease': 'hold'}, {'tick': 84, 'swap': 'closed', 'ease': 'hold'}, {'tick': 88}]),  # the blink
            part('monocle', 'monocle', 22, -50),
            part('brows', 'brows', 10, -62, swaps=RIG.swaps('brows', ('up', 'angry'))),
            part('mouth', 'mouth', 20, -14, swaps=RIG.swaps('mouth', ('grin', 'laugh', 'o', 'grit'))),
            part('mustache', 'mustache', 26, -24, loop=64,
                 keys=[{'tick': 0, 'rot': 0, 'ease': 'hold'}, {'tick': 52, 'rot': -8, 'ease': 'hold'}, {'tick': 55, 'rot': 6, 'ease': 'hold'}, {'tick': 58, 'rot': 0}]),
        ]),
        arm('front', -8, -90, 6),
     ]},
]

RIG.save('knell', parts)
