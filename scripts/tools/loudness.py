#!/usr/bin/env python3
"""The game's mix: the integrated loudness (BS.1770: K-weighted, gated) of every sound the synth
makes, each against the level of its group, so music, beds and stings sit where the mix puts them.

  loudness.py CORVANTILE_RUN [--content FILE] [--write DOC]

Renders every sound with `CORVANTILE_RUN --render-sounds` into a temporary folder, prints a table
(Markdown), and exits 1 when a sound of a group is more than the group's tolerance from its level.
--write DOC puts the table into DOC between the two marker lines below, leaving the rest as it is.
Python's standard library only.
"""
import array, math, os, subprocess, sys, tempfile, wave

BEGIN = '<!-- sound loudness: made by scripts/tools/loudness.py; do not edit by hand -->'
END = '<!-- end of sound loudness -->'

# The mix: each group's level in LUFS and how far a sound of it may stray. A sound belongs to the
# first group whose test takes its name; UI sounds are short and heard over the rest, so they
# are listed with their level but held to none.
GROUPS = [
    ('music', -18.0, 2.0, lambda n: n in {'titleTheme', 'sceneTheme', 'introMusic', 'battleTheme',
                                          'creditsMusic', 'splashJingle', 'briefingMusic'}),
    ('bed', -28.0, 2.0, lambda n: n.startswith('bed') or n == 'powerHum'),
    ('sting', -20.0, 2.0, lambda n: n.startswith('sting')),
    ('ui', None, None, lambda n: True),
]


def biquad(x, b, a):
    b0, b1, b2 = (v / a[0] for v in b)
    a1, a2 = a[1] / a[0], a[2] / a[0]
    y = array.array('d', bytes(8 * len(x)))
    x1 = x2 = y1 = y2 = 0.0
    for i, v in enumerate(x):
        o = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, o
        y[i] = o
    return y


def k_weighted(x, rate):
    # The two stages of the weighting: a high shelf of about +4 dB, then a high pass near 38 Hz.
    g, q, fc = 3.99984385397, 0.7071752369554193, 1681.9744509555319
    A, w = 10 ** (g / 40), 2 * math.pi * fc / rate
    al, c, r = math.sin(w) / (2 * q), math.cos(w), math.sqrt(A)
    x = biquad(x, (A * ((A + 1) + (A - 1) * c + 2 * r * al), -2 * A * ((A - 1) + (A + 1) * c),
                   A * ((A + 1) + (A - 1) * c - 2 * r * al)),
               ((A + 1) - (A - 1) * c + 2 * r * al, 2 * ((A - 1) - (A + 1) * c), (A + 1) - (A - 1) * c - 2 * r * al))
    q, fc = 0.5003270373253953, 38.13547087613982
    w = 2 * math.pi * fc / rate
    al, c = math.sin(w) / (2 * q), math.cos(w)
    return biquad(x, ((1 + c) / 2, -(1 + c), (1 + c) / 2), (1 + al, -2 * c, 1 - al))


def loudness(samples, rate):
    """Integrated loudness in LUFS of mono samples in [-1, 1]; a sound shorter than one 400 ms
    block is measured as one block of its own length."""
    y = k_weighted(samples, rate)
    sq = array.array('d', (v * v for v in y))
    block, hop = int(0.4 * rate), int(0.1 * rate)
    if len(sq) < block:
        block = hop = len(sq)
    acc = [0.0]
    for v in sq:
        acc.append(acc[-1] + v)
    powers = [(acc[s + block] - acc[s]) / block for s in range(0, len(sq) - block + 1, hop)]
    lufs = lambda p: -0.691 + 10 * math.log10(p) if p > 0 else -math.inf
    gated = [p for p in powers if lufs(p) > -70]
    if not gated:
        return -math.inf
    rel = lufs(sum(gated) / len(gated)) - 10
    gated = [p for p in gated if lufs(p) > rel]
    return lufs(sum(gated) / len(gated))


def read_wav(path):
    with wave.open(path) as w:
        rate, frames = w.getframerate(), w.readframes(w.getnframes())
    a = array.array('h', frames)
    if sys.byteorder == 'big':
        a.byteswap()
    return array.array('d', (v / 32768 for v in a)), rate


def measure(run, content):
    with tempfile.TemporaryDirectory() as d:
        cmd = [run, '--render-sounds', d] + (['--content', content] if content else [])
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
        rows = []
        for f in sorted(os.listdir(d)):
            if f.endswith('.wav'):
                x, rate = read_wav(os.path.join(d, f))
                peak = max((abs(v) for v in x), default=0)
                rows.append((f[:-4], loudness(x, rate), 20 * math.log10(peak) if peak > 0 else -math.inf,
                             len(x) / rate))
        return rows


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    run, content, doc = argv[1], None, None
    rest = argv[2:]
    while rest:
        opt = rest.pop(0)
        if opt in ('--content', '--write') and rest:
            if opt == '--content':
                content = rest.pop(0)
            else:
                doc = rest.pop(0)
        else:
            print(f'loudness.py: unknown option {opt}', file=sys.stderr)
            return 2
    rows = measure(run, content)
    groups = {g[0]: [] for g in GROUPS}
    for row in rows:
        g = next(g for g in GROUPS if g[3](row[0]))
        groups[g[0]].append(row)
    lines = ['| group | level | sound | seconds | loudness (LUFS) | off (LU) | peak (dBFS) |',
             '|---|---|---|---:|---:|---:|---:|']
    bad = []
    for name, level, tol, _ in GROUPS:
        for s, lu, pk, secs in sorted(groups[name], key=lambda r: -r[1]):
            off = '' if level is None else f'{(round(lu - level, 1) or 0.0):+.1f}'
            if level is not None and not abs(lu - level) <= tol:
                bad.append(f'{s}: {lu:.1f} LUFS, {lu - level:+.1f} LU from the {name} level {level:g} (±{tol:g})')
            lines.append(f'| {name} | {"" if level is None else f"{level:g}"} | {s} | {secs:.2f} | {lu:.1f} | {off} | {pk:.1f} |')
    for name, level, tol, _ in GROUPS:
        lus = [r[1] for r in groups[name]]
        if len(lus) > 1:
            lines.append(f'\n{name}: {len(lus)} sounds spanning {max(lus) - min(lus):.1f} LU')
    table = '\n'.join(lines)
    print(table)
    if doc:
        text = open(doc).read()
        block = f'{BEGIN}\n{table}\n{END}'
        if BEGIN in text and END in text:
            text = text[:text.index(BEGIN)] + block + text[text.index(END) + len(END):]
        else:
            text = text.rstrip('\n') + '\n\n' + block + '\n'
        open(doc, 'w').write(text)
    for b in bad:
        print('out of the mix: ' + b, file=sys.stderr)
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
