"""Check that no two fail screens share their gag picture at the frame the fail is counted on:
each screen's counting frame is rendered small (with preview_rig.py's reading of the tracks and
rsvg-convert), and in every pair more than a threshold share of the pixels (in percent) must
differ clearly (by more than 48 in a channel). Prints the closest pairs; exits 1 if a pair is
too alike.
Run: python3 content/art/tools/check_gags_differ.py [--threshold T]"""
import json, os, struct, subprocess, sys, tempfile, zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import preview_rig as pr

W, H = 96, 54


def png_pixels(path, alpha=False):
    """RGB (or, with alpha, RGBA) bytes of an 8-bit RGB(A), non-interlaced PNG."""
    data = open(path, 'rb').read()
    pos, idat, w, h, ctype = 8, b'', 0, 0, 0
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR':
            w, h, depth, ctype = struct.unpack('>IIBB', body[:10])
            assert depth == 8 and ctype in (2, 6), 'unexpected PNG format'
        elif kind == b'IDAT':
            idat += body
        pos += 12 + n
    bpp = 4 if ctype == 6 else 3
    raw, stride = zlib.decompress(idat), w * bpp
    out, prev = bytearray(), bytearray(stride)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        if alpha and bpp == 4:
            out += line
            continue
        for x in range(w):
            out += line[x * bpp:x * bpp + 3]
    return bytes(out)


def main(argv):
    threshold = float(argv[argv.index('--threshold') + 1]) if '--threshold' in argv else 1.5
    doc = pr.load()
    fails = json.load(open(os.path.join(pr.CONTENT, 'fails.json')))
    names = [n for n, c in fails['clips'].items() if c.get('template') == 'FailScreen']
    pics = {}
    with tempfile.TemporaryDirectory() as tmp:
        for n in names:
            frame = max(c['from'] for c in fails['clips'][n]['captions'])   # the aftermath's first frame
            svg = os.path.join(tmp, 'p.svg')
            png = os.path.join(tmp, n + '.png')
            with open(svg, 'w') as f:
                f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 960 540">'
                        f'<rect width="960" height="540" fill="#20242e"/>{pr.draw_clip(doc, n, frame, 0, False)}</svg>')
            subprocess.run(['rsvg-convert', '-o', png, svg], check=True)
            pics[n] = png_pixels(png)
    pairs = []
    for i, a in enumerate(names):
        for b in names[i + 1:]:
            pa, pb = pics[a], pics[b]
            differ = sum(1 for i in range(0, len(pa), 3) if max(abs(pa[i] - pb[i]), abs(pa[i + 1] - pb[i + 1]), abs(pa[i + 2] - pb[i + 2])) > 48)
            pairs.append((100 * differ / (len(pa) // 3), a, b))
    pairs.sort()
    for d, a, b in pairs[:int(os.environ.get("SHOW", "5"))]:
        print(f'{d:6.2f}%  {a}  {b}')
    bad = [p for p in pairs if p[0] <= threshold]
    print(f'{len(names)} fail screens, {len(pairs)} pairs; {len(bad)} pairs differ in {threshold}% of the picture or less')
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
