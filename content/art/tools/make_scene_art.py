"""The scene clips' places and props (scenes/): one backdrop per room of the fortress, each
in its own few colours over the shared outline, and the gadgets and set pieces the success
scenes need. Props are drawn about their joint. Run: python3 content/art/tools/make_scene_art.py"""
import math
from svgkit import *

S = 'make_scene_art.py'
STAGE = (0, 0, 960, 540)
TEAL, YEL, ORA, RED, BLUE = '#35e0c0', '#ffd23f', '#ff9f1c', '#f0412f', '#3ba6ff'
METAL, METAL_SH, DARK = '#c9cfd9', '#9aa3b3', '#3d3556'
FY = 420   # the floor line every room shares


def P(name, box, body):
    return write_piece('scenes/' + name, box, body, S)


def room(wall, wall_sh, floor, floor_sh, back='', planks=True):
    """A wall, a floor from y 420 down, a skirting line; `back` is drawn on the wall."""
    b = rect(0, 0, 960, FY, wall, stroke=None) + back
    b += rect(0, FY, 960, 120, floor, stroke=None) + rect(0, FY, 960, 14, floor_sh, stroke=None)
    b += line(f'M0 {FY}L960 {FY}', OL, 5)
    if planks:
        b += ''.join(line(f'M{x} {FY + 30}L{x - 40} 540', floor_sh, 4) for x in range(80, 1000, 160))
    return b


def sky(top='#141a38', bot='#3b3a6b', stars=True):
    g = (f'<defs><linearGradient id="s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/>'
         f'<stop offset="1" stop-color="{bot}"/></linearGradient></defs>' + rect(0, 0, 960, 540, 'url(#s)', stroke=None))
    if stars:
        g += ''.join(circle(x, y, 2.5, '#f6f2e9', stroke=None) for x, y in
                     ((60, 40), (210, 90), (330, 30), (470, 70), (600, 24), (720, 100), (880, 50), (400, 150), (140, 170)))
    return g


def pipes(col, sh, ys=(70, 120)):
    g = ''
    for y in ys:
        g += rect(-10, y, 980, 26, col) + rect(-10, y + 16, 980, 10, sh, stroke=None)
        g += ''.join(rect(x, y - 6, 18, 38, sh, rx=3) for x in range(120, 960, 240))
    return g


# ---- places --------------------------------------------------------------------------------

# the tower roof at night: sky, far fortress, battlements in front
P('tower-roof.svg', STAGE, sky()
  + circle(820, 90, 40, '#f6f2e9', stroke=None) + circle(836, 78, 36, '#2a2c55', stroke=None)
  + path('M0 330L80 330L80 250L130 230L180 250L180 330L700 330L700 270L760 240L820 270L820 330L960 330L960 540L0 540Z', '#2b2a4a', stroke=None)
  + rect(0, 360, 960, 180, '#6b6290') + rect(0, 360, 960, 20, '#7d74a3', stroke=None)
  + ''.join(rect(x, 318, 60, 46, '#6b6290') for x in range(20, 960, 130))
  + ''.join(line(f'M{x} 420L{x + 60} 420', '#574f7a', 5) for x in range(60, 960, 200)))

# the courtyard inside the wall
P('courtyard.svg', STAGE, sky(stars=False)
  + rect(0, 150, 960, 270, '#5a5080') + ''.join(rect(x, 120, 50, 40, '#5a5080') for x in range(10, 960, 110))
  + ''.join(line(f'M0 {y}L960 {y}', '#4a4270', 4) for y in (210, 270, 330, 390))
  + path('M380 420L380 300C380 250 480 250 480 300L480 420Z', '#2b2340')
  + rect(160, 230, 40, 60, YEL, rx=16) + rect(760, 230, 40, 60, YEL, rx=16)
  + rect(0, FY, 960, 120, '#8b8296', stroke=None) + line(f'M0 {FY}L960 {FY}', OL, 5)
  + ''.join(line(f'M{x} {FY}L{x - 30} 540', '#6f6780', 4) for x in range(60, 1000, 120))
  + line('M0 470L960 470', '#6f6780', 4))

