"""The fail gags' own props (props/) and effects (fx/): the gadgets of the captions, the sets they
go wrong in and what they do to Dave. Drawn about the origin (the pivot), hand-held gadgets in
a box about 120 x 100 and played at 0.6-0.8 of it, with a 5 px outline so they keep ~4 px.
Run: python3 content/art/tools/make_gag_props.py"""
import math
from svgkit import *

import lettering

S = 'make_gag_props.py'
TEAL, YEL, ORA, RED, BLUE = '#35e0c0', '#ffd23f', '#ff9f1c', '#f0412f', '#3ba6ff'
METAL, METAL_SH, DARK, PURP = '#c9cfd9', '#9aa3b3', '#3d3556', '#5a4a7a'
WHITE, SMOKE, SMOKE_SH, PINK = '#ffffff', '#e4e6ee', '#b9bccb', '#ff5ab0'
SKIN, HAIR, SUIT, SUIT_SH = '#f7c8a2', '#5a3522', '#2b3566', '#1f2850'
GREEN, GREEN_SH, WOOD, WOOD_SH = '#6fbf4a', '#4e9a34', '#b5834f', '#8a5f36'
T = 5


def P(name, box, body):
    return write_piece(name, box, body, S)


def p(d, fill, w=T, **k):
    return path(d, fill, w=w, **k)


def r(x, y, w_, h, fill, rx=0, w=T, stroke=OL):
    return rect(x, y, w_, h, fill, rx=rx, w=w, stroke=stroke)


def c(x, y, rr, fill, w=T, stroke=OL):
    return circle(x, y, rr, fill, w=w, stroke=stroke)


def e(x, y, rx, ry, fill, w=T, rot=None, stroke=OL):
    return ellipse(x, y, rx, ry, fill, w=w, rot=rot, stroke=stroke)


def ln(d, col, w):
    return line(d, OL, w + 2 * T - 1) + line(d, col, w)


def star(cx, cy, r0, r1, k=5, rot=-90):
    pts = []
    for i in range(2 * k):
        a = math.radians(rot + i * 180 / k)
        rr = r0 if i % 2 == 0 else r1
        pts.append(f'{n(cx + rr * math.cos(a))} {n(cy + rr * math.sin(a))}')
    return 'M' + 'L'.join(pts) + 'Z'


def burst(r0, r1, k, seed=1):
    pts = []
    for i in range(2 * k):
        a = math.radians(-90 + i * 180 / k + (((i * 37 + seed * 11) % 7) - 3) * 3)
        rr = (r0 if i % 2 == 0 else r1) * (1 + (((i * 53 + seed * 7) % 5) - 2) * 0.05)
        pts.append(f'{n(rr * math.cos(a))} {n(rr * math.sin(a))}')
    return 'M' + 'L'.join(pts) + 'Z'


def gear(rr, teeth, fill):
    pts = []
    for i in range(teeth * 4):
        a = math.radians(i * 90 / teeth)
        rad = rr + 12 if i % 4 in (1, 2) else rr
        pts.append(f'{n(rad * math.cos(a))} {n(rad * math.sin(a))}')
    return p('M' + 'L'.join(pts) + 'Z', fill) + c(0, 0, rr * 0.45, METAL_SH) + c(0, 0, rr * 0.15, OL, stroke=None)


def qmark(cx, cy, s, col):
    d = f'M{n(cx - 7 * s)} {n(cy - 8 * s)}C{n(cx - 7 * s)} {n(cy - 18 * s)} {n(cx + 8 * s)} {n(cy - 18 * s)} {n(cx + 8 * s)} {n(cy - 8 * s)}C{n(cx + 8 * s)} {n(cy - 2 * s)} {n(cx)} {n(cy - 1 * s)} {n(cx)} {n(cy + 5 * s)}'
    return line(d, OL, 9 * s) + line(d, col, 4 * s) + circle(cx, cy + 13 * s, 3.5 * s, col, w=2.5 * s)


def head(cx, cy, s=1, eyes='wide'):
    """A small Dave head for pieces where he is squashed out of his rig's shape."""
    h = (e(cx, cy, 30 * s, 32 * s, SKIN) + p(f'M{n(cx-30*s)} {n(cy-4*s)}C{n(cx-32*s)} {n(cy-40*s)} {n(cx+24*s)} {n(cy-46*s)} {n(cx+30*s)} {n(cy-12*s)}C{n(cx+10*s)} {n(cy-24*s)} {n(cx-12*s)} {n(cy-18*s)} {n(cx-30*s)} {n(cy-4*s)}Z', HAIR))
    for dx in (-10, 12):
        h += c(cx + dx * s, cy + 2 * s, 9 * s, WHITE, w=3) + c(cx + (dx + 2) * s, cy + 3 * s, 3.5 * s, OL, stroke=None)
    if eyes == 'dizzy':
        h = h.replace(f'r="{n(3.5 * s)}"', f'r="{n(5 * s)}"')
    return h + e(cx + 2 * s, cy + 20 * s, 6 * s, 5 * s, '#9a2f4a', w=3)


# ---------------------------------------------------------------- gadgets of the captions
P('props/laser-watch.svg', (-60, -50, 120, 100),
  r(-40, -18, 80, 36, '#7a4a9a', rx=10) + c(0, 0, 26, METAL) + c(0, 0, 16, '#ff4a3d')
  + c(-5, -5, 5, WHITE, stroke=None) + r(24, -8, 30, 16, METAL_SH, rx=4) + c(56, 0, 6, '#ff4a3d', w=3))
P('props/boot-thrusters.svg', (-60, -40, 120, 80),
  ''.join(r(x - 14, -34, 28, 30, METAL, rx=6) + p(f'M{x-12} -4L{x+12} -4L{x+18} 10L{x-18} 10Z', DARK)
          + r(x - 8, -28, 16, 8, ORA, rx=3, w=3) for x in (-26, 26)))
P('props/spike-shoes.svg', (-60, -30, 120, 60),
  ''.join(p(f'M{x-24} 0L{x-24} -16C{x-24} -26 {x+4} -26 {x+10} -14L{x+26} -8L{x+26} 0Z', '#3a2a2a')
          + ''.join(p(f'M{x+dx-5} 0L{x+dx} 14L{x+dx+5} 0Z', METAL, w=3) for dx in (-16, -4, 8, 20)) for x in (-28, 30)))
P('props/speed-boost.svg', (-60, -50, 120, 100),
  r(-26, -40, 52, 80, TEAL, rx=8) + r(-26, -40, 52, 14, METAL, rx=6) + r(-26, 26, 52, 14, METAL, rx=6)
  + p('M6-22L-12 4L0 4L-6 24L14-4L2-4Z', YEL, w=4))
P('props/metal-fist.svg', (-60, -50, 120, 100),
  r(-44, -20, 40, 40, METAL_SH, rx=6) + p('M-8-34C8-44 40-40 46-22C52-4 48 24 30 34C10 42-8 34-10 20Z', METAL)
  + ln('M10-30C18-26 22-16 20-8', METAL_SH, 3) + line('M14-4L40-4M12 10L38 10M16 22L34 22', OL, 4)
  + c(-24, 0, 6, RED, w=3))
P('props/warp-remote.svg', (-60, -50, 120, 100),
  r(-20, -40, 40, 80, DARK, rx=12) + c(0, -16, 14, '#b06aff') + ln('M-6-16C-6-24 6-24 6-16C6-10-2-10-2-16', WHITE, 3)
  + r(-10, 8, 20, 8, TEAL, rx=3, w=3) + r(-10, 22, 20, 8, YEL, rx=3, w=3) + line('M0-40L0-52', OL, 5) + c(0, -54, 5, RED, w=3))
P('props/techno-trousers.svg', (-60, -60, 120, 120),
  p('M-30-46L30-46L34 44L8 44L0-6L-8 44L-34 44Z', '#4a9a6a') + r(-32, -50, 64, 12, '#2f6a48', w=4)
  + c(-18, 8, 7, TEAL, w=3) + c(20, 8, 7, TEAL, w=3) + line('M-26 30L-14 30M14 30L26 30', TEAL, 5))
P('props/jet-boots.svg', (-60, -40, 120, 80),
  ''.join(p(f'M{x-16} -30L{x+8} -30L{x+10} -8L{x+24} -2L{x+24} 8L{x-16} 8Z', RED)
          + p(f'M{x-16} -18L{x-34} -30L{x-30} -6L{x-16} -4Z', YEL, w=4) + r(x - 10, 8, 18, 8, DARK, w=3) for x in (-20, 34)))
P('props/beef-shake.svg', (-60, -60, 120, 120),
  p('M-28-34L28-34L20 44L-20 44Z', '#ff8fc0') + p('M-30-44L30-44L28-32L-28-32Z', WHITE)
  + ln('M8-44L20-70', RED, 5) + p('M-10 0C-14-14 2-20 6-8C14-10 16 6 8 10L-6 14Z', '#c8703f', w=4))
P('props/missile.svg', (-130, -40, 260, 80),
  p('M-100-20L70-20C100-20 120-6 124 0C120 6 100 20 70 20L-100 20Z', METAL)
  + p('M70-20C100-20 120-6 124 0C120 6 100 20 70 20Z', RED) + r(-30, -20, 16, 40, RED, w=4)
  + p('M-100-20L-122-38L-84-20Z', RED) + p('M-100 20L-122 38L-84 20Z', RED) + r(-108, -12, 10, 24, DARK, w=4))
P('props/parachute-pack.svg', (-60, -50, 120, 100),
  r(-30, -40, 60, 76, '#6a7a3a', rx=12) + r(-22, -28, 44, 24, '#56632f', rx=6, w=4) + ln('M-30 0L-44 20', '#c9b070', 4)
  + c(18, 22, 7, RED, w=3))
