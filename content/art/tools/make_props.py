"""Props (props/): the gadgets of the first decision, the briefing pages' pictures and the
acid gag's bottle; and the backdrop outside the fortress (bg/fortress-outside.svg).
Props are drawn about their centre, 120 x 100. Run: python3 content/art/tools/make_props.py"""
import math
from svgkit import *

S = 'make_props.py'
TEAL, YEL, ORA, RED, BLUE = '#35e0c0', '#ffd23f', '#ff9f1c', '#f0412f', '#3ba6ff'
METAL, METAL_SH, DARK = '#c9cfd9', '#9aa3b3', '#3d3556'
PAPER, PAPER_SH = '#f6f2e9', '#ddd3bd'
BOX = (-60, -50, 120, 100)


def P(name, body, box=BOX, k=1):
    """k shrinks a drawing that reaches past its box."""
    if k != 1:
        body = f'<g transform="scale({k})">{body}</g>'
    return write_piece(name, box, body, S)


def qmark(cx, cy, s, col):
    d = f'M{n(cx - 7 * s)} {n(cy - 8 * s)}C{n(cx - 7 * s)} {n(cy - 18 * s)} {n(cx + 8 * s)} {n(cy - 18 * s)} {n(cx + 8 * s)} {n(cy - 8 * s)}C{n(cx + 8 * s)} {n(cy - 2 * s)} {n(cx)} {n(cy - 1 * s)} {n(cx)} {n(cy + 5 * s)}'
    return (line(d, OL, 9 * s) + line(d, col, 4 * s) + circle(cx, cy + 13 * s, 3.5 * s, col, w=2.5 * s))


# --- the four ways in
P('props/earpiece.svg',
  line('M-26 30C-40 40-30 44-18 40C-6 36-10 48 4 46', OL, 10) + line('M-26 30C-40 40-30 44-18 40C-6 36-10 48 4 46', METAL, 4)
  + path('M-30-20C-30-40 0-44 4-22C8 0-4 10-14 26L-24 30C-32 20-30 0-30-20Z', METAL)
  + path('M-26-20C-26-34-6-36-4-22C-2-10-14-4-22-8Z', DARK)
  + circle(-14, -20, 7, TEAL, w=3)
  + line('M18-30C28-22 28-6 18 2', OL, 9) + line('M18-30C28-22 28-6 18 2', TEAL, 4)
  + line('M30-40C46-26 46 4 30 16', OL, 9) + line('M30-40C46-26 46 4 30 16', TEAL, 4))
P('props/cannon.svg',
  path('M-46 20L18-36C26-42 38-34 34-24L-22 36Z', RED)
  + path('M-30 6L-8-14L2-2L-20 20Z', YEL, stroke=None) + path('M2-22L14-32L22-22L10-10Z', YEL, stroke=None)
  + path('M-46 20L18-36C26-42 38-34 34-24L-22 36Z', 'none')
  + ellipse(26, -30, 12, 8, OL, rot=-40)
  + circle(-30, 30, 16, '#8a5a3a') + circle(-30, 30, 6, YEL) + rect(-60, 40, 60, 8, '#8a5a3a', rx=3)
  + path('M40-42L48-48M42-30L54-30M34-50L36-60', 'none', stroke=YEL, w=5), k=0.8)
P('props/grapple-gun.svg',
  rect(-44, -16, 60, 22, DARK, rx=6) + path('M-36 4L-24 4L-20 34L-36 34Z', '#5a4a7a')
  + rect(-40, -12, 20, 6, TEAL, rx=3, stroke=None)
  + rect(16, -12, 14, 14, METAL)
  + path('M30-5L44-5M44-5L56-20M44-5L58-5M44-5L56 10', 'none', stroke=OL, w=10)
  + path('M30-5L44-5M44-5L56-20M44-5L58-5M44-5L56 10', 'none', stroke=METAL, w=4)
  + line('M-44 0C-56 10-50 24-40 22C-30 20-36 34-48 40', OL, 8) + line('M-44 0C-56 10-50 24-40 22C-30 20-36 34-48 40', '#e8c070', 3))
