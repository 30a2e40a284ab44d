"""The story's places and choice cards: one full-stage backdrop per place of the fortress
(story/bg-<place>.svg, 960 x 540, wall down to the floor line y 380, floor below), the set pieces
the story's screens and stretches move (story/*.svg, drawn about their joint), and the pictures
on the choice buttons (cards/<name>.svg, 120 x 100 about the centre). Run it again after a change."""
import math
from svgkit import path, circle, ellipse, rect, line, capsule, write_piece, n

S = 'make_story_art.py'
FL = 380            # floor line of every backdrop


def poly(pts, fill, w=4, close=True):
    d = 'M' + 'L'.join(f'{n(x)} {n(y)}' for x, y in pts) + ('Z' if close else '')
    return path(d, fill, w=w) if fill != 'none' else line(d, w=w)


def bg(name, body):
    write_piece(f'story/bg-{name}.svg', (0, 0, 960, 540), body, S)


def room(wall, floor, trim, extra='', floor_extra='', panels=True):
    b = rect(0, 0, 960, FL, wall, stroke=None)
    if panels:
        for x in range(0, 960, 160):
            b += line(f'M{x} 60L{x} {FL}', stroke=trim, w=6)
    b += rect(0, FL, 960, 160, floor, stroke=None)
    b += line(f'M0 {FL}L960 {FL}', w=6)
    b += line(f'M0 {FL + 6}L960 {FL + 6}', stroke=trim, w=4)
    return b + extra + floor_extra


def door(x, y, w, h, fill, frame='#2a2a36'):
    return rect(x - 8, y - 8, w + 16, h + 8, frame) + rect(x, y, w, h, fill) + circle(x + w - 18, y + h / 2, 6, '#e8c34a')


def window(x, y, w, h, sky='#2a3d6e', bars=3):
    b = rect(x, y, w, h, sky)
    for i in range(1, bars + 1):
        xx = x + w * i / (bars + 1)
        b += line(f'M{n(xx)} {y}L{n(xx)} {y + h}', w=5)
    return b


def pipe_h(y, x0, x1, fill='#8a8f9e'):
    return rect(x0, y, x1 - x0, 22, fill) + ''.join(rect(x, y - 4, 14, 30, '#6c7080') for x in range(x0 + 40, x1, 180))


def pipe_v(x, y0, y1, fill='#8a8f9e'):
    return rect(x, y0, 22, y1 - y0, fill)


def bars(x, y, w, h, fill='#9aa0ad', gap=34):
    b = rect(x, y, w, 14, fill) + rect(x, y + h - 14, w, 14, fill)
    for xx in range(int(x) + 14, int(x + w) - 6, gap):
        b += rect(xx, y + 10, 10, h - 20, fill, w=3)
    return b


def cabinet(x, y, w, h, fill, drawers=3):
    b = rect(x, y, w, h, fill)
    for i in range(drawers):
        yy = y + 10 + i * (h - 20) / drawers
        b += rect(x + 10, yy, w - 20, (h - 20) / drawers - 8, fill, w=3)
        b += rect(x + w / 2 - 10, yy + 10, 20, 8, '#d9d2b0', w=2)
    return b


def stars_sky(seed, n_=14):
    b = ''
    for i in range(n_):
        x = (i * 137 + seed * 53) % 940 + 10
        y = (i * 71 + seed * 29) % 200 + 70
        b += circle(x, y, 3 + i % 2, '#f3e9b0', stroke=None)
    return b