# the fortress wall close up, a lit window above
P('wall-window.svg', STAGE, sky(stars=True)
  + rect(120, -10, 720, 560, '#5a5080')
  + ''.join(line(f'M120 {y}L840 {y}', '#4a4270', 4) for y in range(40, 540, 60))
  + ''.join(line(f'M{x + (60 if (y // 60) % 2 else 0)} {y}L{x + (60 if (y // 60) % 2 else 0)} {y + 60}', '#4a4270', 4)
            for x in range(180, 840, 120) for y in range(40, 480, 60))
  + rect(430, 40, 120, 130, '#2b2340') + rect(442, 52, 96, 106, YEL, rx=4)
  + line('M490 52L490 158M442 105L538 105', '#2b2340', 8) + rect(420, 166, 140, 16, '#7d74a3')
  + rect(0, 470, 960, 70, '#2c4a3a', stroke=None) + line('M0 470L960 470', OL, 5))

# the boiler room: rust and brass, a big boiler, pipes
P('boiler-room.svg', STAGE, room('#6e3b2a', '#5a2f22', '#3a2a26', '#2c201d',
  pipes('#b77a3a', '#8c5a2a')
  + rect(620, 170, 240, 250, '#8c4a30', rx=30) + rect(620, 170, 240, 40, '#a85c3a', rx=20)
  + circle(740, 290, 44, '#e8dcc0') + line('M740 290L768 266', RED, 6) + circle(740, 290, 6, OL, stroke=None)
  + rect(660, 360, 160, 40, '#3a2a26', rx=8) + rect(672, 368, 136, 24, ORA, rx=6, stroke=None)
  + rect(60, 200, 60, 220, '#b77a3a') + rect(60, 200, 60, 24, '#8c5a2a')))

# the chute's mouth in the boiler-room ceiling
P('chute.svg', (-80, -300, 160, 310),
  rect(-60, -300, 120, 300, '#5a5a66') + rect(-60, -300, 30, 300, '#46464f', stroke=None) + rect(-60, -300, 120, 300, 'none')
  + rect(-76, -20, 152, 24, '#7a7a88', rx=6))

# the prison wall from outside: grey blocks, wire on top, a searchlight tower
P('prison-wall.svg', STAGE, sky('#1a2030', '#45506b')
  + rect(540, 60, 70, 200, '#4a4f60') + rect(520, 40, 110, 40, '#5c6275')
  + rect(280, 170, 680, 250, '#7a8092') + ''.join(line(f'M280 {y}L960 {y}', '#656b7d', 4) for y in (230, 290, 350))
  + path('M280 170' + ''.join(f'L{x + 20} 150L{x + 40} 170' for x in range(280, 960, 40)), 'none', stroke='#c9cfd9', w=4)
  + rect(0, FY, 960, 120, '#3d4a3a', stroke=None) + line(f'M0 {FY}L960 {FY}', OL, 5)
  + ''.join(line(f'M{x} 440L{x + 10} 428L{x + 20} 440', '#2d382b', 4) for x in range(30, 960, 90)))

# the shaft: dark depths, a ledge each side, the hangar doors at the far side
P('shaft.svg', STAGE, sky('#0f1326', '#22264a')
  + rect(-10, 300, 200, 250, '#4a4f60') + rect(-10, 300, 200, 18, '#656b7d')
  + rect(760, 300, 210, 250, '#4a4f60') + rect(760, 300, 210, 18, '#656b7d')
  + rect(190, 380, 570, 170, '#07090f', stroke=None)
  + ''.join(line(f'M{x} 300L{x} 540', '#3a3f4f', 4) for x in (40, 120, 820, 900))
  + rect(800, 110, 150, 190, '#6b7488') + ''.join(line(f'M{x} 110L{x} 300', '#4e5669', 4) for x in (838, 876, 914))
  + path('M800 110L830 90L920 90L950 110Z', YEL) + line('M808 280L942 280', YEL, 6))

# the hangar: big doors, a jet on its stand, stripes on the floor
P('hangar.svg', STAGE, room('#4e5669', '#3e4557', '#5c6275', '#4a4f60',
  rect(80, 60, 800, 300, '#6b7488') + ''.join(line(f'M{x} 60L{x} 360', '#4e5669', 5) for x in range(180, 880, 100))
  + line('M480 60L480 360', OL, 6) + path('M80 60L480 20L880 60Z', '#3e4557')
  + ''.join(rect(x, 380, 60, 16, YEL, stroke=None) for x in range(40, 960, 120))
  + circle(480, 40, 10, RED), planks=False)
  + ''.join(path(f'M{x} 540L{x + 40} {FY + 2}L{x + 80} {FY + 2}L{x + 40} 540Z', YEL, stroke=None) for x in range(0, 960, 200)))

