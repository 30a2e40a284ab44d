"""The title screen's pieces: the dusk backdrop with Baron Knell's fortress, its lights and
clouds, the CORVANTILE logo as letter shapes, and the button icons (icons/).
Run: python3 content/art/tools/make_title.py"""
from svgkit import *
from lettering import word

S = 'make_title.py'
WALL, WALL_SH, ROOF, ROOF_SH = '#463c63', '#352d4f', '#9a2f4a', '#74223a'
ROCK, ROCK_SH = '#3b3047', '#2b2236'
WIN_GLOW = '#ffd23f'


def P(name, box, body):
    return write_piece(name, box, body, S)


def grad(id_, stops, x2=0, y2=1):
    s = ''.join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<linearGradient id="{id_}" x1="0" y1="0" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def tower(x, top, w, base, roof_h, windows=()):
    """A fortress tower: wall, a spiked roof, slit windows."""
    s = rect(x, top, w, base - top, WALL)
    s += rect(x + w * 0.62, top + 2, w * 0.38 - 2, base - top - 4, WALL_SH, stroke=None)
    s += rect(x, top, w, base - top, 'none')
    s += path(f'M{n(x - 8)} {n(top)}L{n(x + w / 2)} {n(top - roof_h)}L{n(x + w + 8)} {n(top)}Z', ROOF)
    s += path(f'M{n(x + w / 2)} {n(top - roof_h + 6)}L{n(x + w + 4)} {n(top - 2)}L{n(x + w / 2 + 4)} {n(top - 2)}Z', ROOF_SH, stroke=None)
    for wx, wy in windows:
        s += rect(wx - 6, wy - 11, 12, 22, OL, rx=6, stroke=None)
    return s


def fortress(dx=0, dy=0):
    s = ''
    # curtain wall with battlements
    s += rect(600, 228, 330, 70, WALL)
    for i in range(11):
        s += rect(600 + i * 30 + 2, 214, 18, 16, WALL, stroke=OL)
    s += rect(600, 262, 330, 8, WALL_SH, stroke=None)
    # the gate: a dark arch with teeth
    s += path('M735 298L735 262C735 240 775 240 775 262L775 298Z', OL, stroke=None)
    s += path('M741 262L746 272L751 262L756 272L761 262L766 272L771 262', 'none', stroke=WALL_SH, w=4)
    s += tower(612, 150, 54, 298, 62, windows=((639, 190),))
    s += tower(866, 160, 52, 298, 56, windows=((892, 200),))
    # the keep, tallest, with the Baron's round window
    s += tower(700, 112, 110, 230, 86, windows=((728, 190), (782, 190)))
    s += circle(755, 148, 20, OL, stroke=None)
    s += path('M755 128L755 168M735 148L775 148', 'none', stroke=WALL_SH, w=4)
    return s


# --- the title backdrop: dusk, sea, the fortress on its cliff, a ledge for Dave
sky = grad('sky', (('0', '#241d48'), ('0.45', '#6b3a6e'), ('0.8', '#f0894a'), ('1', '#ffc070')))
sea = grad('sea', (('0', '#2e4d6a'), ('1', '#172638')))
bg = f'<defs>{sky}{sea}</defs>'
bg += '<rect width="960" height="370" fill="url(#sky)"/>'
bg += circle(470, 352, 64, '#ffcf6b', stroke=None) + circle(470, 352, 46, '#ffe39a', stroke=None)
bg += path('M0 370L0 318C60 300 110 330 170 312C230 292 300 330 360 316C420 302 470 326 540 310L540 370Z', '#5a3868', stroke=None)
bg += rect(0, 360, 960, 180, 'url(#sea)', stroke=None)
bg += ''.join(line(f'M{x} {y}L{x + w} {y}', '#f0a060', 4) for x, y, w in ((380, 380, 60), (470, 392, 80), (420, 408, 40), (530, 420, 50)))
# the cliff
bg += path('M540 540L560 420C570 380 556 340 590 306L600 298L930 298L944 320C960 330 960 330 960 330L960 540Z', ROCK)
bg += path('M880 300L944 320L960 332L960 540L900 540C910 480 880 420 900 360Z', ROCK_SH, stroke=None)
bg += path('M610 360L660 372M640 430L700 420M760 350L800 362M720 480L770 470', 'none', stroke=ROCK_SH, w=6)
bg += path('M540 540L560 420C570 380 556 340 590 306L600 298L930 298L944 320C960 330 960 330 960 330L960 540Z', 'none')
# the fortress, set back a little so the logo has the sky; an antenna on the keep
bg += f'<g transform="translate(930 298) scale(0.85) translate(-930 -298)">{fortress()}'
bg += line('M755 26L755-22', OL, 6) + line('M741-4L769-4M745-14L765-14', OL, 5) + '</g>'
# foreground ledge, bottom left
bg += path('M-10 550L-10 426C40 410 120 418 190 420C260 422 320 412 372 430C390 450 384 500 400 550Z', '#2a2133')
bg += path('M-10 470C80 460 200 470 300 462C330 470 360 480 380 500L390 550L-10 550Z', '#201a29', stroke=None)
bg += path('M-10 550L-10 426C40 410 120 418 190 420C260 422 320 412 372 430C390 450 384 500 400 550Z', 'none')
P('bg/title-dusk.svg', (0, 0, 960, 540), bg)

