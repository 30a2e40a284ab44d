#!/usr/bin/env bash
# The web player's download: the .wasm and its generated script, as stored and as sent compressed
# (gzip -9, as a web server would), beside an empty program linked with the same flags (what
# emscripten's own runtime weighs). Then the whole page with and without its art: the page's own
# files (html, css, scripts, wasm), the caption font, and the art pieces (served from art/, each
# file compressed on its own as a server sends it), each raw, gzip -9 and brotli -q 11.
# Writes the figures as JSON to the file given with --json; where emscripten is missing it says so
# there and does not fail.
# Run by scripts/bench, or alone: bash bench/web_size.sh [--no-build] [--json FILE]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
site="$root/build-web"
build=1 json=""
while [ $# -gt 0 ]; do
  case "$1" in
    --no-build) build=0 ;;
    --json) json=$2; shift ;;
    *) echo "web_size.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
# Without --json the figures go to stdout as it is (a redirect to /dev/stdout would truncate a
# file that stdout already writes to).
emit() { if [ -n "$json" ]; then cat > "$json"; else cat; fi; }

if ! command -v em++ >/dev/null; then
  echo '{"available": false, "why": "emscripten is not installed"}' | emit
  exit 0
fi
if [ "$build" = 1 ] && ! bash "$root/scripts/build-web" >/dev/null 2>&1; then
  echo '{"available": false, "why": "scripts/build-web failed"}' | emit
  exit 0
fi

gz() { gzip -9 -c "$1" | wc -c; }
raw() { wc -c < "$1"; }

# The empty program: the web player's link flags (apps/web/CMakeLists.txt), nothing of ours.
empty=$(mktemp -d)
trap 'rm -rf "$empty"' EXIT
echo 'int main() { return 0; }' > "$empty/empty.cpp"
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
em++ -Os -fno-exceptions --bind -sENVIRONMENT=web -sMODULARIZE=1 -sEXPORT_NAME=createCorvantile \
  -sALLOW_MEMORY_GROWTH=1 -sFILESYSTEM=0 "$empty/empty.cpp" -o "$empty/empty.js" >/dev/null 2>&1 || true

sizes() {  # raw and gzipped bytes of a .wasm and its script together, or nulls
  if [ -f "$1.wasm" ] && [ -f "$1.js" ]; then
    echo "$(($(raw "$1.wasm") + $(raw "$1.js"))) $(($(gz "$1.wasm") + $(gz "$1.js")))"
  else
    echo "null null"
  fi
}
read -r code_raw code_gz < <(sizes "$site/corvantile")
read -r empty_raw empty_gz < <(sizes "$empty/empty")

# Raw, gzip and brotli bytes of a list of files, each compressed alone; brotli is null without
# the brotli program (Debian package brotli).
group() {
  local n=0 r=0 g=0 b=0 f
  for f in "$@"; do
    [ -f "$f" ] || continue
    n=$((n + 1)) r=$((r + $(raw "$f"))) g=$((g + $(gz "$f")))
    if command -v brotli >/dev/null; then b=$((b + $(brotli -c -q 11 "$f" | wc -c))); fi
  done
  command -v brotli >/dev/null || b=null
  echo "{\"files\": $n, \"raw\": $r, \"gzip\": $g, \"brotli\": $b}"
}
# The page's own files at the top of the site (named as built, or by content hash when packed),
# not the compressed copies a packed site keeps beside them.
mapfile -t page < <(find "$site" -maxdepth 1 -type f \( -name '*.html' -o -name '*.css' -o -name '*.js' -o -name '*.wasm' \) | sort)
mapfile -t font < <(find "$site/fonts" -type f -name '*.woff*' 2>/dev/null | sort)
# The art as the page fetches it; content/art itself where the site has none yet.
art_dir="$site/art"
[ -d "$art_dir" ] || art_dir="$root/content/art"
mapfile -t art < <(find "$art_dir" -type f -name '*.svg' 2>/dev/null | sort)
page_json=$(group "${page[@]}")
font_json=$(group "${font[@]}")
art_json=$(group "${art[@]}")
all_json=$(group "${page[@]}" "${font[@]}" "${art[@]}")
emit <<JSON
{"available": true, "raw": $code_raw, "gzip": $code_gz, "empty_raw": $empty_raw, "empty_gzip": $empty_gz,
 "page": $page_json, "font": $font_json, "art": $art_json, "with_art": $all_json}
JSON