P('props/sticky-hand.svg',
  line('M-50 40C-40 10-10 30 0 10C6-2-4-10 6-16', OL, 10) + line('M-50 40C-40 10-10 30 0 10C6-2-4-10 6-16', '#ff5ab0', 4)
  + path('M0-14C-6-22-4-34 4-34L6-44C6-50 14-50 14-44L16-36L22-46C26-50 32-46 28-40L24-30L34-36C40-38 42-32 36-28L26-20C30-12 26-6 18-4C10-2 4-8 0-14Z', '#ff5ab0')
  + path('M8-30C10-26 16-26 18-30', 'none', stroke='#ffb0da', w=4))

# --- briefing pictures
P('props/folder.svg',
  path('M-44-30L-14-30L-8-22L44-22L44 34L-44 34Z', '#e8b86a') + path('M-44-16L44-16L44 34L-44 34Z', '#f3cc82')
  + circle(12, 10, 16, 'none', stroke=RED, w=5) + line('M2 0L22 20M22 0L2 20', RED, 5))
DISC = (circle(0, 0, 40, METAL) + circle(0, 0, 30, '#dfe9f7', stroke=None)
        + path('M-24-18C-14-30 10-32 22-20L12-10C6-16-4-16-10-10Z', '#ffffff', stroke=None)
        + circle(0, 0, 13, TEAL) + circle(0, 0, 5, OL, stroke=None))
P('props/disc.svg', DISC + path('M44-34L48-44L52-34L62-30L52-26L48-16L44-26L34-30Z', YEL, w=3))
P('props/disc-cracked.svg', DISC + line('M-10-36L-2-16L-14-4L2 10L-6 38', OL, 5) + path('M34 30C40 34 44 40 42 46', 'none', stroke=METAL, w=5))
P('props/laser-cannon.svg',
  rect(-40, 18, 56, 22, DARK, rx=4) + path('M-30 18L-24-4L4-4L10 18Z', '#5a4a7a')
  + rect(-20, -22, 40, 24, METAL, rx=10) + rect(16, -16, 22, 12, METAL_SH)
  + line('M40-10L60-10', OL, 12) + line('M40-10L60-10', '#ff4a3d', 6) + circle(-4, -10, 6, '#ff4a3d'), k=0.88)
P('props/gadget-box.svg',
  rect(-42, -26, 84, 62, '#b5834f') + rect(-42, -26, 84, 14, '#97683b') + line('M-42 4L42 4', '#97683b', 5)
  + rect(-42, -26, 84, 62, 'none') + qmark(-16, 8, 1.2, YEL) + qmark(20, 8, 1.2, TEAL))
P('props/label-tag.svg',
  path('M-40-20L20-20L44 0L20 20L-40 20Z', PAPER) + circle(22, 0, 5, OL, stroke=None)
  + line('M-24-8L-24 6', RED, 8) + circle(-24, 14, 4.5, RED, stroke=None) + line('M-8-8L10-8M-8 6L4 6', PAPER_SH, 5)
  + line('M28 0C40 -14 50-10 56-24', OL, 4))
P('props/banana-bomb.svg',
  path('M-48-8C-36 34 26 40 44-10C30 0 6 8-14 6C-30 4-40-2-48-8Z', YEL)
  + path('M-40 6C-24 26 14 30 34 6C20 20-10 24-40 6Z', ORA, stroke=None)
  + path('M-48-8C-36 34 26 40 44-10C30 0 6 8-14 6C-30 4-40-2-48-8Z', 'none') + rect(-54, -14, 10, 9, '#6a4a2a', rx=2)
  + rect(36, -14, 12, 12, '#6a4a2a', rx=2) + line('M44-14C48-26 40-32 46-40', OL, 4)
  + path('M46-40L50-50L54-40L62-36L54-32L50-22L46-32L38-36Z', ORA, w=3), k=0.86)
P('props/exit-door.svg',
  rect(-30, -44, 56, 90, '#6a4a7a') + path('M-26-40L4-32L4 40L-26 42Z', '#ffe39a', stroke=None)
  + path('M-26-40L14-30L14 38L-26 42Z', '#9a6fb0') + circle(6, 4, 4, YEL, w=3)
  + path('M30 0L50 0M42-8L52 0L42 8', 'none', stroke=OL, w=11) + path('M30 0L50 0M42-8L52 0L42 8', 'none', stroke=TEAL, w=5))
