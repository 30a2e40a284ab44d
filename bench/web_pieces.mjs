// The web painter's piece bitmaps over a ten-minute session on a dense phone (844×390 CSS px at 3
// device px each), in the system's Chromium on the built page in build-web/: the game played
// along a fixed way (choices, scenes, battles, fail screens and their Retry, an ending) with hurry
// held, as a player skipping ahead would, for 14400 frames (ten minutes of play at 24 fps).
// Prints JSON: the bitmaps' peak and final bytes, the bound the page chose, the rasterisations,
// those of a size made before (a piece rasterised twice at one size), the evictions, and how often
// each piece crossed the network (a piece fetched by the page and again by the worker is two).
//   node bench/web_pieces.mjs [--json FILE] [--site DIR] [--frames N]
import fs from "node:fs";
import { browserForSite, opt, serve, site, tapWhenLive, write } from "./web_setup.mjs";

const FRAMES = Number(opt("--frames", 14400));

// The way played, again and again; from wherever it cannot go on, back to the title.
const WAY = ["playbutton", "skipbutton", "cannonball", "chair", "eject", "beans", "rocketjump", "dirk", "fight", "retry",
  "yoyo", "bash", "retry", "yoyo", "goods", "glider", "dummies", "retry", "earpiece", "stickyhand", "zpenergy", "retry",
  "ballnchain", "menubutton"];

const browser = await browserForSite();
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
  const start = await frame();
  for (let i = 0; (await frame()) - start < FRAMES; i = (i + 1) % WAY.length) {
    if (!(await tapWhenLive(page, WAY[i], 30_000))) {
      // Off the way: back to the title by whichever way out the screen has.
      for (const out of ["menubutton", "returnstart", "returnmenu"]) if (await tapWhenLive(page, out, 2000)) break;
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
    peakParts: stats.peakParts,
    bytes: stats.bytes,
    rasterised: stats.rasterised,
    rasterisedAgain: stats.again,
    // The pieces rasterised again, with how many times: where to look when that is not 0.
    rasterisedAgainBy: stats.againBy,
    evicted: stats.evicted,
    unpacked: stats.unpacked,
    packedDropped: stats.dropped,
    bitmapBytes: stats.bitmapBytes,
    packedBytes: stats.packedBytes,
    piecesFetched: crossings.length,
    piecesFetchedTwice: crossings.filter((n) => n > 1).length,
  };
  await context.close();
} finally {
  await browser.close();
  await game.close();
}
write(result);