P('props/picnic-blanket.svg', (-110, -50, 220, 100),
  p('M-100-30C-60-44-20-20 10-34C40-46 70-28 100-36L94 30C60 40 30 22 0 36C-30 46-70 28-96 36Z', WHITE)
  + ''.join(p(f'M{x}-{36 - (i % 2) * 6}L{x + 24}-{38 - (i % 2) * 4}L{x + 22} {34 - (i % 2) * 4}L{x - 2} {36 - (i % 2) * 6}Z', RED, stroke=None) for i, x in enumerate(range(-92, 90, 48)))
  + line('M-98-4C-60-14-20 8 10-6C40-18 70 0 98-6', RED, 14)
  + p('M-100-30C-60-44-20-20 10-34C40-46 70-28 100-36L94 30C60 40 30 22 0 36C-30 46-70 28-96 36Z', 'none'))
P('props/zero-point-pack.svg', (-60, -60, 120, 120),
  r(-36, -46, 72, 92, PURP, rx=14) + c(0, -8, 24, WHITE) + e(0, -8, 8, 12, 'none', w=6)
  + ln('M0-8L-14 6', RED, 3) + r(-24, 24, 48, 12, TEAL, rx=5, w=4) + line('M-36-30L-48-40M36-30L48-40', OL, 6))
P('props/ball-chain.svg', (-40, -40, 80, 80),
  c(0, 0, 30, '#4a4a5a') + c(-10, -10, 8, '#7a7a8a', stroke=None) + c(0, -34, 7, 'none', w=5))
P('props/chain.svg', (-10, 0, 20, 120),
  ''.join(e(0, y, 6, 9, 'none', w=5) for y in range(8, 120, 14)))
P('props/chain-wrap.svg', (-70, -50, 140, 100),
  ''.join(ln(f'M-60 {y}C-30 {y + 16} 30 {y + 16} 60 {y}', '#8a8a9a', 6) for y in (-36, -6, 24)))
P('props/gate.svg', (-110, -230, 220, 240),
  r(-100, -220, 200, 224, 'none', w=8) + ''.join(ln(f'M{x} -216L{x} 0', '#3a3a4a', 6) for x in range(-80, 90, 32))
  + ln('M-100-150L100-150M-100-60L100-60', '#3a3a4a', 8) + ''.join(p(f'M{x-8} -220L{x} -236L{x+8} -220Z', '#3a3a4a', w=3) for x in range(-80, 90, 32)))
P('props/c4.svg', (-60, -50, 120, 100),
  r(-44, -26, 88, 52, '#d8c7a0', rx=6) + line('M-44-8L44-8M-44 10L44 10', '#b59e70', 5) + r(-44, -26, 88, 52, 'none', rx=6)
  + r(-18, -20, 36, 22, DARK, rx=3, w=4) + line('M-10-9L-2-9M4-9L10-9', RED, 5) + ln('M30-26C40-40 50-36 52-46', RED, 3))
P('props/moustache.svg', (-40, -14, 80, 28),
  p('M0-4C-10-12-24-12-34 4C-24 2-14 8 0 2C14 8 24 2 34 4C24-12 10-12 0-4Z', '#3a2418', w=4))
P('props/dress.svg', (-60, -90, 120, 140),
  p('M-22-84L22-84L28-40L52 40C20 50-20 50-52 40L-28-40Z', PINK) + ''.join(c(x, y, 6, WHITE, stroke=None) for x, y in ((-20, 10), (12, -10), (24, 26), (-6, 30), (-10, -40), (8, -60)))
  + p('M-22-84L22-84L28-40L52 40C20 50-20 50-52 40L-28-40Z', 'none') + p('M-30-40L30-40L28-30L-28-30Z', '#c43a8a', w=4))
P('props/wig.svg', (-50, -50, 100, 100),
  p('M-40 40C-50 0-40-40 0-44C40-40 50 0 40 40C30 20 30-10 0-16C-30-10-30 20-40 40Z', '#e8b84a', w=4))
P('props/transd-door.svg', (-70, -200, 140, 204),
  r(-62, -196, 124, 196, '#3a2a5a') + r(-48, -182, 96, 182, '#b06aff')
  + ln('M0-90C-30-90-30-130 0-130C40-130 40-70 0-66C-50-62-50-150 2-152', '#ffe0ff', 6) + r(-48, -182, 96, 182, 'none'))
P('props/transd-door-open.svg', (-70, -200, 140, 204),
  r(-62, -196, 124, 196, '#3a2a5a') + r(-48, -182, 96, 182, '#1a0f30')
  + ln('M0-90C-30-90-30-130 0-130C40-130 40-70 0-66C-50-62-50-150 2-152', '#b06aff', 6)
  + p('M48-182L84-170L84 10L48 0Z', '#b06aff'))
P('props/goose.svg', (-60, -70, 120, 110),
  e(-6, 10, 38, 24, WHITE) + p('M20 0C24-20 20-40 30-50C36-56 48-54 50-44L62-40L50-34C44-30 40-20 40 0Z', WHITE)
  + c(42, -46, 4, OL, stroke=None) + p('M50-44L64-40L50-34Z', ORA, w=3) + p('M-30 4C-16-4 0 6 10 16C-6 20-24 18-30 4Z', '#d8dae4', w=3)
  + line('M-10 34L-12 46M6 34L8 46', ORA, 6) + line('M30-48L40-52', OL, 4))
P('props/hover-platform.svg', (-90, -20, 180, 60),
  r(-84, -14, 168, 24, METAL, rx=8) + r(-84, -14, 168, 8, WHITE, rx=4, stroke=None) + r(-84, -14, 168, 24, 'none', rx=8)
  + p('M-60 10L-40 10L-46 24L-54 24Z', DARK, w=4) + p('M40 10L60 10L54 24L46 24Z', DARK, w=4) + c(0, -2, 5, TEAL, w=3))
P('props/gear.svg', (-90, -90, 180, 180), gear(70, 10, '#b08a3a'))
P('props/gear-small.svg', (-60, -60, 120, 120), gear(44, 8, '#8a7a5a'))
P('props/potato.svg', (-24, -18, 48, 36), e(0, 0, 20, 14, '#c8a060', w=4) + c(-6, -4, 2.5, '#8a6a3a', stroke=None) + c(8, 4, 2.5, '#8a6a3a', stroke=None))
P('props/phone.svg', (-60, -50, 120, 100),
  r(-22, -42, 44, 84, DARK, rx=8) + r(-16, -32, 32, 52, '#7fd4ff', rx=3, w=3) + c(0, 32, 4, METAL, w=2.5)
  + c(-6, -10, 5, TEAL, stroke=None) + c(6, 4, 5, YEL, stroke=None))
P('props/answering-machine.svg', (-70, -50, 140, 100),
  r(-60, -24, 120, 60, DARK, rx=10) + r(-46, -12, 50, 30, '#1b1b24', rx=6, stroke=None) + c(-32, 3, 9, METAL, w=3) + c(-10, 3, 9, METAL, w=3)
  + ''.join(r(16, y, 30, 6, METAL_SH, rx=3, stroke=None) for y in (-10, 2, 14)) + c(48, -30, 6, RED, w=3)
  + p('M-40-24L-30-44L40-44L50-24Z', '#4a4060', w=4))
P('props/postcard.svg', (-50, -36, 100, 72),
  r(-44, -30, 88, 60, '#7fd4ff', rx=4) + c(22, -10, 12, YEL, w=3) + p('M-44 30L-44 14C-20 4 20 6 44 18L44 30Z', '#f0d890', w=3)
  + ln('M-20 16C-22 0-16-12-12-20', WOOD, 3) + p('M-12-20C-24-22-30-16-34-10C-24-16-18-16-12-20C-4-28 6-26 10-20C2-20-6-20-12-20Z', GREEN, w=3))
P('props/mind-helmet.svg', (-60, -50, 120, 90),
  p('M-44 24C-50-20-20-40 0-40C20-40 50-20 44 24Z', METAL) + r(-48, 16, 96, 14, DARK, rx=6)
  + ln('M-20-36L-30-54M20-36L30-54', METAL_SH, 3) + c(-31, -56, 7, '#b06aff', w=3) + c(31, -56, 7, '#b06aff', w=3)
  + ln('M-24-6C-12-18 12-18 24-6', '#b06aff', 5))
P('props/feather.svg', (-10, -26, 20, 52), p('M0-22C10-10 10 10 0 22C-10 10-10-10 0-22Z', WHITE, w=3) + line('M0-18L0 24', OL, 3))
P('props/gatling-gun.svg', (-80, -40, 160, 80),
  r(-60, -22, 50, 44, DARK, rx=8) + ''.join(r(-14, y, 84, 10, METAL, rx=4, w=4) for y in (-22, -8, 6)) + r(-16, -28, 12, 50, METAL_SH, rx=4, w=4)
  + r(56, -28, 12, 50, METAL_SH, rx=4, w=4) + p('M-40 22L-24 22L-28 40L-42 40Z', '#5a4a7a', w=4) + c(-36, -4, 6, YEL, w=3))
P('props/laptop.svg', (-60, -50, 120, 100),
  p('M-40 20L40 20L52 36L-52 36Z', METAL) + r(-38, -40, 76, 56, DARK, rx=5) + r(-30, -32, 60, 40, '#7fd4ff', stroke=None)
  + line('M-22-12L-6-12M-22 0L10 0', '#2a78b8', 5))
P('props/laptop-denied.svg', (-60, -50, 120, 100),
  p('M-40 20L40 20L52 36L-52 36Z', METAL) + r(-38, -40, 76, 56, DARK, rx=5) + r(-30, -32, 60, 40, RED, stroke=None)
  + ln('M-10-22L10-2M10-22L-10-2', WHITE, 5))
P('props/ninja-star.svg', (-36, -36, 72, 72), p(star(0, 0, 32, 10, 4, rot=-45), METAL) + c(0, 0, 6, OL, stroke=None))
P('props/coffee-cup.svg', (-40, -40, 80, 80),
  p('M-24-26L24-26L18 30L-18 30Z', WHITE) + r(-24, -8, 48, 16, '#9a6a3a', stroke=None) + p('M-24-26L24-26L18 30L-18 30Z', 'none')
  + p('M22-14C40-16 40 12 20 10', 'none', w=6) + e(0, -26, 24, 6, '#6a4224', w=4))
