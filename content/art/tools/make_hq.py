"""Headquarters, where the intro's briefing happens: the office, the Chief's chair, the desk and
what the wall screen shows (the Chief himself is a rig: make_chief.py).
Run: python3 content/art/tools/make_hq.py"""
from svgkit import *

S = 'make_hq.py'
WALL, WALL_SH, FLOOR, FLOOR_SH = '#2f4a5a', '#26404e', '#4a3a48', '#3c2f3b'
WOOD, WOOD_SH = '#8a5a3a', '#6e4630'
SCREEN = '#142b44'


def P(name, box, body):
    return write_piece(name, box, body, S)


bg = rect(0, 0, 960, 400, WALL, stroke=None)
bg += ''.join(rect(x, 0, 26, 400, WALL_SH, stroke=None) for x in range(40, 960, 120))
bg += rect(0, 400, 960, 140, FLOOR, stroke=None) + line('M0 400L960 400', OL, 6)
bg += ''.join(line(f'M{x} 400L{x - 60 + x // 8} 540', FLOOR_SH, 5) for x in range(60, 1000, 110))
# the wall screen, a filing cabinet and a lamp
bg += rect(540, 50, 360, 220, '#3d3556', rx=10) + rect(556, 64, 328, 190, SCREEN, rx=4)
bg += line('M570 90L620 90M570 110L600 110', '#2a4a6a', 5)
bg += rect(40, 220, 110, 182, '#7a8599') + ''.join(rect(52, y, 86, 50, '#8d98ab') + rect(80, y + 20, 30, 8, OL, rx=3, stroke=None) for y in (232, 290, 348))
bg += path('M200 180L230 120L260 180Z', '#ffd23f') + line('M230 180L230 400', OL, 6) + ellipse(230, 400, 30, 6, OL, stroke=None)
P('bg/hq-office.svg', (0, 0, 960, 540), bg)

P('props/hq-desk.svg', (-200, -150, 400, 154),
  rect(-190, -120, 380, 26, WOOD) + rect(-170, -94, 340, 94, WOOD_SH)
  + rect(-150, -80, 130, 26, WOOD, rx=4) + rect(-150, -44, 130, 26, WOOD, rx=4)
  + rect(-95, -72, 24, 8, OL, rx=3, stroke=None) + rect(-95, -36, 24, 8, OL, rx=3, stroke=None)
  + rect(100, -146 + 4, 40, 22, '#3d3556', rx=3).replace('y="-142"', 'y="-142"'))
P('props/chief-chair.svg', (-90, -230, 180, 234),
  path('M-70-60C-80-140-70-214 0-220C70-214 80-140 70-60C60-40-60-40-70-60Z', '#7a1f2b')
  + path('M20-214C60-200 72-140 66-64L46-48C54-120 48-180 20-214Z', '#5e1620', stroke=None)
  + path('M-70-60C-80-140-70-214 0-220C70-214 80-140 70-60C60-40-60-40-70-60Z', 'none')
  + rect(-10, -44, 20, 40, '#3d3556') + rect(-54, -8, 108, 12, '#3d3556', rx=6))
P('props/screen-fortress.svg', (-160, -90, 320, 180),
  path('M-150 80L-150 20L-120 20L-120-10L-100-40L-80-10L-80 20L-30 20L-30-30L0-70L30-30L30 20L80 20L80-10L100-40L120-10L120 20L150 20L150 80Z', '#35e0c0', stroke=None, extra=' opacity="0.8"')
  + circle(0, -14, 16, 'none', stroke='#f0412f', w=5) + line('M0-38L0 10M-24-14L24-14', '#f0412f', 4))