P('props/plan.svg',
  path('M-44-34L40-38L46 30L-40 36Z', '#3b7fd1') + path('M-30-20L-6-22L-6 0L-30 2Z', 'none', stroke='#bfe0ff', w=4)
  + line('M4-22L30-24M4-8L24-10M-30 16L26 12', '#bfe0ff', 4)
  + line('M-34-26L36 26M36-28L-32 28', OL, 14) + line('M-34-26L36 26M36-28L-32 28', RED, 7))
P('props/acid-flask.svg',
  path('M-8-44L8-44L8-22C28-14 34 10 24 28C16 42-16 42-24 28C-34 10-28-14-8-22Z', '#dff7ff')
  + path('M-27 8C-18 14 18 14 27 8C30 16 28 24 24 28C16 42-16 42-24 28C-28 22-29 14-27 8Z', '#8fe63a', stroke=None)
  + path('M-8-44L8-44L8-22C28-14 34 10 24 28C16 42-16 42-24 28C-34 10-28-14-8-22Z', 'none')
  + rect(-11, -50, 22, 10, '#9a2f4a', rx=3) + circle(-8, 22, 5, '#d8ffb0', stroke=None) + circle(8, 14, 3.5, '#d8ffb0', stroke=None)
  + path('M-10-12L2-12L-4 0Z', '#ffd23f', w=3))

# --- outside the fortress at night: the wall, its gate and high window, the hill Dave stands on
sky = '<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#141a38"/><stop offset="1" stop-color="#3c3f7a"/></linearGradient>'
WALL, WALL_SH = '#4d4470', '#3a3359'
bg = f'<defs>{sky}</defs><rect width="960" height="540" fill="url(#sky)"/>'
bg += circle(120, 60, 34, '#f3ecc8', stroke=None) + circle(134, 50, 30, '#181e3f', stroke=None)
for x, y in ((60, 30), (250, 24), (330, 50), (430, 20), (560, 40), (880, 26), (700, 18)):
    bg += circle(x, y, 3.5, '#f3ecc8', stroke=None)
# the wall: battlements along its top, a tower at each side, the gate and one high window
bg += rect(280, 200, 680, 260, WALL)
for i in range(12):
    bg += rect(284 + i * 58, 178, 34, 26, WALL)
bg += rect(284, 230, 676, 12, WALL_SH, stroke=None)
for y in (280, 330, 380, 430):
    off = 0 if (y // 50) % 2 else 40
    bg += ''.join(line(f'M{x} {y}L{x + 44} {y}', WALL_SH, 5) for x in range(300 + off, 940, 90))
bg += rect(280, 200, 680, 260, 'none')
bg += rect(240, 150, 90, 310, '#564c7c') + path('M232 150L285 80L338 150Z', '#9a2f4a') + rect(270, 200, 22, 40, OL, rx=11, stroke=None)
bg += rect(880, 140, 90, 320, '#564c7c') + path('M872 140L925 70L978 140Z', '#9a2f4a')
bg += path('M560 460L560 360C560 320 660 320 660 360L660 460Z', OL, stroke=None)
bg += ''.join(line(f'M{x} 340L{x} 460', '#6a6a7a', 6) for x in (580, 600, 620, 640))
bg += rect(744, 262, 40, 54, '#ffd23f', rx=20) + line('M764 262L764 316M744 290L784 290', OL, 4)
# moat and the near bank
bg += rect(0, 452, 960, 88, '#22305a', stroke=None) + line('M320 478L380 478M620 492L700 492M460 506L500 506', '#4a6aa0', 5)
HILL = 'M-10 550L-10 306C40 288 120 288 180 302C230 316 250 370 280 420C300 466 320 520 330 550Z'
bg += path(HILL, '#2f5a3a') + path('M-10 550L-10 370C60 360 140 370 200 384C240 424 270 484 290 550Z', '#244a30', stroke=None)
bg += path(HILL, 'none')
P('bg/fortress-outside.svg', bg, box=(0, 0, 960, 540))
