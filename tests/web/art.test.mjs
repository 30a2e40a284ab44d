// The game's page with its art, in the system's Chromium: the splash paints before any piece has
// arrived, the art tracks fetched after the wasm and put into the playing game name every piece
// served, each with the size of its file, every piece the content names is fetched once in the background and decoded, the
// caption font is the shipped one, and a button is tapped by the handle its list item carries.
// The page is the one scripts/build-web builds into build-web/.
//
// Exits 77 (skipped) when the page is not built or the browser or playwright-core is missing;
// scripts/test provides all three, so there it always runs.
import test, { after, before } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { serve } from "./static-server.mjs";
import { PHONE, WAIT, deadline, launch, site } from "./support.mjs";

deadline(200_000);

let server, browser;

before(async () => {
  server = await serve(site);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// The game's page with every art file it asks for counted and, while `hold` is pending, held.
// The service worker is kept out: its first-visit copy of every file is the offline test's, and
// this one counts what the page itself asks for.
async function open({ hold = null } = {}) {
  const context = await browser.newContext({ ...PHONE, serviceWorkers: "block" });
  const page = await context.newPage();
  page.errors = [];
  page.on("pageerror", (e) => page.errors.push(e.message));
  page.fetched = [];
  await page.route((u) => u.pathname.includes("/art/"), async (route) => {
    page.fetched.push(decodeURIComponent(new URL(route.request().url()).pathname.replace(/^.*?\/art\//, "")));
    if (hold) await hold;
    await route.continue().catch(() => {});
  });
  // A game that cannot start says so on the console at once; the test ends there too.
  const refused = new Promise((_, reject) =>
    page.on("console", (m) => m.type() === "error" && reject(new Error(m.text()))));
  // The house ad, so that its close button is there to tap (offline is the default).
  await page.goto(server.url + "?ads=house");
  await Promise.race([page.evaluate(() => window.corvantile.ready), refused]);
  return { page, context };
}

// Every piece served beside the page, by its name under art/.
const servedPieces = () => (function walk(dir) {
  return fs.readdirSync(path.join(site, "art", dir), { withFileTypes: true }).flatMap((e) =>
    e.isDirectory() ? walk(path.posix.join(dir, e.name)) : e.name.endsWith(".svg") ? [path.posix.join(dir, e.name)] : []);
})("");

const call = (page, name, ...args) => page.evaluate(([n, a]) => window.corvantile[n](...a), [name, args]);

test("the splash paints at once; the content's pieces arrive in the background, each fetched once", async () => {
  let release;
  const hold = new Promise((r) => (release = r));
  const { page, context } = await open({ hold });
  assert.equal(await page.evaluate(() => window.corvantile.art), "", "the art part is put in");
  const pieces = await call(page, "pieces");
  assert.ok(pieces.length > 0, "the content names art pieces");
  // The art tracks reach the wasm in the art part fetched beside it: without them the game would
  // name only the pieces its buttons show, not every piece served.
  const served = servedPieces();
  assert.deepEqual(pieces.map((p) => p.file).sort(), served.sort(), "the content names every piece served, through its art tracks");
  // The wasm holds each piece's size, not the piece: the size of the file the page draws.
  for (const p of pieces) {
    const box = /<svg[^>]*\sviewBox=["']([^"']*)["']/.exec(fs.readFileSync(path.join(site, "art", p.file), "utf8"));
    const [, , w, h] = box[1].trim().split(/[\s,]+/).map(Number);
    assert.deepEqual(p.size, [w, h].map(Math.fround), `${p.file}: the size of its viewBox (a float's)`);
  }

  // Nothing has arrived, and the game plays on: the splash's frames advance and are painted.
  const first = (await call(page, "display")).frame;
  await page.waitForFunction((f) => window.corvantile.display().frame > f + 5, first, { timeout: WAIT, polling: 50 });
  const held = await call(page, "painter");
  assert.equal(held.ready, 0, "no piece has arrived yet");
  assert.ok(held.pending > 0, "pieces are on their way");
  // The splash's caption is on the canvas all the same: light text in its band's text box.
  const band = (await call(page, "display")).items.find((i) => i.kind === "band" && i.lines.length);
  assert.ok(band, "the splash has a caption");
  const brightest = await page.evaluate((box) => {
    const v = window.corvantile.view();
    const c = document.getElementById("stage");
    const dpr = c.width / c.getBoundingClientRect().width;
    const [x, y, w, h] = box.map((n, i) => Math.round(((i < 2 ? (i ? v.y : v.x) : 0) + n * v.scale) * dpr));
    const d = c.getContext("2d").getImageData(x, y, Math.max(1, w), Math.max(1, h)).data;
    let best = 0;
    for (let k = 0; k < d.length; k += 4) best = Math.max(best, Math.min(d[k], d[k + 1], d[k + 2]));
    return best;
  }, band.textBox);
  assert.ok(brightest > 200, `the caption's light text is painted before any art (brightest ${brightest})`);

  release();
  await page.waitForFunction((n) => window.corvantile.painter().ready + window.corvantile.painter().failed >= n,
    pieces.length, { timeout: WAIT, polling: 100 });
  const s = await call(page, "painter");
  assert.equal(s.failed, 0, "every piece the content names is served beside the page and decodes");
  assert.equal(s.ready, pieces.length);
  assert.equal(s.font, "ready", "the shipped caption font");
  assert.deepEqual([...page.fetched].sort(), pieces.map((p) => p.file).sort(), "each piece fetched once");
  assert.ok(s.bytes <= s.limit);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a button is tapped by the handle of its list item, and a handle whose button has gone taps nothing", async () => {
  const { page, context } = await open();
  const button = async (name) => {
    const h = await page.waitForFunction((n) => window.corvantile.display().items.find((i) =>
      i.kind === "button" && i.path.slice(i.path.lastIndexOf("/") + 1) === n && i.handlers.length) || null,
    name, { timeout: WAIT, polling: 50 });
    return h.jsonValue();
  };
  const close = await button("close");
  assert.equal(close.path, "ad/close");
  assert.equal(await call(page, "tapHandle", close.handle), true, "the house ad's close button");
  const play = await button("playbutton");
  assert.equal(await call(page, "tapHandle", play.handle), true);
  await button("skipbutton");
  assert.equal((await call(page, "display")).root.label !== "title", true, "the tap moved play on");
  assert.equal(await call(page, "tapHandle", play.handle), false, "the title's button is no longer on the stage");
  assert.equal(await call(page, "tapHandle", [1e12, 0]), false, "no such clip");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("an art part that is not the wasm's own is refused, and the game plays on without its art", async () => {
  const context = await browser.newContext({ ...PHONE, serviceWorkers: "block" });
  const page = await context.newPage();
  const name = fs.readdirSync(site).find((f) => /^corvantile-art\.[0-9a-f]{10}\.bin$/.test(f));
  assert.ok(name, "the art part is served beside the wasm");
  const own = fs.readFileSync(path.join(site, name));
  // Another build's, of the same length, and one cut short.
  const changed = Buffer.from(own);
  changed[changed.length >> 1] ^= 1;
  let body;
  await page.route((u) => u.pathname.endsWith("/" + name), (route) => route.fulfill({ status: 200, body, contentType: "application/octet-stream" }));
  for (body of [changed, own.subarray(0, own.length - 100)]) {
    const said = [];
    page.on("console", (m) => m.type() === "error" && said.push(m.text()));
    await page.goto(server.url);
    await page.evaluate(() => window.corvantile.ready);
    const why = await page.evaluate(() => window.corvantile.art);
    assert.match(why, /^corvantile-art\.bin: the art is refused: it is damaged/);
    assert.ok(said.some((t) => t.includes(why)), "said on the console");
    // Only the pieces the buttons show (the play part's), and no art on the stage.
    const pieces = await call(page, "pieces");
    assert.ok(pieces.length > 0 && pieces.length < servedPieces().length, `${pieces.length} pieces named`);
    const first = (await call(page, "display")).frame;
    await page.waitForFunction((f) => window.corvantile.display().frame > f + 3, first, { timeout: WAIT, polling: 50 });
    assert.ok((await call(page, "display")).items.every((i) => i.kind !== "art"), "nothing of the refused part is drawn");
  }
  await context.close();
});

test("an art part past its size limit is refused before it is held, and its memory is given back", async () => {
  const context = await browser.newContext({ ...PHONE, serviceWorkers: "block" });
  const page = await context.newPage();
  const name = fs.readdirSync(site).find((f) => /^corvantile-art\.[0-9a-f]{10}\.bin$/.test(f));
  assert.ok(name, "the art part is served beside the wasm");
  // A part of 300 MB was read whole, put into the game's memory and kept there after the
  // refusal; one of 48 MB (past the limit, and what the test's browser takes through a route)
  // shows the same.
  const huge = Buffer.alloc(48 << 20, 7);
  await page.route((u) => u.pathname.endsWith("/" + name),
    (route) => route.fulfill({ status: 200, body: huge, contentType: "application/octet-stream" }));
  const said = [];
  page.on("console", (m) => m.type() === "error" && said.push(m.text()));
  await page.goto(server.url);
  await page.evaluate(() => window.corvantile.ready);
  const why = await page.evaluate(() => window.corvantile.art);
  assert.match(why, /^corvantile-art\.bin: the art is refused: it is larger than \d+ bytes/);
  assert.ok(said.some((t) => t.includes(why)), "said on the console");
  const first = (await call(page, "display")).frame;
  await page.waitForFunction((f) => window.corvantile.display().frame > f + 3, first, { timeout: WAIT, polling: 50 });
  const cdp = await context.newCDPSession(page);
  await cdp.send("HeapProfiler.collectGarbage");
  const heap = await cdp.send("Runtime.getHeapUsage");
  const held = heap.usedSize + (heap.backingStorageSize || 0);
  // The JS heap and the ArrayBuffers it holds: 50 MB when the part was read whole and kept.
  assert.ok(held < (16 << 20), `the page holds ${held} bytes after the refusal`);
  await context.close();
});
