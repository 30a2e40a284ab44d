"""Check that each fail screen's picture fills the whole stage: its own tracks (the template's
backdrop left out) rendered at half size on the try, the twist's shake, the counting frame and
the held aftermath (with its push-in) must leave no edge bare, so no frame shows the old
backdrop through a gap. Run: python3 content/art/tools/check_gags_stage.py [CLASS ...]"""
import json, os, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import preview_rig as pr
from check_gags_differ import png_pixels

SC = 0.5
TOLERANCE = 40        # bare half-size pixels allowed (antialiased edges)


def bare(rgba, w, h, bpp):
    if bpp == 3:                  # an opaque picture: rsvg writes no alpha
        return 0
    return sum(1 for i in range(w * h) if rgba[i * 4 + 3] <= 64)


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
            count = max(x['from'] for x in c['captions'])   # the punchline starts the aftermath
            for f, held in sorted({(1, 0), (5, 0), (6, 0), (count - 1, 0), (count, 0), (count, 24), (frames, 0), (frames, 13)}):
                svg, png = os.path.join(tmp, 'p.svg'), os.path.join(tmp, 'p.png')
                with open(svg, 'w') as o:
                    o.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 960 540">'
                            f'{pr.draw_clip(doc, n, f, held, False)}</svg>')
                subprocess.run(['rsvg-convert', '-o', png, svg], check=True)
                rgba = png_pixels(png, alpha=True)
                k = bare(rgba, w, h, len(rgba) // (w * h))
                if k > TOLERANCE:
                    bad += 1
                    print(f'{n} frame {f} (+{held} ticks): {k} px of the stage left bare')
    print(f'{len(names)} fail screens checked; {bad} frames leave the stage bare')
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
