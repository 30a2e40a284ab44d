"""The medals: one emblem per medal (medals/<key>.svg earned, medals/<key>-locked.svg not
earned), the ribbon and board of the medals screen, and the art tracks of the medal icons,
the medals screen and the medal banner in content/medals.json.
Run: python3 content/art/tools/make_medals.py"""
import json, math, os
from svgkit import *
import contentio

S = 'make_medals.py'

GOLD, GOLD_SH, GOLD_HI = '#ffd23f', '#e0a82e', '#fff3b0'
COL = {
    'gold': '#ffd23f', 'gold2': '#e0a82e', 'red': '#f0412f', 'blue': '#3ba6ff', 'green': '#5cc46a',
    'white': '#fff7e0', 'orange': '#ff9f1c', 'purple': '#8a5cd6', 'brown': '#8a5a3c', 'skin': '#f6c89f',
    'steel': '#b8c2cc', 'dark': '#2a2a33', 'pink': '#ff7aa8', 'yellow': '#ffe14d', 'teal': '#3cc8b4',
}
# Not earned: the emblem only as a shape in shadow, so the slot reads as empty until won.
LOCK = {k: '#5a5274' for k in COL}
LOCK.update({'dark': '#433c5c', 'white': '#6a6186', 'steel': '#625a7e', 'yellow': '#6a6186', 'gold': '#6a6186'})

# Where the tiles stand: five to a shelf, two shelves a page; each medal stands on its shelf
# above the tile, its plaque.
TILE_W, TILE_H = 176, 66
ROWS = (220, 366)
COLS = [16 + 188 * i for i in range(5)]


def P(name, box, body):
    return write_piece(name, box, body, S)


def star(cx, cy, r, fill, k=0.45, pts=5, rot=-90, stroke=OL, w=3):
    import math
    d = ''
    for i in range(pts * 2):
        a = math.radians(rot + i * 180 / pts)
        rr = r if i % 2 == 0 else r * k
        d += ('M' if i == 0 else 'L') + f'{n(cx + rr * math.cos(a))} {n(cy + rr * math.sin(a))}'
    return path(d + 'Z', fill, stroke=stroke, w=w)


# Emblems, drawn about the medal's middle in a circle of radius ~27; c maps colour names.
def e_gapi(c):   # the force gun: a chunky ray gun with a blast
    s = path('M-22 6L-22-8L6-8L10-14L18-14L18 8L6 8L0 20L-10 20L-6 6Z', c['red'])
    s += rect(-18, -5, 20, 5, c['steel'], stroke=None)
    s += path('M18-10L26-14M18-3L28-3M18 4L26 8', 'none', stroke=c['orange'], w=5)
    s += circle(-12, -16, 6, c['yellow'])
    return s


def e_pbt(c):    # the prototype disc
    s = circle(0, 0, 24, c['steel'])
    s += path('M-16-8A18 18 0 0 1-4-17', 'none', stroke=c['white'], w=5)
    s += circle(0, 0, 8, c['blue'])
    s += circle(0, 0, 3, c['dark'], stroke=None)
    s += star(15, 15, 9, c['yellow'])
    return s


def e_rpe(c):    # a crash-test dummy's head with its target marks
    s = path('M-10 18L-8 26L8 26L10 18Z', c['steel'])
    s += circle(0, -2, 21, c['yellow'])
    s += path('M0-23A21 21 0 0 1 21-2L0-2Z', c['dark'], w=3)
    s += path('M0 19A21 21 0 0 1-21-2L0-2Z', c['dark'], w=3)
    s += circle(0, -2, 21, 'none')
    return s


def e_rbh(c):    # the tank, rolling
    s = rect(-26, 4, 52, 16, c['dark'], rx=8)
    for x in (-16, -5, 6, 17):
        s += circle(x, 12, 4, c['steel'], w=2.5)
    s += path('M-20 4L-16-8L14-8L20 4Z', c['green'])
    s += rect(-8, -18, 18, 11, c['green'], rx=4)
    s += rect(9, -16, 19, 6, c['green'])
    return s


def e_master(c):  # a master's cap over a big red cross
    s = path('M-13-6L13 20M13-6L-13 20', 'none', stroke=OL, w=15)
    s += path('M-13-6L13 20M13-6L-13 20', 'none', stroke=c['red'], w=8)
    s += path('M-12-17L-12-8C-6-4 6-4 12-8L12-17', c['dark'])
    s += path('M-24-22L0-32L24-22L0-12Z', c['dark'])
    s += path('M20-21L20-8', 'none', stroke=c['yellow'], w=4)
    s += circle(20, -6, 4, c['yellow'], w=2.5)
    return s


def e_failpo(c):  # a flaming meteor burst
    s = path('M-22-24C-10-20-6-14 0-8L-6-2C-12-8-18-14-22-24ZM-26-8C-16-8-10-4-6 2L-10 6C-16 0-22-4-26-8Z', c['orange'])
    s += star(6, 8, 22, c['red'], k=0.6, pts=9, w=3)
    s += star(6, 8, 12, c['yellow'], k=0.6, pts=7, stroke=None)
    s += circle(6, 8, 6, c['white'], stroke=None)
    return s


