#!/usr/bin/env bash
# The web player's download: what a phone fetches to play, as scripts/build-web packs it into
# build-web/, as stored and as sent compressed (the .gz and .br files written beside them). The
# code (index.html, the style, the scripts and the .wasm: raw, gzip, brotli at the top level) is
# measured beside an empty program linked with the same flags (what emscripten's own runtime
# weighs). Art is counted apart: the art part (the content's art tracks and rigs, fetched beside
# the wasm), the art pieces (served from art/, each compressed on its own) and the caption font;
# then all of it together. Icons are not counted. Writes the figures as JSON to the file given
# with --json; where emscripten is missing it says so there and does not fail.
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

# The empty program: the web player's link flags (apps/web/CMakeLists.txt), nothing of ours.
empty=$(mktemp -d)
trap 'rm -rf "$empty"' EXIT
echo 'int main() { return 0; }' > "$empty/empty.cpp"
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
em++ -Oz -flto -fno-exceptions -sENVIRONMENT=web -sMODULARIZE=1 -sEXPORT_NAME=createCorvantile \
  -sALLOW_MEMORY_GROWTH=1 -sFILESYSTEM=0 -sMALLOC=emmalloc "$empty/empty.cpp" -o "$empty/empty.js" >/dev/null 2>&1 || true

# raw, gzip -9 and brotli 11 bytes of the files given, summed (the packed .gz/.br where written).
node - "$site" "$empty" <<'NODE' | emit
const fs = require("fs"), path = require("path"), zlib = require("zlib");
const [site, empty] = process.argv.slice(2);
function measure(files) {
  let raw = 0, gzip = 0, brotli = 0;
  for (const f of files) {
    const bytes = fs.readFileSync(f);
    raw += bytes.length;
    gzip += fs.existsSync(f + ".gz") ? fs.statSync(f + ".gz").size : zlib.gzipSync(bytes, { level: 9 }).length;
    brotli += fs.existsSync(f + ".br") ? fs.statSync(f + ".br").size
      : zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length;
  }
  return { raw, gzip, brotli };
}
const page = fs.readdirSync(site).filter((f) => /\.(html|css|js|wasm)$/.test(f)).map((f) => path.join(site, f));
const emptyFiles = ["empty.js", "empty.wasm"].map((f) => path.join(empty, f));
const out = { available: page.some((f) => f.endsWith(".wasm")), files: page.map((f) => path.basename(f)), ...measure(page) };
if (emptyFiles.every((f) => fs.existsSync(f))) {
  const e = measure(emptyFiles);
  Object.assign(out, { empty_raw: e.raw, empty_gzip: e.gzip, empty_brotli: e.brotli });
}
// The art part, the caption font and the art pieces, as the page fetches them, and everything together.
function walk(dir, re) {
  if (!fs.existsSync(dir)) return [];
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? walk(path.join(dir, e.name), re) : re.test(e.name) ? [path.join(dir, e.name)] : []);
}
const artPart = fs.readdirSync(site).filter((f) => /^corvantile-art\.[0-9a-f]{10}\.bin$/.test(f)).map((f) => path.join(site, f));
const font = walk(path.join(site, "fonts"), /\.woff2?$/);
// With the art: the list of its files the service worker fetches to keep them offline.
const art = [...walk(path.join(site, "art"), /\.svg$/),
  ...fs.readdirSync(site).filter((f) => /^art-files\.[0-9a-f]{10}\.json$/.test(f)).map((f) => path.join(site, f))];
out.art_part = { files: artPart.length, ...measure(artPart) };
out.font = { files: font.length, ...measure(font) };
out.art = { files: art.length, ...measure(art) };
const all = [...page, ...artPart, ...font, ...art];
out.with_art = { files: all.length, ...measure(all) };
if (!out.available) out.why = "build-web/ holds no .wasm";
console.log(JSON.stringify(out));
NODE
