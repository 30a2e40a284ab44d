"""The Chief's cut-out pieces and the "chief" rig in content/cast.json: Dave's boss at headquarters.
Big-shouldered and old: a bald dome with grey tufts, a walrus moustache that hides his mouth
until he barks, heavy brows, a brown suit and a red tie. He mostly stands behind his desk, so his
legs are short and plain. Faces left (towards Dave) unflipped. Poses and faces are written here.
Run: python3 content/art/tools/make_chief.py"""
from svgkit import *

S = 'make_chief.py'
RIG = Rig('chief', S)
P, part = RIG.piece, RIG.part
SUIT, SUIT_SH, SUIT_B = '#6a4a36', '#553a2a', '#5a3e2d'
SHIRT, TIE = '#f3efe6', '#c8302c'
SKIN, SKIN_SH = '#e2ad8c', '#c78f6f'
GREY, GREY_SH = '#c9c6c0', '#a7a39c'
MUG = '#3f7fbf'

P('torso', (-66, -124, 132, 136),
  path('M-54 6C-62-40-60-92-44-112C-20-122 22-122 46-112C62-92 62-40 54 6Z', SUIT)
  + path('M-54 6C-62-40-60-92-44-112C-38-115-32-115-30-112C-38-80-38-30-34 6Z', SUIT_SH, stroke=None)
  + path('M-54 6C-62-40-60-92-44-112C-20-122 22-122 46-112C62-92 62-40 54 6Z', 'none')
  + path('M-18-116L0-70L18-116Z', SHIRT) + path('M-6-108L6-108L9-62L0-52L-9-62Z', TIE)
  + line('M0-70L0 4', SUIT_SH, 3) + circle(-6, -40, 3, OL, stroke=None) + circle(-6, -16, 3, OL, stroke=None))
P('head', (-46, -104, 92, 108),
  path('M-34-46C-38-84-18-100 2-100C24-100 40-84 36-46C36-14 22 2 0 2C-22 2-34-14-34-46Z', SKIN)
  + path('M14-96C30-88 38-70 36-46C36-20 26-4 10 0C24-16 26-40 24-60C22-78 18-90 14-96Z', SKIN_SH, stroke=None)
  + path('M-34-46C-38-84-18-100 2-100C24-100 40-84 36-46C36-14 22 2 0 2C-22 2-34-14-34-46Z', 'none')
  + path('M-38-62C-46-56-46-38-36-30C-34-40-34-52-30-60Z', GREY)        # the tufts over his ears
  + path('M38-62C46-56 46-38 36-30C34-40 34-52 30-60Z', GREY)
  + ellipse(-40, -44, 6, 9, SKIN) + line('M-26-88C-18-94-8-96 2-96', '#f6d2ba', 5))  # an ear; the dome's shine
EYEBOX = (-22, -10, 44, 20)
P('eyes', EYEBOX, circle(-8, 0, 3.6, OL, stroke=None) + circle(10, 0, 3.6, OL, stroke=None))
P('eyes-wide', EYEBOX, circle(-8, 0, 6.5, '#ffffff', w=3) + circle(10, 0, 6.5, '#ffffff', w=3) + circle(-9, 0, 2.6, OL, stroke=None) + circle(9, 0, 2.6, OL, stroke=None))
P('eyes-closed', EYEBOX, line('M-13 0L-3 0M5 0L15 0', OL, 4))
P('eyes-happy', EYEBOX, line('M-13 2C-10-4-6-4-3 2M5 2C8-4 12-4 15 2', OL, 4))
BROWBOX = (-26, -10, 52, 20)
P('brows', BROWBOX, path('M-22 0C-18-6-8-6-2-2L-4 3C-10 0-16 0-20 4Z', GREY, w=3) + path('M22 0C18-6 8-6 2-2L4 3C10 0 16 0 20 4Z', GREY, w=3))
P('brows-angry', BROWBOX, path('M-22-6L-2 2L-4 6L-22-1Z', GREY, w=3) + path('M22-6L2 2L4 6L22-1Z', GREY, w=3))
P('brows-up', BROWBOX, path('M-22 2C-18-8-8-8-2-6L-3-1C-10-3-16-2-20 5Z', GREY, w=3) + path('M22 2C18-8 8-8 2-6L3-1C10-3 16-2 20 5Z', GREY, w=3))
MBOX = (-16, -8, 32, 24)
P('mouth', MBOX, line('M-7 2L7 2', OL, 3))
P('mouth-talk', MBOX, ellipse(0, 5, 8, 8, '#7a1f2b', w=3.5) + path('M-5 0L5 0L4 3L-4 3Z', '#ffffff', stroke=None))
P('mouth-bark', MBOX, path('M-12 0L12 0C12 10 6 15 0 15C-6 15-12 10-12 0Z', '#7a1f2b', w=3.5) + rect(-9, 0, 18, 4, '#ffffff', stroke=None))
P('mouth-smile', MBOX, path('M-10 2C-6 10 6 10 10 2', '#7a1f2b', w=3.5))
P('moustache', (-34, -14, 68, 30),
  path('M0-8C-10-12-24-10-30 2C-26 10-18 12-10 8C-6 6-2 4 0 2C2 4 6 6 10 8C18 12 26 10 30 2C24-10 10-12 0-8Z', GREY)
  + path('M0-4C-8-7-18-6-24 2C-18 6-12 6-6 3Z', GREY_SH, stroke=None))


