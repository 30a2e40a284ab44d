"""The endings: their sets and props (endings/), the credits board and its roll, the results
card, the music panel and its note, THE END, and the art tracks of the four ending clips,
CreditsResults_551, the credits music panels and the title's credits screen.
Run: python3 content/art/tools/make_endings.py"""
import random
from svgkit import *
import lettering
from lettering import word
import contentio

S = 'make_endings.py'

SKY_T, SKY_M, SKY_B = '#4a3f7a', '#e86f6a', '#ffc46b'
GRASS, GRASS_SH = '#5cb85c', '#3f8f46'
GROUND = 350


# The results card's two counts: each number's box, after its label.
RESULT_X, RESULT_ROWS = 246, (8, 60)


def P(name, box, body):
    return write_piece(name, box, body, S)


def grad(id_, stops, x2=0, y2=1):
    s = ''.join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<defs><linearGradient id="{id_}" x1="0" y1="0" x2="{x2}" y2="{y2}">{s}</linearGradient></defs>'


def pieces():
    # a victory dawn over the fortress, a moat on the right
    s = grad('sky', [(0, SKY_T), (0.55, SKY_M), (1, SKY_B)])
    s += rect(0, 0, 960, 540, 'url(#sky)', stroke=None)
    s += circle(520, 250, 70, '#ffe9a0', stroke=None) + circle(520, 250, 52, '#fff6cf', stroke=None)
    fort = 'M300 300L300 170L330 170L330 150L350 150L350 170L380 170L380 200L460 200L460 120L480 90L500 120L500 200L600 200L600 150L640 150L640 300Z'
    s += path(fort, '#6b4f7a', stroke=None)
    for x in (130, 760):
        s += path(f'M{x} 300C{x + 20} 250 {x + 80} 250 {x + 110} 300Z', '#7a5f86', stroke=None)
    s += rect(0, 300, 960, 240, GRASS, stroke=None)
    s += path('M0 300C200 290 400 310 960 296L960 312C600 322 300 312 0 316Z', GRASS_SH, stroke=None)
    s += rect(0, 372, 960, 168, '#3f8f46', stroke=None)
    s += line('M0 300L960 298', OL, 4)
    P('endings/dawn.svg', (0, 0, 960, 540), s)
    # the moat, in front of the far right
    s = path('M0 10C40 0 80 0 120 10C160 20 200 20 240 10L240 80L0 80Z', '#3b7fd6')
    s += line('M20 34C40 28 60 28 80 34M130 50C150 44 170 44 190 50', '#9fd0ff', 4)
    P('endings/moat.svg', (0, 0, 240, 80), s)
    # a wall the villain goes through: whole and burst
    s = rect(-30, -150, 60, 150, '#a36a55')
    for y in range(-130, 0, 30):
        s += line(f'M-28 {y}L28 {y}', '#7a4a3c', 3)
        s += line(f'M{-8 if (y // 30) % 2 else 8} {y}L{-8 if (y // 30) % 2 else 8} {y + 30}', '#7a4a3c', 3)
    s += rect(-30, -150, 60, 150, 'none')
    P('endings/wall.svg', (-32, -152, 64, 154), s)
    s = path('M-30 0L-30-150L-6-150L-14-110L4-90L-10-60L6-30L-4 0Z', '#a36a55')
    s += path('M30 0L30-150L14-150L20-120L8-96L22-64L10-36L18 0Z', '#a36a55')
    P('endings/wall-burst.svg', (-32, -152, 64, 154), s)
    # the tank: hull and treads, a turret
    s = rect(-120, -44, 240, 44, '#2a2a33', rx=22)
    for x in range(-96, 100, 38):
        s += circle(x, -22, 13, '#9aa0aa', w=3)
    s += path('M-110-44L-90-84L96-84L116-44Z', '#6b8f3a')
    s += path('M-40-84L-30-120L46-120L56-84Z', '#7fa646')
    s += rect(50, -110, 110, 16, '#6b8f3a', rx=4)
    s += circle(-60, -64, 8, '#ffd23f', w=3)
    s += rect(-10, -134, 30, 14, '#2a2a33', rx=4)
    P('endings/tank.svg', (-124, -140, 288, 142), s)
    # the gift shop, whole and flattened
    s = rect(-90, -130, 180, 130, '#ffb3c7')
    s += path('M-110-130L-90-170L90-170L110-130Z', '#f0412f')
    for i in range(-90, 90, 30):
        s += path(f'M{i}-130L{i + 15}-170L{i + 30}-130', '#fff7e0' if (i // 30) % 2 else '#f0412f', w=3)
    s += rect(-24, -70, 48, 70, '#8a5a3c')
    s += rect(-76, -104, 40, 34, '#bfe6ff') + rect(36, -104, 40, 34, '#bfe6ff')
    s += circle(-56, -86, 8, '#ffd23f', w=3) + star_ish(56, -86)
    P('endings/gift-shop.svg', (-114, -174, 228, 176), s)
    s = path('M-120 0L-116-22L-60-30L0-24L60-32L118-20L120 0Z', '#ffb3c7')
    s += path('M-110-22L-70-34L-20-26L30-36L100-24', 'none', stroke='#f0412f', w=8)
    s += circle(-50, -10, 7, '#ffd23f', w=3) + circle(40, -12, 6, '#bfe6ff', w=3)
    P('endings/gift-shop-flat.svg', (-124, -40, 248, 42), s)
    # a crash-test dummy, standing (its joint the floor)
    s = capsule(-14, -70, -16, -4, 11, '#ffe14d') + capsule(14, -70, 16, -4, 11, '#ffe14d')
    s += rect(-30, -150, 60, 86, '#ffe14d', rx=18)
    s += path('M0-150L0-64', 'none', stroke=OL, w=4)
    s += circle(-14, -120, 10, '#2a2a33', w=3) + path('M-14-130A10 10 0 0 1-4-120L-14-120Z', '#ffe14d', stroke=None)
    s += capsule(-30, -140, -44, -84, 10, '#ffe14d') + capsule(30, -140, 44, -84, 10, '#ffe14d')
    s += circle(0, -178, 28, '#ffe14d')
    s += path('M0-206A28 28 0 0 1 28-178L0-178Z', '#2a2a33', w=3) + path('M0-150A28 28 0 0 1-28-178L0-178Z', '#2a2a33', w=3)
    s += circle(0, -178, 28, 'none')
    P('endings/dummy.svg', (-58, -210, 116, 212), s)
    # a prison cell's bars, dropping shut
    s = rect(-100, -230, 200, 20, '#6c6c76')
    for x in range(-84, 100, 28):
        s += capsule(x, -214, x, -4, 5, '#9aa0aa')
    P('endings/cell.svg', (-104, -234, 208, 236), s)
    # the control room: walls, doors' frames, the master console
    s = rect(0, 0, 960, 540, '#24384a', stroke=None)
    s += rect(0, 300, 960, 240, '#1a2a38', stroke=None)
    s += line('M0 300L960 300', OL, 4)
    for x in (60, 300, 660, 900):
        s += rect(x - 56, 110, 112, 190, '#14202c')
        s += rect(x - 64, 100, 128, 14, '#3a5068')
    for x in range(0, 960, 120):
        s += line(f'M{x} 0L{x} 96', '#2e465c', 4)
    P('endings/control-room.svg', (0, 0, 960, 540), s)
    s = rect(-52, -190, 104, 190, '#8aa0b4')
    s += rect(-40, -176, 80, 60, '#a9bccd', rx=4) + line('M-52-94L52-94', '#5a7088', 4)
    s += rect(-52, -190, 104, 190, 'none')
    P('endings/door.svg', (-54, -192, 108, 194), s)
    s = path('M-150 0L-130-90L130-90L150 0Z', '#5a7088')
    s += path('M-120-90L-100-150L100-150L120-90Z', '#3a5068')
    s += rect(-80, -142, 160, 44, '#14202c', rx=6)
    s += rect(-30, -70, 60, 16, OL, rx=4)
    for i, c in enumerate(('#f0412f', '#ffd23f', '#5cc46a', '#3ba6ff')):
        s += circle(-110 + 24 * i, -60, 8, c, w=3)
        s += circle(110 - 24 * i, -60, 8, c, w=3)
    P('endings/console.svg', (-154, -154, 308, 156), s)
    s = path('M-16 0L-16-14C-16-34 16-34 16-14L16 0Z', '#f0412f') + rect(-22, 0, 44, 8, '#3a3a44')
    s += path('M-8-18C-8-24-2-26 0-26', 'none', stroke='#ffd0c8', w=4)
    P('endings/alarm.svg', (-24, -32, 48, 42), s)
    s = path('M-24 -30L-30-44L-10-40L-16-28Z', '#ff9f1c', stroke=None)
    s += circle(0, 0, 30, '#ff5a3c', stroke=None, w=0)
    P('endings/alarm-glow.svg', (-32, -32, 64, 64), circle(0, 0, 30, '#ff5a3c', stroke=None))
    s = capsule(0, 0, 0, -120, 4, '#8a5a3c')
    s += path('M4-118C30-128 50-108 76-116L76-70C50-62 30-82 4-72Z', '#ffffff')
    P('endings/white-flag.svg', (-10, -130, 90, 134), s)
    # the credits board: back panel, roll of lines, a frame in front with its heading
    s = rect(12, 52, 466, 300, '#14301f', rx=14)
    P('endings/board-back.svg', (0, 0, 490, 540), s)
    hd, _ = word('CREDITS', 150, 12, 28, '#ffd23f', edge=5)
    s = rect(12, 2, 466, 50, '#2c6b45', rx=14) + hd
    s += rect(12, 348, 466, 200, '#2c6b45', rx=10)
    # the board's foot: two speaker grilles (the title's credits add the nameplate between them;
    # in the endings the buttons stand there)
    for x in (60, 430):
        s += circle(x, 401, 26, '#1f4a2f', w=4) + ''.join(circle(x, 401, r_, 'none', stroke='#14301f', w=3) for r_ in (8, 16))
    s += rect(12, 2, 466, 350, 'none', rx=14)
    P('endings/board-front.svg', (0, 0, 490, 540), s)
    nw = word('CORVANTILE', 0, 0, 26, '#fff3b0', edge=4)[1]
    P('endings/nameplate.svg', (0, 0, nw + 40, 50),
      rect(2, 2, nw + 36, 46, '#e0a82e', rx=10, w=4) + word('CORVANTILE', 20, 12, 26, '#fff3b0', edge=4)[0])
    # The roll: each role's heading on its coloured bar, the names under it in cream marker capitals.
    s, y = '', 20
    for i, (role, names) in enumerate(ROLL):
        hc = ROLL_COLOURS[i % len(ROLL_COLOURS)]
        s += star_ish(44, y + 14) if i % 2 == 0 else circle(44, y + 14, 10, hc, w=3)
        hw = lettering.word(role, 0, 0, 18, '#fff7e0', edge=3)[1]
        s += rect(66, y, hw + 36, 30, hc, rx=14, w=3)
        s += lettering.word(role, 84, y + 6, 18, '#fff7e0', edge=3)[0]
        y += 48
        for name in names:
            w_ = lettering.word(name, 0, 0, 20, '#e8f0e0', edge=3)[1]
            s += lettering.word(name, 220 - w_ / 2, y, 20, '#e8f0e0', edge=3)[0]
            y += 34
        y += 26
    P('endings/roll.svg', (0, 0, 440, y), s)
    # the results card, with a stack of cards by the count of different fails (the count of all
    # fails gets its FAIL! burst from make_setpieces.py)
    s = rect(2, 2, 456, 196, '#14301f', rx=14, stroke='#ffd23f', w=5)
    s += rect(30, 70, 30, 38, '#fff7e0', rx=4, w=3) + rect(38, 64, 30, 38, '#ffe14d', rx=4, w=3)
    # what each count is, beside its number (the game writes the numbers in the boxes after them)
    for label, y in (('IN ALL', 23), ('DIFFERENT', 75)):
        s += word(label, 90, y, 18, '#fff3b0', edge=3)[0]
    for y in RESULT_ROWS:
        s += rect(RESULT_X, y, 444 - RESULT_X, 48, '#0c2014', rx=10, stroke='#2c6b45', w=3)
    P('endings/results-card.svg', (0, 0, 460, 200), s)
    # the music panel's frame and the note on each track's button
    s = rect(2, 2, 436, 148, '#223a2a', rx=14, stroke='#ffd23f', w=4)
    P('endings/music-frame.svg', (0, 0, 440, 152), s)
    s = path('M-8 14L-8-18L16-24L16 8', 'none', w=6) + path('M-8-18L16-24L16-16L-8-10Z', OL)
    s += ellipse(-14, 15, 8, 6, '#8a5cd6', rot=-20) + ellipse(10, 9, 8, 6, '#8a5cd6', rot=-20)
    P('endings/note.svg', (-26, -28, 48, 52), s)
    s = circle(0, 0, 60, '#2a2a33') + circle(0, 0, 44, 'none', stroke='#4a4a55', w=3) + circle(0, 0, 30, 'none', stroke='#4a4a55', w=3)
    s += circle(0, 0, 16, '#f0412f') + circle(0, 0, 4, '#fff7e0', stroke=None)
    s += path('M-40-30A50 50 0 0 1-20-44', 'none', stroke='#8a8a95', w=4)
    P('endings/record.svg', (-62, -62, 124, 124), s)
    te, w_ = word('THE END', 0, 0, 90, '#ffd23f', edge=8, drop=6)
    P('endings/the-end.svg', (-12, -12, w_ + 24, 120), te)


# Who made the game, as the roll shows it: our own team by role, then the musicians of the
# music links under the names the endings' music panels give them.
ROLL = [('STORY', ['THE CORVANTILE TEAM']),
        ('PICTURES', ['THE CORVANTILE TEAM']),
        ('SOUND', ['THE CORVANTILE TEAM']),
        ('CODE', ['THE CORVANTILE TEAM']),
        ('MUSIC', ['SKELVANE', 'GRIM', 'RELAX', 'ELEVATOR', 'PSYCOSIS', 'DANGER',
                   'WORLD', 'BRAINBITE', 'ONSET', 'LOVE', '2012', 'REVENGE']),
        ('PLAYED BY', ['YOU - THANKS'])]
ROLL_COLOURS = ['#ff9f1c', '#3ba6ff', '#ff7aa8', '#5cc46a', '#8a5cd6', '#ff9f1c']


def star_ish(cx, cy):
    import math
    d = ''
    for i in range(10):
        a = math.radians(-90 + i * 36)
        r = 12 if i % 2 == 0 else 5
        d += ('M' if i == 0 else 'L') + f'{n(cx + r * math.cos(a))} {n(cy + r * math.sin(a))}'
    return path(d + 'Z', '#ffd23f', w=3)


# ---------------------------------------------------------------- motion helpers
def pop(f, s=1.0, **kw):
    return [{'frame': f, 'scale': 0.05 * s, 'ease': 'out', **kw}, {'frame': f + 3, 'scale': 1.15 * s, 'ease': 'inout'},
            {'frame': f + 6, 'scale': s}]


def walk(f0, f1, x0, x1, every=6, a='walk-a', b='walk-b', face=None):
    keys, f, i = [], f0, 0
    while f < f1:
        k = {'frame': f, 'pose': a if i % 2 == 0 else b, 'x': round(x0 + (x1 - x0) * (f - f0) / (f1 - f0), 1)}
        if face and i == 0:
            k['face'] = face
        keys.append(k)
        f += every
        i += 1
    return keys


def firework(at, to, x, y, period, delay=0):
    return [{'piece': 'fx/sparks.svg', 'from': at, 'to': to, 'pivot': [60, 60], 'x': x, 'y': y, 'loop': period,
             'keys': [{'tick': 0, 'scale': 0.05, 'alpha': 0, 'ease': 'hold'}, {'tick': delay, 'alpha': 1, 'ease': 'out'},
                      {'tick': delay + 8, 'scale': 1.0, 'rot': 30, 'ease': 'in'}, {'tick': delay + 16, 'scale': 1.2, 'alpha': 0, 'ease': 'hold'},
                      {'tick': period - 1, 'alpha': 0}]},
            {'piece': 'fx/star.svg', 'from': at, 'to': to, 'pivot': [22, 22], 'x': x, 'loop': period,
             'keys': [{'tick': 0, 'y': y + 260, 'scale': 0.5, 'alpha': 0, 'ease': 'hold'}, {'tick': max(1, delay - 10), 'alpha': 1, 'ease': 'out'},
                      {'tick': delay, 'y': y, 'ease': 'hold'}, {'tick': delay + 1, 'alpha': 0}]}]


def credits(c0, r0, end, music_end):
    """The credits board from c0, its roll to r0, the results card's time, THE END on the last frame."""
    roll_h = roll_height()
    art = [{'piece': 'endings/board-back.svg', 'from': c0, 'to': end,
            'keys': [{'frame': c0, 'x': -500, 'ease': 'out'}, {'frame': c0 + 10, 'x': 12, 'ease': 'inout'}, {'frame': c0 + 14, 'x': 0}]},
           {'piece': 'endings/roll.svg', 'from': c0 + 14, 'to': r0 - 1, 'x': 25,
            'keys': [{'frame': c0 + 14, 'y': 352}, {'frame': r0 - 6, 'y': 52 - roll_h}]},
           {'piece': 'endings/board-front.svg', 'from': c0, 'to': end,
            'keys': [{'frame': c0, 'x': -500, 'ease': 'out'}, {'frame': c0 + 10, 'x': 12, 'ease': 'inout'}, {'frame': c0 + 14, 'x': 0}]}]
    art += firework(c0, end, 580, 50, 40, 12) + firework(c0, end, 700, 70, 52, 30) + firework(c0, end, 640, 30, 46, 14)
    art.append({'rig': 'dave', 'from': c0, 'to': music_end, 'x': 850, 'y': 142, 'scale': 0.6, 'step': 2, 'loop': 32,
                'keys': [{'tick': 0, 'pose': 'cheer', 'face': 'cheer', 'rot': -6, 'ease': 'inout'}, {'tick': 8, 'pose': 'wave', 'face': 'happy', 'rot': 0, 'scale': [0.62, 0.58], 'ease': 'inout'},
                         {'tick': 16, 'pose': 'cheer', 'face': 'cheer', 'rot': 6, 'scale': 0.6, 'ease': 'inout'}, {'tick': 24, 'pose': 'wave', 'face': 'wink', 'rot': 0, 'scale': [0.62, 0.58], 'ease': 'inout'}, {'tick': 31, 'rot': -6, 'scale': 0.6}]})
    art.append({'rig': 'dave', 'from': music_end + 1, 'to': end, 'x': 720, 'y': GROUND, 'scale': 0.8, 'step': 2, 'loop': 96,
                'keys': [{'tick': 0, 'pose': 'wave', 'face': 'happy', 'ease': 'hold'}, {'tick': 48, 'pose': 'cheer', 'face': 'cheer', 'ease': 'hold'}]})
    art.append({'piece': 'endings/the-end.svg', 'from': end, 'to': end, 'pivot': [the_end_w() / 2, 60], 'x': 720, 'y': 84,
                'loop': 48, 'keys': [{'tick': 0, 'scale': 0.62, 'rot': -2, 'ease': 'inout'}, {'tick': 24, 'scale': 0.66, 'rot': 2, 'ease': 'inout'}, {'tick': 47, 'scale': 0.62, 'rot': -2}]})
    return art


def the_end_w():
    import re
    s = open(os.path.join(ART, 'endings/the-end.svg')).read()
    return float(re.search(r'viewBox="0 0 ([\d.]+) ', s).group(1))


def roll_height():
    import re
    s = open(os.path.join(ART, 'endings/roll.svg')).read()
    return float(re.search(r'viewBox="0 0 [\d.]+ ([\d.]+)"', s).group(1))


def dave(frm, to, x, keys, scale=0.8, flip=False):
    t = {'rig': 'dave', 'from': frm, 'to': to, 'x': x, 'y': GROUND, 'scale': scale, 'step': 2, 'keys': keys}
    if flip:
        t['flip'] = True
    return t


def shadow(frm, to, x, w=1.0):
    return {'piece': 'fx/shadow.svg', 'from': frm, 'to': to, 'pivot': [60, 12], 'x': x, 'y': GROUND, 'scale': w}


def ending_a():
    a = [{'piece': 'endings/dawn.svg'}]
    for i, x in enumerate((700, 780, 860)):
        hit = 24 + 4 * i
        a.append({'piece': 'endings/wall.svg', 'to': hit - 1, 'pivot': [32, 152], 'x': x, 'y': GROUND})
        a.append({'piece': 'endings/wall-burst.svg', 'from': hit, 'pivot': [32, 152], 'x': x, 'y': GROUND,
                  'keys': [{'frame': hit, 'scale': [1.2, 0.9], 'ease': 'out'}, {'frame': hit + 4, 'scale': 1}]})
        a.append({'piece': 'fx/smoke-puff.svg', 'from': hit, 'to': hit + 14, 'pivot': [60, 48], 'x': x, 'y': GROUND - 80,
                  'keys': [{'frame': hit, 'scale': 0.3, 'alpha': 1, 'ease': 'out'}, {'frame': hit + 14, 'scale': 1.1, 'alpha': 0, 'y': GROUND - 110}]})
    a.append({'piece': 'endings/moat.svg', 'x': 720, 'y': 300, 'scale': [1, 0.6]})
    a.append(shadow(1, 'end', 200))
    a.append(dave(1, 149, 200, [
        {'frame': 1, 'pose': 'stand', 'face': 'smug', 'ease': 'inout'}, {'frame': 10, 'pose': 'crouch', 'face': 'angry', 'ease': 'hold'},
        {'frame': 16, 'pose': 'use-gadget', 'face': 'angry', 'ease': 'out'}, {'frame': 20, 'pose': 'use-gadget', 'x': 180, 'scale': [0.84, 0.76], 'ease': 'out'},
        {'frame': 26, 'x': 190, 'scale': 0.8, 'face': 'shock', 'ease': 'hold'}, {'frame': 50, 'pose': 'point', 'face': 'smug-point', 'ease': 'hold'},
        {'frame': 72, 'pose': 'cheer', 'face': 'cheer', 'ease': 'hold'}, {'frame': 94, 'pose': 'wave', 'face': 'happy', 'ease': 'hold'},
        {'frame': 110, 'pose': 'cheer', 'face': 'cheer', 'ease': 'hold'}, {'frame': 130, 'pose': 'wave', 'face': 'wink'}]))
    a.append({'piece': 'props/laser-cannon.svg', 'from': 12, 'to': 49, 'pivot': [30, 60], 'x': 262, 'y': 248, 'scale': 0.7,
              'keys': [{'frame': 12, 'rot': -40, 'ease': 'out'}, {'frame': 16, 'rot': 0, 'ease': 'hold'}, {'frame': 20, 'rot': -14, 'ease': 'out'}, {'frame': 26, 'rot': 0}]})
    a.append({'piece': 'fx/impact.svg', 'from': 20, 'to': 26, 'pivot': [70, 70], 'x': 340, 'y': 240,
              'keys': [{'frame': 20, 'scale': 0.3, 'ease': 'out'}, {'frame': 23, 'scale': 1.2}, {'frame': 26, 'scale': 0.8, 'alpha': 0}]})
    a.append({'piece': 'fx/speed-lines.svg', 'from': 22, 'to': 36, 'pivot': [240, 50], 'y': 220,
              'keys': [{'frame': 22, 'x': 500, 'alpha': 1}, {'frame': 34, 'x': 900, 'alpha': 1}, {'frame': 36, 'alpha': 0}]})
    a.append({'rig': 'knell', 'to': 44, 'x': 560, 'y': GROUND, 'scale': 0.7, 'step': 2, 'flip': True, 'keys': [
        {'frame': 1, 'pose': 'laugh', 'face': 'laugh', 'ease': 'hold'}, {'frame': 12, 'pose': 'shock', 'face': 'shock', 'ease': 'hold'},
        {'frame': 21, 'x': 560, 'rot': 0, 'ease': 'in'}, {'frame': 32, 'x': 900, 'y': GROUND - 60, 'rot': 200, 'pose': 'shock', 'ease': 'in'},
        {'frame': 42, 'x': 900, 'y': GROUND + 40, 'rot': 300, 'scale': 0.6}]})
    a.append({'piece': 'endings/moat.svg', 'from': 30, 'to': 60, 'x': 720, 'y': 300, 'scale': [1, 0.6]})
    a.append({'piece': 'fx/splash.svg', 'from': 42, 'to': 70, 'pivot': [80, 100], 'x': 880, 'y': 330,
              'keys': [{'frame': 42, 'scale': 0.3, 'ease': 'out'}, {'frame': 48, 'scale': 1.4}, {'frame': 70, 'scale': 1.2, 'alpha': 0}]})
    a.append({'piece': 'fx/exclaim.svg', 'from': 12, 'to': 20, 'pivot': [20, 72], 'x': 560, 'y': 110, 'keys': pop(12)})
    a.append({'piece': 'fx/sweat.svg', 'from': 70, 'to': 149, 'pivot': [12, 16], 'x': 880, 'loop': 30, 'keys': [
        {'tick': 0, 'y': 330, 'alpha': 0, 'ease': 'hold'}, {'tick': 10, 'alpha': 1, 'ease': 'out'}, {'tick': 20, 'y': 300}, {'tick': 29, 'alpha': 0}]})
    a += stars_burst(72, 149, 200, 120)
    a += credits(150, 548, 668, 660)
    return a


def stars_burst(frm, to, x, y):
    return [{'piece': 'fx/star.svg', 'from': frm, 'to': to, 'pivot': [22, 22], 'x': x + dx, 'y': y + dy, 'loop': 36,
             'keys': [{'tick': 0, 'scale': 0.2, 'rot': 0, 'ease': 'out'}, {'tick': ph, 'scale': 1.1, 'rot': 90, 'ease': 'in'}, {'tick': 35, 'scale': 0.2, 'rot': 180}]}
            for dx, dy, ph in ((-70, -20, 10), (70, -30, 18), (0, -70, 26))]


def ending_tank():
    a = [{'piece': 'endings/dawn.svg'}]
    a.append({'piece': 'endings/gift-shop.svg', 'to': 599, 'pivot': [114, 174], 'x': 780, 'y': GROUND,
              'keys': [{'frame': 560, 'scale': 1, 'ease': 'in'}, {'frame': 590, 'scale': [1.1, 0.9], 'ease': 'in'}, {'frame': 599, 'scale': [1.25, 0.4]}]})
    a.append({'piece': 'endings/gift-shop-flat.svg', 'from': 600, 'pivot': [124, 40], 'x': 780, 'y': GROUND,
              'keys': [{'frame': 600, 'scale': [1.2, 0.6], 'ease': 'out'}, {'frame': 606, 'scale': 1}]})
    a.append({'piece': 'fx/boom.svg', 'from': 598, 'to': 630, 'pivot': [120, 120], 'x': 780, 'y': 260,
              'keys': [{'frame': 598, 'scale': 0.2, 'ease': 'out'}, {'frame': 606, 'scale': 1.1}, {'frame': 630, 'scale': 1.2, 'alpha': 0}]})
    # Dave sneaks to the tank, climbs in; his head shows in the hatch while it rolls
    a.append(dave(1, 150, 0, walk(1, 130, -60, 250, a='sneak', b='tiptoe', face='smug') +
                  [{'frame': 130, 'pose': 'think', 'face': 'think', 'x': 250, 'ease': 'hold'},
                   {'frame': 142, 'pose': 'crouch', 'face': 'smug', 'ease': 'in'}, {'frame': 150, 'y': GROUND - 90, 'scale': [0.7, 0.9]}]))
    tank_keys = [{'frame': 1, 'x': 400, 'rot': 0, 'ease': 'hold'}, {'frame': 260, 'rot': -2, 'ease': 'inout'}, {'frame': 270, 'rot': 2, 'ease': 'inout'},
                 {'frame': 280, 'rot': -2, 'ease': 'inout'}, {'frame': 290, 'rot': 0, 'ease': 'hold'},
                 {'frame': 360, 'x': 400, 'ease': 'in'}, {'frame': 620, 'x': 900, 'ease': 'linear'}, {'frame': 700, 'x': 1120, 'ease': 'hold'},
                 {'frame': 701, 'x': -200, 'ease': 'out'}, {'frame': 785, 'x': 300, 'ease': 'hold'}]
    a.append({'parts': [{'rig': 'dave', 'from': 151, 'x': -10, 'y': -70, 'scale': 0.6, 'step': 2, 'loop': 48,
                         'keys': [{'tick': 0, 'pose': 'cheer', 'face': 'cheer', 'ease': 'hold'}, {'tick': 24, 'pose': 'wave', 'face': 'happy', 'ease': 'hold'}]},
                        {'piece': 'endings/tank.svg', 'pivot': [124, 140], 'loop': 4, 'keys': [{'tick': 0, 'y': 0, 'ease': 'hold'}, {'tick': 2, 'y': -2, 'ease': 'hold'}]}],
              'from': 1, 'to': 849, 'y': GROUND, 'step': 2, 'keys': tank_keys})
    # the front gate, which the tank rolls straight through
    a.append({'piece': 'endings/wall.svg', 'to': 421, 'pivot': [32, 152], 'x': 640, 'y': GROUND, 'scale': [1.4, 1.1]})
    a.append({'piece': 'endings/wall-burst.svg', 'from': 422, 'pivot': [32, 152], 'x': 640, 'y': GROUND,
              'keys': [{'frame': 422, 'scale': [1.8, 0.9], 'ease': 'out'}, {'frame': 428, 'scale': [1.4, 1.1]}]})
    a.append({'piece': 'fx/smoke-puff.svg', 'from': 422, 'to': 452, 'pivot': [60, 48], 'x': 640, 'y': 270,
              'keys': [{'frame': 422, 'scale': 0.3, 'alpha': 1, 'ease': 'out'}, {'frame': 452, 'scale': 1.3, 'alpha': 0, 'y': 230}]})
    a.append({'piece': 'fx/impact.svg', 'from': 422, 'to': 430, 'pivot': [70, 70], 'x': 640, 'y': 260, 'keys': pop(422)})
    a.append({'piece': 'fx/sparks.svg', 'from': 160, 'to': 259, 'pivot': [60, 60], 'x': 360, 'y': 260, 'loop': 14,
              'keys': [{'tick': 0, 'scale': 0.3, 'rot': 0, 'ease': 'out'}, {'tick': 6, 'scale': 0.8, 'rot': 40, 'ease': 'in'}, {'tick': 13, 'scale': 0.3, 'rot': 80}]})
    a.append({'piece': 'fx/smoke-puff.svg', 'from': 260, 'to': 700, 'pivot': [60, 48], 'loop': 20, 'y': 300,
         'keys': [{'tick': 0, 'scale': 0.2, 'alpha': 0.9, 'ease': 'out'}, {'tick': 19, 'scale': 0.7, 'alpha': 0}],
         'x': 260})
    a.append({'piece': 'fx/speed-lines.svg', 'from': 400, 'to': 700, 'pivot': [240, 50], 'x': 300, 'y': 300, 'loop': 8,
              'keys': [{'tick': 0, 'alpha': 0.9, 'ease': 'hold'}, {'tick': 4, 'alpha': 0.4}]})
    a += stars_burst(786, 849, 300, 100)
    a += credits(850, 1413, 1533, 1530)
    return a


def ending_dummies():
    a = [{'piece': 'endings/control-room.svg'}]
    # Dave wakes them: a zap, then they stand up in turn
    a.append(dave(1, 499, 140, [{'frame': 1, 'pose': 'use-gadget', 'face': 'smug', 'ease': 'hold'}, {'frame': 30, 'pose': 'point', 'face': 'smug-point', 'ease': 'hold'},
                                {'frame': 150, 'pose': 'cheer', 'face': 'cheer', 'ease': 'hold'}, {'frame': 200, 'pose': 'point', 'face': 'point', 'ease': 'hold'},
                                {'frame': 480, 'pose': 'cheer', 'face': 'happy'}]))
    a.append({'piece': 'fx/sparks.svg', 'from': 10, 'to': 150, 'pivot': [60, 60], 'x': 330, 'y': 230, 'loop': 16,
              'keys': [{'tick': 0, 'scale': 0.3, 'rot': 0, 'ease': 'out'}, {'tick': 7, 'scale': 0.9, 'rot': 45, 'ease': 'in'}, {'tick': 15, 'scale': 0.3, 'rot': 90}]})
    # the villain, marched into his cell
    a.append({'rig': 'knell', 'from': 1, 'to': 'end', 'y': GROUND - 50, 'scale': 0.62, 'step': 2, 'flip': True,
              'keys': [{'frame': 1, 'x': 700, 'pose': 'scheme', 'face': 'smug', 'ease': 'hold'}, {'frame': 150, 'pose': 'shock', 'face': 'shock', 'ease': 'hold'},
                       ] + walk(220, 460, 700, 840, every=8) + [{'frame': 460, 'x': 840, 'pose': 'angry', 'face': 'angry', 'ease': 'hold'}]})
    a.append({'piece': 'endings/cell.svg', 'pivot': [104, 234], 'x': 840, 'y': 300,
              'keys': [{'frame': 1, 'y': 80, 'ease': 'hold'}, {'frame': 470, 'y': 80, 'ease': 'in'}, {'frame': 478, 'y': 306, 'ease': 'out'}, {'frame': 482, 'y': 300}]})
    for i, (x0, delay) in enumerate(((360, 60), (470, 90), (580, 120))):
        d = {'piece': 'endings/dummy.svg', 'pivot': [58, 210], 'y': GROUND - 50, 'step': 2, 'to': 499,
             'keys': [{'frame': 1, 'x': x0, 'rot': -90, 'scale': [0.9, 0.9], 'y': GROUND - 30, 'ease': 'hold'},
                      {'frame': delay, 'rot': -90, 'ease': 'out'}, {'frame': delay + 8, 'rot': 6, 'y': GROUND - 50, 'ease': 'inout'},
                      {'frame': delay + 14, 'rot': 0, 'ease': 'hold'}]}
        # march: a bob on twos while they walk the villain right
        f = 220
        while f < 460:
            d['keys'].append({'frame': f, 'x': round(x0 + (f - 220) * 0.55, 1), 'rot': 5 if (f // 8) % 2 else -5, 'ease': 'hold'})
            f += 8
        d['keys'].append({'frame': 460, 'rot': 0, 'ease': 'hold'})
        a.append(d)
    a.append({'piece': 'fx/stars.svg', 'from': 482, 'pivot': [70, 30], 'x': 840, 'y': 110, 'loop': 24,
              'keys': [{'tick': 0, 'rot': -8, 'scale': 0.7, 'ease': 'inout'}, {'tick': 12, 'rot': 8, 'scale': 0.75, 'ease': 'inout'}, {'tick': 23, 'rot': -8, 'scale': 0.7}]})
    a.append({'piece': 'fx/exclaim.svg', 'from': 150, 'to': 170, 'pivot': [20, 72], 'x': 680, 'y': 70, 'keys': pop(150)})
    # Dave on their shoulders, carried out
    crowd = {'parts': [{'piece': 'endings/dummy.svg', 'pivot': [58, 210], 'x': dx, 'scale': 0.85, 'loop': 12, 'step': 2,
                        'keys': [{'tick': 0, 'rot': -4, 'y': 0, 'ease': 'hold'}, {'tick': 6, 'rot': 4, 'y': -6, 'ease': 'hold'}]} for dx in (-60, 60)] +
                      [{'rig': 'dave', 'x': 0, 'y': -125, 'scale': 0.7, 'step': 2, 'loop': 24,
                        'keys': [{'tick': 0, 'pose': 'cheer', 'face': 'cheer', 'ease': 'hold'}, {'tick': 12, 'pose': 'wave', 'face': 'happy', 'ease': 'hold'}]},
                       {'piece': 'endings/dummy.svg', 'pivot': [58, 210], 'x': 0, 'scale': 0.85, 'loop': 12, 'step': 2,
                        'keys': [{'tick': 0, 'rot': 4, 'y': -4, 'ease': 'hold'}, {'tick': 6, 'rot': -4, 'y': 0, 'ease': 'hold'}]}],
             'from': 500, 'to': 699, 'y': GROUND,
             'keys': [{'frame': 500, 'x': 300, 'ease': 'hold'}, {'frame': 520, 'x': 300, 'ease': 'linear'}, {'frame': 646, 'x': 120, 'ease': 'hold'}]}
    a.append(crowd)
    a += stars_burst(647, 699, 120, 60)
    a += credits(700, 1203, 1323, 1320)
    return a


def ending_prototype():
    a = [{'piece': 'endings/control-room.svg'}]
    for i, x in enumerate((60, 300, 660, 900)):
        at = 220 + 60 * i
        a.append({'piece': 'endings/door.svg', 'pivot': [54, 194], 'x': x, 'y': 300,
                  'keys': [{'frame': 1, 'y': 300, 'ease': 'hold'}, {'frame': at, 'y': 306, 'ease': 'in'}, {'frame': at + 12, 'y': 110, 'scale': [1, 0.1]}]})
    for i, x in enumerate((180, 480, 780)):
        a.append({'piece': 'endings/alarm-glow.svg', 'from': 500, 'pivot': [32, 32], 'x': x, 'y': 40, 'loop': 24,
                  'keys': [{'tick': 0, 'scale': 0.6, 'alpha': 0.2, 'ease': 'inout'}, {'tick': 6 + 2 * i, 'scale': 1.6, 'alpha': 0.8, 'ease': 'inout'}, {'tick': 23, 'scale': 0.6, 'alpha': 0.2}]})
        a.append({'piece': 'endings/alarm.svg', 'pivot': [24, 32], 'x': x, 'y': 40, 'loop': 24, 'from': 500,
                  'keys': [{'tick': 0, 'rot': -10, 'ease': 'inout'}, {'tick': 12, 'rot': 10, 'ease': 'inout'}, {'tick': 23, 'rot': -10}]})
        a.append({'piece': 'endings/alarm.svg', 'pivot': [24, 32], 'x': x, 'y': 40, 'to': 499})
    a.append({'piece': 'fx/question.svg', 'from': 500, 'to': 559, 'pivot': [24, 72], 'x': 330, 'y': 150, 'keys': [
        {'frame': 500, 'scale': 0.05, 'ease': 'out'}, {'frame': 503, 'scale': 1.2, 'rot': 10, 'ease': 'inout'}, {'frame': 506, 'scale': 1, 'rot': 0}]})
    a.append({'piece': 'endings/console.svg', 'pivot': [154, 154], 'x': 480, 'y': 300})
    a.append({'piece': 'props/disc.svg', 'from': 60, 'to': 200, 'pivot': [60, 50], 'x': 480,
              'keys': [{'frame': 60, 'y': 150, 'scale': 0.5, 'rot': 0, 'ease': 'out'}, {'frame': 120, 'y': 140, 'rot': 20, 'ease': 'in'},
                       {'frame': 160, 'y': 236, 'scale': [0.5, 0.2], 'rot': 0, 'ease': 'hold'}, {'frame': 170, 'alpha': 0}]})
    a.append({'piece': 'fx/sparks.svg', 'from': 160, 'to': 200, 'pivot': [60, 60], 'x': 480, 'y': 230, 'keys': pop(160)})
    a.append(dave(1, 1399, 0, walk(1, 48, -60, 300, face='smug') + [
        {'frame': 48, 'x': 300, 'pose': 'use-gadget', 'face': 'smug', 'ease': 'hold'}, {'frame': 160, 'pose': 'point', 'face': 'smug-point', 'ease': 'hold'},
        {'frame': 220, 'pose': 'cheer', 'face': 'cheer', 'ease': 'hold'}, {'frame': 500, 'pose': 'shock', 'face': 'worried', 'ease': 'hold'},
        {'frame': 560, 'pose': 'shrug', 'face': 'smug', 'ease': 'hold'}, {'frame': 1100, 'pose': 'point', 'face': 'smug-point', 'ease': 'hold'},
        {'frame': 1354, 'pose': 'cheer', 'face': 'cheer', 'ease': 'hold'}]))
    # the villain walks in at the far door and gives up
    a.append({'rig': 'knell', 'from': 800, 'to': 1399, 'y': GROUND - 50, 'scale': 0.62, 'step': 2, 'flip': True,
              'keys': walk(800, 1000, 1020, 720) + [{'frame': 1000, 'x': 720, 'pose': 'shock', 'face': 'shock', 'ease': 'hold'},
                                                     {'frame': 1060, 'pose': 'stand', 'face': 'calm', 'ease': 'hold'}]})
    a.append({'piece': 'endings/white-flag.svg', 'from': 1060, 'to': 1399, 'pivot': [10, 130], 'x': 690, 'y': 240, 'loop': 24,
              'keys': [{'tick': 0, 'rot': -12, 'ease': 'inout'}, {'tick': 12, 'rot': 12, 'ease': 'inout'}, {'tick': 23, 'rot': -12}]})
    a.append({'piece': 'fx/sweat.svg', 'from': 1000, 'to': 1399, 'pivot': [12, 16], 'x': 760, 'loop': 30, 'keys': [
        {'tick': 0, 'y': 120, 'alpha': 1, 'ease': 'in'}, {'tick': 20, 'y': 150, 'alpha': 1}, {'tick': 29, 'alpha': 0}]})
    a += stars_burst(1354, 1399, 300, 80)
    a += credits(1400, 1762, 1882, 1880)
    return a


def results():
    return [{'piece': 'endings/results-card.svg', 'keys': [{'frame': 1, 'scale': [1, 0.1], 'ease': 'out'}, {'frame': 2, 'scale': 1}], 'pivot': [230, 100], 'x': 230, 'y': 100}]


def title_credits():
    nw = word('CORVANTILE', 0, 0, 26, '#fff3b0', edge=4)[1]
    roll_h = roll_height()
    return [{'piece': 'endings/dawn.svg'},
            {'piece': 'endings/board-back.svg', 'x': 235},
            # the roll stops with its last lines (the player's) in the window
            {'piece': 'endings/roll.svg', 'x': 260, 'keys': [{'frame': 1, 'y': 352}, {'frame': 220, 'y': 258 - roll_h}]},
            {'piece': 'endings/board-front.svg', 'x': 235},
            {'piece': 'endings/nameplate.svg', 'pivot': [0, 25], 'x': 235 + 245 - (nw + 40) / 2, 'y': 401},
            {'rig': 'dave', 'x': 850, 'y': GROUND, 'scale': 0.75, 'step': 2, 'loop': 96,
             'keys': [{'tick': 0, 'pose': 'wave', 'face': 'happy', 'ease': 'hold'}, {'tick': 48, 'pose': 'stand', 'face': 'wink', 'ease': 'hold'}]},
            {'rig': 'knell', 'x': 110, 'y': GROUND - 10, 'scale': 0.6, 'step': 2, 'loop': 120,
             'keys': [{'tick': 0, 'pose': 'scheme', 'face': 'smug', 'ease': 'hold'}, {'tick': 60, 'pose': 'laugh', 'face': 'laugh', 'ease': 'hold'}]}]


def write_content():
    d, nl = contentio.load('endings.json')
    c = d['clips']
    c['CreditsAPath_762']['art'] = ending_a()
    c['TankScene_557']['art'] = ending_tank()
    c['DummiesScene_521']['art'] = ending_dummies()
    c['PrototypeScene_980']['art'] = ending_prototype()
    c['CreditsResults_551']['art'] = results()
    # The ending's buttons carry the same icons as a fail screen's four.
    icons = {'menubutton': 'icons/menu.svg', 'returnstart': 'icons/return-start.svg',
             'stepback': 'icons/step-back.svg', 'retry': 'icons/retry.svg'}
    for k in ('CreditsAPath_762', 'TankScene_557', 'DummiesScene_521', 'PrototypeScene_980'):
        for b in c[k].get('buttons', []):
            if b['name'] in icons:
                b['picture'] = icons[b['name']]
                b['place'] = 'left'
    for t, y in zip(c['CreditsResults_551']['texts'], RESULT_ROWS):
        t['rect'] = [RESULT_X, y, 444 - RESULT_X, 48]
    # the card names its counts itself; its own words only say what they count
    c['CreditsResults_551']['caption'] = "Dave's fails on the way"
    contentio.save('endings.json', d, nl)
    d, nl = contentio.load('credits_music.json')
    for clip in d['clips'].values():
        clip['art'] = [{'piece': 'endings/music-frame.svg'},
                       {'piece': 'endings/record.svg', 'pivot': [62, 62], 'x': 34, 'y': -8, 'scale': 0.35, 'loop': 48,
                        'keys': [{'tick': 0, 'rot': 0}, {'tick': 47, 'rot': 352}]}]
        for b in clip['buttons']:
            b['picture'] = 'endings/note.svg'
            b['place'] = 'above'
    contentio.save('credits_music.json', d, nl)
    d, nl = contentio.load('title.json')
    d['clips']['MenuCredits_115']['art'] = title_credits()
    contentio.save('title.json', d, nl)


if __name__ == '__main__':
    pieces()
    write_content()
