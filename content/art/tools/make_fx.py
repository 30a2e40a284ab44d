"""Shared effects (fx/), the studio card's pieces (splash/) and the fail screens' frame (ui/).
Every piece is drawn about its pivot at the origin, like the rig pieces.
Run: python3 content/art/tools/make_fx.py"""
import math
from svgkit import *
from lettering import word

S = 'make_fx.py'
YEL, ORA, RED = '#ffd23f', '#ff9f1c', '#f0412f'
WHITE, SMOKE, SMOKE_SH = '#ffffff', '#e4e6ee', '#b9bccb'
ACID, ACID_SH = '#8fe63a', '#57b52a'
WATER, WATER_SH = '#7fd4ff', '#3fa3e0'


def star(cx, cy, r0, r1, k=5, rot=-90):
    pts = []
    for i in range(2 * k):
        a = math.radians(rot + i * 180 / k)
        r = r0 if i % 2 == 0 else r1
        pts.append(f'{n(cx + r * math.cos(a))} {n(cy + r * math.sin(a))}')
    return 'M' + 'L'.join(pts) + 'Z'


def burst(r0, r1, k, wob=0, seed=1):
    pts = []
    for i in range(2 * k):
        a = math.radians(-90 + i * 180 / k + (((i * 37 + seed * 11) % 7) - 3) * wob)
        r = (r0 if i % 2 == 0 else r1) * (1 + (((i * 53 + seed * 7) % 5) - 2) * 0.04 * (wob > 0))
        pts.append(f'{n(r * math.cos(a))} {n(r * math.sin(a))}')
    return 'M' + 'L'.join(pts) + 'Z'


def P(name, box, body):
    return write_piece(name, box, body, S)


# --- fx
P('fx/smoke-puff.svg', (-60, -50, 120, 96),
  circle(-26, 10, 24, SMOKE) + circle(24, 12, 26, SMOKE) + circle(0, -12, 30, SMOKE)
  + path('M-46 22C-40 36-14 40 0 32C14 42 42 38 48 22C36 30 20 30 10 24C0 30-20 32-46 22Z', SMOKE_SH, stroke=None)
  + circle(-10, -22, 8, WHITE, stroke=None))
P('fx/sparks.svg', (-60, -60, 120, 120),
  path(burst(54, 20, 8, wob=3), YEL) + path(burst(26, 10, 8, seed=3), WHITE, stroke=None))
P('fx/stars.svg', (-70, -30, 140, 60),
  path(star(-44, 4, 17, 7), YEL) + path(star(0, -8, 19, 8, rot=-80), YEL) + path(star(44, 6, 17, 7, rot=-100), YEL))
P('fx/star.svg', (-22, -22, 44, 44), path(star(0, 1, 19, 8), YEL))
P('fx/speed-lines.svg', (-120, -50, 240, 100),
  ''.join(line(f'M{n(x0)} {n(y)}L{n(x1)} {n(y)}', OL, 12) + line(f'M{n(x0)} {n(y)}L{n(x1)} {n(y)}', WHITE, 5)
          for x0, x1, y in ((-100, 60, -36), (-60, 100, -12), (-110, 20, 12), (-40, 90, 36))))
P('fx/splash.svg', (-80, -90, 160, 104),
  path('M-70 4C-60-10-48-2-44-30C-40-6-28-14-22-62C-12-20-4-30 0-80C6-30 14-24 22-60C28-14 40-8 46-32C50-4 62-10 72 4C40 12-40 12-70 4Z', WATER)
  + path('M-58 4C-30 8 30 8 60 4C30 10-30 10-58 4Z', WATER_SH, stroke=None)
  + circle(-50, -48, 7, WATER) + circle(40, -70, 6, WATER) + circle(58, -44, 5, WATER))
P('fx/acid-splash.svg', (-80, -90, 160, 104),
  path('M-70 4C-60-10-48-2-44-30C-40-6-28-14-22-62C-12-20-4-30 0-80C6-30 14-24 22-60C28-14 40-8 46-32C50-4 62-10 72 4C40 12-40 12-70 4Z', ACID)
  + path('M-30-10C-24-2-12-2-6-12C0 0 12 0 18-10C24 0 36 2 44-8L48 2C20 8-20 8-50 2Z', ACID_SH, stroke=None)
  + circle(-50, -48, 7, ACID) + circle(40, -70, 6, ACID) + circle(58, -44, 5, ACID))
P('fx/fizz.svg', (-40, -70, 80, 76),
  circle(-18, -8, 9, ACID) + circle(12, -20, 12, ACID) + circle(-4, -42, 7, ACID) + circle(20, -52, 6, ACID)
  + circle(-22, -56, 5, ACID) + circle(9, -24, 4, '#d8ffb0', stroke=None) + circle(-20, -11, 3, '#d8ffb0', stroke=None))
P('fx/boom.svg', (-120, -120, 240, 240),
  path(burst(98, 56, 11, wob=4, seed=2), ORA) + path(burst(66, 36, 9, wob=3, seed=5), YEL, stroke=None)
  + circle(0, 0, 22, WHITE, stroke=None))
