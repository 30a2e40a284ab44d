"""The hidden medal gags: the thing to tap on each gag's button (gags/), their motion from the
tap to the award frame, and the letter puzzle's closing blocks, written into content/medals.json.
Run: python3 content/art/tools/make_gags.py"""
from svgkit import *
import lettering
from lettering import word
import contentio
import make_medals as mm

S = 'make_gags.py'
lettering.GLYPHS.setdefault('M', (0.95, 'M0.1 1L0.1 0L0.47 0.6L0.85 0L0.85 1'))
lettering.GLYPHS.setdefault('U', (0.85, 'M0.1 0L0.1 0.65C0.1 1.05 0.75 1.05 0.75 0.65L0.75 0'))


def P(name, box, body):
    return write_piece(name, box, body, S)


def pieces():
    c = mm.COL
    P('gags/peel.svg', (-30, -30, 60, 60), mm.e_butter(c))
    P('gags/moon.svg', (-30, -30, 60, 60), mm.e_shoop(c))
    P('gags/banana.svg', (-30, -30, 60, 60), mm.e_banana(c))
    P('gags/bee.svg', (-30, -30, 60, 60), mm.e_bee(c))
    s = rect(-24, -28, 48, 56, '#3ba6ff', rx=4) + rect(-16, -28, 6, 56, '#2a70b8', stroke=None)
    s += rect(-24, -28, 48, 56, 'none', rx=4) + circle(6, -4, 10, '#ffe14d', w=3) + line('M1-2C3 2 9 2 11-2', OL, 2.5)
    P('gags/book.svg', (-28, -32, 56, 64), s)
    s = path('M-24-20L24-24L26 24L-22 20Z', '#fff7e0')
    for y in (-12, -2, 8):
        s += line(f'M-16 {y}L-2 {y}M6 {y - 1}L18 {y - 1}', '#8a8a95', 3)
    s += line('M2-22L2 22', OL, 3)
    P('gags/book-open.svg', (-28, -28, 56, 56), s)
    P('gags/laugh.svg', (-30, -30, 60, 60), mm.e_rofl(c))
    s = path('M30-10L0-12C-10-12-14-4-14 2C-14 10-8 14 0 14L30 12Z', '#ffffff')
    s += path('M-2-12C-10-22-2-28 6-20L8-12', '#ffffff')
    s += line('M30-12L30 14', OL, 4)
    P('gags/glove.svg', (-18, -28, 52, 46), s)
    # the peel card's inset: the cannon's mouth against the night sky, where the peel teeters
    s = rect(-58, -40, 116, 80, '#1d2447', rx=8, stroke=None) + circle(-40, -26, 2, '#fff7e0', stroke=None) + circle(-22, 22, 1.6, '#fff7e0', stroke=None)
    s += path('M60 28.8L6-19.2L-14 3.2L40 51.2Z', '#f0412f') + line('M20.1-8L-1.1 16', '#ffd23f', 7)
    s += ellipse(-4, -8, 17, 10, '#f0412f', rot=-48) + ellipse(-4, -8, 11, 5.5, '#2a2230', stroke=None, rot=-48)
    s += rect(-58, -40, 116, 80, 'none', rx=8)
    P('gags/cannon-rim.svg', (-60, -42, 120, 84), s)
    P('gags/beam.svg', (-2, -14, 44, 28), mm.e_beam(c))
    for ch, col in zip('MULAN', ('#f0412f', '#3ba6ff', '#5cc46a', '#ffd23f', '#ff7aa8')):
        s = rect(-34, -34, 68, 68, col, rx=8)
        w, adv = word(ch, 0, -20, 40, '#fff7e0', edge=5)
        s += f'<g transform="translate({n(-adv / 2)} 0)">{w}</g>'
        P(f'gags/block-{ch.lower()}.svg', (-38, -38, 76, 76), s)


def pop(f, s=1.0):
    return [{'frame': f, 'scale': 0.05 * s, 'ease': 'out'}, {'frame': f + 3, 'scale': 1.2 * s, 'ease': 'inout'}, {'frame': f + 5, 'scale': s}]


def idle_wobble(piece, x, y, s=1.0):
    return {'piece': piece, 'to': 1, 'pivot': [30, 30], 'x': x, 'y': y, 'scale': s, 'loop': 48,
            'keys': [{'tick': 0, 'rot': -8, 'ease': 'inout'}, {'tick': 24, 'rot': 8, 'ease': 'inout'}, {'tick': 47, 'rot': -8}]}


