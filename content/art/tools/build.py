"""The art build: every generator of this folder, run in one fixed order, into the content.

  build.py [--content DIR]   run every generator into DIR (default: the repository's content/)
  build.py --check           run them into a copy of the content and name every file whose
                             output differs from the tree (exit 1), so nothing generated was
                             edited by hand and every script still makes what is committed

A piece is owned by the one script its first comment names; a content file's art by the scripts
this table lists for it. A generator refuses to write anything else (contentio.py)."""
import filecmp, os, shutil, subprocess, sys, tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# In the order they run: pieces first (the later scripts read the joints the pieces were drawn
# about), then the scripts that write tracks into the content files, make_setpieces last (it
# adds its tracks to clips the others draw).   (script, the content files whose art it writes)
GENERATORS = [
    ('make_dave.py', ('cast.json',)),
    ('make_knell.py', ('cast.json',)),
    ('make_guard.py', ('cast.json',)),
    ('make_chief.py', ('cast.json',)),
    ('make_fx.py', ()),
    ('make_props.py', ()),
    ('make_fails.py', ()),
    ('make_hq.py', ()),
    ('make_title.py', ()),
    ('make_scene_art.py', ()),
    ('make_story_art.py', ()),
    ('make_medals.py', ('medals.json',)),
    ('make_gags.py', ('medals.json',)),
    ('make_gag_props.py', ()),
    ('make_endings.py', ('endings.json', 'credits_music.json', 'title.json')),
    ('make_scenes.py', ('scenes.json',)),
    ('make_story.py', ('story.json',)),
    ('fail_gags.py', ('fails.json',)),
    ('make_setpieces.py', ('interactive.json', 'title.json', 'story.json', 'scenes.json', 'medals.json', 'endings.json')),
]

JSON_WRITERS = {}
for _script, _files in GENERATORS:
    for _f in _files:
        JSON_WRITERS.setdefault(_f, []).append(_script)


def run_all(content):
    """Runs every generator into CONTENT; returns the pieces they wrote. Stops at the first that fails."""
    log = os.path.join(tempfile.mkdtemp(prefix='art-log-'), 'written')
    env = dict(os.environ, CORVANTILE_CONTENT=content, CORVANTILE_ART_LOG=log)
    for script, _ in GENERATORS:
        r = subprocess.run([sys.executable, os.path.join(HERE, script)], env=env, cwd=HERE,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if r.returncode != 0:
            sys.stderr.write(r.stderr)
            sys.exit(f'art build: {script} failed (exit {r.returncode})')
    written = set()
    if os.path.exists(log):
        with open(log, encoding='utf-8') as f:
            written = set(f.read().split())
    shutil.rmtree(os.path.dirname(log), ignore_errors=True)
    return written


def orphans(content, written):
    """Pieces whose first comment names a script that did not write them this time."""
    import contentio
    out = []
    art = os.path.join(content, 'art')
    for root, _, files in os.walk(art):
        for fn in files:
            if fn.endswith('.svg'):
                rel = os.path.relpath(os.path.join(root, fn), art)
                with open(os.path.join(root, fn), encoding='utf-8') as f:
                    owned = contentio.owner_of(f.read())
                if rel not in written and owned:
                    out.append(rel)
    return sorted(out)


def differences(a, b):
    """Files under A and B that differ, or are in one only (relative paths)."""
    out = []
    for root, dirs, files in os.walk(a):
        dirs[:] = [d for d in dirs if d != '__pycache__']
        for fn in files:
            rel = os.path.relpath(os.path.join(root, fn), a)
            other = os.path.join(b, rel)
            if not os.path.exists(other):
                out.append(f'{rel} (gone)')
            elif not filecmp.cmp(os.path.join(root, fn), other, shallow=False):
                out.append(rel)
    for root, dirs, files in os.walk(b):
        dirs[:] = [d for d in dirs if d != '__pycache__']
        for fn in files:
            rel = os.path.relpath(os.path.join(root, fn), b)
            if not os.path.exists(os.path.join(a, rel)):
                out.append(f'{rel} (new)')
    return sorted(out)


def report_orphans(content, written):
    lost = orphans(content, written)
    for p in lost:
        print(f'art build: art/{p} names a script that no longer draws it: draw it in that script, delete it, '
              f'or take the comment out to keep it as hand-drawn')
    return lost


def main(argv):
    import contentio            # reads --content from argv
    tree = contentio.CONTENT
    if '--check' not in argv:
        written = run_all(tree)
        lost = report_orphans(tree, written)
        print(f'art build: {len(GENERATORS)} generators, {len(written)} pieces into {tree}')
        return 1 if lost else 0
    with tempfile.TemporaryDirectory(prefix='art-build-') as tmp:
        copy = os.path.join(tmp, 'content')
        shutil.copytree(tree, copy, ignore=shutil.ignore_patterns('__pycache__'))
        written = run_all(copy)
        lost = report_orphans(copy, written)
        diff = differences(tree, copy)
    for d in diff:
        print(f'art build: content/{d} differs from what the scripts make; fold the change into its script')
    if not diff and not lost:
        print(f'art build: the {len(GENERATORS)} generators make the content as it is ({len(written)} pieces)')
    return 1 if diff or lost else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