# the boardroom's chair back and table front (in front of the seated henchmen)
P('board-chair.svg', (-50, -160, 100, 164), rect(-40, -150, 80, 120, '#2f2025', rx=20) + rect(-30, -140, 60, 90, '#8c3a4f', rx=16, stroke=None)
  + rect(-6, -30, 12, 30, '#1b1b24', stroke=None))
P('board-table.svg', (-380, -10, 760, 120), rect(-370, 0, 740, 26, '#8c5a3a') + rect(-350, 26, 700, 80, '#6e4430')
  + ''.join(rect(x, 40, 120, 50, '#5a3626', rx=6, stroke=None) for x in (-310, -60, 190)))

# a big gear, turned by the clip
teeth = ''.join(f'L{n(math.cos(math.radians(a - 7)) * 96)} {n(math.sin(math.radians(a - 7)) * 96)}'
                f'L{n(math.cos(math.radians(a + 7)) * 96)} {n(math.sin(math.radians(a + 7)) * 96)}'
                f'L{n(math.cos(math.radians(a + 15)) * 76)} {n(math.sin(math.radians(a + 15)) * 76)}'
                f'L{n(math.cos(math.radians(a + 30 - 15)) * 76)} {n(math.sin(math.radians(a + 30 - 15)) * 76)}' for a in range(0, 360, 30))
P('gear.svg', (-100, -100, 200, 200), path('M76 0' + teeth + 'Z', '#c9a24a') + circle(0, 0, 50, '#a8842e') + circle(0, 0, 18, '#2a2f36')
  + line('M-40 0L-22 0M22 0L40 0M0-40L0-22M0 22L0 40', '#8c6a20', 6))

# the records office (melt, spook): shelves of files, a door to the next room
P('office.svg', STAGE, room('#6a7a4a', '#56653a', '#4a4036', '#3a322a',
  ''.join(rect(x, 120, 200, 280, '#8c6a4a') + ''.join(rect(x + 12 + i * 36, y, 28, 56, c, stroke=None)
          for i, c in enumerate(('#e8dcc0', '#f0412f', '#3ba6ff', '#e8dcc0', '#ffd23f')) for y in (140, 220, 300))
          + ''.join(line(f'M{x} {y + 64}L{x + 200} {y + 64}', '#5a4030', 6) for y in (140, 220, 300))
          for x in (40, 300))
  + rect(640, 150, 150, 270, '#3a322a') + rect(650, 160, 130, 260, '#8c6a4a') + circle(760, 300, 9, YEL)
  + path('M715 190L700 230L718 230L706 262L736 218L718 218L728 190Z', YEL)))

# the control room: a great window over the night, consoles below it
P('control-room.svg', STAGE, room('#3a3f5a', '#2e3249', '#2e3040', '#24263a',
  rect(140, 40, 680, 260, '#141a38') + ''.join(circle(x, y, 3, '#f6f2e9', stroke=None) for x, y in ((220, 80), (400, 140), (600, 70), (760, 200), (300, 230)))
  + circle(700, 110, 30, '#f6f2e9', stroke=None) + line('M366 40L366 300M593 40L593 300', '#3a3f5a', 10) + rect(140, 40, 680, 260, 'none', w=6)
  + rect(0, 320, 960, 100, '#4e5474') + ''.join(rect(x, 336, 70, 30, c, rx=4) for x, c in ((40, TEAL), (160, RED), (720, YEL), (840, TEAL)))
  + ''.join(circle(x, 392, 9, c) for x, c in ((80, YEL), (120, RED), (780, TEAL), (880, RED))), planks=False))
# the window broken open (the force gun)
P('window-broken.svg', (0, 0, 680, 260), rect(0, 0, 680, 260, '#141a38', stroke=None)
  + path('M0 0L120 0L60 80L140 130L30 200L0 260Z', '#8fb6e0', stroke=OL, w=4)
  + path('M680 0L560 0L640 90L570 160L680 230Z', '#8fb6e0', stroke=OL, w=4)
  + path('M300 0L380 0L340 50Z', '#8fb6e0', stroke=OL, w=4) + rect(0, 0, 680, 260, 'none', w=6))

