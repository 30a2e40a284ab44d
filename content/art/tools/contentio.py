"""Read and write content files the way they are kept (one-space indent, UTF-8 as is),
so an art edit shows in a diff as only the art it adds."""
import json, os

CONTENT = os.path.normpath(os.path.join(os.path.dirname(__file__), '..', '..'))


def load(name):
    p = os.path.join(CONTENT, name)
    s = open(p).read()
    return json.loads(s), s.endswith('\n')


def save(name, doc, newline):
    with open(os.path.join(CONTENT, name), 'w') as f:
        f.write(json.dumps(doc, indent=1, ensure_ascii=False) + ('\n' if newline else ''))


def edit(name, fn):
    doc, nl = load(name)
    fn(doc)
    save(name, doc, nl)
