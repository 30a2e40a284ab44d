"""Show that art changed no behaviour: with every art field taken out (art, picture, place,
band, rigs, and cast.json from the include list) the content must equal the content at a base
revision.   Run: python3 content/art/tools/check_additive.py [git-revision, default main]"""
import json, os, subprocess, sys

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(HERE, '..', '..'))
ART_FIELDS = ('art', 'picture', 'place', 'band', 'rigs')


def strip(o):
    if isinstance(o, dict):
        return {k: strip(v) for k, v in o.items() if k not in ART_FIELDS}
    if isinstance(o, list):
        return [strip(x) for x in o]
    return o


def main(base):
    top = json.load(open(os.path.join(CONTENT, 'game.json')))
    bad = 0
    for f in ['game.json'] + top['include']:
        mine = strip(json.load(open(os.path.join(CONTENT, f))))
        if f == 'game.json':
            mine['include'] = [x for x in mine['include'] if x != 'cast.json']
        r = subprocess.run(['git', '-C', CONTENT, 'show', f'{base}:content/{f}'], capture_output=True, text=True)
        if r.returncode != 0:
            if f != 'cast.json':
                print(f'{f}: not at {base}'); bad += 1
            continue
        same = mine == strip(json.loads(r.stdout))
        print(f'{f}: {"same" if same else "DIFFERENT"} apart from art')
        bad += not same
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else 'main'))