def e_eb(c):     # the goods: a potion bottle with a heart
    s = path('M-6-24L6-24L6-12C18-8 22 4 18 14C14 24-14 24-18 14C-22 4-18-8-6-12Z', c['pink'])
    s += path('M-16 6C-12 10 12 10 16 6C18 14 14 22 0 22C-14 22-18 14-16 6Z', c['purple'], stroke=None)
    s += rect(-8, -28, 16, 7, c['brown'], rx=2)
    s += path('M0 14C-12 6-10-4-4-2C-2-1-1 0 0 2C1 0 2-1 4-2C10-4 12 6 0 14Z', c['white'], w=3)
    return s


def e_ff(c):     # the tools: a wrench crossed with a hammer
    s = path('M-18 18L12-12', 'none', stroke=OL, w=14) + path('M-18 18L12-12', 'none', stroke=c['steel'], w=7)
    s += path('M4-16C4-26 16-28 20-24L12-18L14-12L20-10L26-16C28-10 24 2 14 0Z', c['steel'])
    s += path('M18 18L-8-8', 'none', stroke=OL, w=13) + path('M18 18L-8-8', 'none', stroke=c['brown'], w=6)
    s += path('M-22-10L-8-24L0-16L-14-2Z', c['dark'])
    return s


def e_mulan(c):  # letter blocks: M on top, two below
    s = rect(-26, 0, 24, 24, c['blue'], rx=3) + rect(2, 0, 24, 24, c['green'], rx=3)
    s += rect(-12, -26, 24, 24, c['red'], rx=3)
    s += path('M-6-8L-6-20L0-12L6-20L6-8', 'none', stroke=c['white'], w=4)
    s += path('M-20 6L-20 14C-20 20-8 20-8 14L-8 6', 'none', stroke=c['white'], w=4)
    s += path('M9 18L14 5L19 18M11 14L17 14', 'none', stroke=c['white'], w=4)
    return s


def e_butter(c):  # a banana peel
    s = path('M-4-6C-20-2-26 10-24 22C-16 14-10 8-4 4Z', c['yellow'])
    s += path('M4-6C20-2 26 10 24 22C16 14 10 8 4 4Z', c['yellow'])
    s += path('M-8-4C-8 10-4 20 0 26C4 20 8 10 8-4Z', c['yellow'])
    s += path('M-8-6C-8-16 8-16 8-6C4-2-4-2-8-6Z', c['white'])
    s += path('M-2-14L-2-24L4-26', 'none', stroke=c['brown'], w=4)
    return s


def e_bee(c):    # a bee in a tiny cap
    s = ellipse(-8, -14, 9, 12, c['white'], w=3, rot=-20) + ellipse(8, -14, 9, 12, c['white'], w=3, rot=20)
    s += ellipse(0, 6, 20, 14, c['yellow'])
    s += path('M-6-6L-6 18M6-6L6 18', 'none', stroke=OL, w=6)
    s += ellipse(0, 6, 20, 14, 'none')
    s += path('M20 6L27 8L20 10', c['dark'], w=2.5)
    s += circle(-13, 2, 3, OL, stroke=None)
    s += path('M-22-2C-22-12-6-12-6-2Z', c['red'], w=3)
    s += path('M-8-3L0-1', 'none', stroke=OL, w=4)
    return s


def e_shoop(c):  # the moon with a wide-open mouth
    s = circle(-2, 0, 24, c['white'])
    s += circle(-12, -8, 4, c['steel'], stroke=None) + circle(6, 12, 3, c['steel'], stroke=None)
    s += circle(-8, -10, 3, OL, stroke=None) + circle(4, -12, 3, OL, stroke=None)
    s += ellipse(2, 6, 11, 9, c['dark'], w=3)
    return s


def e_beam(c):   # the moon's lazer, a piece of its own so it can pulse
    s = path('M0-7L40-12L40 12L0 7Z', c['teal'], w=3)
    s += path('M0-3L40-5L40 5L0 3Z', c['white'], stroke=None)
    return s


def e_kredit(c):  # a film clapper
    s = rect(-22, -4, 44, 26, c['dark'], rx=3)
    s += path('M-22-4L22-4', 'none', stroke=c['white'], w=3)
    s += path('M-24-8L20-22L22-14L-22 0Z', c['white'])
    s += path('M-14-10L-8-18M-2-14L4-20M10-17L14-21', 'none', stroke=OL, w=5)
    s += circle(-12, 10, 4, c['yellow'], stroke=None) + circle(0, 10, 4, c['yellow'], stroke=None) + circle(12, 10, 4, c['yellow'], stroke=None)
    return s


