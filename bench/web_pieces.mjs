// The web painter's piece bitmaps over a ten-minute session on a dense phone (844×390 CSS px at 3
// device px each), in the system's Chromium on the built page in build-web/: the game played
// along a fixed way (choices, scenes, battles, fail screens and their Retry, an ending) with hurry
// held, as a player skipping ahead would, for 14400 frames (ten minutes of play at 24 fps).
// Prints JSON: the bitmaps' peak and final bytes, the bound the page chose, the rasterisations,
// those of a size made before (a piece rasterised twice at one size), the evictions, and how often
// each piece crossed the network (a piece fetched by the page and again by the worker is two).
//   node bench/web_pieces.mjs [--json FILE] [--site DIR] [--frames N]
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "..");
const argv = process.argv.slice(2);
const opt = (name, d) => (argv.includes(name) ? argv[argv.indexOf(name) + 1] : d);
const jsonOut = opt("--json", null);
const site = path.resolve(opt("--site", path.join(root, "build-web")));
const FRAMES = Number(opt("--frames", 14400));
const write = (o) => (jsonOut ? fs.writeFileSync(jsonOut, JSON.stringify(o) + "\n") : console.log(JSON.stringify(o)));

function unavailable(why) {
  write({ available: false, why });
  process.exit(0);
}

if (!fs.existsSync(path.join(site, "index.html"))) unavailable(`the web page is not built in ${site}`);
const chromiumPath = ["/usr/bin/chromium", "/usr/bin/chromium-browser"].find((p) => fs.existsSync(p));
if (!chromiumPath) unavailable("no chromium (Debian package chromium)");
let chromium, serve;
try {
  ({ chromium } = await import(path.join(root, "tests/web/node_modules/playwright-core/index.mjs")));
  ({ serve } = await import(path.join(root, "tests/web/static-server.mjs")));
} catch {
  unavailable("playwright-core is not installed (npm ci in tests/web)");
}

// The way played, again and again; from wherever it cannot go on, back to the title.
const WAY = ["playbutton", "skipbutton", "cannonball", "chair", "eject", "beans", "rocketjump", "dirk", "fight", "retry",
  "yoyo", "bash", "retry", "yoyo", "goods", "glider", "dummies", "retry", "earpiece", "stickyhand", "zpenergy", "retry",
  "ballnchain", "menubutton"];

const browser = await chromium.launch({
  executablePath: chromiumPath,
  chromiumSandbox: process.getuid?.() !== 0,
  args: ["--disable-background-networking", "--disable-component-update", "--no-first-run", "--disable-sync"],
});
const game = await serve(site);
let result;
try {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const fetched = new Map();  // art file -> times it reached the server
  // What reached the server: the page's own requests that its worker did not answer, and the
  // worker's.
  context.on("requestfinished", async (r) => {
    const u = new URL(r.url());
    if (!u.pathname.includes("/art/")) return;
    const res = await r.response();
    if (res && !res.fromServiceWorker()) fetched.set(u.pathname, (fetched.get(u.pathname) || 0) + 1);
  });
  const page = await context.newPage();
  await page.goto(game.url + "?ads=none");
  await page.evaluate(() => window.corvantile.ready);
  await page.evaluate(() => window.corvantile.art);
  await page.keyboard.down(" ");  // hurry held throughout; it plays 4x wherever play does not wait
  const frame = () => page.evaluate(() => window.corvantile.display().frame);
  const tapWhenLive = (name, ms) =>
    page.waitForFunction((n) => {
      const b = window.corvantile.display().items.find((i) => i.kind === "button" && i.path.endsWith("/" + n) && i.handlers.length);
      return b ? window.corvantile.tapHandle(b.handle) : false;
    }, name, { timeout: ms, polling: 30 }).then(() => true, () => false);
  const start = await frame();
  for (let i = 0; (await frame()) - start < FRAMES; i = (i + 1) % WAY.length) {
    if (!(await tapWhenLive(WAY[i], 30_000))) {
      // Off the way: back to the title by whichever way out the screen has.
      for (const out of ["menubutton", "returnstart", "returnmenu"]) if (await tapWhenLive(out, 2000)) break;
      i = -1;
    }
  }
  await page.keyboard.up(" ");
  const stats = await page.evaluate(() => window.corvantile.painter());
  const crossings = [...fetched.values()];
  result = {
    available: true,
    frames: (await frame()) - start,
    limitBytes: stats.limit,
    peakBytes: stats.peakBytes,
    bytes: stats.bytes,
    rasterised: stats.rasterised,
    rasterisedAgain: stats.again,
    evicted: stats.evicted,
    piecesFetched: crossings.length,
    piecesFetchedTwice: crossings.filter((n) => n > 1).length,
  };
  await context.close();
} finally {
  await browser.close();
  await game.close();
}
write(result);
