#!/usr/bin/env bash
# The web player's download: the size of each file of build-web/, as stored and as sent
# compressed (gzip -9, as a web server would), and a budget for the .wasm and its script.
# Run by scripts/bench, or alone: bash bench/web_size.sh [--no-build]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
site="$root/build-web"
[ "${1:-}" = "--no-build" ] || bash "$root/scripts/build-web" >/dev/null
# The .wasm and its generated script, gzipped, together; the page's own files are small beside them.
budget_kib=256

printf '%-18s %10s %10s\n' file bytes gzipped
total=0; total_gz=0; code_gz=0
for f in corvantile.wasm corvantile.js page.js index.html style.css; do
  bytes=$(wc -c < "$site/$f")
  gz=$(gzip -9 -c "$site/$f" | wc -c)
  printf '%-18s %10d %10d\n' "$f" "$bytes" "$gz"
  total=$((total + bytes)); total_gz=$((total_gz + gz))
  case "$f" in corvantile.*) code_gz=$((code_gz + gz)) ;; esac
done
printf '%-18s %10d %10d\n' total "$total" "$total_gz"
printf 'wasm + script gzipped: %d KiB (budget %d KiB)\n' $((code_gz / 1024)) "$budget_kib"
if [ "$code_gz" -gt $((budget_kib * 1024)) ]; then
  echo "over budget" >&2
  exit 1
fi