P('props/flashbang.svg', (-40, -50, 80, 100),
  r(-20, -30, 40, 64, '#4a5a4a', rx=8) + r(-20, -12, 40, 10, YEL, stroke=None) + r(-20, -30, 40, 64, 'none', rx=8)
  + r(-10, -42, 20, 14, METAL) + ln('M10-38C24-44 30-34 24-26', METAL, 3))
P('props/banana.svg', (-30, -24, 60, 48),
  p('M-26-8C-18 20 16 24 26-10C14 0-8 6-26-8Z', YEL, w=4) + r(-30, -14, 8, 8, '#6a4a2a', rx=2, w=3))
P('props/banana-peel.svg', (-40, -30, 80, 40),
  p('M-4 4C-30 6-36-10-30-20C-22-8-12-4-4-2C-10-16-6-26 4-28C4-14 6-8 8-2C20-10 30-8 36 2C24 2 14 6 8 8Z', YEL, w=4)
  + e(2, 4, 8, 5, '#f3e090', w=3))
P('props/gas-canister.svg', (-40, -50, 80, 100),
  r(-24, -30, 48, 70, '#8a9a5a', rx=10) + r(-24, -4, 48, 12, YEL, stroke=None) + r(-24, -30, 48, 70, 'none', rx=10)
  + r(-8, -44, 16, 16, METAL) + c(14, -40, 7, RED, w=3))
P('props/gas-mask.svg', (-50, -40, 100, 80),
  p('M-40-20C-40-36 40-36 40-20L36 10C30 24-30 24-36 10Z', '#4a5a4a') + c(-16, -12, 11, '#bfe9ff') + c(16, -12, 11, '#bfe9ff')
  + c(0, 22, 13, METAL) + c(0, 22, 5, OL, stroke=None))
P('props/joy-buzzer.svg', (-40, -40, 80, 80),
  c(0, 0, 30, RED) + c(0, 0, 18, METAL) + c(0, 0, 7, YEL, w=3) + line('M-30 0L-40 0M30 0L40 0', OL, 5))
P('props/foam-can.svg', (-40, -60, 80, 110),
  r(-22, -30, 44, 76, '#ffcf3f', rx=6) + r(-22, -10, 44, 20, WHITE, stroke=None) + r(-22, -30, 44, 76, 'none', rx=6)
  + r(-10, -44, 20, 16, WHITE) + r(8, -44, 22, 8, METAL, w=3))
P('props/bomb.svg', (-50, -60, 100, 100),
  c(0, 6, 36, '#2e2e3e') + c(-12, -6, 9, '#5a5a6e', stroke=None) + r(-10, -38, 20, 12, METAL_SH, w=4)
  + ln('M0-38C4-50 16-50 20-58', '#c9b070', 3))
P('props/computer.svg', (-90, -90, 180, 180),
  r(-76, -80, 152, 110, DARK, rx=8) + r(-64, -68, 128, 86, '#1f5d8f', stroke=None)
  + r(-50, -20, 100, 16, WHITE, rx=6, w=4) + r(-50, -20, 24, 16, GREEN, rx=6, w=4) + c(0, -46, 14, YEL, w=4)
  + ln('M-6-52L0-44L8-56', YEL, 1) + p('M-20 30L20 30L30 56L-30 56Z', METAL) + r(-80, 56, 160, 20, METAL_SH, rx=4))
P('props/elevator.svg', (-130, -270, 260, 280),
  r(-120, -260, 240, 264, '#b59e70') + r(-104, -230, 208, 234, '#e6d7b0') + ln('M-104-236L104-236', '#8a7a5a', 4)
  + r(74, -160, 20, 46, METAL, rx=4, w=4) + ''.join(c(84, y, 4, YEL, w=2) for y in (-148, -136, -124)) + c(0, -248, 8, RED, w=3))
P('props/teleporter.svg', (-90, -40, 180, 60),
  e(0, 0, 80, 20, DARK) + e(0, -4, 62, 14, TEAL) + e(0, -4, 36, 8, '#bffff0', stroke=None))
P('props/teleport-beam.svg', (-70, -260, 140, 260),
  p('M-60 0L-44-250L44-250L60 0Z', '#bffff0', stroke=None, extra=' opacity="0.6"') + line('M-30-20L-24-230M20-30L16-220', WHITE, 6))
P('props/monitor-wall.svg', (-150, -300, 300, 310),
  r(-140, -290, 280, 296, '#2a2a3e') + ''.join(r(x, y, 80, 60, '#2f8ad0', rx=4, w=4) + r(x + 8, y + 8, 24, 10, '#7fd4ff', stroke=None)
                                              for x in (-126, -40, 46) for y in (-276, -200, -124)))
P('props/monitor-cracked.svg', (-46, -36, 92, 72),
  r(-40, -30, 80, 60, '#1b2a4a', rx=4, w=4) + ln('M-30-24L-6-4L-20 10M-6-4L14-20M-6-4L10 22L30 14', WHITE, 2))
P('props/pillar.svg', (-50, -330, 100, 340),
  r(-36, -300, 72, 300, '#a59cb3') + r(-50, -326, 100, 30, '#bdb5c9') + r(-50, -20, 100, 24, '#bdb5c9') + line('M-16-290L-16-30M14-290L14-30', '#7f7690', 5))
P('props/arm-knot.svg', (-80, -60, 160, 120),
  ln('M-76 30C-40 30-20 10-30-10C-40-40 40-40 40 0C40 30-40 30-50 0', SUIT, 16) + ln('M-76 40C-30 40 20 20 30-20C36-50 60-20 44 10', SUIT, 16)
  + c(-46, 6, 10, SKIN) + c(48, 14, 10, SKIN))
P('props/magic-pencil.svg', (-70, -20, 140, 40),
  p('M-50-12L40-12L62 0L40 12L-50 12Z', YEL) + p('M40-12L62 0L40 12Z', '#f0d4a0') + p('M56-3L62 0L56 3Z', '#b06aff', w=2)
  + r(-62, -12, 14, 24, PINK, rx=4) + line('M-50 0L38 0', '#e0b030', 4))
P('props/drawn-door.svg', (-60, -180, 120, 184),
  line('M-50 0L-50-170L50-170L50 0', OL, 10) + line('M-50 0L-50-170L50-170L50 0', '#b06aff', 5) + circle(32, -84, 7, '#b06aff'))
P('props/wizard.svg', (-80, -250, 160, 254),
  p('M-50 0L-30-130L30-130L50 0Z', '#4a3aa0') + p('M-40-200L40-200L0-246Z', '#4a3aa0') + e(0, -196, 56, 12, '#3a2a80')
  + c(-12, -226, 5, YEL, w=2) + e(0, -164, 28, 30, SKIN) + p('M-26-154C-28-108 0-78 0-58C0-78 28-108 26-154C12-144-12-144-26-154Z', WHITE)
  # his face: eyes with whites, bushy brows, a big nose, a moustache over a grin
  + c(-11, -170, 7, WHITE, w=3) + c(11, -170, 7, WHITE, w=3) + c(-10, -169, 3.5, OL, stroke=None) + c(12, -169, 3.5, OL, stroke=None)
  + ln('M-22-180L-5-183', OL, 9) + ln('M5-183L22-180', OL, 9) + ln('M-22-180L-5-183', WHITE, 5) + ln('M5-183L22-180', WHITE, 5)
  + e(0, -158, 8, 7, '#f2a07f', w=3)
  + p('M0-150C-8-154-20-152-24-144C-14-146-6-144 0-142C6-144 14-146 24-144C20-152 8-154 0-150Z', WHITE, w=3)
  + ln('M-7-137C-3-133 3-133 7-137', OL, 3)
  + ln('M34-110L70-160', WOOD, 6) + c(36, -112, 9, SKIN, w=4) + p(star(72, -164, 14, 6), YEL, w=3))
# The newt Dave is turned into, side on: still plainly Dave (his hair, his headset, his tie, his worried look)
P('props/newt-dave.svg', (-70, -48, 150, 80),
  ln('M26 6L32 20L38 22M32 20L30 25M-4 6L-10 20L-16 22M-10 20L-8 25', '#ff7a2f', 5)
  + ln('M24-6L30-18L36-20M30-18L28-24M-2-6L-8-18L-14-20M-8-18L-6-24', '#ff7a2f', 5)
  + p('M-12-7C-30-9-48-6-66-18C-56 0-34 9-12 8Z', '#ff7a2f', w=4)
  + e(10, 0, 28, 11, '#ff7a2f', w=4)
  + c(-2, -4, 3, '#7a2a10', stroke=None) + c(12, -6, 3.5, '#7a2a10', stroke=None) + c(-26, -6, 2.5, '#7a2a10', stroke=None)
  + p('M27 2L35 2L33 15L31 17L29 15Z', RED, w=3)
  + e(48, -8, 22, 18, '#ff9a4f', w=4) + e(50, 4, 13, 4, '#ffd23f', w=0, stroke=None)
  + p('M27-14C26-36 64-40 71-18C64-24 56-22 50-28C46-21 36-22 27-14Z', '#7a4a30', w=3)
  + path('M32-24C40-32 56-34 64-26', 'none', stroke='#a06a48', w=3) + c(28, -8, 5, TEAL, w=3)
  + c(45, -8, 7, WHITE, w=3) + c(60, -8, 6, WHITE, w=3) + c(46, -7, 3, OL, stroke=None) + c(60, -7, 2.6, OL, stroke=None)
  + line('M39-16L49-20M56-20L65-16', OL, 3)
  + line('M44 4C48 1 51 6 55 3C57 1 60 2 62 4', OL, 3))
