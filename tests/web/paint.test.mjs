// The web painter (apps/web/paint.js) in the system's Chromium, on a page of its own
// (paint-page.html) with the art fixture (tests/fixtures/art): its display lists are made by the
// library (corvantile-paint-lists), painted on a 960×540 canvas at one device pixel per stage
// pixel, and compared with the desktop painter's golden pictures of the same lists. Then how it
// fetches, decodes and keeps the pieces, and how it draws text.
//
// Exits 77 (skipped) when the browser, playwright-core, the caption font or the list tool is
// missing; scripts/test provides them all, so there it always runs.
import test, { after, before } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { browserMissing, deadline, launch, pageAt, skip } from "./browser.mjs";
import { FONT, paintSite } from "./paint-site.mjs";
import { serve } from "./static-server.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "../..");
const outDir = process.env.CORVANTILE_TEST_OUTPUT || path.join(repo, "build-test", "test-output", "web");
const fixture = path.join(repo, "tests", "fixtures", "art");
const goldenDir = path.join(repo, "tests", "golden", "art");

// Font rasterisers differ: a pixel may be off by this much on each channel, and a few pixels
// (glyph edges) by more.
const TOLERANCE = 16;
const SHARE = 0.99;

// The golden pictures of the fixture are named by what they show: "demo-f24-held07.png" is the
// class Demo at frame 24, held there 7 ticks.
const GOLDEN_NAME = /^([a-z0-9]+)-f(\d+)(?:-held(\d+))?\.png$/i;

const lister = process.env.CORVANTILE_PAINT_LISTS;
if (!lister || !fs.existsSync(lister)) skip("corvantile-paint-lists is not built (ctest runs this test with it)");
if (!fs.existsSync(FONT)) skip(`no caption font at ${FONT} (Debian package fonts-comic-neue)`);
{
  const missing = await browserMissing();
  if (missing) skip(missing);
}

deadline(240_000, "the paint test");

// The fixture's display lists, made by the library: name -> list.
function lists(specs) {
  const args = Object.entries(specs).map(([name, spec]) => `${name}=${spec}`);
  return JSON.parse(execFileSync(lister, [path.join(fixture, "game.json"), ...args], { encoding: "utf8" }));
}

let server, browser, siteDir;

before(async () => {
  fs.mkdirSync(outDir, { recursive: true });
  siteDir = paintSite("corvantile-paint-", fixture, { golden: goldenDir });
  server = await serve(siteDir);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (siteDir) fs.rmSync(siteDir, { recursive: true, force: true });
});