def e_music(c):  # two beamed notes
    s = path('M-10 14L-10-16L18-22L18 8', 'none', stroke=OL, w=6)
    s += path('M-10-16L18-22L18-14L-10-8Z', c['dark'])
    s += ellipse(-16, 15, 9, 7, c['purple'], rot=-20) + ellipse(12, 9, 9, 7, c['purple'], rot=-20)
    return s


def e_sword(c):  # a sword far too big
    s = path('M-18 18L18-18L24-24L22-14L-12 22Z', c['steel'])
    s += path('M-16 10L-6 20', 'none', stroke=OL, w=12) + path('M-16 10L-6 20', 'none', stroke=c['gold'], w=5)
    s += path('M-14 14L-22 22', 'none', stroke=OL, w=11) + path('M-14 14L-22 22', 'none', stroke=c['brown'], w=4)
    s += circle(-24, 24, 4, c['gold'], w=3)
    s += path('M-6 8L16-14', 'none', stroke=c['white'], w=3)
    return s


def e_banana(c):  # the golden banana
    s = path('M-22-12C-24 12-4 26 22 14C10 12-8 4-14-14Z', c['gold'])
    s += path('M-14-14L-18-22L-12-24L-10-16', c['brown'], w=3)
    s += path('M-16-2C-12 8-2 14 10 14', 'none', stroke=c['white'], w=3)
    s += star(14, -12, 8, c['white'], k=0.35, pts=4)
    return s


def e_fake(c):   # a dented trophy, tilted: a prize that is not quite one
    s = '<g transform="rotate(12)">'
    s += path('M-8 14L8 14L12 22L-12 22Z', c['brown'])
    s += path('M-4 6L4 6L6 14L-6 14Z', c['gold2'])
    s += path('M-18-22L18-22C18-4 10 6 0 6C-10 6-18-4-18-22Z', c['gold2'])
    s += path('M-18-16C-28-16-28-2-14-2M18-16C28-16 28-2 14-2', 'none', w=4)
    s += path('M4-22L0-12L8-8', 'none', w=3)
    s += '</g>'
    s += path('M16 14L26 10M18 20L28 22', 'none', stroke=c['white'], w=3)
    return s


def e_animal(c):  # a speech bubble with a paw print
    s = path('M-24-18C-24-26 24-26 24-18L24 8C24 16-2 16-6 16L-16 26L-14 16C-22 16-24 12-24 8Z', c['white'])
    s += ellipse(0, 2, 9, 7, c['brown'], w=3)
    for x, y in ((-11, -8), (-4, -13), (4, -13), (11, -8)):
        s += circle(x, y, 3.5, c['brown'], stroke=None)
    return s


def e_rofl(c):   # a laughing face rolling over, with tears flying
    s = '<g transform="rotate(-30)">'
    s += circle(0, 0, 21, c['yellow'])
    s += path('M-12-8L-6-5L-12-2M12-8L6-5L12-2', 'none', w=3.5)
    s += path('M-12 4C-10 18 10 18 12 4Z', c['dark'], w=3)
    s += '</g>'
    s += path('M-26 -4C-30 2-26 6-22 2Z', c['blue'], w=2.5) + path('M22-16C26-22 30-18 28-12Z', c['blue'], w=2.5)
    return s


# key, clip, emblem, ribbon colour
MEDALS = [
    ('gapi', 'MedalGAPI_96', e_gapi, '#f0412f', 'GAPI'),
    ('pbt', 'MedalPBT_97', e_pbt, '#3ba6ff', 'PBT'),
    ('rpe', 'MedalRPE_98', e_rpe, '#ff9f1c', 'RPE'),
    ('rbh', 'MedalRBH_99', e_rbh, '#5cc46a', 'RBH'),
    ('master', 'MedalMasterofFails_100', e_master, '#8a5cd6', 'masteroffails'),
    ('failpo', 'MedalFailpocalypse_101', e_failpo, '#f0412f', 'failpocalypse'),
    ('eb', 'MedalEB_87', e_eb, '#ff7aa8', 'EB'),
    ('ff', 'MedalFF_88', e_ff, '#3ba6ff', 'FF'),
    ('mulan', 'MedalMulan_89', e_mulan, '#5cc46a', 'mulan'),
    ('butter', 'MedalButter_90', e_butter, '#ff9f1c', 'butterfingers'),
    ('bee', 'MedalBeh_93', e_bee, '#ffe14d', 'bee'),
    ('shoop', 'MedalBragh_91', e_shoop, '#3cc8b4', 'shoop'),
    ('kredit', 'MedalKredit_103', e_kredit, '#f0412f', 'kredit'),
    ('music', 'MedalMusic_104', e_music, '#8a5cd6', 'music'),
    ('sword', 'MedalBGsword_102', e_sword, '#3ba6ff', 'biggoron'),
    ('banana', 'MedalGold_112', e_banana, '#ffd23f', 'banana'),
    ('fake', 'MedalFake_114', e_fake, '#9aa0aa', 'winnar'),
    ('animal', 'MedalAnimal_111', e_animal, '#8a5a3c', 'animal'),
    ('rofl', 'MedalPun_113', e_rofl, '#ff9f1c', 'rofl'),
]