P('props/prison-door.svg', (-80, -230, 160, 234),
  r(-74, -226, 148, 226, '#5a6278') + ''.join(ln(f'M{x} -210L{x} -10', '#3a3a4a', 6) for x in range(-54, 60, 27))
  + ln('M-74-120L74-120', '#3a3a4a', 8) + r(40, -136, 26, 32, YEL, rx=4, w=4))
P('props/hacking-kit.svg', (-60, -50, 120, 100),
  r(-44, -24, 88, 54, '#2a2a3e', rx=6) + r(-34, -16, 50, 30, '#3fe07a', rx=3, w=3) + line('M-28-6L-12-6M-28 4L0 4', '#1b5a2a', 4)
  + c(30, -4, 7, RED, w=3) + c(30, 14, 5, YEL, w=3) + ln('M44 10C60 10 60-30 50-40', RED, 3))
P('props/prisoner.svg', (-40, -170, 80, 174),
  p('M-26-110L26-110L30-40L-30-40Z', WHITE) + ''.join(r(-28, y, 56, 8, OL, stroke=None) for y in (-96, -76, -56))
  + r(-26, -42, 22, 42, WHITE) + r(4, -42, 22, 42, WHITE) + line('M-26-20L-4-20M4-20L26-20', OL, 8)
  + c(0, -136, 26, '#e8b890') + c(8, -140, 4, OL, stroke=None) + p('M-2-120L14-124', 'none', w=4) + p('M-26-144C-20-166 20-166 26-144Z', '#5a3a2a'))
P('props/power-glove.svg', (-70, -60, 140, 120),
  p('M-40 40L-40-10C-40-30-30-36-22-34L-22-48C-22-56-10-56-10-48L-10-52C-10-60 2-60 2-52L2-50C2-58 14-58 14-50L14-44C14-52 26-52 26-44L26 10C40 0 52 4 50 14L28 44Z', YEL)
  + r(-44, 36, 76, 20, '#e0a020', rx=4) + c(-8, 46, 5, RED, w=3) + c(12, 46, 5, TEAL, w=3))
P('props/claw-pack.svg', (-60, -60, 120, 120),
  r(-26, -40, 52, 70, DARK, rx=10) + ''.join(ln(f'M{s*20} -20L{s*50} -40', METAL, 5) + p(f'M{s*50} -40L{s*62} -54M{s*50} -40L{s*66} -40M{s*50} -40L{s*60} -28', 'none', w=5) for s in (-1, 1))
  + c(0, -6, 9, RED, w=3))
P('props/cat.svg', (-60, -70, 120, 110),
  e(-4, 14, 34, 22, '#f09a3a') + p('M14-10C10-40 50-40 46-10C44 4 16 4 14-10Z', '#f09a3a')
  + p('M16-26L14-44L28-32Z', '#f09a3a', w=4) + p('M44-26L48-44L34-32Z', '#f09a3a', w=4)
  + p('M22-22L30-16M38-22L30-16', 'none', w=4) + c(24, -14, 3.5, OL, stroke=None) + c(36, -14, 3.5, OL, stroke=None)
  + p('M-30 4L-22 14M-14 0L-6 12', 'none', stroke='#c06a20', w=5) + line('M-20 36L-20 30M10 36L10 30', OL, 5))
P('props/cat-tail.svg', (-10, -60, 30, 70), ln('M0 0C-6-20 12-30 4-54', '#f09a3a', 8))
P('props/gravity-gun.svg', (-70, -40, 140, 80),
  r(-50, -18, 70, 34, '#e0e4ee', rx=10) + r(16, -24, 20, 46, '#ff8f3f', rx=5) + p('M36-20L62-30L62 30L36 20Z', DARK)
  + c(54, 0, 8, ORA, w=3) + p('M-40 14L-24 14L-30 36L-44 36Z', DARK, w=4) + r(-44, -12, 30, 10, ORA, rx=4, stroke=None))
P('props/ceiling-fan.svg', (-170, -20, 340, 40),
  e(-84, 0, 80, 14, WOOD) + e(84, 0, 80, 14, WOOD) + c(0, 0, 18, METAL))
P('props/fan-rod.svg', (-30, -90, 60, 96), r(-6, -86, 12, 80, METAL_SH, w=4) + p('M-22 0L-16-12L16-12L22 0Z', METAL, w=4))
P('props/shell.svg', (-80, -70, 160, 90),
  p('M-72 10C-72-40-40-62 0-62C40-62 72-40 72 10Z', '#5a9a4a') + p('M-24-54L-30-20L0-4L30-20L24-54M-30-20L-66-10M30-20L66-10M0-4L0 10', 'none', stroke='#3a6a2a', w=5)
  + r(-78, 4, 156, 12, '#c8b070', rx=6, w=4) + p('M-72 10C-72-40-40-62 0-62C40-62 72-40 72 10Z', 'none'))
P('props/propane-torch.svg', (-70, -40, 140, 80),
  r(-60, -22, 56, 44, '#4a7ad0', rx=16) + r(-60, -6, 56, 10, WHITE, stroke=None) + r(-60, -22, 56, 44, 'none', rx=16)
  + r(-6, -10, 20, 20, METAL_SH, w=4) + r(14, -6, 44, 12, METAL, rx=3, w=4) + c(4, -18, 6, RED, w=3))
P('props/umbrella.svg', (-80, -70, 160, 130),
  p('M-70 0C-70-40-40-64 0-64C40-64 70-40 70 0C60-10 46-10 36 0C26-10 12-10 0 0C-12-10-26-10-36 0C-46-10-60-10-70 0Z', RED)
  + line('M0-64L-18 0M0-64L18 0', '#b02a20', 4) + ln('M0 0L0 42C0 54 14 54 14 44', '#6a4a2a', 3) + c(0, -66, 4, OL, stroke=None))
P('props/umbrella-inside-out.svg', (-80, -130, 160, 160),
  p('M-70-110C-60-60-30-30 0-20C30-30 60-60 70-110C58-98 46-98 36-108C26-90 12-88 0-100C-12-88-26-90-36-108C-46-98-58-98-70-110Z', RED)
  + line('M0-20L-30-100M0-20L30-100', OL, 4) + ln('M0-20L0 20C0 32 14 32 14 22', '#6a4a2a', 3))
P('props/laser-cutter.svg', (-70, -40, 140, 80),
  r(-56, -18, 70, 30, '#e04a3a', rx=6) + r(14, -12, 40, 18, METAL, rx=4) + c(58, -3, 6, RED, w=3)
  + p('M-46 10L-30 10L-34 34L-48 34Z', DARK, w=4) + r(-40, -12, 30, 8, YEL, rx=3, stroke=None))
P('props/mystery-button.svg', (-70, -170, 140, 174),
  r(-40, -120, 80, 120, '#5a4a7a') + r(-54, -136, 108, 20, '#7a6a9a', rx=6) + e(0, -140, 30, 14, '#9a2a2a')
  + p('M-30-140L-30-152C-30-166 30-166 30-152L30-140C30-126-30-126-30-140Z', RED) + qmark(0, -80, 2.2, YEL))
P('props/mystery-button-pressed.svg', (-70, -170, 140, 174),
  r(-40, -120, 80, 120, '#5a4a7a') + r(-54, -136, 108, 20, '#7a6a9a', rx=6) + e(0, -138, 30, 10, RED) + qmark(0, -80, 2.2, YEL))
P('props/boxers.svg', (-40, -30, 80, 70),
  p('M-30-24L30-24L34 30L6 30L0 8L-6 30L-34 30Z', WHITE) + ''.join(c(x, y, 5, RED, stroke=None) for x, y in ((-20, -10), (4, -14), (22, 2), (-16, 16), (18, 20), (-4, -2)))
  + p('M-30-24L30-24L34 30L6 30L0 8L-6 30L-34 30Z', 'none') + r(-31, -28, 62, 8, RED, w=4))
P('props/bare-legs.svg', (-30, 0, 60, 76),
  capsule(-9, 0, -9, 62, 9, SKIN) + capsule(10, 0, 10, 62, 9, SKIN) + r(-24, 58, 28, 16, '#2a2a3a', rx=6, w=4) + r(0, 58, 30, 16, '#2a2a3a', rx=6, w=4))
P('props/trouser-scrap.svg', (-24, -16, 48, 32), p('M-20-10L14-14L20 4L2 12L-16 8Z', SUIT, w=4))
P('props/deb-body.svg', (-70, -130, 140, 134),
  r(-50, -110, 100, 86, '#e8e0c8', rx=14) + r(-36, -90, 72, 30, '#2a2a3e', rx=8, w=4) + c(30, -40, 7, RED, w=3) + c(10, -40, 7, TEAL, w=3)
  + r(-40, -24, 80, 14, METAL_SH, w=4) + c(-28, -4, 14, DARK) + c(28, -4, 14, DARK) + c(-28, -4, 5, METAL, stroke=None) + c(28, -4, 5, METAL, stroke=None))
P('props/deb-head.svg', (-50, -60, 100, 64),
  r(-36, -40, 72, 40, '#e8e0c8', rx=10) + r(-26, -32, 52, 22, '#2a2a3e', rx=6, w=4) + c(6, -21, 7, TEAL, stroke=None)
  + ln('M0-40L0-52', METAL_SH, 3) + c(0, -56, 5, RED, w=3))
P('props/deb-eye-heart.svg', (-14, -12, 28, 24), p('M0 8C-12 0-12-10-6-10C-2-10 0-6 0-4C0-6 2-10 6-10C12-10 12 0 0 8Z', PINK, w=3))
P('props/deb-arm.svg', (-10, -8, 90, 24),
  ln('M0 0L56 0', METAL_SH, 6) + p('M56-10L74-10L74 10L56 10Z', METAL, w=4) + ln('M74-6L82-10M74 6L82 10', METAL, 2))

