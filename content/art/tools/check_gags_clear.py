"""Check that each fail gag keeps clear of what the shared frame owns: the button row and the
caption band (y > 410) on every frame, and the FAIL! burst (x < 300, y < 190) from the frame the
fail is counted on. Renders only the clip's own tracks (the template's backdrop and burst left
out) at half size on a few frames and counts the painted pixels in those places.
Run: python3 content/art/tools/check_gags_clear.py [CLASS ...]"""
import json, os, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import preview_rig as pr
from check_gags_differ import png_pixels

SC = 0.5
BUTTONS_Y, BURST = 410, (300, 190)
TOLERANCE = 40        # painted half-size pixels allowed (antialiased edges, a shadow's rim)


def painted(rgba, w, h, box):
    x0, y0, x1, y1 = [int(v * SC) for v in box]
    n = 0
    for y in range(max(0, y0), min(h, y1)):
        row = y * w
        for x in range(max(0, x0), min(w, x1)):
            if rgba[(row + x) * 4 + 3] > 64:
                n += 1
    return n


def main(argv):
    doc = pr.load()
    doc['templates']['FailScreen'] = dict(doc['templates']['FailScreen'], art=[])
    fails = json.load(open(os.path.join(pr.CONTENT, 'fails.json')))
    names = argv or [n for n, c in fails['clips'].items() if c.get('template') == 'FailScreen']
    w, h = int(960 * SC), int(540 * SC)
    bad = 0
    with tempfile.TemporaryDirectory() as tmp:
        for n in names:
            c = fails['clips'][n]
            frames = c.get('frames', 25)
            count = min(x['from'] for x in c['captions'])
            for f, held in sorted({(1, 0), (3, 0), (5, 0), (7, 0), (count - 1, 0), (count, 0), (count, 13), (frames, 0), (frames, 29)}):
                svg, png = os.path.join(tmp, 'p.svg'), os.path.join(tmp, 'p.png')
                with open(svg, 'w') as o:
                    o.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 960 540">'
                            f'{pr.draw_clip(doc, n, f, held, False)}</svg>')
                subprocess.run(['rsvg-convert', '-o', png, svg], check=True)
                rgba = png_pixels(png, alpha=True)
                low = painted(rgba, w, h, (0, BUTTONS_Y, 960, 540))
                burst = painted(rgba, w, h, (0, 0) + BURST) if f >= count else 0
                if low > TOLERANCE or burst > TOLERANCE:
                    bad += 1
                    print(f'{n} frame {f} (+{held} ticks): {low} px under y {BUTTONS_Y}, {burst} px on the FAIL! burst')
    print(f'{len(names)} fail screens checked; {bad} frames paint where the frame owns')
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