# Shorter captions: the emblem now shows what the medal is; the hint stays on the locked side.
LOCKED = {
    'MedalGAPI_96': 'Finish path A', 'MedalPBT_97': 'Finish path B', 'MedalRPE_98': 'Path C, one way',
    'MedalRBH_99': 'Path C, the other way', 'MedalMasterofFails_100': 'Fail 60 different ways',
    'MedalFailpocalypse_101': 'Fail 100 times', 'MedalEB_87': 'Win a menu battle',
    'MedalFF_88': 'Win the other battle', 'MedalMulan_89': 'Letters are hiding',
    'MedalButter_90': 'Slippery, by a cannon', 'MedalBeh_93': 'Someone small buzzes',
    'MedalBragh_91': 'The moon looks odd', 'MedalKredit_103': 'Sit through the credits',
    'MedalMusic_104': 'The credits have music', 'MedalBGsword_102': 'Open the hidden door',
    'MedalGold_112': 'Something glints', 'MedalFake_114': 'Not every prize is one',
    'MedalAnimal_111': 'Ask for help, silly', 'MedalPun_113': 'Read the small print',
}

EARNED = {'MedalRPE_98': 'Practice Gear Rescue'}

R = 36  # the medal's radius
SIGN_PIVOT = []


def medal(key, emb, lit):
    c = COL if lit else LOCK
    if lit:
        s = circle(0, 0, R, GOLD)
        s += circle(0, 0, R - 7, GOLD_SH, stroke=None)
        s += circle(0, 0, R - 9, '#fff0c2', w=3)
    else:   # an empty, sunken slot
        s = circle(0, 0, R, '#2c2640')
        s += circle(0, 0, R - 8, '#3a3352', stroke='#4a4266', w=3)
    s += emb(c)
    if lit:
        s += path('M-24-22A33 33 0 0 1-6-32', 'none', stroke='#ffffff', w=4)
    else:   # a padlock, bright enough to read at phone size
        s += rect(8, 8, 28, 22, '#d9d4e6', rx=5)
        s += path('M13 8L13 2C13-7 31-7 31 2L31 8', 'none', w=9) + path('M13 8L13 2C13-7 31-7 31 2L31 8', 'none', stroke='#d9d4e6', w=4)
        s += circle(22, 17, 3.5, OL, stroke=None) + rect(20.5, 18, 3, 7, OL, stroke=None)
    P(f'medals/{key}{"" if lit else "-locked"}.svg', (-R - 3, -R - 3, 2 * R + 6, 2 * R + 6), s)


def pennant(x, y, w, h, col):
    return path(f'M{x} {y}L{x + w} {y}L{x + w / 2} {y + h}Z', col, w=3)