# ---------------------------------------------------------------- sets and things in them
P('bg/gag-ceiling.svg', (-340, -30, 680, 34), r(-336, -30, 672, 30, '#3a2430') + line('M-336-8L336-8', '#6a3a4a', 5))
P('bg/wall.svg', (-40, -300, 80, 304),
  r(-34, -296, 68, 296, '#7a6a8a') + ''.join(line(f'M-34 {y}L34 {y}', '#5a4a6a', 5) for y in range(-260, 0, 44))
  + ''.join(line(f'M{(y // 44) % 2 * 30 - 14} {y}L{(y // 44) % 2 * 30 - 14} {y + 44}', '#5a4a6a', 5) for y in range(-296, -10, 44)))
P('props/steamer.svg', (-120, -70, 240, 100),
  r(-100, -50, 200, 70, '#d8b070', rx=14) + ''.join(line(f'M-100 {y}L100 {y}', '#a8804a', 6) for y in (-30, -8)) + r(-100, -50, 200, 70, 'none', rx=14)
  + e(0, -50, 100, 16, '#e8c890', w=T))
P('props/steamer-lid.svg', (-110, -50, 220, 60), p('M-100 0C-100-40 100-40 100 0Z', '#d8b070') + c(0, -32, 12, '#a8804a'))
P('props/pipe.svg', (-20, -330, 40, 340), r(-14, -326, 28, 330, METAL_SH) + ''.join(r(-18, y, 36, 12, METAL, w=4) for y in (-300, -180, -60)))
P('props/laundry-chute.svg', (-90, -160, 180, 170),
  p('M-80 0L-60-150L60-150L80 0Z', METAL) + r(-64, -150, 128, 20, METAL_SH) + e(0, -150, 64, 14, OL, stroke=None))
P('props/laundry-chute-front.svg', (-90, -160, 180, 170),
  p('M-80 0L-62-136L62-136L80 0Z', METAL) + r(-66, -140, 132, 18, METAL_SH) + r(-30, -90, 60, 40, WHITE, rx=4, w=4)
  + line('M-18-78L18-78M-18-64L10-64', METAL_SH, 4) + p('M-64-138C-40-124 40-124 64-138', 'none', w=4))
P('props/sock.svg', (-20, -26, 40, 52), p('M-8-22L10-22L10 8C10 20-4 24-16 18L-16 10L-8 6Z', WHITE, w=4) + r(-8, -22, 18, 8, RED, stroke=None))
P('props/fridge.svg', (-100, -290, 200, 294),
  r(-90, -280, 180, 280, '#eef2f7', rx=12) + r(-72, -260, 144, 240, '#bfe9ff', rx=6, w=4)
  + line('M-72-150L72-150M-72-70L72-70', WHITE, 8) + r(40, -140, 24, 58, '#f6f2e9', rx=3, w=4) + r(40, -148, 24, 10, '#3ba6ff', w=3)
  + e(-40, -84, 26, 12, '#e07a5a', w=4) + r(-60, -90, 40, 10, '#bfe0ff', stroke=None) + c(-44, -180, 14, '#8fe63a', w=4))
P('props/fridge-door.svg', (-40, -290, 60, 294), p('M-30-280L10-290L10 4L-30-6Z', '#dde2ea') + line('M-4-220L-4-170', METAL_SH, 8))
P('props/cell-bars.svg', (-110, -250, 220, 254),
  ''.join(ln(f'M{x} -244L{x} 0', '#5a6278', 6) for x in range(-96, 100, 32)) + ln('M-104-244L104-244M-104-130L104-130', '#5a6278', 10))
# the same bars with the middle pair bowed apart where Dave has pressed his face between them
P('props/cell-bars-bent.svg', (-110, -250, 220, 254),
  ''.join(ln(f'M{x} -244L{x} 0', '#5a6278', 6) for x in (-96, 96))
  + ''.join(ln(f'M{x} -244L{x} -214C{x} -190 {x * 1.9} -186 {x * 1.9} -150C{x * 1.9} -114 {x} -110 {x} -86L{x} 0', '#5a6278', 6) for x in (-30, 30))
  + ln('M-104-244L104-244', '#5a6278', 10) + ln('M-104-64L104-64', '#5a6278', 10))
# a cockscomb, for a Dave who has been made to think he is a chicken
P('props/cockscomb.svg', (-40, -44, 80, 50),
  p('M-30 0C-40-16-30-30-18-22C-20-40 2-44 4-26C10-42 32-36 24-16C36-18 40 0 28 4Z', RED, w=4) + p('M-22-6C-12-14 8-16 20-8', 'none', stroke='#b02a20', w=3))
# the villain's answer at the front door, in a speech bubble (its tail down to the right, to him)
_nt, _ntw = lettering.word('NO THANKS!', 0, -26, 20, OL, edge=0)
_bw = _ntw / 2 + 18
P('props/bubble-no-thanks.svg', (-_bw - 8, -50, 2 * _bw + 16, 96),
  p(f'M{n(-_bw)}-40L{n(_bw)}-40Q{n(_bw + 8)}-40 {n(_bw + 8)}-32L{n(_bw + 8)} 10Q{n(_bw + 8)} 18 {n(_bw)} 18L{n(_bw - 30)} 18L{n(_bw - 12)} 38L{n(_bw - 56)} 18'
    f'L{n(-_bw)} 18Q{n(-_bw - 8)} 18 {n(-_bw - 8)} 10L{n(-_bw - 8)}-32Q{n(-_bw - 8)}-40 {n(-_bw)}-40Z', WHITE, w=4)
  + f'<g transform="translate({n(-_ntw / 2)} 0)">{_nt}</g>')
P('props/dave-pretzel.svg', (-100, -130, 200, 200),
  ln('M-60 50C-90 20-70-40-20-30C30-20 40 40 0 44C-40 48-30-20 20-30C70-40 90 20 60 50', SUIT, 26)
  + r(-84, 44, 36, 18, '#2a2a3a', rx=8, w=4) + r(48, 44, 36, 18, '#2a2a3a', rx=8, w=4) + c(-16, -2, 11, SKIN, w=4) + c(20, 6, 11, SKIN, w=4)
  + p('M-4-36L6-36L10 0L0 10L-8 0Z', RED, w=3) + head(0, -80, 1.1))
P('props/battle-bg.svg', (0, 0, 640, 360),
  '<linearGradient id="b" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#2a3a7a"/><stop offset="1" stop-color="#6a5aa0"/></linearGradient>'
  + r(4, 4, 632, 352, 'url(#b)', rx=10, w=6) + p('M6 250C120 230 220 262 320 250C420 238 520 260 634 248L634 354L6 354Z', '#4a7a4a', stroke=None)
  + r(4, 4, 632, 352, 'none', rx=10, w=6))
P('props/battle-bg-swirl.svg', (0, 0, 640, 360),
  r(4, 4, 632, 352, '#3a1a5a', rx=24, w=6)
  + ''.join(line(f'M{n(320 + 40 * k * math.cos(a))} {n(180 + 40 * k * math.sin(a))}A{40 * k} {40 * k} 0 0 1 {n(320 + 40 * k * math.cos(a + 2))} {n(180 + 40 * k * math.sin(a + 2))}',
                 ('#6a3a8a', '#2a5a7a', '#7a5a3a')[k % 3], 12) for k in range(1, 9) for a in (0.3 * k, 0.3 * k + 3.1))
  + r(4, 4, 632, 352, 'none', rx=24, w=6))
# The battles' command windows, each with its own battle's four commands lettered.
for name, cmds in (('props/battle-menu.svg', ('FIGHT', 'BLITZ', 'TOOLS', 'MAGIC')),
                   ('props/battle-menu-swirl.svg', ('BASH', 'PSI', 'GOODS', 'DEFEND'))):
    P(name, (0, 0, 260, 110),
      r(4, 4, 252, 102, '#1f2a8a', rx=8, w=5) + r(10, 10, 240, 90, 'none', rx=5, w=3).replace(OL, WHITE)
      + p('M30 18L44 25L30 32Z', WHITE, w=3)
      + ''.join(lettering.word(cmd, 58, 18 + 20 * i, 13, WHITE, edge=2.5)[0] for i, cmd in enumerate(cmds))
      + p(star(212, 56, 16, 7), YEL, w=3))
P('props/hp-bar.svg', (0, 0, 150, 28), r(3, 3, 144, 22, '#2a2a3e', rx=6) + r(9, 8, 132, 12, GREEN, rx=4, stroke=None))
P('props/hp-bar-empty.svg', (0, 0, 150, 28), r(3, 3, 144, 22, '#2a2a3e', rx=6) + r(9, 8, 8, 12, RED, rx=3, stroke=None))
P('props/hand-cursor.svg', (-30, -16, 44, 32), p('M-26-6L0-6L0-12C8-12 12-4 12 2C12 8 6 12 0 12L-8 12L-8 6L-26 6Z', WHITE, w=4))
P('props/dirk.svg', (-20, -60, 40, 80), p('M-6-10L-4-52L0-58L4-52L6-10Z', METAL, w=4) + r(-16, -12, 32, 8, YEL, rx=3, w=4) + r(-5, -4, 10, 18, WOOD, rx=3, w=4))
P('props/sword.svg', (-24, -130, 48, 170),
  p('M-9-16L-7-112L0-126L7-112L9-16Z', METAL) + line('M0-110L0-24', WHITE, 4) + r(-22, -18, 44, 10, YEL, rx=4, w=4) + r(-6, -8, 12, 30, WOOD, rx=4, w=4))
P('props/captain-plume.svg', (-30, -60, 60, 64), p('M-4 0C-20-10-24-40-6-56C-10-40 4-30 0-16C10-30 20-36 24-50C26-30 16-8 4 0Z', RED, w=4))
P('props/spellbook.svg', (-60, -40, 120, 70),
  p('M0-24C-20-34-44-34-56-26L-56 24C-44 16-20 16 0 26Z', '#e8dcc0') + p('M0-24C20-34 44-34 56-26L56 24C44 16 20 16 0 26Z', '#e8dcc0')
  + p('M-60-22L-60 30C-40 22-20 22 0 32C20 22 40 22 60 30L60-22', 'none', w=5) + line('M-44-12L-14-8M-44 2L-14 6M14-8L44-12M14 6L44 2', '#8a7a5a', 4))
