// What the web player's browser tests share: the built page, the browser and playwright-core
// (exiting 77, skipped, when one is missing; the browser itself comes from browser.mjs), and
// playing the page by taps at screen positions.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { browserMissing, skip } from "./browser.mjs";

export { deadline, launch } from "./browser.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, "../..");
export const site = process.env.CORVANTILE_WEB_DIR || path.join(repo, "build-web");
export const outDir = process.env.CORVANTILE_TEST_OUTPUT || path.join(repo, "build-test", "test-output", "web");

export const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
export const WAIT = 60_000;  // frames only advance in real time, and a loaded machine is slow

if (!fs.existsSync(path.join(site, "index.html")) || !fs.readdirSync(site).some((f) => f.endsWith(".wasm")))
  skip(`the web page is not built in ${site} (scripts/build-web builds it)`);
{
  const missing = await browserMissing();
  if (missing) skip(missing);
}

// A page of the game with its console lines and page errors collected.
export async function open(context, url) {
  const page = await context.newPage();
  page.logs = [];
  page.errors = [];
  page.on("console", (m) => page.logs.push(m.text()));
  page.on("pageerror", (e) => page.errors.push(e.message));
  await page.goto(url);
  // A page whose new version takes over reloads itself once while it starts: wait on the page
  // it becomes (which may be met before its scripts have run).
  for (let tries = 0; ; ++tries) {
    try {
      await page.waitForFunction(() => window.corvantile, null, { timeout: WAIT });
      await page.evaluate(() => window.corvantile.ready);
      return page;
    } catch (e) {
      if (tries >= 3 || !/context was destroyed|navigat/i.test(String(e.message))) throw e;
      await page.waitForLoadState("load");
    }
  }
}

export const display = (page) => page.evaluate(() => window.corvantile.display());
export const stored = (page) =>
  page.evaluate(() => {
    const t = localStorage.getItem("Corvantile");
    return t === null ? null : JSON.parse(t);
  });

// The page as a phone hides it (another app comes to the front): hidden, and no further word.
export async function hide(page) {
  await page.evaluate(() => {
    Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
}

// A web address from the game's built-in settings.
export function setting(name) {
  const src = fs.readFileSync(path.join(repo, "src", "settings.h"), "utf8");
  const m = src.match(new RegExp(`\\b${name}\\s*=\\s*"([^"]+)"`));
  assert.ok(m, `settings.h has ${name}`);
  return m[1];
}

// Waits for a button of that name on screen with a handler, and returns it.
export async function tappable(page, name, timeout = WAIT) {
  const h = await page.waitForFunction(
    (n) => {
      const d = window.corvantile.display();
      return d.items.find((i) => i.kind === "button" && i.path.slice(i.path.lastIndexOf("/") + 1) === n && i.handlers.length) || null;
    },
    name,
    { timeout, polling: 50 },
  );
  return h.jsonValue();
}

// Where a stage point is on the screen: the stage keeps its aspect, as large as fits, centred.
export async function screenPoint(page, sx, sy) {
  const d = await display(page);
  const box = await page.evaluate(() => {
    const r = document.getElementById("stage").getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height };
  });
  const scale = Math.min(box.w / d.width, box.h / d.height);
  return { x: box.x + (box.w - d.width * scale) / 2 + sx * scale, y: box.y + (box.h - d.height * scale) / 2 + sy * scale };
}

export async function tapButton(page, b) {
  const p = await screenPoint(page, b.rect[0] + b.rect[2] / 2, b.rect[1] + b.rect[3] / 2);
  await page.touchscreen.tap(p.x, p.y);
}

export async function tapName(page, name) {
  await tapButton(page, await tappable(page, name));
}

// From the splash through the house ad to the title, its buttons live.
export async function toTitle(page) {
  await tapName(page, "close");
  return tappable(page, "playbutton");
}

// From the intro to the ZP-energy fail screen, tapping both choices of the decision at once.
export async function toFail(page) {
  await tapName(page, "skipbutton");
  await tapName(page, "stickyhand");
  const zp = await tappable(page, "zpenergy");
  const bc = await tappable(page, "ballnchain");
  await Promise.all([tapButton(page, zp), tapButton(page, bc)]);
  // The fail screen counts (and stores) when its buttons come alive.
  await tappable(page, "retry");
}