def pieces():
    for key, _, emb, _, _ in MEDALS:
        medal(key, emb, True)
        medal(key, emb, False)
    P('medals/lazer.svg', (-2, -14, 44, 28), e_beam(COL))
    # the ribbon behind an earned medal, in white so the track's... no tint exists: one per colour
    for col in sorted({m[3] for m in MEDALS}):
        s = path('M-84 -14L-60-20L60-20L84-14L76 0L84 14L60 20L-60 20L-84 14L-76 0Z', col)
        s += path('M-60-20L-60 20M60-20L60 20', 'none', w=3)
        s += path('M-56-12L56-12', 'none', stroke='#ffffff', w=3, )
        P(f'medals/ribbon-{col[1:]}.svg', (-86, -22, 172, 44), s)
    P('medals/ribbon-grey.svg', (-86, -22, 172, 44),
      path('M-84 -14L-60-20L60-20L84-14L76 0L84 14L60 20L-60 20L-84 14L-76 0Z', '#55555f'))
    # the trophy room behind the icons: striped wallpaper, bunting along the top, an arched
    # velvet niche over each tile and a shelf each medal stands on
    s = rect(0, 0, 960, 540, 'url(#wall)', stroke=None)
    for x in range(0, 960, 64):
        s += rect(x + 32, 0, 32, 540, '#000000', stroke=None).replace('/>', ' fill-opacity="0.08"/>')
    s += path('M-10 8C150 40 330 40 480 14C630 40 810 40 970 8', 'none', stroke='#c9a227', w=4)
    cols = ['#f0412f', '#ffd23f', '#3ba6ff', '#5cc46a', '#ff9f1c', '#8a5cd6']
    for i, x in enumerate(range(8, 960, 44)):
        # on the string: two sags, meeting at the middle
        u = (x % 480) / 480
        yy = 8 + 26 * 4 * u * (1 - u) + (6 if x < 480 else 6)
        s += pennant(x, yy - 4, 30, 30, cols[i % len(cols)])
    for y in ROWS:
        for x in COLS:
            a, b = x + 22, x + 154
            top = y - 88
            s += path(f'M{a} {y}L{a} {top + 44}C{a} {top - 10} {b} {top - 10} {b} {top + 44}L{b} {y}Z', 'url(#niche)', stroke='#c9a227', w=3)
        s += rect(4, y - 8, 952, 12, '#a8714a', rx=3)       # the shelf's top
        s += rect(4, y + 2, 952, 10, '#7a4e33', stroke=None)   # its front edge, under the plaques
        s += rect(4, y - 8, 952, 20, 'none', rx=3)
    defs = ('<defs><linearGradient id="wall" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#4a3a70"/>'
            '<stop offset="1" stop-color="#221a38"/></linearGradient>'
            '<linearGradient id="niche" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#1f1830"/>'
            '<stop offset="1" stop-color="#3a2d58"/></linearGradient></defs>')
    P('medals/board.svg', (0, 0, 960, 540), defs + s)
    # each tile's plaque: brass once won (dark words on it), slate until then (light words)
    P('medals/plaque-won.svg', (0, 0, TILE_W, TILE_H),
      '<defs><linearGradient id="b" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffe07a"/>'
      '<stop offset="1" stop-color="#e0b23a"/></linearGradient></defs>'
      + rect(2, 2, TILE_W - 4, TILE_H - 4, 'url(#b)', rx=10)
      + rect(7, 7, TILE_W - 14, TILE_H - 14, 'none', rx=7, stroke='#fff3c4', w=2))
    P('medals/plaque-locked.svg', (0, 0, TILE_W, TILE_H),
      rect(2, 2, TILE_W - 4, TILE_H - 4, '#3b3550', rx=10)
      + rect(7, 7, TILE_W - 14, TILE_H - 14, 'none', rx=7, stroke='#575070', w=2))
    # the light a won medal stands in: its niche lit from within, kept inside the niche's arch
    # (and below the header's buttons)
    a, b = 26, 150
    P('medals/niche-lit.svg', (a, -82, b - a, 82),
      '<defs><radialGradient id="g" cx="0.5" cy="0.55" r="0.6"><stop offset="0" stop-color="#fff3b0"/>'
      '<stop offset="0.55" stop-color="#ffd23f" stop-opacity="0.7"/><stop offset="1" stop-color="#ffd23f" stop-opacity="0"/></radialGradient></defs>'
      + path(f'M{a} 0L{a} -40C{a} -90 {b} -90 {b} -40L{b} 0Z', 'url(#g)', stroke=None))
    # the page's sign, in the cartoon's own lettering
    from lettering import word
    tilt = [-6, 4, -3, 5, -4, 6]
    wd = word('MEDALS', 0, 0, 44, '#ffd23f', edge=6, tilt=tilt, drop=5)[1]
    SIGN_PIVOT[:] = P('medals/sign.svg', (-wd / 2 - 12, -34, wd + 24, 74),
                      word('MEDALS', -wd / 2, -22, 44, '#ffd23f', edge=6, tilt=tilt, drop=5)[0])
    # the scoreboard under the shelves: a dark plank, a brass window behind each count, a red
    # cross for the fails between them
    sb = rect(2, 2, 924, 52, '#2a2140', rx=12) + rect(2, 2, 924, 52, 'none', rx=12, stroke='#c9a227', w=3)
    for x in (6, 462):
        sb += rect(x, 4, 94, 48, '#15111f', rx=8, stroke='#e0a82e', w=4)
    sb += circle(406, 28, 20, '#f0412f') + path('M398 20L414 36M414 20L398 36', 'none', stroke='#fff7e0', w=6)
    P('medals/counter-bar.svg', (0, 0, 928, 56), sb)
    t = path('M-40-50L40-50C40-10 24 8 0 8C-24 8-40-10-40-50Z', GOLD)
    t += path('M-40-40C-62-40-62-8-30-4M40-40C62-40 62-8 30-4', 'none', w=9) + path('M-40-40C-62-40-62-8-30-4M40-40C62-40 62-8 30-4', 'none', stroke=GOLD, w=4)
    t += rect(-10, 8, 20, 20, GOLD_SH) + rect(-32, 28, 64, 18, '#8a5a3c', rx=3)
    t += path('M-24-40C-24-20-16-8-6-4', 'none', stroke=GOLD_HI, w=5) + star(0, -26, 12, '#fff3b0', w=3)
    P('medals/trophy.svg', (-64, -54, 128, 104), t)
    arrow = path('M-26-10L4-10L4-24L28 0L4 24L4 10L-26 10Z', GOLD)
    P('medals/arrow-right.svg', (-30, -28, 62, 56), arrow)
    P('medals/arrow-left.svg', (-30, -28, 62, 56), f'<g transform="scale(-1 1) translate(-2 0)">{arrow}</g>')
    P('medals/spark.svg', (-12, -12, 24, 24), star(0, 0, 10, '#ffffff', k=0.3, pts=4, w=2.5))
    # the banner's plaque, pale so its dark words read, and a shine that sweeps across it
    s = path('M-176-30L-160-38L160-38L176-30L176 30L160 38L-160 38L-176 30Z', '#fff3c4', w=4)
    s += path('M-166-28L166-28', 'none', stroke='#e0a82e', w=4) + path('M-166 28L166 28', 'none', stroke='#e0a82e', w=4)
    P('medals/plaque.svg', (-178, -40, 356, 80), s)
    P('medals/shine.svg', (-14, -40, 28, 80), path('M-4-40L14-40L4 40L-14 40Z', '#ffffff', stroke=None))


