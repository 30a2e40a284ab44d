// The web player's first drawn frame on a slow phone: Chromium with its CPU slowed 4 times and a
// 3G network (1.6 Mbit/s down, 750 kbit/s up, 300 ms latency), a fresh profile each run (nothing
// cached, no service worker), the page served by scripts/serve-web. The figure is the time from
// the navigation's start to the page's first drawn frame of the game (performance mark
// "corvantile-first-frame"), median of RUNS; the baseline is the same files from a plain static
// server that sends them uncompressed. Also the bytes that crossed the network for it.
//
//   node bench/web_first_frame.mjs [--json FILE] [--runs N]
// Writes {"available": false, "why": ...} where the page, Chromium or playwright-core is missing.
import { spawn } from "node:child_process";
import net from "node:net";
import path from "node:path";
import { browserForSite, opt, root, serve, site, write } from "./web_setup.mjs";

const RUNS = Number(opt("--runs", 5));
const SLOW_3G = { offline: false, latency: 300, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };

function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer().listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// scripts/serve-web itself, as a player's phone would meet it.
async function serveWeb() {
  const port = await freePort();
  const child = spawn("bash", [path.join(root, "scripts/serve-web"), "--no-build", String(port)], { stdio: ["ignore", "pipe", "inherit"] });
  await new Promise((resolve, reject) => {
    child.stdout.on("data", (d) => String(d).includes("http://") && resolve());
    child.once("exit", (code) => reject(new Error("scripts/serve-web stopped with status " + code)));
  });
  return { url: `http://127.0.0.1:${port}/`, close: () => child.kill() };
}

const plainServer = () => serve(site);

async function firstFrame(browser, url) {
  const context = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
  await cdp.send("Network.emulateNetworkConditions", SLOW_3G);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  const encodings = new Set();
  cdp.on("Network.responseReceived", (e) => {
    const enc = Object.entries(e.response.headers).find(([k]) => k.toLowerCase() === "content-encoding");
    if (enc) encodings.add(enc[1]);
  });
  await page.goto(url);
  const ms = await (await page.waitForFunction(() => window.corvantile && window.corvantile.firstFrame, null, { timeout: 60_000 })).jsonValue();
  // What crossed the network before the first frame, and when the wasm and the game were ready.
  const seen = await page.evaluate((t) => {
    const before = performance.getEntriesByType("resource").filter((r) => r.responseEnd <= t);
    const mark = (n) => performance.getEntriesByName(n)[0]?.startTime ?? null;
    return {
      bytes: performance.getEntriesByType("navigation")[0].transferSize + before.reduce((n, r) => n + r.transferSize, 0),
      files: before.map((r) => r.name.slice(r.name.lastIndexOf("/") + 1)),
      arrived: mark("corvantile-wasm-arrived"),
      wasm: mark("corvantile-wasm-ready"),
      made: mark("corvantile-game-made"),
    };
  }, ms);
  await context.close();
  return { ms, ...seen, encodings: [...encodings] };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const browser = await browserForSite();
try {
  const served = await serveWeb();
  const plain = await plainServer();
  const runs = [], base = [];
  try {
    for (let i = 0; i < RUNS; ++i) {
      runs.push(await firstFrame(browser, served.url));
      base.push(await firstFrame(browser, plain.url));
    }
  } finally {
    served.close();
    await plain.close();
  }
  write({
    available: true,
    first_frame_ms: median(runs.map((r) => r.ms)),
    first_frame_runs_ms: runs.map((r) => Math.round(r.ms)),
    first_frame_bytes: median(runs.map((r) => r.bytes)),
    first_frame_files: runs[0].files,
    wasm_arrived_ms: median(runs.map((r) => r.arrived)),
    wasm_ready_ms: median(runs.map((r) => r.wasm)),
    game_made_ms: median(runs.map((r) => r.made)),
    encodings: runs[0].encodings,
    plain_first_frame_ms: median(base.map((r) => r.ms)),
    plain_first_frame_bytes: median(base.map((r) => r.bytes)),
  });
} finally {
  await browser.close();
}
