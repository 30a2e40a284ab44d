"""Show that art changed no behaviour: with every art field taken out (art, picture, place,
band, rigs, and cast.json from the include list) the content must equal the content at a base
revision.   Run: python3 content/art/tools/check_additive.py [git-revision, default main]
  check_additive.py --built   runs the art build into a copy of the content and compares the
                              copy with the content as it is: the generators change only art."""
import json, os, subprocess, sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO_CONTENT = os.path.normpath(os.path.join(HERE, '..', '..'))
CONTENT = REPO_CONTENT
ART_FIELDS = ('art', 'picture', 'place', 'labelSize', 'band', 'rigs')


def strip(o):
    if isinstance(o, dict):
        return {k: strip(v) for k, v in o.items() if k not in ART_FIELDS}
    if isinstance(o, list):
        return [strip(x) for x in o]
    return o


def at_revision(base):
    def get(f):
        r = subprocess.run(['git', '-C', REPO_CONTENT, 'show', f'{base}:content/{f}'], capture_output=True, text=True)
        return json.loads(r.stdout) if r.returncode == 0 else None
    return get, f'at {base}'


def in_dir(d):
    def get(f):
        p = os.path.join(d, f)
        return json.load(open(p, encoding='utf-8')) if os.path.exists(p) else None
    return get, f'in {d}'


def main(content, base):
    """Compares the content in CONTENT, art taken out, with BASE (a (reader, name) pair)."""
    get, where = base
    top = json.load(open(os.path.join(content, 'game.json')))
    bad = 0
    for f in ['game.json'] + top['include']:
        mine = strip(json.load(open(os.path.join(content, f), encoding='utf-8')))
        if f == 'game.json':
            mine['include'] = [x for x in mine['include'] if x != 'cast.json']
        theirs = get(f)
        if theirs is None:
            if f != 'cast.json':
                print(f'{f}: not {where}'); bad += 1
            continue
        theirs = strip(theirs)
        if f == 'game.json':
            theirs['include'] = [x for x in theirs['include'] if x != 'cast.json']
        same = mine == theirs
        print(f'{f}: {"same" if same else "DIFFERENT"} apart from art')
        bad += not same
    return 1 if bad else 0


def built():
    import shutil, tempfile
    sys.path.insert(0, HERE)
    import build
    with tempfile.TemporaryDirectory(prefix='art-additive-') as tmp:
        copy = os.path.join(tmp, 'content')
        shutil.copytree(CONTENT, copy, ignore=shutil.ignore_patterns('__pycache__'))
        build.run_all(copy)
        return main(copy, in_dir(CONTENT))


if __name__ == '__main__':
    if sys.argv[1:] == ['--built']:
        sys.exit(built())
    sys.exit(main(CONTENT, at_revision(sys.argv[1] if len(sys.argv) > 1 else 'main')))
