"""Key lists that are tedious by hand, printed as JSON to paste into a track.

  keys.py walk FROM TO X0 X1 [EVERY]   a rig's walk: walk-a / walk-b every EVERY frames (6),
                                       each key with its own x, ending in "stand"
  keys.py pop FRAME [SCALE]            a piece popping in: small, overshoot, settle
  keys.py shake FROM TO X Y [AMOUNT]   a screen shake on twos, for a whole-scene group"""
import json, sys


def walk(a, b, x0, x1, every=6, pose=('walk-a', 'walk-b')):
    keys, i = [], 0
    for f in range(a, b, every):
        keys.append({'frame': f, 'x': round(x0 + (x1 - x0) * (f - a) / (b - a), 1), 'pose': pose[i % 2]})
        i += 1
    keys.append({'frame': b, 'x': x1, 'pose': 'stand'})
    return keys


def pop(f, s=1):
    return [{'frame': f, 'scale': round(0.2 * s, 2), 'ease': 'out'}, {'frame': f + 3, 'scale': round(1.15 * s, 2), 'ease': 'inout'},
            {'frame': f + 5, 'scale': round(0.95 * s, 2), 'ease': 'inout'}, {'frame': f + 7, 'scale': s}]


def shake(a, b, x, y, amt=8):
    keys, sign = [], 1
    for f in range(a, b, 2):
        k = amt * (b - f) / (b - a)
        keys.append({'frame': f, 'x': round(x + sign * k, 1), 'y': round(y - sign * k / 2, 1), 'ease': 'hold'})
        sign = -sign
    keys.append({'frame': b, 'x': x, 'y': y})
    return keys


if __name__ == '__main__':
    c, a = sys.argv[1], [float(v) if '.' in v else int(v) for v in sys.argv[2:]]
    print(json.dumps({'walk': walk, 'pop': pop, 'shake': shake}[c](*a)))
