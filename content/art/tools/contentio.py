"""Read and write content files the way they are kept (one-space indent, UTF-8 as is),
so an art edit shows in a diff as only the art it adds."""
import json, os

CONTENT = os.path.normpath(os.path.join(os.path.dirname(__file__), '..', '..'))


def load(name):
    p = os.path.join(CONTENT, name)
    s = open(p).read()
    return json.loads(s), s.endswith('\n')


def _place(d, key, after):
    """Put an added field next to a field that rarely changes, so merges meet no edited line."""
    if key not in d:
        return d
    anchor = next((a for a in after if a in d and a != key), None)
    out = {}
    if anchor is None:
        out[key] = d[key]
    for k, v in d.items():
        if k == key:
            continue
        out[k] = v
        if k == anchor:
            out[key] = d[key]
    return out


def tidy(doc):
    for section in ('templates', 'clips'):
        for name, c in list(doc.get(section, {}).items()):
            c = _place(c, 'band', ('caption', 'kind', 'frames', 'template'))
            c = _place(c, 'art', ('frames', 'template'))
            if 'buttons' in c:
                c['buttons'] = [_place(_place(b, 'place', ('to',)), 'picture', ('to',)) for b in c['buttons']]
            doc[section][name] = c
    return doc


def save(name, doc, newline):
    tidy(doc)
    with open(os.path.join(CONTENT, name), 'w') as f:
        f.write(json.dumps(doc, indent=1, ensure_ascii=False) + ('\n' if newline else ''))


def edit(name, fn):
    doc, nl = load(name)
    fn(doc)
    save(name, doc, nl)
