// The web painter's frame time in the system's Chromium: display lists of the real game (the
// splash, the title and the intro, taken from the built page in build-web/ as it plays) painted
// by paint.js on a phone's canvas (844×390 CSS px at 2 device px each), once every bitmap is made.
// Prints JSON: per screen, the median and 99th percentile of one paint, in ms, and the bitmaps'
// bytes; where the page, the browser or playwright-core is missing it says so and does not fail.
//   node bench/web_paint.mjs [--json FILE] [--site DIR]
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { browserForSite, pageAt, root, serve, site, tapWhenLive, unavailable, write } from "./web_setup.mjs";

const SAMPLES = 300;  // paints per screen, after the warm-up
const PHONE = { width: 844, height: 390, dpr: 2 };

const browser = await browserForSite();
const game = await serve(site);
const lists = {};
try {
  // The game's own lists, as it plays: the splash, the title and the intro.
  const context = await browser.newContext({ viewport: { width: PHONE.width, height: PHONE.height },
                                             deviceScaleFactor: PHONE.dpr, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  await page.goto(game.url);
  await page.evaluate(() => window.corvantile.ready);
  const until = async (what) => (await page.waitForFunction(what, null, { timeout: 60_000, polling: 50 })).jsonValue();
  const button = (n) => until(`window.corvantile.display().items.find((i) => i.kind === "button" && i.path.endsWith("/${n}") && i.handlers.length) || null`);
  await page.waitForTimeout(800);
  lists.splash = await page.evaluate(() => window.corvantile.display());
  // The house ad's close, where the page shows one (without an ad network it goes to the title).
  await tapWhenLive(page, "close", 5000);
  const play = await button("playbutton");
  await page.waitForTimeout(500);
  lists.title = await page.evaluate(() => window.corvantile.display());
  await page.evaluate((h) => window.corvantile.tapHandle(h), play.handle);
  await page.waitForTimeout(1500);
  lists.intro = await page.evaluate(() => window.corvantile.display());
  await context.close();
} catch (e) {
  await browser.close();
  await game.close();
  unavailable("the game did not reach its title: " + e.message);
}
await game.close();

// paint.js alone on a page of the phone's size, with the site's art and font beside it.
const dir = fs.mkdtempSync(path.join(os.tmpdir(), "corvantile-paint-bench-"));
fs.copyFileSync(path.join(root, "tests/web/paint-page.html"), path.join(dir, "index.html"));
fs.copyFileSync(path.join(root, "apps/web/paint.js"), path.join(dir, "paint.js"));
if (fs.existsSync(path.join(site, "art"))) fs.cpSync(path.join(site, "art"), path.join(dir, "art"), { recursive: true });
fs.cpSync(path.join(site, "fonts"), path.join(dir, "fonts"), { recursive: true });
const bench = await serve(dir);
const result = { available: true, device: `${PHONE.width}×${PHONE.height} CSS px at ${PHONE.dpr}×`, screens: {} };
try {
  const { context, page } = await pageAt(browser, PHONE.width, PHONE.height);
  await page.goto(bench.url);
  await page.evaluate(({ w, h }) => {
    const c = document.getElementById("stage");
    c.width = w;
    c.height = h;
    return window.paintTest.make();
  }, { w: PHONE.width * PHONE.dpr, h: PHONE.height * PHONE.dpr });
  for (const [name, list] of Object.entries(lists)) {
    const scale = Math.min(PHONE.width / list.width, PHONE.height / list.height);
    const view = { x: (PHONE.width - list.width * scale) / 2, y: (PHONE.height - list.height * scale) / 2, scale, dpr: PHONE.dpr };
    await page.evaluate(([l, v]) => window.paintTest.paintSettled(l, v), [list, view]);
    const times = await page.evaluate(([l, v, n]) => {
      const c = document.getElementById("stage").getContext("2d");
      const t = [];
      for (let i = 0; i < n; ++i) {
        const t0 = performance.now();
        window.paintTest.paintNow(l, v);
        c.getImageData(0, 0, 1, 1);  // waits for the canvas to finish drawing
        t.push(performance.now() - t0);
      }
      return t.sort((a, b) => a - b);
    }, [list, view, SAMPLES]);
    const s = await page.evaluate(() => window.paintTest.stats());
    result.screens[name] = {
      items: list.items.length,
      pieces: list.items.filter((i) => i.piece).length,
      ms_p50: times[Math.floor(times.length / 2)],
      ms_p99: times[Math.floor(times.length * 0.99)],
      bitmap_bytes: s.bytes,
    };
  }
  await context.close();
} finally {
  await browser.close();
  await bench.close();
  fs.rmSync(dir, { recursive: true, force: true });
}
write(result);
