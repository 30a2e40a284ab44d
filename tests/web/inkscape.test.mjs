// Pieces re-saved by Inkscape (tests/fixtures/inkscape) painted by the web painter (paint.js) in
// the system's Chromium as the pieces they were saved from: the same display list of the library,
// the same fetch and decode of the file as the page does, the editor's parts and a gradient that
// links to another's stops changing nothing.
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
const fixture = path.join(repo, "tests", "fixtures", "inkscape");

// Inkscape writes the same shapes with other numbers: a few levels on the edges at most.
const LEVELS = 4;
const SHARE = 0.999;

const lister = process.env.CORVANTILE_PAINT_LISTS;
if (!lister || !fs.existsSync(lister)) skip("corvantile-paint-lists is not built (ctest runs this test with it)");
if (!fs.existsSync(FONT)) skip(`no caption font at ${FONT} (Debian package fonts-comic-neue)`);
{
  const missing = await browserMissing();
  if (missing) skip(missing);
}

deadline(120_000, "the Inkscape test");

let server, browser, siteDir;

before(async () => {
  fs.mkdirSync(outDir, { recursive: true });
  siteDir = paintSite("corvantile-inkscape-", fixture);
  server = await serve(siteDir);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (siteDir) fs.rmSync(siteDir, { recursive: true, force: true });
});

test("every piece Inkscape saved paints in the browser as the piece it was saved from", async () => {
  const pairs = [
    ["GunSaved", "GunDrawn"],
    ["GunMoved", "GunDrawn"],
    ["GunLayered", "GunDrawn"],
    ["BoardSaved", "BoardDrawn"],
    ["BackdropSaved", "BackdropDrawn"],
  ];
  const classes = [...new Set(pairs.flat())];
  const made = JSON.parse(execFileSync(lister, [path.join(fixture, "game.json"), ...classes.map((c) => `${c}=${c}@1`)],
                                       { encoding: "utf8" }));
  const { context, page } = await pageAt(browser, 960, 540);
  await page.goto(server.url);
  const failures = [];
  for (const [saved, drawn] of pairs) {
    assert.ok(made[drawn].items.some((i) => i.kind === "art"), `${drawn} draws its piece`);
    // A painter of its own for each picture: one that painted before repaints only what changed.
    await page.evaluate(() => window.paintTest.make({}));
    await page.evaluate((list) => window.paintTest.paintSettled(list), made[drawn]);
    const original = await page.evaluate(() => document.getElementById("stage").toDataURL("image/png"));
    await page.evaluate(() => window.paintTest.make({}));
    await page.evaluate((list) => window.paintTest.paintSettled(list), made[saved]);
    assert.equal((await page.evaluate(() => window.paintTest.stats())).failed, 0, `${saved} decoded`);
    const r = await page.evaluate(([url, t]) => window.paintTest.compare(url, t), [original, LEVELS]);
    console.log(`${saved}: ${(r.share * 100).toFixed(3)} % of pixels within ${LEVELS} levels, worst ${r.worst}`);
    if (r.share < SHARE) {
      failures.push(`${saved}: only ${(r.share * 100).toFixed(3)} % within ${LEVELS} levels of ${drawn}`);
      fs.writeFileSync(path.join(outDir, `inkscape-${saved}.png`), Buffer.from(r.painted.split(",")[1], "base64"));
      fs.writeFileSync(path.join(outDir, `inkscape-${saved}-diff.png`), Buffer.from(r.diff.split(",")[1], "base64"));
    }
  }
  assert.deepEqual(failures, [], `see inkscape-*-diff.png in ${outDir}`);
  assert.deepEqual(page.errors, []);
  await context.close();
});