def write_content():
    d, nl = contentio.load('medals.json')
    c = d['clips']
    # the thing to tap, pictured on each gag's button
    for clip, pic in (('Butterfingers_518', 'gags/peel.svg'), ('FirinLazerMoon_575', 'gags/moon.svg'), ('GoldenBananaMain_748', 'gags/banana.svg'),
                      ('LOLROFLMEDALSSS_868', 'gags/book.svg'), ('ScoutBEEHH_545', 'gags/bee.svg')):
        c[clip]['buttons'][0]['picture'] = pic
    # butterfingers: a glove reaches in, grabs, the peel squirts up and away
    # The card waits on its first frame for the whole cannon shot and what follows, so its inset
    # keeps that shot's clock (its ticks held): the fuse fizzes, the cannon kicks at the BOOM and
    # smokes after it, and the peel is still teetering on the rim once Dave has flown.
    boom = 36
    after = lambda a0, a1, t: {'parts': [t], 'loop': 2000, 'to': 1,
                                'keys': [{'tick': 0, 'alpha': a0, 'ease': 'hold'}, {'tick': boom, 'alpha': a1, 'ease': 'hold'}]}
    c['Butterfingers_518']['art'] = [
        {'piece': 'gags/cannon-rim.svg', 'pivot': [60, 42], 'x': 165, 'y': 44, 'loop': 2000, 'to': 1,
         'keys': [{'tick': 0, 'rot': 0, 'scale': 1, 'ease': 'hold'}, {'tick': boom, 'rot': -5, 'scale': [1.06, 0.94], 'ease': 'out'}, {'tick': boom + 6, 'rot': 0, 'scale': 1}]},
        {'piece': 'gags/cannon-rim.svg', 'from': 2, 'pivot': [60, 42], 'x': 165, 'y': 44},
        after(1, 0, {'piece': 'fx/sparks.svg', 'pivot': [60, 60], 'x': 212, 'y': 76, 'scale': 0.3, 'loop': 6,
                     'keys': [{'tick': 0, 'rot': 0, 'ease': 'hold'}, {'tick': 3, 'rot': 40, 'ease': 'hold'}]}),
        after(0, 1, {'piece': 'fx/smoke-puff.svg', 'pivot': [60, 48], 'x': 160, 'loop': 30,
                     'keys': [{'tick': 0, 'y': 38, 'scale': 0.2, 'alpha': 0.9}, {'tick': 29, 'y': 4, 'scale': 0.5, 'alpha': 0}]}),
        {'piece': 'gags/glove.svg', 'from': 2, 'pivot': [18, 28], 'y': 44,
         'keys': [{'frame': 2, 'x': 250, 'rot': 0, 'ease': 'out'}, {'frame': 8, 'x': 140, 'ease': 'inout'}, {'frame': 10, 'x': 132, 'rot': -10, 'ease': 'out'},
                  {'frame': 12, 'x': 150, 'rot': 20, 'ease': 'in'}, {'frame': 18, 'x': 170, 'rot': 30}]},
        {'piece': 'gags/peel.svg', 'from': 11, 'pivot': [30, 30],
         'keys': [{'frame': 11, 'x': 130, 'y': 40, 'rot': 0, 'ease': 'out'}, {'frame': 14, 'x': 170, 'y': 6, 'rot': 200, 'ease': 'in'},
                  {'frame': 17, 'x': 205, 'y': 58, 'rot': 400, 'scale': [1.2, 0.8], 'ease': 'out'}, {'frame': 18, 'scale': 1, 'rot': 360}]},
        {'piece': 'fx/sweat.svg', 'from': 12, 'pivot': [12, 16], 'x': 120, 'y': 20, 'keys': pop(12, 0.8)},
    ]
    # the moon: it grows, opens wide, glows, and fires across the sky
    c['FirinLazerMoon_575']['art'] = [
        idle_wobble('gags/moon.svg', 140, 42, 0.9),
        {'piece': 'endings/alarm-glow.svg', 'from': 61, 'pivot': [32, 32], 'x': 140, 'y': 42, 'loop': 12,
         'keys': [{'tick': 0, 'scale': 0.8, 'alpha': 0.4, 'ease': 'inout'}, {'tick': 6, 'scale': 1.3, 'alpha': 0.8, 'ease': 'inout'}, {'tick': 11, 'scale': 0.8, 'alpha': 0.4}]},
        {'piece': 'gags/beam.svg', 'from': 121, 'pivot': [2, 14], 'x': 150, 'y': 52,
         'keys': [{'frame': 121, 'scale': [0.05, 0.5], 'ease': 'out'}, {'frame': 126, 'scale': [2.0, 1.4], 'ease': 'inout'}, {'frame': 130, 'scale': [1.9, 1.1]},
                  {'frame': 171, 'scale': [1.9, 1.2]}]},
        {'piece': 'gags/moon.svg', 'from': 2, 'pivot': [30, 30], 'x': 140, 'y': 42, 'step': 2,
         'keys': [{'frame': 2, 'scale': 0.9, 'rot': 0, 'ease': 'out'}, {'frame': 60, 'scale': 1.2, 'rot': -8, 'ease': 'inout'},
                  {'frame': 118, 'scale': [1.35, 1.3], 'rot': -10, 'ease': 'in'}, {'frame': 121, 'scale': [1.1, 1.5], 'rot': 0, 'ease': 'out'},
                  {'frame': 126, 'scale': 1.4, 'ease': 'hold'}]},
        {'piece': 'fx/speed-lines.svg', 'from': 126, 'pivot': [0, 50], 'x': 150, 'y': 52, 'scale': [0.35, 0.5], 'loop': 6,
         'keys': [{'tick': 0, 'alpha': 0.9, 'ease': 'hold'}, {'tick': 3, 'alpha': 0.4}]},
    ]
    # the golden banana: it rises, spins, is held up with sparkles
    c['GoldenBananaMain_748']['art'] = [
        {'piece': 'gags/banana.svg', 'from': 2, 'pivot': [30, 30], 'x': 165,
         'keys': [{'frame': 2, 'y': 80, 'scale': 0.3, 'rot': 0, 'ease': 'out'}, {'frame': 12, 'y': 40, 'scale': 1.2, 'rot': 360, 'ease': 'inout'},
                  {'frame': 40, 'y': 44, 'scale': 1.1, 'rot': 360, 'ease': 'out'}, {'frame': 46, 'y': 30, 'scale': 1.4, 'rot': 340, 'ease': 'inout'}, {'frame': 52, 'scale': 1.3, 'rot': 360}]},
        {'piece': 'medals/spark.svg', 'from': 12, 'pivot': [12, 12], 'x': 200, 'y': 14, 'loop': 14,
         'keys': [{'tick': 0, 'scale': 0.2, 'rot': 0, 'ease': 'out'}, {'tick': 6, 'scale': 1.2, 'rot': 45, 'ease': 'in'}, {'tick': 13, 'scale': 0.2, 'rot': 90}]},
        {'piece': 'medals/spark.svg', 'from': 18, 'pivot': [12, 12], 'x': 128, 'y': 66, 'loop': 18,
         'keys': [{'tick': 0, 'scale': 0.2, 'rot': 0, 'ease': 'out'}, {'tick': 8, 'scale': 1.1, 'rot': 45, 'ease': 'in'}, {'tick': 17, 'scale': 0.2, 'rot': 90}]},
        {'piece': 'fx/star.svg', 'from': 41, 'to': 60, 'pivot': [22, 22], 'x': 130, 'y': 20, 'keys': pop(41, 0.7)},
    ]
    # the joke book: it opens, and a laughing face rolls out and across
    c['LOLROFLMEDALSSS_868']['art'] = [
        {'piece': 'gags/book-open.svg', 'from': 2, 'pivot': [28, 28], 'x': 140, 'y': 46,
         'keys': [{'frame': 2, 'scale': [0.1, 1], 'ease': 'out'}, {'frame': 6, 'scale': [1.2, 1], 'ease': 'inout'}, {'frame': 8, 'scale': 1}]},
        {'piece': 'gags/laugh.svg', 'from': 21, 'pivot': [30, 30], 'step': 2,
         'keys': [{'frame': 21, 'x': 140, 'y': 40, 'rot': 0, 'scale': 0.3, 'ease': 'out'}, {'frame': 25, 'x': 160, 'y': 30, 'scale': 1, 'rot': 120, 'ease': 'in'},
                  {'frame': 30, 'x': 190, 'y': 56, 'rot': 300, 'scale': [1.1, 0.9], 'ease': 'out'}, {'frame': 37, 'x': 200, 'y': 54, 'rot': 360, 'scale': 1}]},
        {'piece': 'fx/sweat.svg', 'from': 24, 'pivot': [12, 16], 'x': 222, 'loop': 10,
         'keys': [{'tick': 0, 'y': 30, 'alpha': 1, 'ease': 'in'}, {'tick': 9, 'y': 10, 'alpha': 0}]},
    ]
    # the scout bee: it hovers, salutes, then zips off
    c['ScoutBEEHH_545']['art'] = [
        {'piece': 'gags/bee.svg', 'from': 2, 'pivot': [30, 30], 'step': 2,
         'keys': [{'frame': 2, 'x': 150, 'y': 44, 'rot': 0, 'scale': 1, 'ease': 'out'}, {'frame': 6, 'y': 36, 'rot': -20, 'scale': 1.15, 'ease': 'inout'},
                  {'frame': 12, 'y': 40, 'rot': -14, 'ease': 'hold'}, {'frame': 16, 'x': 140, 'rot': 10, 'scale': [0.9, 1.1], 'ease': 'in'},
                  {'frame': 24, 'x': 250, 'y': 20, 'rot': 20, 'scale': [1.3, 0.8], 'alpha': 1, 'ease': 'hold'}, {'frame': 25, 'alpha': 0}]},
        {'piece': 'fx/speed-lines.svg', 'from': 18, 'to': 26, 'pivot': [240, 50], 'x': 220, 'y': 30, 'scale': [0.5, 0.4],
         'keys': [{'frame': 18, 'alpha': 1}, {'frame': 26, 'alpha': 0}]},
        {'piece': 'fx/smoke-puff.svg', 'from': 17, 'pivot': [60, 48], 'x': 145, 'y': 44,
         'keys': [{'frame': 17, 'scale': 0.2, 'alpha': 1, 'ease': 'out'}, {'frame': 31, 'scale': 0.6, 'alpha': 0}]},
    ]
    # the letter puzzle: M-U-L-A-N pop up in a row and bounce, then hop off one by one into a
    # little row of toy blocks on the floor at the side, out of the middle of the scene it was found in
    art = []
    for i, ch in enumerate('mulan'):
        f = 6 + 4 * i
        art.append({'piece': f'gags/block-{ch}.svg', 'from': f, 'pivot': [38, 38], 'x': 300 + 90 * i, 'y': 150,
                    'keys': pop(f) + [{'frame': f + 6, 'y': 150, 'ease': 'out'}, {'frame': 34 + i * 2, 'y': 150, 'ease': 'out'},
                                      {'frame': 38 + i * 2, 'y': 118, 'rot': -8 if i % 2 else 8, 'ease': 'in'}, {'frame': 42 + i * 2, 'y': 150, 'rot': 0, 'scale': [1.1, 0.9], 'ease': 'out'},
                                      {'frame': 44 + i * 2, 'scale': 1, 'ease': 'out'}, {'frame': 50 + i * 2, 'x': 200 + 40 * i, 'y': 60, 'scale': 0.8, 'ease': 'in'},
                                      {'frame': 56 + i * 2, 'x': 30 + 34 * i, 'y': 268, 'scale': [0.5, 0.36], 'rot': 0, 'ease': 'out'},
                                      {'frame': 58 + i * 2, 'scale': 0.42}]})
    art.append({'piece': 'fx/star.svg', 'from': 26, 'to': 58, 'pivot': [22, 22], 'x': 260, 'y': 90, 'loop': 20,
                'keys': [{'tick': 0, 'scale': 0.2, 'rot': 0, 'ease': 'out'}, {'tick': 8, 'scale': 1.1, 'rot': 90, 'ease': 'in'}, {'tick': 19, 'scale': 0.2, 'rot': 180}]})
    art.append({'piece': 'fx/star.svg', 'from': 30, 'to': 58, 'pivot': [22, 22], 'x': 700, 'y': 100, 'loop': 20,
                'keys': [{'tick': 0, 'scale': 0.2, 'rot': 0, 'ease': 'out'}, {'tick': 10, 'scale': 1.1, 'rot': 90, 'ease': 'in'}, {'tick': 19, 'scale': 0.2, 'rot': 180}]})
    c['MedalMulan_693']['art'] = art
    for b in c['MedalMulan_693']['buttons']:
        b['picture'] = f"gags/block-{b['name'][6]}.svg"
    contentio.save('medals.json', d, nl)


if __name__ == '__main__':
    pieces()
    write_content()