P('props/takeaway-menu.svg', (-60, -40, 120, 70),
  p('M0-24C-20-34-44-34-56-26L-56 24C-44 16-20 16 0 26Z', '#ffd23f') + p('M0-24C20-34 44-34 56-26L56 24C44 16 20 16 0 26Z', '#ffd23f')
  + c(-28, -2, 16, '#f0a040', w=4) + c(-32, -6, 3.5, RED, stroke=None) + c(-22, 2, 3.5, RED, stroke=None)
  + p('M18-14L42-14L40 2L20 2Z', '#f6f2e9', w=3) + line('M14 12L44 10', RED, 5))
P('props/cheese.svg', (-40, -30, 80, 60), p('M-34 20L-34-4L30-24L34 20Z', YEL, w=4) + c(-12, 4, 5, '#e0b030', stroke=None) + c(14, 6, 6, '#e0b030', stroke=None)
  + p('M-34 20L-30 30L-26 20M0 20L4 32L8 20', YEL, w=3))
P('props/yo-yo.svg', (-30, -30, 60, 60), c(0, 0, 24, RED) + c(0, 0, 8, WHITE, w=3) + line('M0-24L0 24', '#b02a20', 4))
P('props/sandwich.svg', (-40, -24, 80, 48),
  p('M-34 8L34 8L30 18L-30 18Z', '#e8c890', w=4) + p('M-36 2C-20-4 20-4 36 2L34 8L-34 8Z', GREEN, w=4) + p('M-34 2C-34-20 34-20 34 2Z', '#e8c890', w=4))
P('props/ice-pack.svg', (-30, -20, 60, 40), p('M-26-10C-10-18 10-18 26-10L22 12C8 18-8 18-22 12Z', '#7fd4ff', w=4) + r(-8, -18, 16, 8, '#3ba6ff', rx=3, w=3))
P('props/white-flag.svg', (-10, -80, 80, 90), ln('M0 0L0-76', WOOD, 3) + p('M0-74C20-80 40-66 64-74L60-40C40-34 20-46 0-40Z', WHITE, w=4))
P('props/vent-fan.svg', (-80, -80, 160, 160),
  c(0, 0, 72, '#4a4a5e') + ''.join(p(f'M0 0C{n(20 * math.cos(a))} {n(20 * math.sin(a))} {n(60 * math.cos(a + .3))} {n(60 * math.sin(a + .3))} {n(62 * math.cos(a + .8))} {n(62 * math.sin(a + .8))}C{n(40 * math.cos(a + .9))} {n(40 * math.sin(a + .9))} {n(20 * math.cos(a + .8))} {n(20 * math.sin(a + .8))} 0 0Z', METAL, w=4) for a in (0, 2.1, 4.2))
  + c(0, 0, 12, METAL_SH, w=4))
P('props/vent-duct.svg', (-130, -100, 260, 200),
  r(-120, -90, 240, 180, '#8b94a8', rx=6) + r(-80, -60, 160, 120, OL, rx=4, stroke=None) + ''.join(c(x, y, 5, '#5a6278', stroke=None) for x in (-104, 104) for y in (-74, 74)))
# the duct's mouth in close-up, a hole just big enough for Dave's head: the back (the dark
# inside) goes behind him, the rim (four bands round the hole, the sides bowed out where
# his shoulders push) in front, so all of him but his head stays in the duct
_rim_out = 'M-150-110L150-110C172-30 172 90 150 170L-150 170C-172 90-172-30-150-110Z'
P('props/vent-mouth-back.svg', (-180, -120, 360, 300), p(_rim_out, '#8b94a8') + r(-70, -64, 140, 124, '#24242e', rx=6, stroke=None))
P('props/vent-mouth-rim.svg', (-180, -120, 360, 300),
  path('M-150-110L150-110L150-64L-150-64Z', '#8b94a8', stroke=None) + path('M-150 60L150 60L150 170L-150 170Z', '#8b94a8', stroke=None)
  + path('M-150-110C-172-30-172 90-150 170L-70 170L-70-110Z', '#8b94a8', stroke=None)
  + path('M150-110C172-30 172 90 150 170L70 170L70-110Z', '#8b94a8', stroke=None)
  + p(_rim_out, 'none') + r(-70, -64, 140, 124, 'none', rx=6)
  + ''.join(ln(f'M-120 {y}L120 {y}', '#6c7489', 6) for y in (96, 124, 152))
  + ln('M-160-10C-166 20-166 50-160 80M160-10C166 20 166 50 160 80', '#6c7489', 2)
  + ''.join(c(x, y, 6, '#5a6278', stroke=None) for x in (-128, 128) for y in (-88, 148)))
P('props/roof-vent.svg', (-50, -130, 100, 134), r(-24, -100, 48, 100, METAL_SH) + p('M-44-100L44-100L30-124L-30-124Z', METAL))
P('props/villain-desk.svg', (-130, -110, 260, 114),
  r(-120, -100, 240, 20, '#4a2a5a') + r(-110, -80, 60, 80, '#5a3a6a') + r(50, -80, 60, 80, '#5a3a6a') + r(-40, -82, 80, 40, '#3a1a4a')
  + c(80, -40, 5, YEL, w=3) + c(-80, -40, 5, YEL, w=3))
P('props/wall-crack.svg', (-80, -80, 160, 160), p(burst(70, 40, 9, seed=3), '#2a1a2a') + ln('M-60-60L-30-20M60-50L30-14M-40 60L-20 24M50 60L26 30', '#2a1a2a', 1))
P('props/front-door.svg', (-90, -270, 180, 274),
  r(-84, -266, 168, 266, '#5a3a2a') + r(-70, -252, 140, 252, '#8a5a3a') + r(-56, -236, 48, 100, '#7a4a2a', w=4) + r(8, -236, 48, 100, '#7a4a2a', w=4)
  + r(-56, -116, 48, 100, '#7a4a2a', w=4) + r(8, -116, 48, 100, '#7a4a2a', w=4) + c(52, -130, 8, YEL, w=4))
P('props/door-open.svg', (-90, -270, 180, 274), r(-84, -266, 168, 266, '#5a3a2a') + r(-70, -252, 140, 252, '#1b1b24', stroke=None) + p('M-70-252L-110-262L-110 10L-70 0Z', '#8a5a3a'))
P('props/window-broken.svg', (-110, -150, 220, 230),
  r(-100, -140, 200, 210, '#6a4a3a', w=6) + r(-86, -126, 172, 182, '#7fb4ff') + p('M-86-126L-40-126L-60-80L-30-40L-86-20Z', '#bfe0ff', w=4)
  + p('M86-126L40-126L60-90L20-60L86-40Z', '#bfe0ff', w=4) + p('M-86 56L-40 56L-60 20Z', '#bfe0ff', w=4) + c(40, -60, 30, '#f3ecc8', stroke=None))
P('props/board-member.svg', (-50, -130, 100, 134),
  p('M-36 0L-32-70C-30-84 30-84 32-70L36 0Z', '#4a4a6a') + c(0, -96, 26, '#e8b890') + p('M-26-104C-24-124 24-124 26-104Z', '#8a8a8a')
  + p('M10-104L20-96M-10-104L-20-96', 'none', w=4) + ln('M-30-60L-44-128', '#4a4a6a', 8) + c(-46, -130, 10, '#e8b890', w=4))
P('props/rope-bow.svg', (-80, -110, 160, 190),
  ''.join(ln(f'M-44 {y}C-20 {y + 10} 20 {y + 10} 44 {y}', '#d8b070', 6) for y in (-40, -10, 20, 50))
  + p('M0-80C-30-110-60-90-40-70C-30-60-10-70 0-80C10-70 30-60 40-70C60-90 30-110 0-80Z', RED) + c(0, -80, 9, '#c02a20', w=4)
  + ln('M-4-74L-20-40M4-74L20-40', RED, 6))
P('props/net.svg', (-100, -150, 200, 160),
  p('M-90 0C-100-80-50-140 0-140C50-140 100-80 90 0Z', 'none', w=5)
  + ''.join(line(f'M{x} -140L{x * 1.6} 0', OL, 3) for x in range(-50, 60, 25))
  + ''.join(line(f'M-{90 - i * 2} {-i * 28}C-40 {-i * 28 - 10} 40 {-i * 28 - 10} {90 - i * 2} {-i * 28}', OL, 3) for i in range(1, 5)))
P('props/net-pole.svg', (-10, -160, 20, 170), ln('M0 0L0-150', WOOD, 4))
P('props/lever.svg', (-50, -120, 100, 124),
  r(-40, -60, 80, 60, '#5a5a6e') + r(-28, -48, 56, 10, YEL, stroke=None) + ln('M0-40L-30-104', METAL, 5) + c(-32, -108, 12, RED))
P('props/lever-down.svg', (-50, -120, 100, 124),
  r(-40, -60, 80, 60, '#5a5a6e') + r(-28, -48, 56, 10, '#5a4a30', stroke=None) + ln('M0-40L60-30', METAL, 5) + c(64, -30, 12, RED))
P('props/jetpack.svg', (-40, -50, 80, 100),
  r(-30, -40, 26, 70, METAL) + r(4, -40, 26, 70, METAL) + p('M-28 30L-6 30L-10 42L-24 42Z', DARK, w=4) + p('M6 30L28 30L24 42L10 42Z', DARK, w=4)
  + r(-10, -30, 20, 40, RED, rx=4, w=4))
P('props/filing-cabinet.svg', (-60, -240, 120, 244),
  r(-54, -236, 108, 236, '#8a94a0') + ''.join(r(-42, y, 84, 62, '#9aa4b0', rx=4, w=4) + r(-14, y + 14, 28, 10, METAL, rx=4, w=3) for y in (-224, -152, -80)))
