"""Bold marker letters as shapes (pieces carry no text): each letter is a skeleton stroked
twice, dark and wide under a coloured core, so words read as chunky outlined cartoon type.
Skeletons live in a box one unit high; the number after each is the letter's advance."""
from svgkit import n, OL

GLYPHS = {
    'A': (0.85, 'M0.05 1L0.42 0L0.8 1M0.2 0.66L0.65 0.66'),
    'C': (0.85, 'M0.82 0.22C0.7 0.02 0.1 0 0.08 0.5C0.1 1 0.7 0.98 0.82 0.78'),
    'E': (0.72, 'M0.72 0L0.1 0L0.1 1L0.72 1M0.1 0.5L0.6 0.5'),
    'F': (0.7, 'M0.72 0L0.1 0L0.1 1M0.1 0.5L0.6 0.5'),
    'I': (0.2, 'M0.1 0L0.1 1'),
    'L': (0.7, 'M0.1 0L0.1 1L0.7 1'),
    'N': (0.85, 'M0.1 1L0.1 0L0.75 1L0.75 0'),
    'O': (0.9, 'M0.45 0.04C0.95 0.04 0.95 0.96 0.45 0.96C-0.05 0.96-0.05 0.04 0.45 0.04Z'),
    'R': (0.85, 'M0.1 1L0.1 0L0.48 0C0.86 0 0.86 0.5 0.48 0.5L0.1 0.5M0.45 0.5L0.8 1'),
    'T': (0.8, 'M0 0L0.8 0M0.4 0L0.4 1'),
    'V': (0.85, 'M0.05 0L0.42 1L0.8 0'),
    '!': (0.2, 'M0.1 0L0.1 0.6M0.1 1L0.1 1'),
    # The rest of the capitals, the digits and a little punctuation, for the credits' lines.
    'B': (0.8, 'M0.1 1L0.1 0L0.45 0C0.8 0 0.8 0.46 0.45 0.46L0.1 0.46M0.45 0.46C0.88 0.46 0.88 1 0.45 1L0.1 1'),
    'D': (0.85, 'M0.1 0L0.1 1L0.4 1C0.95 1 0.95 0 0.4 0Z'),
    'G': (0.88, 'M0.82 0.2C0.7 0.02 0.1 0 0.08 0.5C0.1 1 0.78 1 0.82 0.62L0.82 0.55L0.5 0.55'),
    'H': (0.85, 'M0.1 0L0.1 1M0.75 0L0.75 1M0.1 0.5L0.75 0.5'),
    'J': (0.65, 'M0.6 0L0.6 0.7C0.6 1.04 0.1 1.04 0.05 0.75'),
    'K': (0.8, 'M0.1 0L0.1 1M0.7 0L0.12 0.6M0.3 0.45L0.75 1'),
    'M': (0.95, 'M0.1 1L0.1 0L0.47 0.6L0.85 0L0.85 1'),
    'P': (0.8, 'M0.1 1L0.1 0L0.48 0C0.86 0 0.86 0.52 0.48 0.52L0.1 0.52'),
    'Q': (0.9, 'M0.45 0.04C0.95 0.04 0.95 0.96 0.45 0.96C-0.05 0.96-0.05 0.04 0.45 0.04ZM0.55 0.7L0.88 1.02'),
    'S': (0.8, 'M0.72 0.15C0.6-0.05 0.1 0 0.1 0.27C0.1 0.55 0.72 0.45 0.72 0.73C0.72 1 0.2 1.05 0.05 0.82'),
    'U': (0.85, 'M0.1 0L0.1 0.65C0.1 1.05 0.75 1.05 0.75 0.65L0.75 0'),
    'W': (1.1, 'M0.04 0L0.28 1L0.55 0.3L0.82 1L1.06 0'),
    'X': (0.8, 'M0.08 0L0.72 1M0.72 0L0.08 1'),
    'Y': (0.8, 'M0.05 0L0.4 0.5L0.75 0M0.4 0.5L0.4 1'),
    'Z': (0.78, 'M0.08 0L0.7 0L0.08 1L0.72 1'),
    '0': (0.75, 'M0.38 0.02C0.78 0.02 0.78 0.98 0.38 0.98C-0.02 0.98-0.02 0.02 0.38 0.02Z'),
    '1': (0.5, 'M0.1 0.2L0.3 0L0.3 1'),
    '2': (0.75, 'M0.08 0.22C0.2-0.04 0.68-0.02 0.68 0.28C0.68 0.52 0.3 0.7 0.06 1L0.72 1'),
    ',': (0.2, 'M0.12 0.9L0.04 1.12'),
    '-': (0.5, 'M0.06 0.55L0.44 0.55'),
    '&': (0.9, 'M0.85 1L0.2 0.38C0.05 0.2 0.2 0 0.38 0C0.58 0 0.64 0.24 0.45 0.4L0.15 0.62C-0.05 0.8 0.1 1 0.35 1C0.55 1 0.7 0.85 0.8 0.62'),
}


def scale_path(d, s, dx, dy):
    """Scale a path made only of absolute M/L/C/Z with plain numbers."""
    out, num, nums, i = [], '', [], 0
    toks = []
    cur = ''
    for ch in d:
        if ch.isalpha():
            if cur: toks.append(cur); cur = ''
            toks.append(ch)
        elif ch == '-' and cur and cur[-1] != 'e':
            toks.append(cur); cur = '-'
        elif ch in ' ,':
            if cur: toks.append(cur); cur = ''
        else:
            cur += ch
    if cur: toks.append(cur)
    xy = 0
    for t in toks:
        if t.isalpha():
            out.append(t); xy = 0
        else:
            v = float(t) * s + (dx if xy == 0 else dy)
            out.append(n(v)); xy ^= 1
    s2 = ''
    for t in out:
        if t.isalpha() or not s2 or s2[-1].isalpha() or t.startswith('-'):
            s2 += t
        else:
            s2 += ' ' + t
    return s2


def word(text, x, y, h, core, weight=0.26, edge=7, tilt=None, gap=0.18, drop=None):
    """The word's shapes, its top-left at (x, y), letters h high. Returns (svg, width)."""
    s, cx = '', x
    tilt = tilt or [0] * len(text)
    for i, ch in enumerate(text):
        if ch == ' ':
            cx += h * 0.45
            continue
        adv, d = GLYPHS[ch]
        p = scale_path(d, h, cx, y)
        w = h * weight
        rot = tilt[i]
        tr = f' transform="rotate({n(rot)} {n(cx + adv * h / 2)} {n(y + h / 2)})"' if rot else ''
        cap = ' stroke-linecap="round" stroke-linejoin="round" fill="none"'
        g = ''
        if drop:
            g += f'<path d="{p}" stroke="{OL}" stroke-width="{n(w + 2 * edge)}"{cap} transform="translate(0 {n(drop)})"/>'
        g += f'<path d="{p}" stroke="{OL}" stroke-width="{n(w + 2 * edge)}"{cap}/>'
        g += f'<path d="{p}" stroke="{core}" stroke-width="{n(w)}"{cap}/>'
        s += f'<g{tr}>{g}</g>'
        cx += (adv + gap) * h
    return s, cx - x - gap * h
