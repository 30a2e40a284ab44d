// The packed web folder (apps/web/pack.mjs, run by scripts/build-web) and the server of
// scripts/serve-web: every reference of the page names a file that is there, each file has its
// .br and .gz, and the server answers each request with the encoding the browser accepts, the
// right type and the cache headers the file's name allows. No browser needed.
import test, { after, before } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "../..");
const site = process.env.CORVANTILE_WEB_DIR || path.join(repo, "build-web");
if (!fs.existsSync(path.join(site, "index.html"))) {
  console.log(`SKIPPED: the web page is not built in ${site} (scripts/build-web builds it)`);
  process.exit(77);
}
const { serve } = await import(pathToFileURL(path.join(repo, "scripts/serve-web.mjs")).href);

let server, fixture;
before(async () => {
  // A small folder of its own beside the real one, for the cases the build does not make.
  fixture = fs.mkdtempSync(path.join(os.tmpdir(), "corvantile-serve-"));
  fs.writeFileSync(path.join(fixture, "plain.js"), "x");
  fs.writeFileSync(path.join(fixture, ".hidden"), "secret");
  fs.mkdirSync(path.join(fixture, "fonts"));
  fs.writeFileSync(path.join(fixture, "fonts", "Face.ttf"), "ttf");
  server = await serve(site, 0);
});
after(async () => {
  await server?.close();
  fs.rmSync(fixture, { recursive: true, force: true });
});