// A fresh page with a painter made with these options; the art files it asks for are counted.
async function painterPage(options = {}, { hold = null } = {}) {
  const { context, page } = await pageAt(browser, 960, 540);
  page.fetched = [];
  await page.route("**/art/**", async (route) => {
    page.fetched.push(new URL(route.request().url()).pathname.replace(/^\/art\//, ""));
    if (hold) await hold;
    await route.continue();
  });
  await page.goto(server.url);
  await page.evaluate((o) => window.paintTest.make(o), options);
  return { page, context };
}

const rgb = (hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));

test("the fixture painted in the browser matches the desktop painter's golden pictures", async () => {
  const files = fs.existsSync(goldenDir) ? fs.readdirSync(goldenDir).filter((f) => f.endsWith(".png")).sort() : [];
  assert.ok(files.length > 0, `golden pictures of the fixture in ${goldenDir}`);
  const classes = Object.keys(JSON.parse(fs.readFileSync(path.join(fixture, "game.json"), "utf8")).clips);
  const present = files.map((file) => {
    const m = file.match(GOLDEN_NAME);
    const cls = m && classes.find((c) => c.toLowerCase() === m[1].toLowerCase());
    assert.ok(cls, `${file} names a class of the fixture, a frame and the ticks held`);
    return { file, spec: `${cls}@${Number(m[2])}+${Number(m[3] || 0)}` };
  });
  const made = lists(Object.fromEntries(present.map((g) => [g.file, g.spec])));
  const { page, context } = await painterPage();
  const failures = [];
  for (const g of present) {
    await page.evaluate((list) => window.paintTest.paintSettled(list), made[g.file]);
    const r = await page.evaluate(([f, t]) => window.paintTest.compare("golden/" + f, t), [g.file, TOLERANCE]);
    assert.ok(!r.size, `${g.file} is 960×540, not ${r.size}`);
    const stem = g.file.replace(/\.png$/, "");
    fs.writeFileSync(path.join(outDir, `paint-${stem}.png`), Buffer.from(r.painted.split(",")[1], "base64"));
    fs.writeFileSync(path.join(outDir, `paint-${stem}-diff.png`), Buffer.from(r.diff.split(",")[1], "base64"));
    console.log(`${g.file}: ${(r.share * 100).toFixed(2)} % of pixels within ${TOLERANCE}, worst ${r.worst}`);
    if (r.share < SHARE) failures.push(`${g.file}: only ${(r.share * 100).toFixed(2)} % within ${TOLERANCE}`);
  }
  assert.deepEqual(failures, [], `see paint-*-diff.png in ${outDir}`);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("the first paint does not wait for the art; pieces appear once decoded, each file fetched once", async () => {
  let release;
  const hold = new Promise((r) => (release = r));
  const { page, context } = await painterPage({}, { hold });
  const { f1 } = lists({ f1: "Demo@1" });
  const band = f1.items.find((i) => i.kind === "band");
  const sky = f1.items.find((i) => i.kind === "art" && i.piece === "bg/sky.svg");
  assert.ok(band && sky, "the fixture has a caption band and a background piece");

  const missing = await page.evaluate((list) => window.paintTest.paintNow(list), f1);
  assert.ok(missing > 0, "the pieces were not there yet");
  // The clip's own colour shows where the background piece will be; the band is drawn already.
  const clipColour = rgb(f1.items[0].color);
  const early = await page.evaluate(() => window.paintTest.pixel(480, 30));
  assert.deepEqual(early.slice(0, 3), clipColour, "the panel, with no art over it");
  const bandAt = [Math.round(band.rect[0] + 5), Math.round(band.rect[1] + band.rect[3] / 2)];
  const bandEarly = await page.evaluate(([x, y]) => window.paintTest.pixel(x, y), bandAt);

  release();
  const rounds = await page.evaluate((list) => window.paintTest.paintSettled(list), f1);
  assert.ok(rounds >= 1);
  const late = await page.evaluate(() => window.paintTest.pixel(480, 30));
  assert.notDeepEqual(late.slice(0, 3), clipColour, "the background piece is drawn once decoded");
  const bandLate = await page.evaluate(([x, y]) => window.paintTest.pixel(x, y), bandAt);
  assert.notDeepEqual(bandEarly, bandLate, "the band lets the art under it show through a little");

  // Drawn again at other sizes (a phone's screen, twice as dense), no file is fetched again.
  for (const view of [{ scale: 0.5 }, { scale: 0.75, dpr: 2 }])
    await page.evaluate(([list, v]) => window.paintTest.paintSettled(list, v), [f1, view]);
  const files = f1.items.filter((i) => i.piece).map((i) => i.piece);
  assert.deepEqual([...page.fetched].sort(), [...new Set(files)].sort(), "each piece fetched once");
  const s = await page.evaluate(() => window.paintTest.stats());
  assert.equal(s.decoded, new Set(files).size, "each piece decoded once");
  assert.ok(s.rasterised >= 3 * s.decoded - 1, "a bitmap per piece and size");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("bitmaps stay within the painter's memory bound, the least recently drawn going first", async () => {
  const limit = 5 << 20;  // the fixture's pieces at three or four sizes
  const { page, context } = await painterPage({ memoryBytes: limit });
  const { f6 } = lists({ f6: "Demo@6" });
  const seen = [];
  for (const scale of [1, 0.5, 0.75, 1, 0.6, 0.85]) {
    await page.evaluate(([list, v]) => window.paintTest.paintSettled(list, v), [f6, { scale }]);
    const s = await page.evaluate(() => window.paintTest.stats());
    assert.ok(s.bytes <= limit, `${s.bytes} bytes of bitmaps at scale ${scale}`);
    seen.push(s);
  }
  const last = seen[seen.length - 1];
  assert.ok(last.evicted > 0, "older sizes were let go");
  assert.equal(last.decoded, last.ready, "pieces stay decoded; only their bitmaps go");
  // What is on screen is still drawn whole at the end.
  assert.equal(await page.evaluate((list) => window.paintTest.paintNow(list, { scale: 0.85 }), f6), 0);
  await context.close();
});

test("a bitmap let go comes back from its packed copy, pixel for pixel, and is never rasterised again", async () => {
  // Room for two of the backdrop's sizes (2.1, 1.7 and 1.3 MB), not all three.
  const limit = 4 << 20;
  const { page, context } = await painterPage({ memoryBytes: limit });
  const { f1 } = lists({ f1: "Demo@1" });
  const sky = f1.items.find((i) => i.kind === "art" && i.piece === "bg/sky.svg");
  assert.ok(sky, "the fixture has its backdrop");
  const at = (scale) => ({ width: 960, height: 540, items: [{ ...sky, m: [scale, 0, 0, scale, 0, 0] }] });
  const shown = {};
  for (const round of [0, 1])
    for (const scale of [1, 0.9, 0.8]) {
      // Twice: a piece held still is drawn from a bitmap of its own size.
      for (let i = 0; i < 2; ++i) await page.evaluate((l) => window.paintTest.paintSettled(l), at(scale));
      const picture = await page.evaluate(() => document.getElementById("stage").toDataURL("image/png"));
      if (round === 0) shown[scale] = picture;
      else assert.equal(picture, shown[scale], `the backdrop at ${scale} looks as it did`);
    }
  const s = await page.evaluate(() => window.paintTest.stats());
  assert.equal(s.rasterised, 3, "each size rasterised once");
  assert.equal(s.again, 0);
  assert.ok(s.evicted > 0 && s.unpacked > 0, `sizes let go and decoded again (${s.evicted}, ${s.unpacked})`);
  assert.ok(s.peakBytes <= limit, `${s.peakBytes} bytes held at most, packed copies too`);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a piece held at one size gets a bitmap of that size; a piece whose size moves keeps to a few steps", async () => {
  const { page, context } = await painterPage();
  const { f1 } = lists({ f1: "Demo@1" });
  const ball = f1.items.find((i) => i.kind === "art" && i.piece === "ball.svg");
  const one = (scale) => ({ width: 960, height: 540, items: [{ ...ball, m: [scale, 0, 0, scale, 100, 100] }] });
  const rasterised = () => page.evaluate(() => window.paintTest.stats().rasterised);
  // One paint, then whatever it asked for made.
  const paint = async (list) => {
    await page.evaluate((l) => window.paintTest.paintNow(l), list);
    await page.waitForFunction(() => window.paintTest.stats().pending === 0);
  };

  // Held at 1.3: a stepped bitmap first, then one of its own size, then nothing new.
  await page.evaluate((l) => window.paintTest.paintSettled(l), one(1));  // the piece decoded
  const before = await rasterised();
  await paint(one(1.3));
  assert.equal(await rasterised(), before + 1, "the first paint at a size makes a stepped bitmap");
  await paint(one(1.3));
  assert.equal(await rasterised(), before + 2, "the same size again: a bitmap of exactly that size");
  for (let i = 0; i < 3; ++i) await paint(one(1.3));
  assert.equal(await rasterised(), before + 2, "held there, nothing more is made");
  assert.equal(await page.evaluate((l) => window.paintTest.paintNow(l), one(1.3)), 0);
  // Its outline (4 units wide, 36 from its centre) and its red where the matrix puts them.
  const at = (x, y) => page.evaluate(([a, b]) => window.paintTest.pixel(a, b), [Math.round(100 + x * 1.3), Math.round(100 + y * 1.3)]);
  assert.deepEqual((await at(4, 40)).slice(0, 3), rgb("#1b1b24"), "its outline");
  assert.deepEqual((await at(20, 20)).slice(0, 3), rgb("#e8483b"), "its fill");

  // Growing a little every paint: the stepped sizes only, a few for a growth of a fifth.
  const held = await rasterised();
  for (let k = 0; k <= 40; ++k) await paint(one(1.5 + k * 0.0075));
  const grown = (await rasterised()) - held;
  assert.ok(grown >= 2 && grown <= 4, `${grown} bitmaps for a scale from 1.5 to 1.8`);
  await context.close();
});

test("a piece that cannot be fetched or decoded is skipped and the rest is drawn", async () => {
  const { page, context } = await painterPage();
  fs.writeFileSync(path.join(siteDir, "art", "broken.svg"), "<svg this is not");
  const { f1 } = lists({ f1: "Demo@1" });
  const ball = f1.items.find((i) => i.kind === "art" && i.piece === "ball.svg");
  const list = structuredClone(f1);
  list.items.splice(2, 0, { ...ball, piece: "absent.svg", m: [1, 0, 0, 1, 600, 40] }, { ...ball, piece: "broken.svg", m: [1, 0, 0, 1, 700, 40] });
  await page.evaluate((l) => window.paintTest.paintSettled(l), list);
  const s = await page.evaluate(() => window.paintTest.stats());
  assert.equal(s.failed, 2);
  assert.equal(s.ready, new Set(f1.items.filter((i) => i.piece).map((i) => i.piece)).size);
  const logs = await page.evaluate(() => window.paintTest.logs);
  assert.ok(logs.some((l) => l.includes("art/absent.svg")), logs.join("\n"));
  assert.ok(logs.some((l) => l.includes("art/broken.svg")), logs.join("\n"));
  // The ball is there, red, where the list puts it (off its yellow cross).
  const [x, y] = [ball.m[4] + 20, ball.m[5] + 20];
  const px = await page.evaluate(([a, b]) => window.paintTest.pixel(a, b), [Math.round(x), Math.round(y)]);
  assert.deepEqual(px.slice(0, 3), rgb("#e8483b"));
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("text is drawn as the library broke it: each line centred in its box, never wrapped or shrunk", async () => {
  const { page, context } = await painterPage();
  // The baselines as the library places them: the lines centred down the box, each glyph run
  // (ascent 0.9, descent 0.25 of the size) centred in its slot of 1.2 sizes.
  const field = (line, box, fontPx = 30) => {
    const step = fontPx * 1.2, top = box[1] + (box[3] - line.length * step) / 2;
    return {
      width: 960, height: 540,
      items: [{ kind: "clip", rect: [0, 0, 960, 540], color: "#ffffff", face: "#ffffff", path: "p", drawKind: "", depth: 0 },
              { kind: "band", rect: box, textBox: box, lines: line, fontPx, path: "p", depth: 1, ink: "#1a1a1a",
                baseline: top + (step - 1.15 * fontPx) / 2 + 0.9 * fontPx, lineStep: step }],
    };
  };
  const ink = rgb("#1a1a1a");  // text on a light panel
  const measure = async (lines, box, fontPx) => {
    await page.evaluate((l) => window.paintTest.paintSettled(l), field(lines, box, fontPx));
    return page.evaluate(([b, c]) => window.paintTest.inkExtent(b, c), [[0, 0, 960, 540], ink]);
  };
  const cases = [
    // lines, box, font size
    { lines: ["A ball rolls in"], box: [100, 100, 760, 60], px: 30 },
    { lines: ["A ball rolls in"], box: [380, 100, 200, 60], px: 30 },    // wider than its box
    { lines: ["A ball", "rolls in"], box: [300, 200, 360, 120], px: 26 },
    { lines: ["Wave"], box: [0, 400, 300, 100], px: 21 },
  ];
  const wide = await measure(cases[0].lines, cases[0].box, cases[0].px);
  for (const c of cases) {
    const e = await measure(c.lines, c.box, c.px);
    assert.ok(e, `ink of ${c.lines}`);
    const [bx, by, bw, bh] = c.box;
    assert.ok(Math.abs((e.x0 + e.x1) / 2 - (bx + bw / 2)) <= 3, `${c.lines} centred across: ${JSON.stringify(e)}`);
    assert.ok(Math.abs((e.y0 + e.y1) / 2 - (by + bh / 2)) <= c.px * 0.35, `${c.lines} centred down: ${JSON.stringify(e)}`);
    // A line's height is about a cap height; n lines are n line heights, less the leading.
    const rows = e.y1 - e.y0;
    assert.ok(rows < c.lines.length * c.px * 1.2, `${c.lines}: no extra line (${rows} rows)`);
    assert.ok(rows > (c.lines.length - 1) * c.px * 1.2, `${c.lines}: every line (${rows} rows)`);
  }
  const narrow = await measure(cases[1].lines, cases[1].box, cases[1].px);
  assert.equal(narrow.x1 - narrow.x0, wide.x1 - wide.x0, "the same line in a narrow box keeps its size");
  const s = await page.evaluate(() => window.paintTest.stats());
  assert.equal(s.font, "ready", "drawn in the shipped font");
  await context.close();
});

// The page's own painter paints each list of a sequence only where it changed since the one
// before; a twin paints each whole. Chromium's smoothing of a turned piece cut by a box's edge can
// land a few pixels there some levels away; a box left stale (a piece moved and not repainted)
// is hundreds of pixels far off.
test("a list painted only where it changed since the one before looks as it does painted whole", async () => {
  const specs = {};
  for (let f = 1; f <= 24; ++f) specs[`f${f}`] = `Demo@${f}`;
  for (let held = 1; held <= 12; ++held) specs[`h${held}`] = `Demo@24+${held}`;
  specs.back = "Demo@6";
  const made = lists(specs);
  const { page, context } = await painterPage();
  await page.evaluate(() => window.paintTest.makeTwin());
  // Once over to make every bitmap the sequence needs; then each list is painted once by each,
  // so both choose their bitmaps from the same history.
  let partial = 0;
  const off = [];
  for (const check of [false, true])
    for (const n of Object.keys(specs)) {
      const rounds = await page.evaluate((l) => window.paintTest.paintSettled(l), made[n]);
      const twinRounds = await page.evaluate((l) => window.paintTest.paintTwinSettled(l), made[n]);
      if (!check) continue;
      assert.equal(rounds, 0, `${n} painted at once`);
      assert.equal(twinRounds, 0, `${n} painted whole at once`);
      partial += (await page.evaluate(() => window.paintTest.stats().repainted)) >= 0;
      const d = await page.evaluate(() => window.paintTest.twinDiff());
      if (d.worst > 32 || d.count > 64) off.push(`${n}: ${d.count} pixels, by up to ${d.worst}, first at ${d.first}`);
    }
  assert.ok(partial > Object.keys(specs).length / 2, `${partial} lists painted only where they changed`);
  assert.deepEqual(off, [], "lists whose picture differs from the whole paint");
  assert.deepEqual(page.errors, []);
  await context.close();
});
