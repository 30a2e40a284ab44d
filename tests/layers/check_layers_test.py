#!/usr/bin/python3
"""The layer checker on small trees: each case is a few files and the faults it must report."""
import importlib.util
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location(
    "check_layers", os.path.join(HERE, "..", "..", "scripts", "tools", "check-layers.py"))
checker = importlib.util.module_from_spec(spec)
spec.loader.exec_module(checker)

BASE = {
    "src/platform/runtime.h": "",
    "src/game.h": '#include "platform/runtime.h"\n',
    "src/tables/fail_table.h": "",
    "src/record/keys.h": '#include "tables/fail_table.h"\n',
    "src/fails/fails.h": "",
    "src/fails/fails.cpp": '#include "fails/fails.h"\n#include "game.h"\n#include "record/keys.h"\n',
    "src/bindings/bindings.cpp": '#include "fails/fails.h"\n#include "game.h"\n',
    "src/host/session.h": '#include "bindings/bindings.h"\n',
    "src/bindings/bindings.h": '#include "game.h"\n',
    "apps/run/main.cpp": '#include "host/session.h"\n#include "local.h"\n',
    "apps/run/local.h": "",
}

CASES = [
    ("a sound tree", {}, []),
    ("a platform header that includes the context",
     {"src/platform/runtime.h": '#include "game.h"\n'},
     ["src/platform/runtime.h:1: platform includes src/game.h, of the higher layer context",
      "cycle through src/game -> src/platform/runtime",
      "folder cycle through src -> src/platform"]),
    # The shape of a context that binds the subsystems: no header includes itself, yet game.cpp
    # needs fails.h while fails.cpp needs game.h.
    ("a context whose .cpp binds a subsystem",
     {"src/game.cpp": '#include "game.h"\n#include "fails/fails.h"\n'},
     ["src/game.cpp:2: context includes src/fails/fails.h, of the higher layer subsystems",
      "cycle through src/fails/fails -> src/game",
      "folder cycle through src -> src/fails"]),
    # A bind list left among the context's files: the folders loop though the files do not.
    ("a bind list at src/'s root",
     {"src/binds.cpp": '#include "fails/fails.h"\n'},
     ["src/binds.cpp:1: context includes src/fails/fails.h, of the higher layer subsystems",
      "folder cycle through src -> src/fails"]),
    ("a shared folder that includes a subsystem's",
     {"src/story/labels.h": '#include "fails/fails.h"\n'},
     ["src/story/labels.h:1: shared includes src/fails/fails.h, of the higher layer subsystems"]),
    # Two shared folders leaning on each other through different files: no file cycle.
    ("two shared folders that include each other",
     {"src/tables/medal_table.h": '#include "record/award.h"\n', "src/record/award.h": ""},
     ["folder cycle through src/record -> src/tables"]),
    ("two units of one layer that include each other through their .cpp files",
     {"src/platform/a.h": "", "src/platform/a.cpp": '#include "platform/b.h"\n',
      "src/platform/b.h": "", "src/platform/b.cpp": '#include "platform/a.h"\n'},
     ["cycle through src/platform/a -> src/platform/b"]),
    ("a subsystem that includes another's own file",
     {"src/endings/endings.cpp": '#include "fails/fails.h"\n'},
     ["src/endings/endings.cpp:1: subsystems includes src/fails/fails.h, another subsystem's own file"]),
    ("the web player including the explorer",
     {"src/host/explore.h": "", "apps/web/main.cpp": '#include "host/explore.h"\n'},
     ["apps/web/main.cpp:1: apps includes src/host/explore.h, which it must not"]),
    ("a missing include and a folder in no layer",
     {"src/host/explore.cpp": '#include "host/nowhere.h"\n', "src/stray/stray.h": ""},
     ['src/host/explore.cpp:1: includes "host/nowhere.h", which is not in the tree',
      "src/stray/stray.h: in no layer; add its folder to LAYERS in scripts/tools/check-layers.py"]),
    ("an include in a comment or of a system header is not an edge",
     {"src/platform/runtime.h": '// #include "game.h"\n#include <vector>\n'}, []),
]

failed = 0
for name, changes, expected in CASES:
    with tempfile.TemporaryDirectory() as root:
        for path, text in {**BASE, **changes}.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        faults, _ = checker.check(root)
    if sorted(faults) != sorted(expected):
        failed += 1
        print(f"FAIL {name}:\n  expected {sorted(expected)}\n  reported {sorted(faults)}")
    else:
        print(f"ok   {name}")
sys.exit(1 if failed else 0)