function get(url, headers = {}, method = "GET") {
  return new Promise((resolve, reject) => {
    const req = http.request(url, { method, headers }, (res) => {
      const chunks = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on("error", reject);
    req.end();
  });
}

const files = fs.readdirSync(site);
const one = (re) => files.find((f) => re.test(f));
const wasm = one(/^corvantile\.[0-9a-f]{10}\.wasm$/);

test("the packed page names only files that are there, each beside its .br and .gz", () => {
  const index = fs.readFileSync(path.join(site, "index.html"), "utf8");
  const refs = [...index.matchAll(/(?:href|src)="([^"]+)"/g)].map((m) => m[1]);
  assert.ok(refs.length >= 6, "the page refers to its manifest, icons, wasm, style and scripts");
  for (const r of refs) assert.ok(fs.existsSync(path.join(site, r)), `index.html refers to ${r}`);
  for (const plain of ["page.js", "corvantile.js", "corvantile.wasm", "style.css"])
    assert.ok(!refs.includes(plain), `${plain} is referred to by its hashed name`);
  const link = index.match(/href="([^"]+\.wasm)" data-bytes="(\d+)"/);
  assert.ok(link, "the wasm's size is written beside it");
  assert.equal(Number(link[2]), fs.statSync(path.join(site, link[1])).size);

  const manifest = JSON.parse(fs.readFileSync(path.join(site, "manifest.webmanifest"), "utf8"));
  for (const i of manifest.icons) assert.ok(fs.existsSync(path.join(site, i.src)), `the manifest's ${i.src}`);

  // The worker keeps every file but itself and the page's own address ("./" stands for it): those
  // it names, and the art's, which it reads from the list of them it names.
  const sw = fs.readFileSync(path.join(site, "sw.js"), "utf8");
  const artList = sw.match(/ART_FILES="(art-files\.[0-9a-f]{10}\.json)"/)[1];
  const kept = [...JSON.parse(sw.match(/FILES=(\[[^\]]*\])/)[1]), ...JSON.parse(fs.readFileSync(path.join(site, artList), "utf8"))];
  // Folders of the site (art/, fonts/) are kept too, file by file.
  const walk = (dir) => fs.readdirSync(path.join(site, dir), { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? walk(path.posix.join(dir, e.name)) : [dir ? path.posix.join(dir, e.name) : e.name]);
  const expected = ["./", ...walk("").filter((f) => !/\.(br|gz)$/.test(f) && f !== "sw.js" && f !== "index.html" && f !== artList)].sort();
  assert.deepEqual([...kept].sort(), expected);

  for (const f of files.filter((f) => !/\.(br|gz|png)$/.test(f) && fs.statSync(path.join(site, f)).isFile())) {
    const bytes = fs.readFileSync(path.join(site, f));
    assert.deepEqual(zlib.brotliDecompressSync(fs.readFileSync(path.join(site, f + ".br"))), bytes, `${f}.br`);
    assert.deepEqual(zlib.gunzipSync(fs.readFileSync(path.join(site, f + ".gz"))), bytes, `${f}.gz`);
  }
});

test("each request gets the encoding it accepts, its type and its cache rule", async () => {
  const cases = [
    // path, Accept-Encoding, encoding sent, type, cache
    [wasm, "gzip, deflate, br", "br", "application/wasm", "public, max-age=31536000, immutable"],
    [wasm, "gzip", "gzip", "application/wasm", "public, max-age=31536000, immutable"],
    [wasm, "br;q=0, gzip;q=0.5", "gzip", "application/wasm", "public, max-age=31536000, immutable"],
    [wasm, "", undefined, "application/wasm", "public, max-age=31536000, immutable"],
    ["", "br", "br", "text/html; charset=utf-8", "no-cache"],
    ["sw.js", "br", "br", "text/javascript; charset=utf-8", "no-cache"],
    ["manifest.webmanifest", "identity", undefined, "application/manifest+json", "no-cache"],
    [one(/^icon\.[0-9a-f]{10}\.svg$/), "*", "br", "image/svg+xml", "public, max-age=31536000, immutable"],
    [one(/^icon-192\.[0-9a-f]{10}\.png$/), "br", undefined, "image/png", "public, max-age=31536000, immutable"],
  ];
  for (const [p, accept, encoding, type, cache] of cases) {
    const r = await get(server.url + p, { "Accept-Encoding": accept });
    const what = `${p || "/"} with "${accept}"`;
    assert.equal(r.status, 200, what);
    assert.equal(r.headers["content-encoding"], encoding, what);
    assert.equal(r.headers["content-type"], type, what);
    assert.equal(r.headers["cache-control"], cache, what);
    assert.match(r.headers.vary, /Accept-Encoding/, what);
    const file = fs.readFileSync(path.join(site, p || "index.html"));
    const body = encoding === "br" ? zlib.brotliDecompressSync(r.body) : encoding === "gzip" ? zlib.gunzipSync(r.body) : r.body;
    assert.deepEqual(body, file, `${what}: the file itself`);
    // Asked again with its tag, it is not sent again.
    const again = await get(server.url + p, { "Accept-Encoding": accept, "If-None-Match": r.headers.etag });
    assert.equal(again.status, 304, what);
    assert.equal(again.body.length, 0);
  }
});

test("nothing is served from outside the folder, hidden, or compressed by name", async () => {
  const other = await serve(fixture, 0);
  try {
    const font = await get(other.url + "fonts/Face.ttf");
    assert.equal(font.status, 200);
    assert.equal(font.headers["content-type"], "font/ttf");
    assert.equal(font.headers["cache-control"], "no-cache", "an unhashed name is always asked for");
    assert.equal((await get(other.url + "plain.js", { "Accept-Encoding": "br" })).headers["content-encoding"], undefined,
      "no .br beside it, so the file itself");
    for (const p of [".hidden", "plain.js.br", "%2e%2e/%2e%2e/etc/passwd", "..%2f..%2fetc/passwd", "missing.js", "fonts"])
      assert.equal((await get(other.url + p)).status, 404, p);
    assert.equal((await get(other.url + "plain.js", {}, "POST")).status, 405);
    const head = await get(other.url + "plain.js", {}, "HEAD");
    assert.equal(head.status, 200);
    assert.equal(head.body.length, 0);
  } finally {
    await other.close();
  }
});