P('props/cabinet-drawer.svg', (-70, -80, 140, 84),
  r(-54, -70, 108, 70, '#9aa4b0', rx=4) + r(-60, -78, 120, 12, '#8a94a0', rx=3, w=4) + r(-18, -54, 36, 32, WHITE, rx=2, w=4)
  + ln('M-7-48L-7-28M-7-48C12-48 12-28-7-28', RED, 3))
P('props/cabinet-closing.svg', (-60, -240, 120, 244),
  r(-54, -236, 108, 236, '#8a94a0') + ''.join(r(-42, y, 84, 62, '#9aa4b0', rx=4, w=4) for y in (-224, -152, -80))
  + ''.join(c(x, -190, 6, OL, stroke=None) for x in (-16, 16)) + p('M-20-160C-10-170 10-170 20-160', 'none', w=5))

# ---------------------------------------------------------------- effects
P('fx/laser-beam.svg', (0, -10, 200, 20), line('M0 0L200 0', '#ff4a3d', 14).replace('stroke="#ff4a3d"', 'stroke="#ff4a3d" stroke-opacity="0.6"') + line('M0 0L200 0', '#ffe0e0', 5))
P('fx/steam-jet.svg', (0, -40, 200, 80),
  p('M0-6C40-16 80-30 130-34C160-36 190-20 196 0C190 20 160 36 130 34C80 30 40 16 0 6Z', WHITE) + p('M40 0C80-10 120-14 170-6', 'none', stroke=SMOKE_SH, w=5))
P('fx/ring-lines.svg', (-50, -50, 100, 100),
  ''.join(ln(f'M{n(rr * math.cos(a - .5))} {n(rr * math.sin(a - .5))}A{rr} {rr} 0 0 1 {n(rr * math.cos(a + .5))} {n(rr * math.sin(a + .5))}', YEL, 4) for rr in (26, 42) for a in (0, math.pi)))
P('fx/portal.svg', (-90, -90, 180, 180),
  c(0, 0, 80, '#6a2aa0') + ''.join(line(f'M{n(10 * k * math.cos(k))} {n(10 * k * math.sin(k))}A{10 * k} {10 * k} 0 0 1 {n(10 * k * math.cos(k + 2.4))} {n(10 * k * math.sin(k + 2.4))}', ('#ff9aff', '#35e0c0')[k % 2], 8) for k in range(2, 8)))
P('fx/slash.svg', (-120, -80, 240, 160), p('M-110 60C-40 10 40-40 110-70C50-20-20 30-100 70Z', WHITE) + p('M-80 50C-20 14 40-24 90-56', 'none', stroke='#bfe0ff', w=5))
P('fx/psi-rings.svg', (-80, -80, 160, 160), ''.join(circle(0, 0, rr, 'none', stroke=col, w=8) for rr, col in ((30, PINK), (52, TEAL), (74, YEL))))
P('fx/throb.svg', (-40, -40, 80, 80), ''.join(line(f'M{n(18 * math.cos(a))} {n(18 * math.sin(a))}L{n(36 * math.cos(a))} {n(36 * math.sin(a))}', RED, 7) for a in (-2.6, -1.6, -0.6)) + p('M-10-8L10-8M0-18L0 2', 'none', stroke=RED, w=0.1))
P('fx/battery.svg', (-40, -24, 80, 48), r(-34, -18, 62, 36, WHITE, rx=6) + r(28, -8, 8, 16, WHITE, rx=2, w=4) + r(-28, -12, 50, 24, GREEN, rx=3, stroke=None))
P('fx/battery-empty.svg', (-40, -24, 80, 48), r(-34, -18, 62, 36, WHITE, rx=6) + r(28, -8, 8, 16, WHITE, rx=2, w=4) + r(-28, -12, 8, 24, RED, rx=2, stroke=None))
P('fx/soot-cloud.svg', (-110, -110, 220, 220),
  ''.join(c(x, y, rr, '#3a3a44') for x, y, rr in ((-50, 20, 46), (46, 26, 48), (0, -30, 56), (-40, -50, 34), (44, -52, 32), (0, 50, 44)))
  + ''.join(c(x, y, rr, '#3a3a44', stroke=None) for x, y, rr in ((-20, 10, 50), (20, 10, 50), (0, -10, 50))))
P('fx/eyes-peek.svg', (-40, -20, 80, 40), e(-16, 0, 13, 16, WHITE, w=4) + e(16, 0, 13, 16, WHITE, w=4) + c(-12, 2, 5, OL, stroke=None) + c(20, 2, 5, OL, stroke=None))
P('fx/pop.svg', (-80, -80, 160, 160), ''.join(line(f'M{n(40 * math.cos(a))} {n(40 * math.sin(a))}L{n(72 * math.cos(a))} {n(72 * math.sin(a))}', '#bfe9ff', 10) for a in [i * math.pi / 4 for i in range(8)]))
P('fx/bubble.svg', (-110, -110, 220, 220),
  circle(0, 0, 100, '#bfe9ff', stroke='#7fd4ff', w=6).replace('fill="#bfe9ff"', 'fill="#bfe9ff" fill-opacity="0.35"')
  + path('M-60-50C-40-76 0-84 20-80', 'none', stroke=WHITE, w=10))
P('fx/laugh-lines.svg', (-60, -50, 120, 100),
  ''.join(ln(f'M{x - 14} {y}L{x - 6} {y - 14}L{x + 2} {y}M{x + 10} {y}L{x + 18} {y - 14}L{x + 26} {y}', YEL, 4) for x, y in ((-40, -10), (0, 24))))
P('fx/mind-waves.svg', (-20, -60, 120, 120), ''.join(line(f'M{rr * .5} {-rr}C{rr} {-rr * .5} {rr} {rr * .5} {rr * .5} {rr}', OL, 12) + line(f'M{rr * .5} {-rr}C{rr} {-rr * .5} {rr} {rr * .5} {rr * .5} {rr}', '#b06aff', 6) for rr in (20, 36, 52)))
P('fx/muzzle-flash.svg', (-60, -50, 120, 100), p(burst(46, 20, 7, seed=2), YEL) + p(burst(22, 10, 6, seed=4), WHITE, stroke=None))
P('fx/gas-cloud.svg', (-120, -80, 240, 160),
  ''.join(c(x, y, rr, '#a8e070') for x, y, rr in ((-60, 10, 44), (50, 14, 48), (0, -24, 54), (-10, 30, 40))) + ''.join(c(x, y, rr, '#a8e070', stroke=None) for x, y, rr in ((-30, 10, 40), (24, 10, 44))))
P('fx/zzz.svg', (-30, -30, 60, 60), ln('M-18-18L18-18L-18 18L18 18', '#bfe9ff', 5))
P('fx/zap.svg', (-40, -70, 80, 140), p('M8-66L-28 6L-4 6L-14 66L28-10L4-10Z', YEL, w=4))
P('fx/fairy-lights.svg', (-80, -120, 160, 240),
  line('M-60-100C-20-80 40-90 60-60C20-40-40-50-60-10C-20 10 40 0 60 30C20 50-40 40-60 80', '#2a6a2a', 4)
  + ''.join(c(x, y, 9, col, w=3) for (x, y), col in zip(((-40, -92), (10, -84), (50, -70), (-10, -46), (-50, -20), (0, 2), (50, 20), (10, 44), (-40, 62)),
                                                        (RED, YEL, TEAL, PINK, YEL, RED, TEAL, YEL, PINK))))
P('fx/fairy-lights-b.svg', (-80, -120, 160, 240),
  ''.join(c(x, y, 12, col, w=3) for (x, y), col in zip(((-40, -92), (10, -84), (50, -70), (-10, -46), (-50, -20), (0, 2), (50, 20), (10, 44), (-40, 62)),
                                                         (YEL, TEAL, PINK, RED, TEAL, YEL, RED, PINK, YEL))))
P('fx/foam.svg', (-120, -120, 240, 240),
  ''.join(c(x, y, rr, '#fffbe6') for x, y, rr in ((-50, 40, 60), (50, 40, 60), (0, -20, 70), (-40, -70, 40), (40, -70, 44), (0, 80, 40)))
  + ''.join(c(x, y, rr, '#fffbe6', stroke=None) for x, y, rr in ((0, 20, 70), (-20, -40, 40), (20, -40, 40)))
  + ''.join(c(x, y, 8, '#e8e0c0', stroke=None) for x, y in ((-30, 10), (40, 60), (10, -70), (-60, 60))))
P('fx/dust.svg', (-100, -50, 200, 80), ''.join(c(x, y, rr, '#c8b8a0') for x, y, rr in ((-60, 10, 24), (-20, -6, 30), (26, 0, 28), (64, 12, 20))))
P('fx/coffee-drip.svg', (-10, -4, 20, 30), path('M0-1C4 8 8 12 8 17C8 22 4 25 0 25C-4 25-8 22-8 17C-8 12-4 8 0-1Z', '#8a5a2a', w=3))
P('fx/coffee-splash.svg', (-80, -90, 160, 104),
  path('M-70 4C-60-10-48-2-44-30C-40-6-28-14-22-62C-12-20-4-30 0-80C6-30 14-24 22-60C28-14 40-8 46-32C50-4 62-10 72 4C40 12-40 12-70 4Z', '#8a5a2a'))