def ribbon_of(col):
    return f'medals/ribbon-{col[1:]}.svg'


def icon_art(key, clip, col):
    """The icon stands in a rect TILE_W x TILE_H, its plaque (with its caption); its medal stands
    on the shelf above it, 80 px high; a won one in a light that breathes."""
    lit_to = 'end'
    mx, my = TILE_W / 2, -40
    plaque_locked = {'piece': 'medals/plaque-locked.svg', 'from': 1, 'to': 1}
    plaque_won = {'piece': 'medals/plaque-won.svg', 'from': 2, 'to': lit_to}
    glow = {'piece': 'medals/niche-lit.svg', 'from': 2, 'to': lit_to, 'pivot': [-26, 82], 'loop': 48,
            'keys': [{'tick': 0, 'alpha': 0.4, 'ease': 'inout'}, {'tick': 24, 'alpha': 0.6, 'ease': 'inout'}, {'tick': 47, 'alpha': 0.4}]}
    ribbon_locked = {'piece': 'medals/ribbon-grey.svg', 'from': 1, 'to': 1, 'pivot': [86, 22], 'x': mx, 'y': my + 2, 'scale': [0.98, 0.8]}
    locked = {'piece': f'medals/{key}-locked.svg', 'from': 1, 'to': 1, 'pivot': [39, 39], 'x': mx, 'y': my, 'scale': 0.98}
    ribbon = {'piece': ribbon_of(col), 'from': 2, 'to': lit_to, 'pivot': [86, 22], 'x': mx, 'y': my + 2, 'scale': [1, 0.8],
              'loop': 48, 'keys': [{'tick': 0, 'scale': [1, 0.8], 'ease': 'inout'}, {'tick': 24, 'scale': [1, 0.86], 'ease': 'inout'},
                                   {'tick': 47, 'scale': [1, 0.8]}]}
    won = {'piece': f'medals/{key}.svg', 'from': 2, 'to': lit_to, 'pivot': [39, 39], 'x': mx, 'y': my, 'loop': 72,
           'keys': [{'tick': 0, 'rot': -4, 'ease': 'inout'}, {'tick': 36, 'rot': 4, 'ease': 'inout'}, {'tick': 71, 'rot': -4}]}
    spark = {'piece': 'medals/spark.svg', 'from': 2, 'to': lit_to, 'pivot': [12, 12], 'x': mx + 30, 'y': my - 26, 'loop': 60,
             'keys': [{'tick': 0, 'scale': 0.2, 'rot': 0, 'ease': 'out'}, {'tick': 6, 'scale': 1.1, 'rot': 45, 'ease': 'in'},
                      {'tick': 14, 'scale': 0.1, 'rot': 90, 'ease': 'hold'}, {'tick': 59, 'scale': 0.1}]}
    art = [plaque_locked, plaque_won, glow, ribbon_locked, locked, ribbon, won, spark]
    if clip == 'MedalBragh_91':   # the moon fires on its loop, frames 2 to 24
        art.insert(art.index(spark), {'piece': 'medals/lazer.svg', 'from': 2, 'to': 'end', 'pivot': [2, 14], 'x': mx + 4, 'y': my + 6,
                       'keys': [{'frame': 2, 'scale': [0.1, 0.4], 'alpha': 0, 'ease': 'out'}, {'frame': 8, 'scale': [0.4, 0.6], 'alpha': 1, 'ease': 'out'},
                                {'frame': 15, 'scale': [1.2, 0.9], 'ease': 'out'}, {'frame': 22, 'scale': [1.9, 1.2]}, {'frame': 24, 'scale': [1.9, 0.3], 'alpha': 0.4}]})
        # it winds up by widening, not growing down into the tile's words
        won['keys'] = [{'frame': 2, 'scale': 1, 'rot': 0, 'ease': 'out'}, {'frame': 9, 'scale': [1.04, 0.98], 'rot': -4, 'ease': 'out'},
                       {'frame': 16, 'scale': [1.08, 0.96], 'rot': -7, 'ease': 'out'}, {'frame': 22, 'scale': [1.12, 0.94], 'rot': -8}, {'frame': 24, 'scale': 1, 'rot': 0}]
        del won['loop']
        # where the shot lands: a spark in the tile's lower corner, clear of its words
        art.append({'piece': 'medals/spark.svg', 'from': 14, 'to': 24, 'pivot': [12, 12], 'x': 166, 'y': 52,
                    'keys': [{'frame': 14, 'scale': 0.15, 'rot': 0, 'ease': 'out'}, {'frame': 18, 'scale': 0.55, 'rot': 45, 'ease': 'in'},
                             {'frame': 24, 'scale': 0.2, 'rot': 90}]})
    return art


