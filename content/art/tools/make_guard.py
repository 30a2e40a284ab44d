"""A fortress guard's cut-out pieces and the parts of the "guard" rig in content/cast.json.
Wide and square: a barrel of a body, short thick legs, a small face under a big helmet, a baton.
Run: python3 content/art/tools/make_guard.py (poses and faces in cast.json are kept)."""
from svgkit import *

S = 'make_guard.py'
RIG = Rig('guard', S)
P, part = RIG.piece, RIG.part
UNI, UNI_SH, UNI_B = '#6b7a4a', '#566240', '#59663d'
HELM, HELM_SH = '#3f4a2e', '#323b24'
SKIN, SKIN_SH = '#d9a07a', '#bf8562'
GLOVE, BOOT, RED, GOLD = '#2b2b36', '#24242e', '#f0412f', '#ffd23f'

P('torso', (-62, -114, 124, 126),
  path('M-48 6C-56-30-56-80-44-100C-20-110 24-110 46-100C58-80 58-30 50 6Z', UNI)
  + path('M-48 6C-56-30-56-80-44-100C-36-104-30-104-28-100C-34-70-34-30-30 6Z', UNI_SH, stroke=None)
  + path('M-48 6C-56-30-56-80-44-100C-20-110 24-110 46-100C58-80 58-30 50 6Z', 'none')
  + rect(-52, -22, 104, 16, GLOVE) + rect(-6, -24, 22, 20, GOLD, rx=3)
  + path('M20-90L34-90L34-66L27-72L20-66Z', RED)                                       # the Baron's badge
  + line('M8-100L8-30', UNI_SH, 4))
P('head', (-40, -92, 84, 96),
  path('M-24-30C-26-10-14 2 6 2C26 2 34-10 32-30Z', SKIN)
  + path('M-12-6C0 0 16 0 28-8C24-2 16 2 6 2C-4 2-10-2-12-6Z', SKIN_SH, stroke=None)
  + path('M-36-28C-38-70-14-86 6-86C28-86 46-70 42-28Z', HELM)
  + path('M10-84C28-80 42-64 42-28L30-28C32-56 24-74 10-84Z', HELM_SH, stroke=None)
  + path('M-36-28C-38-70-14-86 6-86C28-86 46-70 42-28Z', 'none')
  + rect(-40, -32, 86, 10, HELM_SH, rx=4) + circle(4, -60, 7, RED))
EYEBOX = (-20, -10, 40, 20)
P('eyes', EYEBOX, circle(-6, 0, 4, OL, stroke=None) + circle(10, 0, 3.6, OL, stroke=None))
P('eyes-wide', EYEBOX, circle(-6, 0, 7, '#ffffff', w=3) + circle(10, 0, 6, '#ffffff', w=3) + circle(-5, 0, 2.8, OL, stroke=None) + circle(11, 0, 2.5, OL, stroke=None))
P('eyes-dizzy', EYEBOX, line('M-11-5L-1 5M-1-5L-11 5M5-5L15 5M15-5L5 5', OL, 3.5))
P('eyes-closed', EYEBOX, line('M-11 0L-1 0M5 0L15 0', OL, 4))
BROWBOX = (-20, -8, 40, 16)
P('brows', BROWBOX, line('M-12-1L14-1', OL, 6))
P('brows-angry', BROWBOX, line('M-12-4L1 2L14-4', OL, 6))
P('brows-up', BROWBOX, line('M-12-4L-1-5M5-5L14-4', OL, 6))
MBOX = (-16, -10, 32, 22)
P('mouth', MBOX, line('M-8 1L10 1', OL, 4))
P('mouth-o', MBOX, ellipse(1, 2, 5, 6, '#7a1f2b', w=3.5))
P('mouth-grit', MBOX, rect(-9, -3, 20, 9, '#ffffff', rx=2, w=3.5) + line('M-9 1.5L11 1.5', OL, 2.5))
P('mouth-laugh', MBOX, path('M-10-3L12-3C12 6 6 10 1 10C-5 10-10 6-10-3Z', '#7a1f2b', w=3.5))
P('mouth-wavy', MBOX, line('M-9 2C-6-2-3-2 0 2C3 6 6 6 10 1', OL, 4))


def limbs(side, c):
    P(f'arm-{side}', (-17, -17, 34, 70), capsule(0, 0, 0, 36, 13, c))
    P(f'forearm-{side}', (-16, -16, 32, 66), capsule(0, 0, 0, 32, 12, c))
    P(f'hand-{side}', (-16, -6, 36, 36), circle(0, 12, 12, GLOVE) + ellipse(11, 8, 6, 5, GLOVE))
    P(f'hand-{side}-baton', (-16, -44, 36, 108), rect(-5, -38, 10, 96, GLOVE) + rect(-5, -38, 10, 12, RED, stroke=None)
      + rect(-5, -38, 10, 96, 'none') + circle(0, 12, 12, GLOVE) + ellipse(11, 8, 6, 5, GLOVE))
    P(f'thigh-{side}', (-18, -18, 36, 62), capsule(0, 0, 0, 28, 15, c))
    P(f'shin-{side}', (-17, -14, 52, 60), capsule(0, 0, 0, 20, 13, c)
      + path('M-15 24C-15 18-8 18 0 18L20 22C30 24 32 34 26 38L-14 38C-16 38-16 34-15 24Z', BOOT))


limbs('front', UNI)
limbs('back', UNI_B)


def arm(side, x, y, rot):
    return RIG.arm(side, x, y, rot, 36, 32, ('baton',))


parts = [
    part('thigh-back', 'thigh-back', 22, -64, parts=[part('shin-back', 'shin-back', 0, 28)]),
    part('thigh-front', 'thigh-front', -20, -64, parts=[part('shin-front', 'shin-front', 0, 28)]),
    {'name': 'body', 'x': 0, 'y': -62, 'loop': 40,
     'keys': [{'tick': 0, 'scale': 1, 'ease': 'inout'}, {'tick': 20, 'scale': [1.02, 0.985], 'ease': 'inout'}, {'tick': 39, 'scale': 1}],
     'parts': [
        arm('back', 40, -86, -14),
        part('torso', 'torso', 0, 0),
        part('head', 'head', 6, -100, parts=[
            part('eyes', 'eyes', 8, -18, swaps=RIG.swaps('eyes', ('wide', 'dizzy', 'closed')), loop=80,
                     keys=[{'tick': 0, 'ease': 'hold'}, {'tick': 74, 'swap': 'closed', 'ease': 'hold'}, {'tick': 77}]),  # the blink
            part('brows', 'brows', 8, -25, swaps=RIG.swaps('brows', ('angry', 'up'))),
            part('mouth', 'mouth', 10, -6, swaps=RIG.swaps('mouth', ('o', 'grit', 'laugh', 'wavy'))),
        ]),
        arm('front', -34, -84, 14),
     ]},
]

RIG.save('guard', parts)