P('fx/note.svg', (-24, -34, 48, 60), ln('M8-26L8 12', OL, 1) + e(-2, 14, 12, 9, PINK, rot=-20) + p('M8-28C20-24 24-14 20-6C18-14 14-18 8-18Z', PINK, w=4))
P('fx/note-b.svg', (-24, -34, 48, 60), ln('M-4-26L16-30L16 8M-4-26L-4 14', OL, 1) + e(-10, 16, 10, 8, TEAL, rot=-20) + e(10, 10, 10, 8, TEAL, rot=-20))
P('fx/sparkle.svg', (-30, -30, 60, 60), p(star(0, 0, 26, 6, 4), '#ffe0ff', w=3))
P('fx/scratch.svg', (-40, -40, 80, 80), ''.join(ln(f'M{x - 16} -26L{x + 16} 26', RED, 4) for x in (-18, 0, 18)))
P('fx/footprint.svg', (-20, -30, 40, 60), e(0, -8, 12, 18, '#5a4a40', stroke=None) + e(0, 20, 9, 8, '#5a4a40', stroke=None))
P('fx/flame.svg', (-60, -130, 120, 136),
  p('M-50 0C-60-40-30-60-30-100C-14-70-4-80 0-126C14-80 30-70 34-100C56-60 62-30 50 0Z', ORA) + p('M-28 0C-34-24-16-40-14-64C-4-44 4-50 6-76C16-48 30-40 28 0Z', YEL, stroke=None))
P('fx/camera-flash.svg', (-50, -50, 100, 100), p(star(0, 0, 44, 10, 4), WHITE, w=4) + c(0, 0, 10, '#fff6b0', stroke=None))
P('fx/red-glow.svg', (-110, -30, 220, 60), ellipse(0, 0, 100, 18, 'none', stroke='#ff4a3d', w=10) + ellipse(0, 0, 100, 18, 'none', stroke='#ffe0e0', w=3))
P('fx/cut-hole.svg', (-120, -30, 240, 60), ellipse(0, 0, 110, 22, OL, stroke=None) + ellipse(0, 0, 110, 22, 'none', stroke='#ff4a3d', w=6))
P('fx/frost.svg', (-30, -30, 60, 60), line('M0-26L0 26M-22-13L22 13M-22 13L22-13', '#bfe9ff', 6))
P('fx/heart.svg', (-24, -22, 48, 44), p('M0 18C-24 2-24-18-12-18C-4-18 0-10 0-6C0-10 4-18 12-18C24-18 24 2 0 18Z', PINK, w=4))
P('fx/crumbs.svg', (-30, -20, 60, 40), ''.join(r(x, y, 10, 10, '#a59cb3', w=3) for x, y in ((-24, -14), (6, -4), (-8, 8))))
P('fx/bang-lines.svg', (-80, -80, 160, 160), ''.join(line(f'M{n(44 * math.cos(a))} {n(44 * math.sin(a))}L{n(74 * math.cos(a))} {n(74 * math.sin(a))}', OL, 7) for a in [i * math.pi / 5 + .3 for i in range(10)]))
print('make_gag_props.py: wrote the gags\' props and effects under content/art/props, fx and bg')
P('fx/singe.svg', (-40, -20, 80, 40), p('M-30 0C-30-12-8-14-4-4C-2 6-26 10-30 0Z', '#2a2a30', w=3) + p('M4-4C8-14 30-12 30 0C26 10 2 6 4-4Z', '#2a2a30', w=3)
  + c(-16, -2, 3, ORA, stroke=None) + c(18, -2, 3, ORA, stroke=None))
P('fx/rain-cloud.svg', (-70, -40, 140, 80), c(-30, 4, 24, '#7a7a8a') + c(26, 6, 26, '#7a7a8a') + c(0, -12, 28, '#7a7a8a') + r(-50, 6, 100, 22, '#7a7a8a', stroke=None))
P('fx/muscle.svg', (-30, -30, 60, 60), p('M-24 20C-30 0-20-20 0-22C4-10 14-10 20-18C30-10 28 10 20 20Z', '#f7c8a2', w=4) + line('M-4-6C2 0 10 0 14-6', OL, 3))
# the courtyard's flagstones in front of the trapdoor, the colour of the story's ground, so
# what has gone through the hole stays under it
P('props/ground-courtyard.svg', (-420, -4, 840, 304),
  rect(-420, 0, 840, 300, '#4a4f60', stroke=None) + line('M-420 0L420 0', '#3a3f50', 5)
  + line('M-300 40L-220 40M-60 30L40 30M160 46L260 46M-180 90L-80 90M80 100L200 100', '#434859', 5))
P('props/trapdoor.svg', (-90, -10, 180, 44), ellipse(0, 0, 70, 12, OL, stroke=None) + p('M-70 0L-76 26L-62 28L-56 2Z', WOOD, w=4) + p('M70 0L76 26L62 28L56 2Z', WOOD, w=4))
P('bg/under-floor.svg', (-320, -6, 640, 180), r(-317, 0, 634, 174, '#2a1a24') + r(-317, 0, 634, 12, '#3a2430')
  + ''.join(line(f'M{x} {y}L{x + 60} {y}', '#3a2430', 5) for x in range(-300, 250, 110) for y in (40, 90)))
P('bg/ramp.svg', (-430, -180, 434, 184), p('M-420 0L0-170L0 0Z', '#6a6a80') + line('M-380-4L-40-142', '#8a8aa0', 5) + p('M-420 0L0-170L0 0Z', 'none'))
P('bg/pit.svg', (-320, -6, 640, 180), p('M-317 0L-110 0L-110 170L110 170L110 0L317 0L317 174L-317 174Z', '#3a2430')
  + r(-106, 0, 212, 166, '#140c14', stroke=None) + line('M-314 8L-110 8M110 8L314 8', '#6a3a4a', 5) + r(-106, 150, 212, 16, '#2a1a24', stroke=None))
P('fx/shaft-dark.svg', (0, 0, 640, 390), rect(0, 0, 640, 390, '#0c0c18', rx=18, stroke=None))
P('props/stretch-arm.svg', (-8, -16, 300, 32), ln('M0 0L270 0', SUIT, 14) + r(262, -9, 12, 18, WHITE, rx=3, w=3) + c(282, 0, 11, SKIN, w=4))
P('fx/water-pool.svg', (-340, -40, 680, 80),
  p('M-336-10C-280-30-240 6-180-14C-120-34-80 4-20-14C40-32 80 4 140-14C200-32 240 4 336-14L336 40L-336 40Z', '#3fa3e0')
  + line('M-300-14C-260-24-230-6-190-16M-60-16C-20-26 10-8 50-16M160-18C200-28 230-10 270-18', '#bfe9ff', 5))
P('fx/water-gush.svg', (-20, -70, 220, 140),
  p('M0-50C60-60 120-40 200-10L200 40C120 50 60 60 0 50Z', '#3fa3e0') + line('M20-30C80-36 130-24 180-6M20 20C80 24 130 26 180 24', '#bfe9ff', 5))
P('props/goal.svg', (-60, -190, 120, 194), ln('M-50 0L-50-180M50 0L50-180M-50-110L50-110', WHITE, 5))


# ---------------------------------------------------------------- the places a twist sends Dave to
# (a fail is otherwise staged on its choice screen's own picture): 640 x 390 in a gag's layout,
# from (310, 14); its floor line is at y 358.
PW, PH, PF = 640, 390, 358
FLOORS = ('sky',)     # the places whose floor something sinks through
ROOMS = ('sky', 'office')          # the places drawn whole


def room(name, wall, sh, floor, body='', sky=None):
    bg = (f'<linearGradient id="s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{sky[0]}"/><stop offset="1" stop-color="{sky[1]}"/></linearGradient>'
          + rect(3, 3, PW - 6, PH - 6, 'url(#s)', rx=18, stroke=None)) if sky else rect(3, 3, PW - 6, PH - 6, wall, rx=18, stroke=None)
    if name in ROOMS:
        P(f'bg/room-{name}.svg', (0, 0, PW, PH), bg + body + rect(3, PF, PW - 6, PH - PF - 3, floor, stroke=None)
          + line(f'M3 {PF}L{PW - 3} {PF}', sh, 6) + rect(3, 3, PW - 6, PH - 6, 'none', rx=18, w=6))
    # the same floor on its own, to draw in front of what sinks through it (from (310, 372))
    if name in FLOORS:
        P(f'bg/room-{name}-floor.svg', (0, 0, PW, PH - PF), path(f'M3 0L{PW - 3} 0L{PW - 3} {PH - PF - 21}Q{PW - 3} {PH - PF - 3} {PW - 21} {PH - PF - 3}L21 {PH - PF - 3}Q3 {PH - PF - 3} 3 {PH - PF - 21}Z', floor, w=6)
          + line(f'M6 0L{PW - 6} 0', sh, 6))


def blocks(col, y0=30, y1=PF, h=44, w=96):
    return ''.join(line(f'M6 {y}L{PW - 6} {y}', col, 4) + ''.join(line(f'M{x} {y}L{x} {y + h}', col, 4) for x in range(40 + (i % 2) * (w // 2), PW - 20, w))
                   for i, y in enumerate(range(y0, y1 - 10, h)))


def stars_(pts):
    return ''.join(circle(x, y, 3, '#f3ecc8', stroke=None) for x, y in pts)


room('sky', '', '#2a5a3a', '#2f5a3a', circle(560, 70, 34, '#f3ecc8', stroke=None) + circle(574, 60, 30, '#262c5c', stroke=None)
     + stars_(((60, 40), (160, 90), (250, 30), (380, 60), (460, 110), (90, 150), (600, 160)))
     + path('M420 358L420 210L440 190L460 210L460 358Z', '#2a2f5a', stroke=None) + path('M480 358L480 240L520 240L520 358Z', '#2a2f5a', stroke=None), sky=('#141a38', '#3c3f7a'))
room('office', '#4a2a4a', '#3a1f3a', '#6a1f2a',
     ''.join(line(f'M{x} 6L{x} 358', '#55325a', 14) for x in range(40, 640, 60))
     + rect(400, 50, 160, 150, '#1b2450', w=5) + circle(500, 100, 20, '#f3ecc8', stroke=None) + path('M396 46L440 46L420 210L390 210Z', '#b0203a', w=4)
     + path('M564 46L520 46L540 210L570 210Z', '#b0203a', w=4))
P('fx/flash-panel.svg', (0, 0, 640, 390), rect(0, 0, 640, 390, '#fffbe6', rx=18, stroke=None))
