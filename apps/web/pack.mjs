// Turns the web build's files (CMake writes them to a staging folder) into the folder that is
// served: the icons rasterised from icon.svg, the scripts minified and joined into one, every
// script, style, wasm and icon named by its content's hash (so a server may let browsers keep
// them for a year), the references in index.html and the manifest renamed to match, the service
// worker given the list of files to keep offline and a version that changes with any of them,
// and a .br and a .gz written beside each file that compresses.
//
//   node apps/web/pack.mjs STAGE OUT     (scripts/build-web runs it; OUT is emptied first)
//
// Needs rsvg-convert (librsvg2-bin) for the icons; minifies with Debian's terser when it is there.
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";
import zlib from "node:zlib";

const [stage, out] = process.argv.slice(2);
if (!stage || !out) {
  console.error("usage: node pack.mjs STAGE OUT");
  process.exit(2);
}

// The sizes installers ask for: the manifest's 192 and 512, and 180 for home-screen icons.
const ICON_SIZES = [180, 192, 512];
// Files that keep their names: the page's address, the worker's (a new name would be a second
// worker) and the manifest that index.html names. Everything else at the top is hashed; art and
// fonts keep the names the display list uses.
const FIXED = new Set(["index.html", "sw.js", "manifest.webmanifest"]);
const HASHED = /\.(js|css|wasm|png|svg|txt|bin)$/;
// Already compressed: a .br of them would only cost a request's worth of bytes.
const NOT_COMPRESSED = /\.(png|jpe?g|webp|woff2?|br|gz)$/;

function walk(dir, rel = "") {
  const found = [];
  for (const e of fs.readdirSync(path.join(dir, rel), { withFileTypes: true })) {
    if (e.name.startsWith(".")) continue;
    const r = rel ? rel + "/" + e.name : e.name;
    if (e.isDirectory()) found.push(...walk(dir, r));
    else if (e.isFile() && !/\.(br|gz)$/.test(e.name)) found.push(r);
  }
  return found;
}

const hash = (bytes) => crypto.createHash("sha256").update(bytes).digest("hex").slice(0, 10);
const quoted = (s) => new RegExp(`(["'])${s.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")}\\1`, "g");

async function minifier() {
  try {
    const require = createRequire(import.meta.url);
    let terser;
    try {
      terser = require("terser");
    } catch {
      terser = require("/usr/share/nodejs/terser");  // Debian's, found without NODE_PATH too
    }
    return (code) => terser.minify(code, { compress: { passes: 2 }, mangle: true, ecma: 2020 }).then((r) => r.code);
  } catch {
    console.error("pack: terser not found (Debian package node-terser); scripts are not minified");
    return async (code) => code;
  }
}

const files = new Map();  // name in OUT -> bytes
for (const rel of walk(stage)) files.set(rel, fs.readFileSync(path.join(stage, rel)));

if (files.has("icon.svg")) {
  for (const n of ICON_SIZES) {
    const png = execFileSync("rsvg-convert", ["-w", String(n), "-h", String(n), path.join(stage, "icon.svg")]);
    files.set(`icon-${n}.png`, png);
  }
}

const minify = await minifier();
for (const [name, bytes] of files) {
  // The worker is minified once its file list is written in.
  if (!name.includes("/") && name.endsWith(".js") && name !== "sw.js")
    files.set(name, Buffer.from(await minify(bytes.toString("utf8"))));
}

// The page's deferred scripts as one file, in their order, under the first one's name: on a slow
// line each request is a round trip more, and they compress better together. The generated
// corvantile.js declares globals and comes first as it is; each of ours is strict inside a
// function of its own, as it was in a file of its own.
{
  let index = files.get("index.html").toString("utf8");
  const tags = [...index.matchAll(/<script src="([^"]+)" defer><\/script>\n?/g)];
  if (tags.length > 1 && tags.every(([, src]) => files.has(src))) {
    const parts = tags.map(([, src], i) => {
      const code = files.get(src).toString("utf8");
      if (i > 0) files.delete(src);
      return i === 0 ? code : `(function(){${code}\n})();`;
    });
    files.set(tags[0][1], Buffer.from(parts.join("\n")));
    for (const [tag] of tags.slice(1)) index = index.replace(tag, "");
    files.set("index.html", Buffer.from(index));
  }
}

// Names by content hash, and the texts that refer to them rewritten.
const renamed = new Map();
for (const [name, bytes] of [...files]) {
  if (name.includes("/") || FIXED.has(name) || !HASHED.test(name)) continue;
  const ext = path.extname(name);
  const to = `${name.slice(0, -ext.length)}.${hash(bytes)}${ext}`;
  renamed.set(name, to);
  files.delete(name);
  files.set(to, bytes);
}
function rewrite(name, extra = (t) => t) {
  if (!files.has(name)) return;
  let text = files.get(name).toString("utf8");
  for (const [from, to] of renamed) text = text.replace(quoted(from), `$1${to}$1`);
  files.set(name, Buffer.from(extra(text)));
}
// The loading screen's progress bar counts the bytes of the wasm as they arrive, whatever the
// encoding they travel in.
const counted = ["corvantile.wasm"].map((n) => renamed.get(n)).filter(Boolean);
rewrite("index.html", (t) => counted.reduce((text, to) =>
  text.replace(`href="${to}"`, `href="${to}" data-bytes="${files.get(to).length}"`), t));
rewrite("manifest.webmanifest");

if (files.has("sw.js")) {
  const kept = [...files.keys()].filter((n) => n !== "sw.js" && n !== "index.html").sort();
  const version = hash(Buffer.concat(kept.concat(["index.html"]).map((n) => Buffer.concat([Buffer.from(n + "\0"), files.get(n)]))));
  let sw = files.get("sw.js").toString("utf8");
  // The art's files are listed apart, in a file named by its hash that the worker fetches as it
  // installs: the worker itself is fetched afresh at every launch to look for a new version, and
  // the list is most of its weight.
  const art = kept.filter((n) => n.startsWith("art/"));
  const artList = Buffer.from(JSON.stringify(art));
  const artListName = `art-files.${hash(artList)}.json`;
  files.set(artListName, artList);
  const list = JSON.stringify(["./", ...kept.filter((n) => !n.startsWith("art/"))]);
  sw = sw.replace(/const VERSION = "[^"]*";/, `const VERSION = "${version}";`)
         .replace(/const FILES = \[[^\]]*\];/, `const FILES = ${list};`)
         .replace(/const ART_FILES = "[^"]*";/, `const ART_FILES = "${artListName}";`);
  files.set("sw.js", Buffer.from(await minify(sw)));
}

fs.rmSync(out, { recursive: true, force: true });
for (const [name, bytes] of files) {
  const to = path.join(out, name);
  fs.mkdirSync(path.dirname(to), { recursive: true });
  fs.writeFileSync(to, bytes);
  if (NOT_COMPRESSED.test(name)) continue;
  fs.writeFileSync(to + ".br", zlib.brotliCompressSync(bytes, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }));
  fs.writeFileSync(to + ".gz", zlib.gzipSync(bytes, { level: 9 }));
}
console.log(`packed ${files.size} files into ${out}`);
