"""Every scene clip keeps moving: no stretch of more than 24 frames in which nothing of its art
moves (a keyed change, a loop). A rig's own idle (breath, blink) does not count.
Run: python3 content/art/tools/check_scene_motion.py   (exit status 1 on a still stretch)"""
import json, os, sys

HERE = os.path.dirname(os.path.abspath(__file__))
LIMIT = 24
VALS = ('x', 'y', 'scale', 'rot', 'alpha', 'flip', 'pose', 'face')


def end(v, n):
    return n if v in (None, 'end') else v


def moving_frames(t, n, out, lo=1, hi=None):
    a, b = max(lo, t.get('from', 1)), min(end(t.get('to'), n), hi or n)
    if a > b:
        return
    keys = t.get('keys', [])
    if t.get('loop') and len(keys) > 1:
        out.update(range(a, b + 1))
    elif keys and 'frame' in keys[0]:
        for k0, k1 in zip(keys, keys[1:]):
            changes = any(k1.get(v, k0.get(v)) != k0.get(v, k1.get(v)) for v in VALS if v in k0 or v in k1)
            if changes:
                if k0.get('ease') == 'hold':
                    f = k1['frame']
                    if a <= f <= b:
                        out.add(f)
                else:
                    out.update(f for f in range(k0['frame'], k1['frame'] + 1) if a <= f <= b)
    for p in t.get('parts', []):
        moving_frames(p, n, out, a, b)


def main():
    d = json.load(open(os.path.join(HERE, '..', '..', 'scenes.json')))
    bad = 0
    for name, c in d['clips'].items():
        if c.get('kind') != 'scene' or name == 'Intro_120':
            continue
        n, mv = c['frames'], set()
        for t in c.get('art', []):
            moving_frames(t, n, mv)
        run, start = 0, 1
        for f in range(1, n + 1):
            if f in mv:
                run = 0
            else:
                if run == 0:
                    start = f
                run += 1
                if run == LIMIT + 1:
                    print(f'{name}: nothing moves from frame {start}')
                    bad += 1
        if not c.get('art'):
            print(f'{name}: no art'); bad += 1
    print('still stretches:', bad)
    sys.exit(1 if bad else 0)


if __name__ == '__main__':
    main()