def banner_art():
    art = []
    for i, (key, _, _, col, label) in enumerate(MEDALS):
        a = 2 + 48 * i
        b = a + 47
        k = lambda f: a + f
        art.append({'piece': 'medals/plaque.svg', 'from': a, 'to': b, 'pivot': [178, 40], 'x': 180, 'y': 40,
                    'keys': [{'frame': k(0), 'scale': [0.1, 0.3], 'alpha': 0, 'ease': 'out'}, {'frame': k(4), 'scale': [1.0, 1.0], 'alpha': 1, 'ease': 'inout'},
                             {'frame': k(6), 'scale': [0.97, 0.94], 'ease': 'hold'}, {'frame': k(38), 'ease': 'in'},
                             {'frame': k(44), 'scale': [0.1, 0.3], 'alpha': 0}]})
        # drawn faint by its track, so the content check sees a gleam the words show through
        art.append({'piece': 'medals/shine.svg', 'from': k(8), 'to': k(20), 'pivot': [14, 40], 'y': 40, 'alpha': 0.5,
                    'keys': [{'frame': k(8), 'x': 40, 'ease': 'inout'}, {'frame': k(20), 'x': 320}]})
        for side in (-1, 1):
            art.append({'piece': f'medals/{key}.svg', 'from': a, 'to': b, 'pivot': [39, 39], 'y': 40,
                        'x': 180 + side * 146,
                        'keys': [{'frame': k(0), 'scale': 0.05, 'rot': side * 90, 'ease': 'out'},
                                 {'frame': k(6), 'scale': 0.8, 'rot': side * -12, 'ease': 'inout'},
                                 {'frame': k(10), 'scale': 0.68, 'rot': 0, 'ease': 'hold'}, {'frame': k(36), 'ease': 'in'},
                                 {'frame': k(42), 'scale': 0.05, 'rot': side * 180}]})
        art.append({'piece': 'medals/spark.svg', 'from': k(6), 'to': k(30), 'pivot': [12, 12], 'x': 356 - 30, 'y': 12, 'loop': 12,
                    'keys': [{'tick': 0, 'scale': 0.3, 'rot': 0, 'ease': 'out'}, {'tick': 5, 'scale': 1, 'rot': 45, 'ease': 'in'}, {'tick': 11, 'scale': 0.1, 'rot': 90}]})
        art.append({'piece': 'medals/spark.svg', 'from': k(9), 'to': k(33), 'pivot': [12, 12], 'x': 30, 'y': 68, 'loop': 12,
                    'keys': [{'tick': 0, 'scale': 0.3, 'rot': 0, 'ease': 'out'}, {'tick': 5, 'scale': 1, 'rot': 45, 'ease': 'in'}, {'tick': 11, 'scale': 0.1, 'rot': 90}]})
    return art


def two_lines(name):
    w = name.split(' ')
    if len(name) <= 12 or len(w) == 1:
        return name
    best = min(range(1, len(w)), key=lambda i: max(len(' '.join(w[:i])), len(' '.join(w[i:]))))
    return ' '.join(w[:best]) + '\n' + ' '.join(w[best:])


def _advances():
    """The caption font's advance widths (font units per em), as the library measures text."""
    src = os.path.join(contentio.HERE, '..', '..', '..', 'src', 'platform', 'font_metrics.h')
    text = open(src, encoding='utf-8').read()
    import re
    em = int(re.search(r'kUnitsPerEm = (\d+)', text).group(1))
    fallback = int(re.search(r'kFallbackAdvance = (\d+)', text).group(1))
    table = {int(c, 16): int(w) for c, w in re.findall(r'\{0x([0-9a-f]+), (\d+)\}', text)}
    return lambda t, px: sum(table.get(ord(ch), fallback) for ch in t) * px / em


WIDTH = _advances()
BOX_W, BOX_H = TILE_W - 16, TILE_H - 8   # a tile's words stand 8 px in from its sides, 4 from top and bottom


def greedy(words, px):
    """The lines the library's wrap makes (a no-break space holds its words together)."""
    lines = [[]]
    for w in words:
        if lines[-1] and WIDTH(' '.join(lines[-1] + [w]), px) > BOX_W:
            lines.append([])
        lines[-1].append(w)
    return lines


def fit_px(text):
    """The size the library gives a tile's caption alone."""
    for px in range(30, 20, -1):
        lines = greedy(text.split(' '), px)
        if len(lines) <= int(BOX_H / (px * 1.2)) and all(WIDTH(' '.join(l), px) <= BOX_W + 0.01 for l in lines):
            return px
    return 21