# the monitor room: a wall of screens
P('monitor-room.svg', STAGE, room('#2e3a4a', '#24303e', '#33333f', '#26262f',
  ''.join(rect(x, y, 150, 100, '#1b1b24') + rect(x + 10, y + 10, 130, 80, c, stroke=None)
          for x in (120, 290, 460, 630) for y, c in ((60, '#3fd0a0'), (180, '#3ba6ff')))
  + rect(100, 300, 700, 120, '#4a5668') + ''.join(circle(x, 340, 10, c) for x, c in ((160, RED), (210, YEL), (640, TEAL), (690, RED))),
  planks=False))

# inside the vent: a square duct running away, light from grilles
vent = (rect(0, 0, 960, 540, '#5a6070', stroke=None)
        + path('M0 0L300 160L660 160L960 0Z', '#6e7486', stroke=None) + path('M0 540L300 380L660 380L960 540Z', '#7f8598', stroke=None)
        + rect(300, 160, 360, 220, '#23262f') + line('M0 0L300 160M960 0L660 160M0 540L300 380M960 540L660 380', OL, 5)
        + ''.join(line(f'M{x} 380L{x + (x - 480) * 0.6} 540', '#6a7084', 4) for x in (360, 480, 600))
        + rect(120, 44, 160, 50, '#2a2e38') + ''.join(line(f'M{x} 50L{x} 88', '#c9cfd9', 6) for x in range(140, 280, 24))
        + ''.join(circle(x, y, 4, '#9aa0b2', stroke=None) for x, y in ((380, 420), (520, 460), (700, 440), (250, 480))))
P('vent.svg', STAGE, vent)

# the prison cell: bars, a bunk, a door with a gap under it
P('prison-cell.svg', STAGE, room('#5c6275', '#4e5466', '#4a4d58', '#3b3e48',
  ''.join(line(f'M0 {y}L960 {y}', '#4e5466', 4) for y in (100, 200, 300))
  + rect(80, 80, 160, 110, '#2b2e3a') + ''.join(line(f'M{x} 80L{x} 190', '#9aa3b3', 8) for x in (112, 144, 176, 208))
  + rect(60, 320, 260, 40, '#8c5a3a') + rect(60, 300, 260, 24, '#d8d0c0') + rect(80, 360, 20, 60, '#6e4430') + rect(280, 360, 20, 60, '#6e4430')))
P('cell-door.svg', (-90, -280, 180, 272), rect(-80, -270, 160, 258, '#6c7489') + rect(-80, -270, 40, 258, '#5a6278', stroke=None)
  + rect(-80, -270, 160, 258, 'none') + rect(-50, -240, 100, 60, '#2b2e3a') + ''.join(line(f'M{x} -240L{x} -180', '#9aa3b3', 7) for x in (-26, 0, 26))
  + rect(44, -150, 22, 30, YEL))

# the vault: a steel room with its great round door
P('vault.svg', STAGE, room('#5e5a4a', '#4c493c', '#44413a', '#36342e',
  ''.join(rect(x, 0, 30, FY, '#4c493c', stroke=None) for x in (40, 890))
  + ''.join(circle(x, y, 5, '#3a382e', stroke=None) for x in range(80, 900, 120) for y in (40, 380)), planks=False))
P('vault-door.svg', (-170, -170, 340, 340), circle(0, 0, 160, '#8b8f9c') + circle(0, 0, 124, '#a9adb8') + circle(0, 0, 124, 'none', stroke='#6c707c', w=8)
  + ''.join(circle(math.cos(math.radians(a)) * 142, math.sin(math.radians(a)) * 142, 7, '#6c707c', stroke=None) for a in range(0, 360, 30))
  + line('M-70 0L70 0M0-70L0 70', '#6c707c', 16) + circle(0, 0, 24, '#c9a24a')
  + circle(0, 60, 12, OL, stroke=None) + path('M-8 62L8 62L12 98L-12 98Z', OL, stroke=None))
P('vault-door-burst.svg', (-200, -200, 400, 400), circle(0, 0, 160, '#8b8f9c')
  + path('M0-130L30-80L90-100L80-40L130 0L80 40L100 100L30 80L0 130L-30 80L-100 96L-80 40L-130 0L-84-36L-96-100L-34-82Z', '#2a261e')
  + ''.join(circle(math.cos(math.radians(a)) * 142, math.sin(math.radians(a)) * 142, 7, '#6c707c', stroke=None) for a in range(0, 360, 30))
  + path('M150-190L190-150L170-120L130-150Z', '#a9adb8') + path('M-160 150L-120 190L-150 196L-190 170Z', '#a9adb8'))