def make_bgs():
    # courtyard and the guard post: a stone wall under a night sky, the post's door on the right
    b = rect(0, 0, 960, FL, '#26304a', stroke=None) + stars_sky(1) + circle(120, 110, 34, '#f3e9b0')
    b += rect(0, 170, 960, 210, '#4a5670', stroke=None)
    for x in range(0, 960, 80):
        b += rect(x, 150, 50, 30, '#4a5670')
    for y in range(210, 380, 40):
        b += line(f'M0 {y}L960 {y}', stroke='#3c4660', w=4)
    b += rect(560, 190, 300, 190, '#6a5a48') + poly([(540, 196), (710, 130), (880, 196)], '#8c3b34')
    b += door(640, 240, 100, 140, '#3a3a4a') + rect(760, 230, 70, 50, '#f2c94c')
    b += rect(70, 320, 90, 60, '#a0703a') + rect(150, 300, 80, 80, '#8a5e30')
    bg('courtyard', b + rect(0, FL, 960, 160, '#5b5e6e', stroke=None) + line(f'M0 {FL}L960 {FL}', w=6))

    # boiler room: brick red wall, pipes, the big boiler at the back and its chimney
    ex = pipe_h(70, 0, 960) + pipe_v(60, 92, FL) + pipe_v(880, 92, FL)
    ex += rect(580, 150, 240, 230, '#9a5030', rx=30) + ellipse(700, 150, 120, 28, '#b8663c')
    ex += rect(660, 0, 60, 124, '#6c7080') + rect(610, 220, 60, 80, '#6c7080', rx=8)
    for yy in (190, 250, 310):
        ex += line(f'M580 {yy}L820 {yy}', stroke='#7a3a22', w=5)
    bg('boiler', room('#6a3426', '#4a241a', '#55281d', ex))

    # hallway: a long corridor to a vanishing point, rails down the middle
    b = rect(0, 0, 960, 540, '#5a5a72', stroke=None)
    b += poly([(0, 0), (400, 150), (560, 150), (960, 0)], '#44445a', w=0)
    b += poly([(0, 540), (400, 250), (560, 250), (960, 540)], '#3b3a44', w=0)
    b += rect(400, 150, 160, 100, '#22222e')
    for t in (0.15, 0.35, 0.6):
        b += line(f'M{n(400 * (1 - t))} {n(150 * (1 - t))}L{n(400 * (1 - t))} {n(250 + 290 * t)}', stroke='#3b3b4d', w=6)
        b += line(f'M{n(560 + 400 * t)} {n(150 * (1 - t))}L{n(560 + 400 * t)} {n(250 + 290 * t)}', stroke='#3b3b4d', w=6)
        b += circle(400 * (1 - t) + 30, 200, 8 + 10 * t, '#f2c94c')
    b += line('M440 250L250 540', stroke='#9aa0ad', w=8) + line('M520 250L710 540', stroke='#9aa0ad', w=8)
    for t in (0.1, 0.3, 0.55, 0.85):
        y = 250 + 290 * t
        b += line(f'M{n(440 - 190 * t - 20)} {n(y)}L{n(520 + 190 * t + 20)} {n(y)}', stroke='#6a4a2a', w=6 + 8 * t)
    b += line('M0 0L400 150L560 150L960 0', w=5) + line('M0 540L400 250L560 250L960 540', w=5)
    bg('hallway', b)

    # prison block: green-grey wall, two cells with bars, a high window, a locker
    ex = window(420, 90, 120, 70, bars=3) + bars(40, 150, 260, 230) + bars(660, 150, 260, 230)
    ex += rect(330, 220, 70, 160, '#6e7d8c') + line('M365 230L365 370', w=3) + rect(340, 240, 20, 6, '#1b1b24', stroke=None)
    ex += rect(0, 140, 960, 12, '#3a4236', stroke=None)
    bg('prison', room('#4d5a4a', '#3a4236', '#435040', ex, panels=False))

    # the Baron's arcade: purple wall, cabinets with glowing screens
    ex = ''
    for x, c in ((80, '#c0392b'), (300, '#2e86de'), (620, '#27ae60'), (820, '#e67e22')):
        ex += poly([(x, FL), (x, 170), (x + 20, 150), (x + 110, 150), (x + 110, FL)], c)
        ex += rect(x + 14, 180, 82, 64, '#1a2a3a') + rect(x + 10, 270, 90, 24, '#3a3a4a')
        ex += circle(x + 35, 282, 6, '#f2c94c', w=2)
    ex += rect(380, 60, 200, 50, '#f25fb4', rx=12) + line('M400 85L560 85', stroke='#ffe0f0', w=6)
    bg('arcade', room('#3a2a55', '#2a1e3e', '#31244a', ex, panels=False))

    # vent room: steel panels, ducts overhead, a wide open shaft in the floor
    ex = pipe_h(60, 0, 960, '#9aa6ad') + rect(120, 100, 120, 90, '#6e7d86') + rect(720, 100, 120, 90, '#6e7d86')
    for xx in (135, 165, 195, 225, 735, 765, 795, 825):
        ex += line(f'M{xx} 110L{xx} 180', w=4)
    fl = rect(330, 250, 430, 290, '#0e0e14', stroke=None) + line('M330 250L760 250', w=5)
    fl += line('M330 250L330 540', w=6) + line('M760 250L760 540', w=6)
    for x in (380, 470, 560, 650, 720):
        fl += circle(x, 330 + (x % 3) * 14, 5, '#f2c94c', stroke=None)
    fl += rect(300, 240, 30, 140, '#48545c', stroke=None) + rect(760, 240, 30, 140, '#48545c', stroke=None)
    bg('vents', room('#5e6b73', '#48545c', '#535f67', ex, fl))

    # hangar: big doors open on the night, yellow floor stripes
    ex = rect(200, 60, 560, 320, '#1d2433') + rect(200, 60, 560, 30, '#47505e')
    for x in range(200, 761, 70):
        ex += line(f'M{x} 60L{x} 90', w=3)
    ex += rect(180, 60, 20, 320, '#707a88') + rect(760, 60, 20, 320, '#707a88')
    fl = ''.join(rect(x, 440, 90, 14, '#f2c94c', w=3) for x in range(20, 960, 160))
    bg('hangar', room('#47505e', '#3a3f48', '#414955', ex, fl))

    # dungeon: dark stone, hanging chains, torches
    ex = ''
    for y in range(80, 380, 60):
        for x in range(-40 + (y // 60 % 2) * 60, 960, 120):
            ex += rect(x, y, 116, 56, '#45415a', w=3)
    for x in (160, 800):
        ex += rect(x - 8, 150, 16, 50, '#6a4a2a') + path(f'M{x} 150C{x - 20} 130 {x - 6} 110 {x} 96C{x + 6} 110 {x + 20} 130 {x} 150Z', '#f2a33a')
    ex += line('M480 0L480 120', stroke='#9aa0ad', w=8)
    bg('dungeon', room('#3d3a4a', '#2c2a36', '#35324a', ex, panels=False))

    # tower roof: night sky, the roof floor, the stairhead on the right for the steel door
    b = rect(0, 0, 960, 540, '#1d2433', stroke=None) + stars_sky(5) + circle(820, 100, 30, '#f3e9b0')
    b += rect(520, 150, 320, 230, '#4a4f60') + rect(500, 130, 360, 30, '#5a6072')
    b += rect(0, 330, 960, 50, '#5a6072') + ''.join(rect(x, 310, 44, 24, '#5a6072') for x in range(0, 960, 80))
    b += rect(0, FL, 960, 160, '#4a4f60', stroke=None) + line(f'M0 {FL}L960 {FL}', w=6)
    bg('roof', b)

    # boardroom: wood panels, a red carpet, a long table, the Baron's portrait
    ex = rect(400, 80, 160, 130, '#c9a24a') + rect(416, 96, 128, 98, '#6a4a7a') + circle(480, 140, 26, '#e8c09a')
    ex += path('M452 158C466 148 474 152 480 158C486 152 494 148 508 158C494 166 488 162 480 160C472 162 466 166 452 158Z', '#1b1b24')
    ex += rect(60, 100, 120, 90, '#2a3d6e') + rect(780, 100, 120, 90, '#2a3d6e')
    fl = rect(120, 400, 720, 40, '#7a4a2a') + rect(150, 440, 24, 60, '#5a341c') + rect(786, 440, 24, 60, '#5a341c')
    bg('boardroom', room('#6b4030', '#7a2a2a', '#5a3426', ex, fl))

    # engine room: green machinery, warning stripes, the floor a pit of gears
    ex = pipe_h(80, 0, 960, '#7a8a70') + rect(40, 140, 150, 240, '#5a6a50') + rect(770, 140, 150, 240, '#5a6a50')
    for y in (180, 240, 300):
        ex += circle(115, y, 14, '#f2c94c', w=3) + circle(845, y, 14, '#e05a3a', w=3)
    fl = rect(0, FL, 960, 160, '#15140f', stroke=None)
    fl += ''.join(poly([(x, FL), (x + 30, FL), (x + 10, FL + 20), (x - 20, FL + 20)], '#f2c94c', w=2) for x in range(0, 980, 60))
    bg('engine', room('#3f4a3a', '#2a2f26', '#37412f', ex, fl))

    # ramp: a long slope up to the right and the guard post at its top
    b = rect(0, 0, 960, 540, '#4e4a40', stroke=None)
    for x in range(0, 960, 160):
        b += line(f'M{x} 40L{x} 540', stroke='#433f36', w=6)
    b += poly([(0, 540), (0, 400), (960, 280), (960, 540)], '#6a6254', w=5)
    for i in range(1, 12):
        x = i * 80
        y = 400 - 120 * x / 960
        b += line(f'M{n(x)} {n(y)}L{n(x - 10)} {n(y + 40)}', stroke='#585044', w=5)
    b += rect(830, 100, 130, 180, '#5a4a3a') + rect(855, 130, 80, 60, '#f2c94c')
    bg('ramp', b)

    # record room: rows of filing cabinets, ochre wall
    ex = ''
    for x in range(30, 960, 130):
        ex += cabinet(x, 170, 110, 210, '#8a8470')
    ex += rect(0, 60, 960, 20, '#5a4a2e', stroke=None)
    bg('records', room('#7a6840', '#4a3c28', '#6a5a36', ex, panels=False))

    # the Baron's lab: dark teal, big screens, bubbling tubes
    ex = rect(300, 80, 360, 160, '#1a2a3a') + rect(320, 100, 320, 120, '#2ec4a0', w=3)
    for x in (60, 160, 800, 880):
        ex += rect(x, 150, 60, 230, '#9fe8d8', rx=26) + rect(x + 6, 240, 48, 134, '#4ad66a', rx=20, w=0)
    bg('lab', room('#2f3f4f', '#243240', '#2a3846', ex))

    # side door: brick wall outside at night, a small door lit by a lamp
    b = rect(0, 0, 960, 100, '#1d2433', stroke=None) + stars_sky(7, 6)
    b += rect(0, 100, 960, 280, '#7a4a3a', stroke=None)
    for y in range(100, 380, 30):
        b += line(f'M0 {y}L960 {y}', stroke='#6a3e30', w=4)
        for x in range((y // 30 % 2) * 40, 960, 80):
            b += line(f'M{x} {y}L{x} {y + 30}', stroke='#6a3e30', w=4)
    b += door(560, 200, 120, 180, '#46506a') + path('M600 150L640 150L650 170L590 170Z', '#f2c94c')
    b += rect(0, FL, 960, 160, '#3a3a44', stroke=None) + line(f'M0 {FL}L960 {FL}', w=6)
    bg('sidedoor', b)

    # monitor room: a wall of screens, a desk, an elevator and a vent
    ex = rect(200, 70, 420, 230, '#1b1b24')
    for r_ in range(3):
        for c in range(5):
            ex += rect(212 + c * 82, 82 + r_ * 72, 72, 62, '#3a6a8a', w=3)
    ex += rect(180, 300, 460, 80, '#4a5462')
    ex += rect(680, 150, 120, 230, '#8a96a6') + line('M740 150L740 380', w=4) + rect(720, 120, 40, 20, '#e05a3a')
    ex += rect(60, 280, 90, 70, '#6e7d86') + ''.join(line(f'M{x} 290L{x} 340', w=4) for x in (80, 105, 130))
    bg('monitor', room('#27323d', '#1e262e', '#222c36', ex, panels=False))

    # the pit: a ledge on the left, darkness, the prison's wall on the far side
    b = rect(0, 0, 960, 540, '#141420', stroke=None)
    b += rect(640, 100, 320, 300, '#4d5a4a') + bars(700, 180, 200, 200)
    b += rect(0, FL, 300, 160, '#5a5a6a') + rect(660, 400, 300, 140, '#5a5a6a')
    for y in (430, 480, 530):
        b += line(f'M300 {y}L660 {y}', stroke='#1e1e2c', w=4)
    bg('pit', b)

    # a cell: close inside one, bars on the right, a bunk
    ex = window(120, 90, 100, 60, bars=3) + rect(60, 300, 260, 40, '#6a5a48') + rect(60, 290, 80, 20, '#e8e0d0')
    ex += bars(560, 80, 400, 300)
    bg('cell', room('#4d5a4a', '#3a4236', '#435040', ex, panels=False))

    # vault: steel wall, a huge round door with its wheel (the door's wheel turns as its own piece)
    ex = circle(620, 220, 160, '#8a8f9e') + circle(620, 220, 130, '#a8aebb')
    for a in range(0, 360, 45):
        ex += circle(620 + 145 * math.cos(math.radians(a)), 220 + 145 * math.sin(math.radians(a)), 8, '#5a5f6e', w=3)
    ex += rect(460, 370, 320, 14, '#5a5f6e')
    bg('vault', room('#5a5a62', '#3e3e46', '#505058', ex))

    # air wing: a runway under the night sky, the control tower
    b = rect(0, 0, 960, 330, '#1d2433', stroke=None) + stars_sky(9) + rect(0, 260, 960, 70, '#2a3448', stroke=None)
    b += rect(800, 120, 60, 210, '#47505e') + rect(770, 90, 120, 50, '#6a7890') + rect(780, 100, 100, 30, '#f2c94c')
    b += rect(0, 330, 960, 210, '#3a3f48', stroke=None) + line('M0 330L960 330', w=6)
    b += ''.join(rect(x, 420, 80, 14, '#e8e8e8', w=3) for x in range(20, 960, 140))
    bg('airwing', b)

    # control room: consoles with lights, a big window on the sky
    ex = rect(220, 70, 520, 180, '#2a3d6e') + line('M480 70L480 250', w=6)
    ex += poly([(100, FL), (140, 280), (820, 280), (860, FL)], '#4a4a66')
    for x in range(180, 800, 60):
        ex += rect(x, 296, 30, 16, ['#e05a3a', '#2ec4a0', '#f2c94c'][x // 60 % 3], w=2)
    bg('control', room('#2a2a3e', '#1f1f2e', '#25253a', ex, panels=False))

    # power room: three big switches and a very large fuse
    ex = ''
    for x in (150, 300, 450):
        ex += rect(x, 150, 100, 150, '#6a6a86') + rect(x + 40, 170, 20, 110, '#1b1b24') + rect(x + 25, 190, 50, 30, '#e05a3a', rx=6)
    ex += rect(640, 110, 200, 270, '#8a7a50', rx=20) + rect(680, 90, 120, 30, '#b8b8c8') + rect(680, 370, 120, 14, '#b8b8c8')
    ex += path('M740 160L700 250L735 250L715 330L790 220L752 220L770 160Z', '#f2c94c', w=4)
    bg('power', room('#3a3550', '#2a2640', '#332e48', ex))

    # the giant smith's hall: gold, an anvil, a forge glow
    ex = rect(360, 100, 240, 200, '#3a2a10') + path('M380 300C380 180 580 180 580 300Z', '#f2a33a')
    ex += poly([(420, FL), (440, 330), (400, 310), (560, 310), (520, 330), (540, FL)], '#4a4a5a')
    for x in (80, 820):
        ex += rect(x, 80, 60, 300, '#8a6a20')
    bg('smith', room('#5a4a10', '#3a2f10', '#4a3c10', ex, panels=False))


PIVOTS = {}


def piece(name, box, body):
    PIVOTS[name] = write_piece(f'story/{name}.svg', box, body, S)
    return PIVOTS[name]


def make_set():
    # countdown bar: a frame (drawn over) and a fill (scaled on x about its left end)
    piece('timer-fill', (0, -14, 400, 28), rect(0, -14, 400, 28, '#f25f3a', stroke=None) + rect(0, -14, 400, 8, '#ff9a6a', stroke=None))
    piece('timer-frame', (-60, -26, 476, 52), rect(-4, -18, 408, 36, 'none', rx=10, w=6) +
          circle(-30, 0, 22, '#f2c94c') + line('M-30 0L-30 -14', w=4) + line('M-30 0L-20 4', w=4))
    # a pressure gauge and its needle (needle's joint at the dial's centre)
    piece('gauge', (-64, -64, 128, 128), circle(0, 0, 58, '#e8e8e8', w=6) +
          path('M0 0L41 -41A58 58 0 0 1 58 0Z', '#f25f3a', stroke=None) + circle(0, 0, 58, 'none', w=6))
    piece('needle', (-8, -52, 16, 60), path('M-5 0L0 -48L5 0Z', '#1b1b24', w=3) + circle(0, 0, 7, '#1b1b24', stroke=None))
    # the mine cart, its wheels on the floor at the origin
    piece('mine-cart', (-110, -130, 220, 134),
          poly([(-100, -120), (100, -120), (80, -30), (-80, -30)], '#8a5a30') + line('M-95 -95L95 -95', stroke='#6a4020', w=6) +
          path('M-60 -120C-50 -150 50 -150 60 -120Z', '#7a7a86') + circle(-50, -22, 20, '#3a3a46') + circle(50, -22, 20, '#3a3a46'))
    # a gear (teeth around), turned by loops
    g = ''
    for i in range(10):
        a = math.radians(i * 36)
        pts = [(math.cos(a + d) * r, math.sin(a + d) * r) for d, r in ((-0.14, 60), (-0.1, 78), (0.1, 78), (0.14, 60))]
        g += poly(pts, '#b8862a', w=4)
    g += circle(0, 0, 62, '#c99a3a', w=5) + circle(0, 0, 18, '#6a4a1a')
    piece('gear', (-82, -82, 164, 164), g)
    # the escape jet, nose to the right, flame as its own piece
    piece('jet', (-200, -90, 400, 120),
          path('M-180 0L-120 -30L120 -36C170 -36 196 -14 196 0C196 10 170 14 120 14L-180 14Z', '#8a96a6') +
          poly([(-40, -30), (20, -30), (-20, -86), (-60, -86)], '#6a7686') + poly([(-170, -20), (-130, -26), (-160, -80), (-190, -80)], '#6a7686') +
          path('M100 -30C120 -34 150 -30 164 -16L110 -16Z', '#2ec4d6') + rect(-20, -10, 60, 12, '#e05a3a', w=3))
    piece('flame', (-70, -22, 74, 44), path('M0 -18C-30 -18-50 -8-66 0C-50 8-30 18 0 18Z', '#f2a33a') + path('M0 -9C-16 -9-26 -4-36 0C-26 4-16 9 0 9Z', '#ffe27a', stroke=None))
    # a robot jet of the squadron
    piece('robot-jet', (-90, -50, 180, 80),
          path('M-80 10L-40 -20L50 -20C76 -20 86 -4 86 6C86 14 70 20 50 20L-80 20Z', '#6a7890') +
          poly([(-30, -18), (0, -18), (-30, -46), (-50, -46)], '#4a5870') + circle(50, 0, 10, '#e05a3a', w=3))
    # the giant robot guard of the dungeon, its floor at the origin
    piece('robot', (-130, -330, 260, 334),
          rect(-60, -120, 40, 120, '#6a7380') + rect(20, -120, 40, 120, '#6a7380') +
          rect(-100, -260, 200, 150, '#8a94a2', rx=20) + rect(-130, -250, 34, 120, '#6a7380', rx=14) + rect(96, -250, 34, 120, '#6a7380', rx=14) +
          rect(-60, -326, 120, 76, '#8a94a2', rx=14) + rect(-40, -302, 80, 24, '#1b1b24') + rect(-60, -220, 120, 60, '#6a7380', rx=8))
    piece('robot-eye', (-30, -10, 60, 20), rect(-28, -8, 56, 16, '#f25f3a', rx=8, stroke=None))
    # a beanstalk growing up from the origin
    b = path('M-14 0C-40 -120 30 -220 -10 -340C-30 -400 10 -440 0 -480L18 -480C28 -440 -10 -400 10 -340C50 -220 -20 -120 14 0Z', '#4ab04a')
    for y, s in ((-90, 1), (-180, -1), (-270, 1), (-360, -1), (-440, 1)):
        b += path(f'M0 {y}C{s * 30} {y - 30} {s * 70} {y - 20} {s * 80} {y}C{s * 60} {y + 10} {s * 30} {y + 10} 0 {y}Z', '#6ad06a')
    piece('beanstalk', (-90, -490, 180, 494), b)
    piece('bean', (-14, -10, 28, 20), ellipse(0, 0, 11, 7, '#7a4a9a', w=3))
    # a ladder, its foot at the origin
    b = rect(-50, -400, 14, 400, '#a0703a') + rect(36, -400, 14, 400, '#a0703a')
    for y in range(-370, 0, 50):
        b += rect(-38, y, 76, 10, '#8a5e30', w=3)
    piece('ladder', (-54, -404, 108, 408), b)
    # stairs going down to the right (a flight at the origin of its top step)
    b = ''
    for i in range(6):
        b += rect(i * 60, i * 30, 62, 30, '#6a5a48', w=3)
    piece('stairs', (-4, -4, 370, 188), b)
    # a rooftop for the grapple swing and its rope
    piece('rooftop', (-160, -20, 320, 160), rect(-150, 0, 300, 160, '#3a4052') + rect(-160, -14, 320, 20, '#5a6072'))
    piece('rope', (-4, 0, 8, 300), line('M0 0L0 300', stroke='#e8d8a0', w=5))
    # the vent duct Dave crawls and drops through
    piece('vent-grate', (-70, -40, 140, 80), rect(-66, -36, 132, 72, '#8a96a6', rx=6) + ''.join(line(f'M{x} -26L{x} 26', w=5) for x in (-40, -14, 12, 38)))
    # the front bars of a cell, drawn over Dave
    piece('bars-front', (0, 0, 300, 300), bars(4, 4, 292, 292, gap=48))
    # a monitor's glow, blinking over the screens
    piece('screen-glow', (0, 0, 72, 62), rect(0, 0, 72, 62, '#8ad6ff', stroke=None) + rect(8, 10, 40, 6, '#ffffff', stroke=None))
    # the vault door's wheel
    b = circle(0, 0, 50, 'none', w=10)
    for a in (0, 60, 120):
        b += line(f'M{n(-50 * math.cos(math.radians(a)))} {n(-50 * math.sin(math.radians(a)))}L{n(50 * math.cos(math.radians(a)))} {n(50 * math.sin(math.radians(a)))}', w=8)
    piece('wheel', (-58, -58, 116, 116), b + circle(0, 0, 14, '#5a5f6e'))
    # the giant smith, seen from the knees down: his floor at the origin
    piece('giant-legs', (-130, -400, 260, 404),
          rect(-110, -400, 220, 120, '#8a5a30', rx=10) + rect(-100, -290, 80, 240, '#5a3a2a') + rect(20, -290, 80, 240, '#5a3a2a') +
          path('M-110 -50L-10 -50L-10 -20C-10 -6 -20 0 -34 0L-126 0C-130 -20 -124 -50 -110 -50Z', '#2a1a10') +
          path('M10 -50L110 -50C124 -50 130 -20 126 0L34 0C20 0 10 -6 10 -20Z', '#2a1a10'))
    # the clerks' long desk in the record room, its floor at the origin of its left end
    piece('counter', (-4, -134, 408, 138), rect(0, -100, 400, 24, '#a08a5a') + rect(10, -76, 380, 76, '#7a6440') +
          rect(40, -130, 60, 32, '#e8e0c8', w=3) + rect(260, -126, 70, 28, '#e8e0c8', w=3))
    # the vault's ruby lock
    piece('ruby', (-26, -26, 52, 52), poly([(0, -22), (20, -6), (12, 20), (-12, 20), (-20, -6)], '#e0304a') +
          poly([(0, -22), (8, -6), (-8, -6)], '#ff8a9a', w=2))
    # a big wobbly moustache (its joint at the middle, under the nose)
    piece('moustache', (-44, -14, 88, 30), path('M0 -4C-10 -12 -22 -10 -30 -2C-34 2 -40 4 -42 0C-40 10 -28 14 -16 10C-8 8 -2 4 0 2C2 4 8 8 16 10C28 14 40 10 42 0C40 4 34 2 30 -2C22 -10 10 -12 0 -4Z', '#3a2418', w=3))
    # the dark when the lights go out
    piece('dark', (0, 0, 960, 540), rect(0, 0, 960, 540, '#05050a', stroke=None))
    # a red alarm light
    piece('alarm', (-24, -24, 48, 48), circle(0, 0, 20, '#ff4a3a', w=4) + circle(-6, -6, 6, '#ffb0a0', stroke=None))
    # a gold sword for the giant smith's hall
    piece('sword', (-20, -200, 40, 210), poly([(-10, -60), (0, -196), (10, -60)], '#e8e8f0') + rect(-30, -64, 60, 12, '#e8b83a') + rect(-7, -52, 14, 50, '#7a4a2a'))


# ---- choice cards: 120 x 100, about the centre; bold and simple ----
Y = '#f2c94c'; R = '#e05a3a'; B = '#3a7bd5'; G = '#4ab04a'; GR = '#8a96a6'; DK = '#3a3a4a'; W_ = '#f4f4f4'
P = '#9a5ad6'; O = '#f2a33a'; BR = '#8a5a30'; PK = '#f27ab4'; CY = '#2ec4d6'


def card(name, body):
    write_piece(f'cards/{name}.svg', (-60, -50, 120, 100), body, S)


def gun(body, barrel, tip):
    return (rect(-48, -14, 70, 26, body, rx=6) + poly([(-40, 10), (-20, 10), (-28, 40), (-46, 40)], body) +
            rect(20, -10, 30, 18, barrel, rx=4) + circle(50, -1, 9, tip, w=3))


def can(fill, cap, mark):
    return (rect(-24, -22, 48, 64, fill, rx=8) + rect(-12, -40, 24, 20, cap, rx=4) + line('M12 -34L34 -40', w=5) +
            circle(0, 10, 12, mark, w=3))


def boots(fill, sole, extra=''):
    return (path('M-44 -36L-20 -36L-20 14L6 14C16 14 20 22 20 30L-44 30Z', fill) + rect(-46, 28, 68, 10, sole) +
            path('M0 -30L24 -30L24 14L46 14C54 14 56 22 56 30L0 30Z', fill) + rect(-2, 28, 60, 10, sole) + extra)


def bombish(fill, fuse=True, mark=''):
    return circle(-4, 8, 32, fill) + (line('M14 -18C22 -30 30 -34 38 -30', w=5) + path('M38 -30L44 -42L48 -30L58 -32L48 -24Z', O, w=3) if fuse else '') + mark


def make_cards():
    card('laser-watch', circle(0, 6, 26, GR) + rect(-14, -44, 28, 22, DK) + rect(-14, 30, 28, 16, DK) + circle(0, 6, 17, CY, w=3) +
         line('M20 -6L58 -36', stroke=R, w=8))
    card('ejector-chair', rect(-30, -40, 20, 70, R, rx=6) + rect(-30, 10, 60, 20, R, rx=6) + rect(-4, 30, 10, 14, GR) +
         path('M-10 44L-30 48L-20 38Z', O, w=3) + path('M20 -30L34 -44L34 -16Z', Y, w=3))
    card('jet-thruster', rect(-16, -44, 32, 66, GR, rx=10) + path('M-14 22L14 22L20 34L-20 34Z', DK) + path('M-12 34C-14 46 0 52 0 52C0 52 14 46 12 34Z', O))
    card('eject-lever', rect(-40, 20, 80, 22, DK, rx=6) + capsule(0, 24, 20, -30, 5, GR) + circle(22, -34, 14, R))
    card('spike-boots', boots(BR, GR, ''.join(poly([(x, 38), (x + 6, 50), (x + 12, 38)], W_, w=2) for x in range(-44, 56, 16))))
    card('full-boost', circle(0, 4, 38, W_, w=5) + path('M0 4L27 -23A38 38 0 0 1 38 4Z', R, stroke=None) + circle(0, 4, 38, 'none', w=5) +
         line('M0 4L30 -14', w=6) + circle(0, 4, 6, DK))
    card('metal-fist', path('M-40 -20C-40 -36 30 -36 30 -20L30 20C30 34 -40 34 -40 20Z', GR) +
         ''.join(line(f'M{x} -30L{x} -10', w=4) for x in (-22, -4, 14)) + rect(30, -14, 22, 28, DK))
    card('magic-beans', ellipse(-18, 10, 16, 11, P, rot=-20) + ellipse(14, 18, 16, 11, G, rot=20) + ellipse(8, -14, 16, 11, PK, rot=10) +
         path('M34 -30L38 -40L42 -30L52 -26L42 -22L38 -12L34 -22L24 -26Z', Y, w=3))
    card('warp-hole', ellipse(0, 0, 48, 34, P) + ellipse(0, 0, 32, 22, '#5a2a9a') + ellipse(0, 0, 14, 9, DK))
    card('bend-bars', rect(-44, -44, 88, 10, GR) + rect(-44, 34, 88, 10, GR) + rect(-34, -36, 10, 72, GR, w=3) +
         path('M-8 -36C-8 -10 -24 10 -8 36L0 36C-14 10 2 -10 0 -36Z', GR, w=3) + path('M18 -36C18 -10 34 10 18 36L26 36C40 10 26 -10 26 -36Z', GR, w=3))
    card('rocket-jump', path('M-12 30L-12 -20L0 -44L12 -20L12 30Z', W_) + path('M-12 10L-26 30L-12 30Z', R) + path('M12 10L26 30L12 30Z', R) +
         circle(0, -6, 6, CY, w=3) + path('M-8 32C-10 44 0 50 0 50C0 50 10 44 8 32Z', O))
    card('techno-trousers', path('M-30 -40L30 -40L34 40L8 40L0 -6L-8 40L-34 40Z', B) + rect(-30, -40, 60, 12, DK) +
         circle(-18, 20, 5, CY, w=2) + circle(18, 20, 5, CY, w=2) + line('M-24 6L-14 6', stroke=CY, w=4))
    card('dirk', poly([(-50, 30), (20, -30), (28, -22), (-42, 38)], W_) + capsule(20, -40, 40, -12, 4, Y) + capsule(32, -26, 50, -44, 6, BR))
    card('yo-yo', line('M0 -46L0 -2', w=4) + circle(0, 14, 28, R) + circle(0, 14, 10, W_, w=3))
    card('glider', path('M-54 10L0 -30L54 10L0 0Z', O) + line('M0 -30L0 0', w=4) + line('M-20 -2L0 30L20 -2', w=4))
    card('jet-boots', boots(GR, DK, path('M-36 40C-38 50 -24 52 -24 52C-24 52 -14 50 -16 40Z', O) + path('M14 40C12 50 26 52 26 52C26 52 36 50 34 40Z', O)))
    card('beef-up', path('M-50 30L-50 6L0 6C10 6 14 -2 10 -12L2 -34C-2 -46 14 -52 22 -42L34 -14C44 8 34 30 10 30Z', '#e8c09a') +
         path('M-30 6C-30 -14 -4 -20 4 0', 'none', w=4) + line('M36 -44L52 -44M44 -52L44 -36', stroke=R, w=6))
    card('parachute', path('M-50 -6C-50 -60 50 -60 50 -6C34 -14 16 -14 0 -6C-16 -14 -34 -14 -50 -6Z', R) +
         line('M-50 -6L-10 30M50 -6L10 30M0 -6L0 30', w=3) + rect(-12, 28, 24, 18, BR))
    card('tank', rect(-44, 4, 88, 28, G, rx=12) + rect(-26, -16, 44, 22, G, rx=6) + rect(18, -12, 36, 10, G) +
         ''.join(circle(x, 18, 7, DK, w=3) for x in (-30, -10, 10, 30)))
    card('dummies', circle(0, -30, 14, Y) + rect(-16, -16, 32, 36, Y, rx=6) + capsule(-10, 20, -14, 44, 6, Y) + capsule(10, 20, 14, 44, 6, Y) +
         circle(-5, -30, 5, DK, stroke=None) + line('M-24 -40L24 -20', stroke=DK, w=3) + circle(0, -30, 8, 'none', w=2))
    card('missile', path('M-44 -8L24 -8C40 -8 50 0 50 0C50 0 40 8 24 8L-44 8Z', W_) + poly([(-44, -8), (-54, -22), (-30, -8)], R) +
         poly([(-44, 8), (-54, 22), (-30, 8)], R) + rect(6, -8, 8, 16, R, w=2))
    card('ball-chain', circle(22, 12, 26, DK) + ''.join(ellipse(-40 + i * 14, -30 + i * 10, 8, 5, GR, w=3) for i in range(4)) + circle(14, 4, 6, '#6a6a7a', stroke=None))
    card('zp-energy', rect(-24, -34, 48, 74, CY, rx=8) + rect(-10, -44, 20, 10, GR) + path('M6 -22L-12 6L2 6L-6 30L14 -2L0 -2Z', Y, w=3))
    card('c4', rect(-44, -20, 88, 46, '#d9d2b0') + line('M-44 0L44 0', w=4) + rect(-16, -34, 32, 20, DK) + circle(0, -24, 5, R, stroke=None) +
         line('M16 -24C30 -40 40 -30 50 -44', stroke=R, w=4))
    card('knock', rect(-50, -46, 60, 92, BR) + circle(0, 0, 5, Y, w=2) + path('M-4 -20L26 -20C38 -20 38 -4 26 -4L30 -4C42 -4 42 12 30 12L-4 12Z', '#e8c09a') +
         line('M40 -40C50 -34 54 -26 54 -16M44 22C52 26 56 32 56 40', w=5))
    card('vacuum', rect(-50, 0, 50, 40, R, rx=14) + capsule(-10, 6, 26, -30, 5, GR) + path('M20 -40L50 -30L44 -18L18 -26Z', DK) + circle(-36, 40, 7, DK, w=3))
    card('disguise', path('M-40 40C-40 0 40 0 40 40Z', DK) + circle(0, -16, 22, '#e8c09a') + path('M-26 -26C-20 -48 20 -48 26 -26Z', DK) +
         rect(-26, -22, 52, 10, '#1b1b24', rx=5) + rect(-14, 14, 28, 16, W_, w=3))
    card('super-glue', path('M-36 -16L20 -16L34 -4L34 10L20 22L-36 22Z', W_) + rect(-36, -16, 30, 38, Y, w=3) + line('M34 0L52 0', w=4) +
         path('M52 2C56 14 48 18 48 10Z', '#f4f4e0', w=3))
    card('transd-door', rect(-28, -44, 56, 88, P) + rect(-18, -34, 36, 68, '#c8a0ff', w=3) + path('M-8 -14L8 0L-8 14Z', W_, w=3))
    card('platform', ellipse(0, 0, 52, 14, GR) + line('M-30 12C-34 30 -20 36 -20 36M30 12C34 30 20 36 20 36', w=4) +
         path('M-6 14C-8 30 0 40 0 40C0 40 8 30 6 14Z', CY))
    card('grav-bubble', circle(0, 0, 40, '#bfe8ff') + line('M-22 -18C-16 -28 -4 -32 6 -30', stroke=W_, w=6) + circle(14, -14, 6, W_, stroke=None))
    card('robo-buddy', rect(-26, -20, 52, 46, GR, rx=8) + rect(-20, -44, 40, 26, GR, rx=6) + circle(-8, -31, 5, CY, w=2) + circle(8, -31, 5, CY, w=2) +
         line('M0 -44L0 -54', w=4) + circle(0, -56, 4, R, w=2) + capsule(-36, -10, -44, 16, 5, GR) + capsule(36, -10, 44, 16, 5, GR))
    card('call-charles', path('M-30 -40L-10 -40L-4 -14L-16 -8C-10 8 2 20 16 26L22 14L46 20L46 40C6 44 -44 0 -30 -40Z', B) +
         line('M14 -40C32 -40 44 -28 44 -10', w=5))
    card('bone-melter', gun(G, GR, '#9aff7a') + path('M-36 -14L-30 -40L-24 -14Z', '#9aff7a', w=3))
    card('mind-control', path('M-40 6C-40 -40 40 -40 40 6Z', GR) + rect(-44, 0, 88, 12, DK) + line('M0 -34L0 -50', w=4) + circle(0, -50, 6, PK, w=3) +
         line('M-30 30C-10 20 10 20 30 30', stroke=PK, w=5) )
    card('gatling-gun', rect(-40, -18, 40, 36, DK, rx=6) + ''.join(rect(0, y, 52, 10, GR, w=3) for y in (-18, -5, 8)) + poly([(-30, 18), (-14, 18), (-20, 40), (-36, 40)], DK))
    card('remote-access', rect(-20, -40, 40, 80, DK, rx=8) + rect(-12, -30, 24, 20, CY, w=3) + circle(-6, 10, 5, R, w=2) + circle(8, 10, 5, G, w=2) +
         line('M26 -34C36 -28 36 -14 26 -8M34 -44C50 -34 50 -8 34 2', w=4))
    card('ninja-star', poly([(0, -46), (10, -10), (46, 0), (10, 10), (0, 46), (-10, 10), (-46, 0), (-10, -10)], GR) + circle(0, 0, 8, DK))
    card('spook', path('M-36 40L-36 -10C-36 -50 36 -50 36 -10L36 40L24 30L12 40L0 30L-12 40L-24 30Z', W_) +
         ellipse(-12, -12, 7, 10, DK, stroke=None) + ellipse(12, -12, 7, 10, DK, stroke=None) + ellipse(0, 12, 8, 10, DK, stroke=None))
    card('falcon-kick', path('M-20 -44C-40 -40 -56 -24 -54 -6C-40 -20 -28 -22 -16 -20Z', O) + capsule(-24, -30, 14, 6, 10, DK) +
         path('M8 -4L40 -4C52 -4 54 14 44 16L4 16Z', BR) + line('M-54 24L-20 24M-48 40L-10 40', w=5))
    card('flashbang', rect(-18, -24, 36, 64, GR, rx=8) + rect(-22, -34, 44, 12, DK) + ''.join(
        line(f'M{n(34 * math.cos(a))} {n(-30 + 34 * math.sin(a))}L{n(48 * math.cos(a))} {n(-30 + 48 * math.sin(a))}', stroke=Y, w=6) for a in (-2.6, -1.57, -0.5)))
    card('sleeping-gas', can('#9ad6a0', GR, W_) + path('M36 -40C44 -50 56 -44 52 -34C60 -30 56 -18 46 -22Z', '#dff5e0', w=4))
    card('force-gun', gun(B, GR, CY) +
         path('M-30 -14L-30 -30L10 -30L10 -14Z', B, w=4))
    card('joy-buzzer', circle(0, 0, 34, R) + circle(0, 0, 18, Y, w=3) + line('M40 -30L30 -10L44 -8L34 14', w=5))
    card('expanding-foam', can('#e8e8e8', O, Y) + path('M34 -40C34 -54 56 -54 54 -40C62 -36 58 -22 46 -26C40 -20 30 -28 34 -40Z', '#fff8d0', w=3))
    card('wait', circle(0, 0, 42, W_) + line('M0 0L0 -28', w=6) + line('M0 0L20 8', w=6) + circle(0, 0, 5, DK))
    card('bomb', bombish(DK) + circle(-16, -6, 6, '#6a6a7a', stroke=None))
    card('computer', rect(-44, -40, 88, 60, DK) + rect(-36, -32, 72, 44, CY, w=3) + rect(-12, 20, 24, 12, GR) + rect(-30, 32, 60, 10, GR))
    card('elevator', rect(-40, -46, 80, 92, GR) + line('M0 -36L0 46', w=4) + rect(-30, -36, 60, 82, 'none', w=4) +
         path('M-20 -54L-12 -46L-28 -46Z', Y, w=2) + path('M20 -46L28 -54L12 -54Z', Y, w=2))
    card('vent', rect(-46, -34, 92, 68, GR, rx=6) + ''.join(line(f'M{x} -24L{x} 24', w=6) for x in (-28, -10, 8, 26)) +
         ''.join(circle(x, y, 4, DK, stroke=None) for x, y in ((-38, -26), (38, -26), (-38, 26), (38, 26))))
    card('leap', path('M-50 40L-20 40L-20 10L-50 10Z', GR) + path('M20 40L50 40L50 10L20 10Z', GR) +
         line('M-24 0C-10 -50 10 -50 24 0', w=5) + path('M24 0L14 -10L30 -12Z', Y, w=3))
    card('teleporter', ellipse(0, 34, 40, 10, GR) + rect(-30, -40, 60, 72, '#bfe8ff', rx=10, w=0) + ellipse(0, -40, 40, 10, GR) +
         ''.join(line(f'M{x} -26L{x} 22', stroke=CY, w=5) for x in (-16, 0, 16)))
    card('stretchy-arms', line('M-54 -6C-30 -16 -10 10 10 -6C30 -20 40 0 40 0', w=16) +
         line('M-54 -6C-30 -16 -10 10 10 -6C30 -20 40 0 40 0', stroke='#e8c09a', w=8) + circle(44, 0, 12, W_))
    card('magic-pencil', poly([(-40, 30), (26, -36), (40, -22), (-26, 44)], Y) + poly([(-40, 30), (-26, 44), (-50, 52)], '#e8c09a', w=3) +
         poly([(26, -36), (34, -44), (48, -30), (40, -22)], PK, w=3) + path('M40 20L44 10L48 20L58 24L48 28L44 38L40 28L30 24Z', W_, w=3))
    card('wizard', poly([(-34, 20), (0, -48), (34, 20)], P) + ellipse(0, 20, 46, 10, P) + path('M-4 -20L0 -28L4 -20L12 -16L4 -12L0 -4L-4 -12L-12 -16Z', Y, w=2) +
         path('M-20 30C-10 50 10 50 20 30Z', W_, w=3))
    card('hack', rect(-46, -24, 92, 52, DK, rx=6) + rect(-40, -18, 80, 40, '#143a1e', w=0) +
         line('M-30 -8L-18 0L-30 8M-12 10L10 10', stroke='#6aff8a', w=5) + rect(-50, 28, 100, 12, GR))
    card('paperizor', rect(-40, -8, 60, 40, '#6a7890') + rect(-30, -36, 46, 30, W_, w=3) + line('M20 8L52 -20', stroke=CY, w=6) + line('M-28 -28L10 -28M-28 -18L0 -18', w=3))
    card('power-glove', path('M-36 40L-36 -8C-36 -20 -20 -20 -20 -8L-20 -30C-20 -42 -4 -42 -4 -30L-4 -36C-4 -48 12 -48 12 -36L12 -28C12 -40 28 -40 28 -28L28 40Z', GR) +
         rect(-40, 26, 72, 18, DK) + circle(-4, 10, 8, R, w=3))
    card('claw-pack', rect(-24, -30, 48, 60, BR, rx=10) + ''.join(line(f'M{x} 30L{x - 6} 48M{x} 30L{x + 6} 48', w=5) for x in (-12, 12)) +
         ''.join(line(f'M{s * 24} -20L{s * 50} -30L{s * 44} -44M{s * 50} -30L{s * 56} -16', w=5) for s in (-1, 1)))
    card('shrink-pill', path('M-40 10C-52 -2 -40 -24 -24 -12L10 14C24 26 6 46 -8 34Z', R) + path('M-8 34C6 46 24 26 10 14L-8 0Z', W_) +
         line('M24 -36L24 -10M14 -20L24 -10L34 -20', w=5) + line('M44 -14L44 -40M34 -30L44 -40L54 -30', w=5))
    card('gravity-gun', gun(O, DK, P) + line('M54 -20C62 -12 62 10 54 18', w=4))
    card('turtle-shell', path('M-50 24C-50 -40 50 -40 50 24Z', G) + line('M-30 24L-20 -10L20 -10L30 24M-20 -10L0 -28L20 -10', w=4) +
         rect(-54, 20, 108, 12, '#d9c27a', rx=6))
    card('power-armour', rect(-28, -20, 56, 50, R, rx=10) + rect(-20, -48, 40, 30, R, rx=8) + rect(-14, -38, 28, 10, CY, w=2) +
         capsule(-38, -10, -46, 26, 8, Y) + capsule(38, -10, 46, 26, 8, Y) + circle(0, 4, 8, CY, w=3))
    card('propane-torch', rect(-40, -10, 50, 50, CY, rx=10) + rect(-22, -26, 14, 18, GR) + line('M-15 -26L20 -26', w=8) +
         path('M22 -26C38 -40 54 -30 58 -26C54 -22 38 -12 22 -26Z', O))
    card('umbrella', path('M-50 0C-50 -50 50 -50 50 0C36 -8 16 -8 0 0C-16 -8 -36 -8 -50 0Z', PK) + line('M0 0L0 34C0 44 -14 44 -14 34', w=5))
    card('laser-launcher', rect(-48, -16, 80, 30, R, rx=10) + rect(32, -10, 18, 18, GR) + rect(-30, 14, 16, 24, DK) + line('M50 -1L60 -1', stroke=R, w=6) +
         circle(-20, -1, 8, Y, w=3))
    card('deb-button', rect(-44, 14, 88, 26, GR, rx=6) + path('M-30 14C-30 -30 30 -30 30 14Z', R) + line('M-14 -10C-10 -18 0 -20 6 -18', stroke='#ffb0a0', w=4))
    card('mystery', rect(-34, -34, 68, 68, P, rx=10) + line('M-12 -12C-12 -28 14 -28 14 -12C14 0 2 0 2 12', stroke=Y, w=8) + circle(2, 24, 5, Y, stroke=None))
    card('decoy-swap', circle(-18, -6, 26, '#c9cfd9') + circle(-18, -6, 7, DK) + circle(22, 10, 26, Y) + circle(22, 10, 7, DK) +
         line('M-20 36C0 48 20 44 34 38L30 30', w=4))


if __name__ == '__main__':
    make_bgs()
    make_set()
    make_cards()
