"""Checks that no stretch of the story timeline stands still: on every frame from a story label to
the next held frame, some track of StoryTimeline's art is moving by its keys (between two keys that
are not held, or on a key) or runs a loop of its own, other than the backdrop. Reports the runs of
more than MAX frames where nothing but the characters' own breathing moves, and the frames with no
art at all. Exit status 1 when it finds any."""
import json, os, sys

MAX = 24
HERE = os.path.dirname(__file__)
doc = json.load(open(os.path.join(HERE, '..', '..', 'story.json')))
c = doc['clips']['StoryTimeline']
end = c['frames']
held = {ch['from'] for ch in c['children'] if ch['from'] == ch['to']}
screens = {b['from'] for b in c['buttons']}


def span(t):
    to = t.get('to', 'end')
    return t.get('from', 1), end if to == 'end' else to


moving = set()
drawn = set()
for t in c['art']:
    f0, f1 = span(t)
    drawn.update(range(f0, f1 + 1))
    if 'piece' in t and t['piece'].startswith(('story/bg-', 'bg/fortress', 'bg/title')) and 'keys' not in t:
        continue
    if 'loop' in t and 'keys' in t:
        moving.update(range(f0, f1 + 1))
        continue
    ks = [k for k in t.get('keys', []) if 'frame' in k]
    for a, b in zip(ks, ks[1:]):
        if a.get('ease') != 'hold':
            moving.update(range(max(f0, a['frame']), min(f1, b['frame']) + 1))
    for k in ks:
        if f0 <= k['frame'] <= f1:
            moving.add(k['frame'])
    moving.add(f0)

# the stretches: from each label after the first decision to the frame before the next held frame
labels = sorted(f for f in c['labels'].values() if f > 203)
bad = []
for lab in labels:
    nxt = min([h for h in held | screens if h >= lab] + [end + 1])
    if lab in screens:
        continue
    run = 0
    for f in range(lab, nxt):
        if f not in drawn:
            bad.append(f'frame {f} (after label at {lab}): no art')
            break
        run = 0 if f in moving else run + 1
        if run > MAX:
            bad.append(f'frames {f - run + 1}..{f} (after label at {lab}): nothing moves for more than {MAX} frames')
            break
for b in bad:
    print(b)
print(f'{len(labels)} labels checked, {len(bad)} faults')
sys.exit(1 if bad else 0)