P('gold.svg', (-110, -70, 220, 80), path('M-100 0L-70-40L-30-24L0-60L40-30L70-44L100 0Z', YEL)
  + ''.join(rect(x, -22, 40, 18, '#e0a820', rx=3) for x in (-80, -30, 20, 60)))

# ---- props -------------------------------------------------------------------------------------

# the pilot's little plane, side on, facing right (joint: its middle)
P('plane.svg', (-130, -60, 260, 110),
  path('M-110-20L-90-50L-70-20Z', RED) + path('M-120 0C-120-20 60-30 100-10C120 0 120 14 100 20C60 30-120 24-120 0Z', '#e8e4d8')
  + path('M30-14C40-30 70-30 80-10Z', '#3ba6ff') + path('M-40 6L20 6L-10 40L-50 40Z', RED)
  + circle(-70, 4, 7, RED, stroke=None) + circle(-50, 4, 7, '#3ba6ff', stroke=None))

# the ejector chair, seat at the joint, nozzle under it
P('eject-chair.svg', (-60, -130, 120, 170), rect(-44, -120, 22, 120, '#3d3556', rx=8) + rect(-44, -14, 96, 22, '#3d3556', rx=8)
  + rect(-34, -104, 10, 90, RED, stroke=None) + rect(-14, 8, 28, 24, METAL_SH) + path('M-8 32L8 32L12 38L-12 38Z', OL, stroke=None)
  + circle(40, -30, 9, RED))

# the rocket Dave rides, nose up (joint: its middle)
P('rocket.svg', (-30, -110, 60, 200), path('M0-104C18-80 22-40 22 40L-22 40C-22-40-18-80 0-104Z', '#e8e4d8')
  + path('M0-104C10-92 15-78 18-64L-18-64C-15-78-10-92 0-104Z', RED, stroke=None)
  + path('M-22 10L-30 60L-22 50ZM22 10L30 60L22 50Z', RED) + circle(0, -20, 10, BLUE)
  + path('M-22-64L22-64', 'none') + rect(-14, 40, 28, 12, METAL_SH))
P('flame.svg', (-30, 0, 60, 110), path('M-22 0C-20 40-10 70 0 104C10 70 20 40 22 0Z', ORA) + path('M-12 0C-10 24-4 44 0 64C4 44 10 24 12 0Z', YEL, stroke=None))
P('brows-left.svg', (-24, -12, 48, 24), line('M-18 0C-12-6-6-6 -2-2M4-2C8-6 14-6 20 0', OL, 6))

# the glider: a wide wing with a bar Dave holds (joint: the bar's middle)
P('glider.svg', (-190, -110, 380, 120), path('M-180-40C-100-100 100-100 180-40L0-70Z', '#ffd23f')
  + path('M-90-76L0-70L90-76L0-100Z', '#ff9f1c', stroke=None) + path('M-180-40C-100-100 100-100 180-40L0-70Z', 'none')
  + line('M0-70L0 0M-40 0L40 0M-100-56L-40 0M100-56L40 0', OL, 5))

# the vacuum: tank on wheels, a hose and a wide nozzle pointing right (joint: the tank's middle)
P('vacuum.svg', (-70, -70, 200, 130), rect(-60, -50, 90, 90, RED, rx=24) + rect(-50, -40, 30, 60, '#ff7a6a', rx=10, stroke=None)
  + circle(-40, 46, 12, '#3d3556') + circle(14, 46, 12, '#3d3556')
  + line('M30-10C70-10 80-40 100-40', OL, 18) + line('M30-10C70-10 80-40 100-40', METAL_SH, 9)
  + path('M96-56L126-66L126-10L96-24Z', METAL) + circle(-16, -58, 8, YEL))
P('suction.svg', (0, -70, 240, 140), ''.join(line(f'M{x} -{h}C{x - 40} -{h / 2} {x - 40} {h / 2} {x} {h}', '#c9e8ff', 5)
                                              for x, h in ((60, 30), (130, 46), (200, 62))))

# the glue gun's blob on a seat
P('glue-blob.svg', (-60, -24, 120, 36), path('M-56 8C-50-16-20-20 0-14C20-22 50-16 56 8C40 14-40 14-56 8Z', '#f2f0a0')
  + ellipse(-20, -6, 10, 5, '#ffffff', stroke=None))