P('bg/beacon.svg', (-12, -12, 24, 24), circle(0, 0, 8, '#ff4a3d') + circle(-2, -2, 3, '#ffd0c0', stroke=None))
P('bg/window-glow.svg', (-10, -15, 20, 30), rect(-6, -11, 12, 22, WIN_GLOW, rx=6, stroke=None) + rect(-3, -8, 6, 8, '#fff5c4', rx=3, stroke=None))
P('bg/eye-glow.svg', (-24, -24, 48, 48), circle(0, 0, 18, WIN_GLOW, stroke=None) + circle(0, 0, 8, '#f0412f', stroke=None))
P('bg/searchlight.svg', (0, -30, 330, 60), path('M0-5L320-30L320 30L0 5Z', '#fff3b0', stroke=None, extra=' opacity="0.4"'))
P('bg/cloud.svg', (-90, -34, 180, 64),
  path('M-74 20C-90 20-90-2-70-4C-70-24-40-30-28-16C-20-36 16-38 26-16C40-28 70-20 66 0C84 0 86 22 70 22Z', '#f3b3a0')
  + path('M-74 20C-60 14-40 16-28 12C-10 18 20 18 40 12C52 16 64 18 70 22Z', '#d98a86', stroke=None))

# --- the logo: the word, tilted letters, on a dark ribbon; the O is a gadget lens
LH = 80
letters, w = word('CORVANTILE', 0, 0, LH, '#ffd23f', edge=7, drop=8, tilt=[-6, 0, 4, -3, 5, -4, 3, 0, -5, 4])
lens = circle(0, 0, 22, '#35e0c0') + line('M0-14L0 14M-14 0L14 0', OL, 4)
logo = path('M-390-50L390-60L372 0L394 60L-392 52L-374 0Z', '#2a1f3d') + path('M-390-50L390-60L380-40L-384-32Z', '#3d2e58', stroke=None)
logo += path('M-390-50L390-60L372 0L394 60L-392 52L-374 0Z', 'none')
logo += f'<g transform="translate({n(-w / 2)} {n(-LH / 2)})">{letters}</g>'
# the lens sits inside the O, the second letter
ox = -w / 2 + (0.85 + 0.18) * LH + 0.45 * LH
logo += f'<g transform="translate({n(ox)} 0)">{lens}</g>'
# drawn a little smaller, up and to the right of its pivot, so on the title the ribbon's left end
# clears Dave's head on the ledge below it and its right end stays where it was
logo = f'<g transform="translate(50 -20) scale(0.88)">{logo}</g>'
P('title/logo.svg', (-410, -80, 820, 160), logo)

# --- icons for buttons: bold, one idea each, 80 x 80, centred
IC = (-40, -40, 80, 80)
P('icons/play.svg', IC, circle(0, 0, 32, '#35e0c0') + path('M-10-17L20 0L-10 17Z', '#ffffff'))
P('icons/medal.svg', IC, path('M-20-36L-4-4L6-10L-6-36Z', '#f0412f') + path('M20-36L4-4L-6-10L6-36Z', '#3ba6ff')
  + circle(0, 12, 22, '#ffd23f') + path('M0 0L4 8L13 9L6 15L8 24L0 19L-8 24L-6 15L-13 9L-4 8Z', '#ff9f1c', stroke=None))
P('icons/credits.svg', IC, rect(-30, -18, 60, 46, '#3d3556', rx=4) + path('M-32-18L-28-34L32-34L30-18Z', '#f6f2e9')
  + path('M-18-34L-24-18M0-34L-6-18M18-34L12-18', 'none', stroke=OL, w=7) + circle(0, 6, 10, '#ffd23f'))
P('icons/menu.svg', IC, path('M-30 0L0-28L30 0L22 0L22 28L-22 28L-22 0Z', '#f6f2e9') + rect(-8, 8, 16, 20, '#9a2f4a'))
P('icons/return-start.svg', IC, line('M-24-30L-24 32', OL, 10) + line('M-24-30L-24 32', '#f6f2e9', 4)
  + path('M-21-30L20-22L-21-12Z', '#35e0c0') + path('M28 24L4 24M12 14L2 24L12 34', 'none', stroke=OL, w=12)
  + path('M28 24L4 24M12 14L2 24L12 34', 'none', stroke='#ffd23f', w=5))
P('icons/step-back.svg', IC, path('M24 20C24-8 4-18-16-10', 'none', stroke=OL, w=16) + path('M24 20C24-8 4-18-16-10', 'none', stroke='#ffd23f', w=8)
  + path('M-26-10L-8-28L-4-2Z', '#ffd23f'))
P('icons/retry.svg', IC, path('M22-12A26 26 0 1 0 24 10', 'none', stroke=OL, w=16) + path('M22-12A26 26 0 1 0 24 10', 'none', stroke='#35e0c0', w=8)
  + path('M30-30L30-4L6-10Z', '#35e0c0'))
