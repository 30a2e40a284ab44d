"""The fail screens' shared backdrop (ui/) and the acid gag's set: the roof with its steel
door, and the shark tank below it. Run: python3 content/art/tools/make_fails.py"""
import math
from svgkit import *

S = 'make_fails.py'
STEEL, STEEL_SH = '#8b94a8', '#6c7489'
CONC, CONC_SH = '#a59cb3', '#7f7690'
WATER, WATER_SH = '#3fa3e0', '#2a78b8'


def P(name, box, body):
    return write_piece(name, box, body, S)


# --- backdrop: rays from where the gags happen, so every fail screen feels like a sting
cx, cy = 620, 210


def clip_to_stage(pts, W=960, H=540):
    """Sutherland-Hodgman against the stage rect, so the rays end at the piece's edge."""
    def clip(pts, inside, cut):
        out = []
        for i in range(len(pts)):
            a, b = pts[i - 1], pts[i]
            if inside(b):
                if not inside(a):
                    out.append(cut(a, b))
                out.append(b)
            elif inside(a):
                out.append(cut(a, b))
        return out
    def at_x(x):
        return lambda a, b: (x, a[1] + (b[1] - a[1]) * (x - a[0]) / (b[0] - a[0]))
    def at_y(y):
        return lambda a, b: (a[0] + (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]), y)
    for inside, cut in ((lambda p: p[0] >= 0, at_x(0)), (lambda p: p[0] <= W, at_x(W)),
                        (lambda p: p[1] >= 0, at_y(0)), (lambda p: p[1] <= H, at_y(H))):
        pts = clip(pts, inside, cut)
        if not pts:
            break
    return pts


rays = ''
for i in range(18):
    a0, a1 = math.radians(i * 20), math.radians(i * 20 + 10)
    r = 1200
    pts = clip_to_stage([(cx, cy), (cx + r * math.cos(a0), cy + r * math.sin(a0)), (cx + r * math.cos(a1), cy + r * math.sin(a1))])
    rays += 'M' + 'L'.join(f'{n(x)} {n(y)}' for x, y in pts) + 'Z'
bd = (rect(0, 0, 960, 540, '#4a1822', stroke=None) + path(rays, '#5c2030', stroke=None)
      + '<radialGradient id="v" cx="0.6" cy="0.4" r="0.8"><stop offset="0.55" stop-color="#1b1b24" stop-opacity="0"/>'
        '<stop offset="1" stop-color="#1b1b24" stop-opacity="0.6"/></radialGradient>'
      + rect(0, 0, 960, 540, 'url(#v)', stroke=None))
P('ui/fail-backdrop.svg', (0, 0, 960, 540), bd)

# --- the roof: a slab Dave stands on (drawn behind him) and its front lip (drawn in front,
# so he sinks behind it when the floor goes)
P('bg/roof-slab.svg', (-320, -24, 640, 90),
  path('M-300-18L300-18L316 0L-316 0Z', CONC) + rect(-316, 0, 632, 60, CONC_SH)
  + line('M-200-8L-150-8M60-10L120-10', '#bdb5c9', 4))
P('bg/roof-lip.svg', (-320, -4, 640, 70), rect(-316, 0, 632, 60, CONC_SH) + line('M-316 12L316 12', '#6c637c', 5)
  + line('M-240 34L-180 34M140 40L220 40', '#6c637c', 5))
P('props/steel-door.svg', (-70, -200, 140, 204),
  rect(-62, -196, 124, 196, '#574d6e') + rect(-50, -184, 100, 184, STEEL)
  + rect(-50, -184, 24, 184, STEEL_SH, stroke=None) + rect(-50, -184, 100, 184, 'none')
  + ''.join(circle(x, y, 4, '#5a6278', stroke=None) for x in (-38, 38) for y in (-172, -100, -20))
  + rect(14, -112, 34, 30, '#ffd23f') + path('M20-112L20-124C20-138 42-138 42-124L42-112', 'none', stroke=OL, w=9)
  + path('M20-112L20-124C20-138 42-138 42-124L42-112', 'none', stroke=STEEL, w=3) + circle(31, -98, 4, OL, stroke=None))

# --- the shark tank: back wall and water behind Dave, the front water over him, a fin
TANK = (-280, -190, 560, 200)
P('props/shark-tank-back.svg', TANK,
  rect(-270, -180, 540, 184, '#2a3d5a') + rect(-262, -120, 524, 120, '#1f5d8f', stroke=None)
  + ''.join(circle(x, y, r, '#7fd4ff', stroke=None) for x, y, r in ((-200, -40, 7), (-186, -70, 4.5), (150, -50, 6), (170, -86, 4)))
  + line('M-240-20L-240-120M240-20L240-120', '#2a78b8', 6))
P('props/shark-tank-front.svg', TANK,
  f'<g opacity="0.78">{rect(-262, -120, 524, 120, WATER, stroke=None)}</g>'
  + path('M-262-120C-220-128-190-112-150-120C-110-128-80-112-40-120C0-128 30-112 70-120C110-128 140-112 180-120C210-126 240-114 262-120',
         'none', stroke='#bfe9ff', w=6)
  + line('M-270-180L-270 4L270 4L270-180', OL, 6)            # open at the top: Dave is in front of its back edge
  + line('M-230-160L-200-60M200-160L214-110', '#ffffff', 6).replace('stroke="#ffffff"', 'stroke="#ffffff" stroke-opacity="0.5"'))
P('props/shark-fin.svg', (-40, -58, 80, 62),
  path('M-32 0C-20-14-8-40 14-54C10-30 18-12 30 0Z', '#6f7f96') + path('M8-40C6-24 12-10 22 0L30 0C18-12 10-30 14-54Z', '#56647a', stroke=None)
  + path('M-32 0C-20-14-8-40 14-54C10-30 18-12 30 0Z', 'none'))
P('props/ceiling-hole.svg', (-90, -30, 180, 56),
  path('M-84 0C-84-16 84-16 84 0C84 16-84 16-84 0Z', OL, stroke=None)
  + path('M-84 0C-70 6-50 20-30 14L-16 24L0 14C20 18 40 20 56 12L70 18C80 10 84 4 84 0', 'none', stroke='#8fe63a', w=6))