# robo buddy: a round body on springy legs, a periscope eye (joint: between its feet)
P('robo.svg', (-80, -160, 160, 164), line('M-30-40L-40 0M30-40L40 0', OL, 10) + line('M-30-40L-40 0M30-40L40 0', METAL_SH, 4)
  + rect(-58, -8, 36, 12, '#3d3556', rx=5) + rect(22, -8, 36, 12, '#3d3556', rx=5)
  + ellipse(0, -80, 66, 48, '#6fc0e8') + rect(-66, -84, 132, 12, '#4a9ac8', stroke=None) + ellipse(0, -80, 66, 48, 'none')
  + line('M10-126L10-150', OL, 6) + circle(10, -150, 8, RED) + circle(24, -92, 16, '#f6f2e9') + circle(28, -92, 7, OL, stroke=None))

# a sheet ghost costume for the spook, dropped over Dave (joint: the floor)
P('ghost-sheet.svg', (-80, -250, 160, 254), path('M-60 0C-70-100-70-200 0-240C70-200 70-100 60 0L40-14L20 0L0-14L-20 0L-40-14Z', '#f6f2e9')
  + ellipse(-18, -170, 12, 18, OL, stroke=None) + ellipse(24, -170, 12, 18, OL, stroke=None) + ellipse(4, -118, 18, 24, OL, stroke=None))

# the force gun: a fat barrel with rings, a glowing muzzle (joint: the grip)
P('force-gun.svg', (-40, -50, 180, 80), rect(-30, -36, 130, 44, '#7a5ac8', rx=14) + rect(40, -46, 16, 64, TEAL, rx=4) + rect(74, -46, 16, 64, TEAL, rx=4)
  + circle(118, -14, 18, TEAL) + rect(-20, 6, 24, 30, '#3d3556', rx=6))
P('force-wave.svg', (-20, -120, 160, 240), ''.join(path(f'M{x} -{h}C{x + 30} -{h / 2} {x + 30} {h / 2} {x} {h}', 'none', stroke=TEAL, w=10)
                                                    for x, h in ((0, 50), (50, 80), (100, 110))))

# a sandwich the guard wanders off for; a wall clock whose hand turns
P('sandwich.svg', (-50, -30, 100, 50), path('M-44 10L44 10L40-6L-40-6Z', '#e0a860') + path('M-44-6C-30-12 30-12 44-6L40 0L-40 0Z', '#7ac84a')
  + path('M-40-10C-30-28 30-28 40-10Z', '#e0a860'))
P('clock.svg', (-50, -50, 100, 100), circle(0, 0, 44, '#f6f2e9') + ''.join(
    circle(math.cos(math.radians(a)) * 32, math.sin(math.radians(a)) * 32, 4, OL, stroke=None) for a in range(0, 360, 90)))
P('clock-hand.svg', (-6, -36, 12, 44), line('M0 4L0-30', OL, 6))

# flat Dave, a sheet of paper with his face on it, lying on the floor (joint: its middle)
P('paper-dave.svg', (-110, -30, 220, 40), path('M-100 0C-80-14-40 4 0-6C40-16 80 2 100-8L100 4C80 14 40-4 0 6C-40 16-80-2-100 8Z', '#f6f2e9')
  + rect(-90, -6, 60, 10, '#2b3a6b', stroke=None) + circle(60, -6, 14, '#f2c49a') + circle(56, -10, 4, OL, stroke=None)
  + circle(66, -10, 4, OL, stroke=None) + line('M54-2C58 2 64 2 68-2', OL, 3) + rect(0, -6, 30, 8, RED, stroke=None))

# the power armour: a big chunky suit with a glass dome for Dave's head (joint: floor)
P('armor.svg', (-110, -330, 220, 334), rect(-70, -90, 50, 90, '#c84a3a', rx=16) + rect(20, -90, 50, 90, '#c84a3a', rx=16)
  + rect(-84, -14, 70, 18, '#3d3556', rx=8) + rect(14, -14, 70, 18, '#3d3556', rx=8)
  + rect(-96, -240, 192, 170, '#e05a3a', rx=40) + rect(-60, -200, 120, 60, YEL, rx=14) + circle(0, -170, 18, TEAL)
  + path('M-70-240C-70-330 70-330 70-240Z', '#bfe9ff', extra=' fill-opacity="0.45"') + line('M-40-300C-30-310-16-312-6-310', '#ffffff', 6))