P('fx/drip.svg', (-10, -4, 20, 30), path('M0-1C4 8 8 12 8 17C8 22 4 25 0 25C-4 25-8 22-8 17C-8 12-4 8 0-1Z', ACID))
P('fx/hole.svg', (-90, -26, 180, 52),
  ellipse(0, 0, 84, 20, OL, stroke=None) + path('M-84 0C-84 -14-40-20 0-20C40-20 84-14 84 0C70-8 40-12 0-12C-40-12-70-8-84 0Z', '#3a3346', stroke=None)
  + path('M-84 0C-80 8-60 16-40 14L-30 22L-20 15C0 18 30 18 44 14L56 22L62 12C74 8 84 4 84 0', 'none', stroke=ACID, w=6))

P('fx/shadow.svg', (-60, -12, 120, 24), ellipse(0, 0, 56, 10, OL, stroke=None).replace('/>', ' opacity="0.35"/>'))

# marks that go over a head: alarm, puzzlement, nerves
P('fx/exclaim.svg', (-20, -48, 40, 72), line('M0-36L0-8', OL, 17) + line('M0-36L0-8', '#ffd23f', 9) + circle(0, 8, 8, '#ffd23f', w=4))
P('fx/question.svg', (-24, -48, 48, 72), line('M-12-24C-12-40 14-42 14-24C14-12 0-12 0 0', OL, 16)
  + line('M-12-24C-12-40 14-42 14-24C14-12 0-12 0 0', '#ffffff', 8) + circle(0, 12, 7, '#ffffff', w=4))
P('fx/sweat.svg', (-12, -4, 24, 32), path('M0-1C5 9 9 14 9 19C9 24 5 27 0 27C-5 27-9 24-9 19C-9 14-5 9 0-1Z', '#9fdcff', w=3.5)
  + circle(-3, 18, 2.5, '#ffffff', stroke=None))
P('fx/impact.svg', (-70, -70, 140, 140), ''.join(line(f'M{n(40 * math.cos(a))} {n(40 * math.sin(a))}L{n(64 * math.cos(a))} {n(64 * math.sin(a))}', OL, 11)
  + line(f'M{n(40 * math.cos(a))} {n(40 * math.sin(a))}L{n(64 * math.cos(a))} {n(64 * math.sin(a))}', '#ffffff', 4) for a in [math.radians(i * 45 + 22) for i in range(8)]))

# --- the studio card: an ink ring that a quill writes, and the quill that becomes its tail
P('splash/ring.svg', (-120, -120, 240, 240),
  circle(0, 0, 96, 'none', stroke=OL, w=42) + circle(0, 0, 96, '#3ba6ff', stroke=None).replace('fill="#3ba6ff"', 'fill="none" stroke="#f3e7c9" stroke-width="28"')
  + circle(0, 0, 78, '#18325a', stroke=None)
  + path('M-75.4 20C-60 8-44 10-30 20C-16 30 0 30 14 20C28 10 44 10 60 20C66 24 70 26 75.4 20A78 78 0 0 1-75.4 20Z', '#2a5c9a', stroke=None)
  + path('M-67.5 39C-54 30-40 32-28 40C-14 48 2 48 16 40C30 32 46 32 60 42L64.5 44A78 78 0 0 1-67.5 39Z', '#3ba6ff', stroke=None)
  # a small lighthouse: the haven in the name
  + path('M-14 18L-10-40L10-40L14 18Z', '#f3e7c9') + path('M-12 0L12 0L13 10L-13 10Z', RED, stroke=None)
  + path('M-11.5-20L11.5-20L11-12L-11-12Z', RED, stroke=None) + path('M-14 18L-10-40L10-40L14 18Z', 'none')
  + rect(-14, -58, 28, 18, YEL) + path('M-18-58L0-74L18-58Z', RED))
P('splash/beam.svg', (0, -40, 260, 80), path('M0-6L250-40L250 40L0 6Z', '#ffe27a', stroke=None, extra=' opacity="0.6"'))
P('splash/quill.svg', (-8, -200, 100, 212),
  path('M0 0L-4-22L4-30L10-22Z', '#c9cfd9')                                         # nib
  + path('M2-26C10-80 40-150 86-196C78-140 60-80 12-24Z', '#f6f2e9')
  + path('M8-40C30-80 50-130 80-180C66-120 48-80 14-32Z', '#d8d0c0', stroke=None)
  + line('M4-28C20-80 44-140 84-192', OL, 4)
  + path('M2-26C10-80 40-150 86-196C78-140 60-80 12-24Z', 'none'))
P('splash/ink-dot.svg', (-14, -14, 28, 28), circle(0, 0, 9, '#f3e7c9', stroke=OL, w=5))

# --- the fail screens' shared frame: a "FAIL!" burst drawn as shapes
letters, w = word('FAIL!', 0, 0, 70, '#ffffff', edge=7, tilt=[-8, 4, -4, 6, 10])
burst_ = path(burst(150, 108, 14, wob=2.5, seed=4).replace('M', 'M', 1), RED)
P('ui/fail-burst.svg', (-170, -126, 340, 252),
  f'<g transform="scale(1.15 0.72)">{path(burst(146, 112, 14, wob=2.5, seed=4), OL, stroke=None)}</g>'
  + f'<g transform="translate(0 -6) scale(1.12 0.7)">{path(burst(140, 106, 14, wob=2.5, seed=4), RED)}</g>'
  + f'<g transform="translate(0 -6) scale(0.86 0.5)">{path(burst(112, 90, 14, wob=2, seed=6), YEL, stroke=None)}</g>'
  + f'<g transform="translate({n(-w / 2)} -41)">{letters}</g>')