def tile_lines(text, px):
    """A tile's words at the size of its row, PX: where the wrap would leave a lone word on the
    second line and two lines of even width fit, each line's words are held together by
    no-break spaces (a newline would reach the terminal's list of medals too)."""
    flat = ' '.join(text.split())
    w = flat.split(' ')
    lines = greedy(w, px)
    if len(lines) != 2 or len(lines[1]) > 1:
        return flat
    best = min(range(1, len(w)), key=lambda i: max(WIDTH(' '.join(w[:i]), px), WIDTH(' '.join(w[i:]), px)))
    if best == len(lines[0]) or max(WIDTH(' '.join(w[:best]), px), WIDTH(' '.join(w[best:]), px)) > BOX_W:
        return flat
    return '\u00a0'.join(w[:best]) + ' ' + '\u00a0'.join(w[best:])


def texts_of(c):
    return [c['caption']] + [x['text'] for x in c.get('captions', [])]


def write_content():
    d, nl = contentio.load('medals.json')
    clips = d['clips']
    for key, clip, _, col, _ in MEDALS:
        c = clips[clip]
        c['caption'] = LOCKED[clip]
        c['art'] = icon_art(key, clip, col)
        if clip in EARNED:
            c['captions'][0]['text'] = EARNED[clip]
    clips['MedalsScreen_85']['art'] = [
        {'piece': 'medals/board.svg'},
        # the sign between the buttons, in the gap each page leaves
        {'piece': 'medals/sign.svg', 'to': 1, 'pivot': SIGN_PIVOT, 'x': 480, 'y': 96, 'loop': 96,
         'keys': [{'tick': 0, 'rot': -1.5, 'ease': 'inout'}, {'tick': 48, 'rot': 1.5, 'ease': 'inout'}, {'tick': 95, 'rot': -1.5}]},
        {'piece': 'medals/sign.svg', 'from': 2, 'pivot': SIGN_PIVOT, 'x': 372, 'y': 96, 'loop': 96,
         'keys': [{'tick': 0, 'rot': -1.5, 'ease': 'inout'}, {'tick': 48, 'rot': 1.5, 'ease': 'inout'}, {'tick': 95, 'rot': -1.5}]},
        {'piece': 'medals/counter-bar.svg', 'to': 1, 'x': 16, 'y': 430},
        # the last slot of page 2 holds the big cup, on the shelf
        {'piece': 'medals/trophy.svg', 'from': 2, 'pivot': [64, 104], 'x': 856, 'y': 438, 'loop': 96,
         'keys': [{'tick': 0, 'rot': -3, 'ease': 'inout'}, {'tick': 48, 'rot': 3, 'ease': 'inout'}, {'tick': 95, 'rot': -3}]},
        {'piece': 'medals/spark.svg', 'x': 422, 'y': 440, 'to': 1, 'loop': 90, 'pivot': [12, 12],
         'keys': [{'tick': 0, 'scale': 0.2, 'ease': 'out'}, {'tick': 8, 'scale': 1.2, 'rot': 45, 'ease': 'in'}, {'tick': 18, 'scale': 0.1, 'rot': 90, 'ease': 'hold'}, {'tick': 89, 'scale': 0.1}]},
        {'piece': 'medals/spark.svg', 'from': 2, 'x': 890, 'y': 350, 'loop': 70, 'pivot': [12, 12],
         'keys': [{'tick': 0, 'scale': 0.2, 'ease': 'out'}, {'tick': 8, 'scale': 1.4, 'rot': 45, 'ease': 'in'}, {'tick': 18, 'scale': 0.1, 'rot': 90, 'ease': 'hold'}, {'tick': 69, 'scale': 0.1}]},
    ]
    rows = {}
    for i, ch in enumerate(clips['MedalsScreen_85']['children']):
        ch['rect'] = [COLS[i % 5], ROWS[(i % 10) // 5], TILE_W, TILE_H]
        rows.setdefault((ch['from'], ch['rect'][1]), []).append(clips[ch['class']])
    # a row of tiles takes one size, the smallest any of its words need (the library's rule)
    for row in rows.values():
        px = min(fit_px(' '.join(t.split())) for c in row for t in texts_of(c))
        for c in row:
            c['caption'] = tile_lines(c['caption'], px)
            for cap in c.get('captions', []):
                cap['text'] = tile_lines(cap['text'], px)
    for b in clips['MedalsScreen_85']['buttons']:
        pic = {'rightarrow': 'medals/arrow-right.svg', 'leftarrow': 'medals/arrow-left.svg'}.get(b['name'])
        if pic:
            b['picture'] = pic
            b['place'] = 'left'
    clips['MedalBanner']['art'] = banner_art()
    # the banner's words: the medal's name alone, in two short lines that sit between its medals
    for cap, (_, clip, _, _, _) in zip(clips['MedalBanner']['captions'], MEDALS):
        cap['text'] = two_lines(' '.join(clips[clip]['captions'][0]['text'].split()))
    contentio.save('medals.json', d, nl)


if __name__ == '__main__':
    pieces()
    write_content()
