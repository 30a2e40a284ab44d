#!/usr/bin/env bash
# The art's bytes: every piece under content/art/ (the .svg files the game draws; the generator
# scripts and notes beside them are not shipped), as stored, gzip -9 and brotli 11, each file
# compressed on its own as a server sends it, summed; and the same by folder. Writes JSON to the
# file given with --json (stdout without). Where brotli is missing it says so and does not fail.
# Run by scripts/bench, or alone: bash bench/art_size.sh [--json FILE]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
json=""
while [ $# -gt 0 ]; do
  case "$1" in
    --json) json=$2; shift ;;
    *) echo "art_size.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
emit() { if [ -n "$json" ]; then cat > "$json"; else cat; fi; }

if ! command -v brotli >/dev/null || ! command -v gzip >/dev/null; then
  echo '{"available": false, "why": "brotli or gzip is not installed"}' | emit
  exit 0
fi

art="$root/content/art"
# One line a piece: folder, raw, gzip, brotli.
rows=$(cd "$art" && find . -name '*.svg' -type f | LC_ALL=C sort | while read -r f; do
  dir=$(dirname "${f#./}")
  printf '%s %s %s %s\n' "${dir%%/*}" "$(wc -c < "$f")" "$(gzip -9 -n -c "$f" | wc -c)" "$(brotli -q 11 -c "$f" | wc -c)"
done)
python3 - <<PY | emit
import json
rows = """$rows""".split("\n")
total = {"files": 0, "raw": 0, "gzip": 0, "brotli": 0}
folders = {}
for line in filter(None, rows):
    folder, raw, gz, br = line.split()
    f = folders.setdefault(folder, {"files": 0, "raw": 0, "gzip": 0, "brotli": 0})
    for d in (f, total):
        d["files"] += 1
        d["raw"] += int(raw)
        d["gzip"] += int(gz)
        d["brotli"] += int(br)
print(json.dumps({"available": total["files"] > 0, **total, "folders": folders}))
PY