def limbs(side, c):
    P(f'arm-{side}', (-18, -18, 36, 72), capsule(0, 0, 0, 38, 14, c))
    P(f'forearm-{side}', (-17, -17, 34, 68), capsule(0, 0, 0, 34, 13, c) + rect(-12, 30, 24, 8, SHIRT, rx=3, w=3))
    P(f'hand-{side}', (-16, -6, 34, 34), circle(0, 12, 12, SKIN) + ellipse(-9, 8, 6, 5, SKIN))
    # the hand's joint is its wrist, so a mug or a pointing finger comes with it
    P(f'hand-{side}-mug', (-34, -10, 56, 56), rect(-30, 4, 28, 32, MUG, rx=4) + path('M-30 12C-40 12-40 28-30 28', 'none', w=5)
      + circle(0, 14, 12, SKIN) + ellipse(-8, 10, 7, 5, SKIN) + line('M-24 0C-22-6-18-6-16 0', '#ffffff', 3))
    P(f'hand-{side}-point', (-16, -6, 34, 58), capsule(0, 20, 0, 44, 4.5, SKIN) + circle(0, 12, 12, SKIN))
    P(f'thigh-{side}', (-20, -18, 40, 60), capsule(0, 0, 0, 26, 16, c))
    P(f'shin-{side}', (-30, -14, 50, 58), capsule(0, 0, 0, 20, 14, c)
      + path('M14 24C14 18 8 18 0 18L-20 22C-30 24-32 34-26 38L14 38C16 38 16 34 14 24Z', OL))


limbs('front', SUIT)
limbs('back', SUIT_B)


def arm(side, x, y, rot):
    return RIG.arm(side, x, y, rot, 38, 34, ('mug', 'point'))


parts = [
    part('thigh-back', 'thigh-back', 22, -62, parts=[part('shin-back', 'shin-back', 0, 26)]),
    part('thigh-front', 'thigh-front', -20, -62, parts=[part('shin-front', 'shin-front', 0, 26)]),
    {'name': 'body', 'x': 0, 'y': -60, 'loop': 48,
     'keys': [{'tick': 0, 'scale': 1, 'ease': 'inout'}, {'tick': 24, 'scale': [1.015, 0.985], 'ease': 'inout'}, {'tick': 47, 'scale': 1}],
     'parts': [
        arm('back', 44, -98, -12),
        part('torso', 'torso', 0, 0),
        part('head', 'head', -2, -110, parts=[
            part('eyes', 'eyes', -4, -44, swaps=RIG.swaps('eyes', ('wide', 'closed', 'happy')), loop=96,
                 keys=[{'tick': 0, 'ease': 'hold'}, {'tick': 90, 'swap': 'closed', 'ease': 'hold'}, {'tick': 93}]),  # the blink
            part('brows', 'brows', -4, -56, swaps=RIG.swaps('brows', ('angry', 'up'))),
            part('mouth', 'mouth', -6, -12, swaps=RIG.swaps('mouth', ('talk', 'bark', 'smile'))),
            part('moustache', 'moustache', -6, -18),
        ]),
        arm('front', -40, -96, 12),
     ]},
]

# Angles are clockwise; an arm hanging down swings towards Dave (left) with a positive angle.
POSES = {
    'stand': {},
    'point': {'arm-front': 96, 'forearm-front': -6, 'head': -4},                       # at the screen or at Dave
    'explain': {'arm-front': 50, 'forearm-front': 50, 'arm-back': -30, 'forearm-back': -40, 'head': -3},
    'sip': {'arm-front': 30, 'forearm-front': 128, 'head': 6},                         # the mug at his moustache
    'thump': {'arm-front': 62, 'forearm-front': -20, 'body': -5, 'head': -6},          # a fist down on the desk
    'shrug': {'arm-front': 70, 'forearm-front': 60, 'arm-back': -70, 'forearm-back': -60, 'head': 8},
    'salute': {'arm-front': 150, 'forearm-front': 40, 'head': -2},
}
FACES = {
    'calm': {},
    'talk': {'mouth': 'talk'},
    'bark': {'mouth': 'bark', 'brows': 'angry', 'eyes': 'wide'},
    'stern': {'brows': 'angry'},
    'smile': {'mouth': 'smile', 'eyes': 'happy'},
    'worried': {'brows': 'up', 'mouth': 'talk'},
    'mug': {'hand-front': 'mug', 'eyes': 'closed'},
    'mug-talk': {'hand-front': 'mug', 'mouth': 'talk'},
    'point': {'hand-front': 'point', 'brows': 'angry', 'mouth': 'talk'},
}

RIG.save('chief', parts, POSES, FACES)