P('armor-fist.svg', (-30, -40, 190, 80), rect(-20, -22, 110, 44, '#c84a3a', rx=18) + rect(90, -36, 60, 72, '#e05a3a', rx=18)
  + line('M108-36L108 36M128-36L128 36', '#c84a3a', 5))

# a robot jet: a stubby fighter with a grumpy eye (joint: its middle), and its scrap
P('robot-jet.svg', (-120, -60, 240, 120), path('M-110 0L-80-50L-50-14Z', '#6c7489') + path('M-100 0C-100-20 60-34 110 0C60 34-100 20-100 0Z', '#9aa3b3')
  + path('M-30 6L30 6L-10 50L-50 50Z', '#6c7489') + circle(50, -4, 16, RED) + rect(36, -22, 30, 8, OL, stroke=None)
  + path('M-110-10L-140 0L-110 10Z', ORA, stroke=None))
P('scrap.svg', (-80, -30, 160, 60), path('M-70 20L-50-10L-20 0L-30 24Z', '#9aa3b3') + path('M-10 20L10-20L40-6L30 22Z', '#6c7489')
  + path('M40 22L60 0L76 20Z', '#9aa3b3') + circle(0, 8, 10, RED))

# the guard as a wobbly puddle (bone melt): his uniform colours, his eyes on top
P('guard-puddle.svg', (-120, -70, 240, 80), path('M-110 4C-110-20-60-30-30-26C-10-46 30-46 40-26C80-30 110-20 110 4C60 12-60 12-110 4Z', '#6f7f3f')
  + path('M-60-6C-40-14-20-12 0-8', 'none', stroke='#56652c', w=5)
  + ellipse(6, -26, 30, 12, '#e8b08a') + circle(-4, -30, 6, '#f6f2e9', w=3) + circle(16, -30, 6, '#f6f2e9', w=3)
  + circle(-4, -30, 2.5, OL, stroke=None) + circle(16, -30, 2.5, OL, stroke=None)
  + path('M-20-40C-20-66 34-66 34-40Z', '#56652c') + circle(7, -52, 5, RED, w=2.5))

# a filing desk for the clerks (in front of their legs)
P('clerk-desk.svg', (-130, -134, 260, 138), rect(-120, -96, 240, 22, '#8c6a4a') + rect(-110, -74, 220, 74, '#6e5038')
  + rect(-90, -60, 80, 24, '#5a4030', rx=4) + rect(10, -60, 80, 24, '#5a4030', rx=4)
  + rect(-100, -112, 50, 16, '#e8dcc0', w=3))

# the sticky hand's cord: a line from the joint up, stretched by the clip
P('cord.svg', (-6, -104, 12, 108), line('M0 0L0-100', '#f0412f', 6))

P('corridor-floor.svg', (0, 0, 960, 124), rect(0, 6, 960, 118, '#5a5a66', stroke=None) + rect(0, 6, 960, 10, '#46464f', stroke=None)
  + ''.join(line(f'M{x} 36L{x - 40} 124', '#46464f', 4) for x in range(80, 1000, 160)))

# the ejector chair's trapdoor: a dark hole with its flap hanging open
P('trapdoor.svg', (-100, -30, 200, 60), ellipse(0, 0, 90, 20, '#14141c') + path('M-90 0L-70 -22L70 -22L90 0', 'none', stroke='#7a7a88', w=6)
  + path('M60-4L96 18L80 26L50 6Z', '#7a7a88'))

# a thought bubble (the guard's sandwich), tail down-left
P('thought.svg', (-80, -60, 160, 130), path('M-60 0C-80-10-70-40-44-40C-40-60 0-62 10-46C30-62 70-50 64-24C84-10 70 24 44 20C30 40-10 40-20 24C-50 34-76 20-60 0Z', '#f6f2e9')
  + circle(-50, 44, 10, '#f6f2e9') + circle(-66, 62, 6, '#f6f2e9'))
# the roof stair's doorway, dark, once the vacuum has had its door
P('doorway.svg', (-80, -250, 160, 254), rect(-74, -244, 148, 244, '#141824') + rect(-74, -244, 148, 18, '#2a2f3f', stroke=None)
  + rect(-74, -244, 148, 244, 'none'))
