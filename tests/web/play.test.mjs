// The web player end to end in the system's Chromium: a phone-sized landscape screen with touch,
// the page served from build-web/ by a plain static server, played with taps at screen positions.
// Screenshots go to $CORVANTILE_TEST_OUTPUT (default: build-test/test-output/web).
//
// Exits 77 (skipped) when the page is not built or the browser or playwright-core is missing;
// scripts/test provides all three, so there it always runs.
import test, { after, before } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { serve } from "./static-server.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "../..");
const site = process.env.CORVANTILE_WEB_DIR || path.join(repo, "build-web");
const outDir = process.env.CORVANTILE_TEST_OUTPUT || path.join(repo, "build-test", "test-output", "web");

function skip(why) {
  console.log("SKIPPED: " + why);
  process.exit(77);
}

function findOnPath(names) {
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const n of names) {
      const p = path.join(dir, n);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch {
        // not here
      }
    }
  }
  return null;
}

if (!fs.existsSync(path.join(site, "index.html")) || !fs.existsSync(path.join(site, "corvantile.wasm")))
  skip(`the web page is not built in ${site} (scripts/build-web builds it)`);
const chromiumPath = process.env.CORVANTILE_CHROMIUM || findOnPath(["chromium", "chromium-browser"]);
if (!chromiumPath) skip("no chromium on PATH (Debian package chromium)");
let chromium;
try {
  ({ chromium } = await import("playwright-core"));
} catch {
  skip("playwright-core is not installed (npm ci in tests/web)");
}

// Whatever happens inside the browser, the test ends.
setTimeout(() => {
  console.error("the web test took too long; giving up");
  process.exit(1);
}, 270_000).unref();

const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
const WAIT = 60_000;  // frames only advance in real time, and a loaded machine is slow

let server, browser;

before(async () => {
  fs.mkdirSync(outDir, { recursive: true });
  server = await serve(site);
  browser = await chromium.launch({
    executablePath: chromiumPath,
    // The sandbox cannot start as root; everyone else keeps it.
    chromiumSandbox: process.getuid?.() !== 0,
    args: ["--disable-background-networking", "--disable-component-update", "--no-first-run", "--disable-sync"],
  });
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// A page of the game with its console lines and page errors collected.
async function open(context, query = "?ads=house") {
  const page = await context.newPage();
  page.logs = [];
  page.errors = [];
  page.on("console", (m) => page.logs.push(m.text()));
  page.on("pageerror", (e) => page.errors.push(e.message));
  await page.goto(server.url + query);
  await page.evaluate(() => window.corvantile.ready);
  return page;
}

const display = (page) => page.evaluate(() => window.corvantile.display());
const stored = (page) =>
  page.evaluate(() => {
    const t = localStorage.getItem("Corvantile");
    return t === null ? null : JSON.parse(t);
  });

// The page as a phone hides it (another app comes to the front): hidden, and no further word.
async function hide(page) {
  await page.evaluate(() => {
    Object.defineProperty(document, "visibilityState", { value: "hidden", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
}

// A web address from the game's built-in settings.
function setting(name) {
  const src = fs.readFileSync(path.join(repo, "src", "settings.h"), "utf8");
  const m = src.match(new RegExp(`\\b${name}\\s*=\\s*"([^"]+)"`));
  assert.ok(m, `settings.h has ${name}`);
  return m[1];
}

// Waits for a button of that name on screen with a handler, and returns it.
async function tappable(page, name, timeout = WAIT) {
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
async function screenPoint(page, sx, sy) {
  const d = await display(page);
  const box = await page.evaluate(() => {
    const r = document.getElementById("stage").getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height };
  });
  const scale = Math.min(box.w / d.width, box.h / d.height);
  return { x: box.x + (box.w - d.width * scale) / 2 + sx * scale, y: box.y + (box.h - d.height * scale) / 2 + sy * scale };
}

async function tapButton(page, b) {
  const p = await screenPoint(page, b.rect[0] + b.rect[2] / 2, b.rect[1] + b.rect[3] / 2);
  await page.touchscreen.tap(p.x, p.y);
}

async function tapName(page, name) {
  await tapButton(page, await tappable(page, name));
}

// From the splash through the house ad to the title, its buttons live.
async function toTitle(page) {
  await tapName(page, "close");
  return tappable(page, "playbutton");
}

// From the intro to the ZP-energy fail screen, tapping both choices of the decision at once.
async function toFail(page) {
  await tapName(page, "skipbutton");
  await tapName(page, "stickyhand");
  const zp = await tappable(page, "zpenergy");
  const bc = await tappable(page, "ballnchain");
  await Promise.all([tapButton(page, zp), tapButton(page, bc)]);
  // The fail screen counts (and stores) when its buttons come alive.
  await tappable(page, "retry");
}

test("a game from the splash to a fail screen, kept through a reload and a closed tab", { timeout: 200_000 }, async () => {
  const context = await browser.newContext(PHONE);
  const page = await open(context);

  const splash = await display(page);
  assert.ok(splash.items.some((i) => i.path === "root/Sponsors_1"), "the splash is the first thing shown");

  await toTitle(page);
  await page.screenshot({ path: path.join(outDir, "title.png") });
  assert.equal(await stored(page), null, "nothing is stored before the game stores");
  const seeded = (await page.evaluate(() => window.corvantile.record())).open;
  assert.equal(seeded.totalfails, 0);

  // Focus goes to the volume only; a hidden page also stores what is pending, on its own.
  await page.evaluate(() => window.dispatchEvent(new Event("blur")));
  assert.equal((await page.evaluate(() => window.corvantile.sounds())).volume, 0);
  await page.evaluate(() => window.dispatchEvent(new Event("focus")));
  assert.equal((await page.evaluate(() => window.corvantile.sounds())).volume, 1);
  await hide(page);
  assert.equal((await page.evaluate(() => window.corvantile.sounds())).volume, 0);
  const afterHide = await stored(page);
  assert.equal(afterHide.format, 1);
  assert.equal(Object.keys(afterHide.values).length, 81, "the seeded record is stored when the page is hidden");
  await page.evaluate(() => {
    Object.defineProperty(document, "visibilityState", { value: "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  assert.equal((await page.evaluate(() => window.corvantile.sounds())).volume, 1);

  // A link button opens its page in a new window that has no hold on the game.
  await context.route((url) => url.hostname !== "127.0.0.1", (route) =>
    route.fulfill({ contentType: "text/html", body: "<title>elsewhere</title>" }));
  await tapName(page, "previousgames");
  const orvo = await tappable(page, "orvo");
  const [popup] = await Promise.all([context.waitForEvent("page", { timeout: WAIT }), tapButton(page, orvo)]);
  await popup.waitForLoadState();
  assert.equal(popup.url(), setting("storeOrvo"));
  assert.equal(await popup.evaluate(() => window.opener), null);
  await popup.close();
  await page.bringToFront();

  // The intro's music is a voice of the page's own, silenced with the focus, stopped by the skip.
  await tapName(page, "playbutton");
  const music = await page.waitForFunction(() => {
    const playing = window.corvantile.sounds().playing;
    const voices = window.corvantile.audio().voices;
    return playing.length > 0 && playing.every((p) => voices.includes(p.id)) ? playing.map((p) => p.id) : null;
  }, null, { timeout: WAIT, polling: 50 }).then((h) => h.jsonValue());
  assert.equal((await page.evaluate(() => window.corvantile.audio())).state, "running", "sound starts on the first tap");
  await page.evaluate(() => window.dispatchEvent(new Event("blur")));
  await page.waitForFunction(() => window.corvantile.audio().gain < 0.01, null, { timeout: WAIT });
  await page.evaluate(() => window.dispatchEvent(new Event("focus")));
  await page.waitForFunction(() => window.corvantile.audio().gain > 0.99, null, { timeout: WAIT });

  await toFail(page);
  const voices = (await page.evaluate(() => window.corvantile.audio())).voices;
  assert.ok(music.every((id) => !voices.includes(id)), "the skip stopped the intro's sounds");
  const fail = await display(page);
  assert.ok(fail.items.some((i) => i.path === "root/FAILZPEnergy_590"), "the first choice tapped fails");
  assert.ok(!fail.items.some((i) => i.path === "root/FAILBallnChain_597"), "the second tap changed nothing");
  await page.screenshot({ path: path.join(outDir, "fail.png") });
  const counted = (await stored(page)).values;
  assert.equal(counted.totalfails, 1);
  assert.equal(counted.uniquefails, 1);
  assert.equal(counted.zpefail, 1);
  assert.equal(counted.ballnchainfail, 0);
  assert.deepEqual(page.errors, []);

  await page.reload();
  await page.evaluate(() => window.corvantile.ready);
  assert.deepEqual((await stored(page)).values, counted, "the record survives a reload");
  await toTitle(page);
  const reopened = (await page.evaluate(() => window.corvantile.record())).open;
  assert.equal(reopened.totalfails, 1, "the title loads the stored record rather than seeding over it");
  assert.equal(reopened.zpefail, 1);

  await page.close();
  const again = await open(context);
  assert.deepEqual((await stored(again)).values, counted, "the record survives a closed tab");
  await context.close();
});

test("storage that throws never stops the game", { timeout: 200_000 }, async () => {
  // A full quota: every write is refused.
  const full = await browser.newContext(PHONE);
  await full.addInitScript(() => {
    Storage.prototype.setItem = function () {
      throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
    };
  });
  const page = await open(full);
  await toTitle(page);
  await tapName(page, "playbutton");
  await toFail(page);
  const d = await display(page);
  assert.ok(d.items.some((i) => i.path === "root/FAILZPEnergy_590"), "play reached the fail screen");
  const rec = (await page.evaluate(() => window.corvantile.record())).open;
  assert.equal(rec.totalfails, 1, "the count stays in memory");
  assert.ok(page.logs.some((l) => l.includes("QuotaExceededError")), "a dev-log line names the failure");
  await tapName(page, "retry");
  await tappable(page, "zpenergy");
  assert.deepEqual(page.errors, []);
  await full.close();

  // Access refused altogether (cookies blocked): localStorage itself throws.
  const refused = await browser.newContext(PHONE);
  await refused.addInitScript(() => {
    Object.defineProperty(window, "localStorage", {
      get() {
        throw new DOMException("Access is denied for this document.", "SecurityError");
      },
    });
  });
  const p2 = await open(refused);
  await toTitle(p2);
  assert.equal((await p2.evaluate(() => window.corvantile.record())).open.totalfails, 0);
  assert.ok(p2.logs.some((l) => l.includes("SecurityError") && l.includes("playing from memory")));
  await tapName(p2, "playbutton");
  await tappable(p2, "skipbutton");
  assert.deepEqual(p2.errors, []);
  await refused.close();
});

test("a stored record that cannot be read is kept aside and a fresh one started", { timeout: 120_000 }, async () => {
  const context = await browser.newContext(PHONE);
  const page = await open(context);
  const broken = '{"format": 1, "values": {"totalfails": 3, "acidfail": "yes"';
  await page.evaluate((t) => localStorage.setItem("Corvantile", t), broken);
  await page.reload();
  await page.evaluate(() => window.corvantile.ready);
  await toTitle(page);
  assert.equal((await page.evaluate(() => window.corvantile.record())).open.totalfails, 0);
  const items = await page.evaluate(() => Object.fromEntries(Object.entries(localStorage)));
  const aside = Object.keys(items).filter((k) => k.startsWith("Corvantile.unreadable-"));
  assert.equal(aside.length, 1);
  assert.equal(items[aside[0]], broken, "the unreadable text is kept as it was");
  assert.ok(!("Corvantile" in items), "the fresh record is not stored until the game stores");
  assert.ok(page.logs.some((l) => l.includes(aside[0])), "a dev-log line says where it went");
  await hide(page);
  assert.equal((await stored(page)).values.totalfails, 0, "the fresh record is stored in its place");
  assert.equal(await page.evaluate((k) => localStorage.getItem(k), aside[0]), broken);
  await context.close();

  // When it cannot even be moved aside (the storage refuses writes), it is left alone.
  const stuck = await browser.newContext(PHONE);
  await stuck.addInitScript((t) => {
    const setItem = Storage.prototype.setItem;
    if (localStorage.getItem("Corvantile") === null) setItem.call(localStorage, "Corvantile", t);
    Storage.prototype.setItem = function () {
      throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
    };
  }, broken);
  const p2 = await open(stuck);
  await toTitle(p2);
  await hide(p2);
  assert.deepEqual(await p2.evaluate(() => Object.fromEntries(Object.entries(localStorage))), { Corvantile: broken });
  assert.ok(p2.logs.some((l) => l.includes("nor move it aside")));
  assert.equal((await p2.evaluate(() => window.corvantile.record())).open.totalfails, 0);
  await stuck.close();
});

test("a phone held upright shows the turn hint and the game waits", { timeout: 60_000 }, async () => {
  const context = await browser.newContext({ ...PHONE, viewport: { width: 390, height: 844 } });
  const page = await open(context);
  const hint = page.locator("#turn");
  assert.ok(await hint.isVisible());
  assert.match(await hint.innerText(), /Turn your phone/);
  await page.waitForTimeout(1000);
  const splash = (await display(page)).items.find((i) => i.path === "root/Sponsors_1");
  assert.equal(splash.frame, 1, "no frames are played while the hint shows");
  await page.setViewportSize(PHONE.viewport);
  assert.ok(!(await hint.isVisible()));
  await page.waitForFunction(() => window.corvantile.display().items.find((i) => i.path === "root/Sponsors_1").frame > 1,
    null, { timeout: WAIT });
  await context.close();
});

test("started plainly the page goes past the ad gate to the title; pause, mute and the audio context", { timeout: 200_000 }, async () => {
  const context = await browser.newContext(PHONE);
  const page = await open(context, "");
  // No ad network: the gate's request fails and play goes on to the title, no house ad shown.
  await tappable(page, "playbutton");
  assert.ok(!(await display(page)).items.some((i) => i.kind === "ad"));

  // The first tap makes the context. A context the system interrupted (as Safari reports after a
  // phone call) is resumed by the next tap.
  await page.touchscreen.tap(5, 5);
  await page.waitForFunction(() => window.corvantile.audio().state === "running", null, { timeout: WAIT });
  await page.evaluate(() => {
    const c = window.corvantileAudio.context();
    const resume = c.resume.bind(c);
    window.resumes = 0;
    let interrupted = true;
    Object.defineProperty(c, "state", { get: () => (interrupted ? "interrupted" : "running"), configurable: true });
    c.resume = () => {
      window.resumes += 1;
      interrupted = false;
      return resume();
    };
  });
  assert.equal((await page.evaluate(() => window.corvantile.audio())).state, "interrupted");
  await page.touchscreen.tap(5, 5);
  assert.equal(await page.evaluate(() => window.resumes), 1, "the tap resumed the interrupted context");
  assert.equal((await page.evaluate(() => window.corvantile.audio())).state, "running");
  await page.evaluate(() => delete window.corvantileAudio.context().state);

  // Hidden, the context is suspended; shown again, resumed.
  await hide(page);
  await page.waitForFunction(() => window.corvantile.audio().state === "suspended", null, { timeout: WAIT });
  await page.evaluate(() => {
    Object.defineProperty(document, "visibilityState", { value: "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  await page.waitForFunction(() => window.corvantile.audio().state === "running", null, { timeout: WAIT });

  // Esc pauses: the overlay shows and no frame plays; Resume goes on from the same frame.
  await tapName(page, "playbutton");
  await page.keyboard.press("Escape");
  assert.ok(await page.locator("#pause").isVisible());
  const at = (await display(page)).frame;
  await page.waitForTimeout(700);
  assert.equal((await display(page)).frame, at, "no frame plays while paused");
  await page.locator("#resumebutton").tap();
  assert.ok(!(await page.locator("#pause").isVisible()));
  await page.waitForFunction((f) => window.corvantile.display().frame > f, at, { timeout: WAIT });

  // Space held hurries the intro's lead-in, where nothing can be tapped, and play drops back to
  // 1x by itself once the Skip comes alive, though Space is still held.
  await page.keyboard.down(" ");
  await page.waitForFunction(() => window.corvantileControls.hurrying(), null, { timeout: WAIT, polling: 20 });
  await tappable(page, "skipbutton");
  await page.waitForFunction(() => !window.corvantileControls.hurrying(), null, { timeout: WAIT, polling: 20 });
  await page.keyboard.up(" ");

  // Held upright, the turn hint holds the game and the sound with it; turned back, both go on.
  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForFunction(() => window.corvantile.audio().state === "suspended", null, { timeout: WAIT });
  await page.setViewportSize(PHONE.viewport);
  await page.waitForFunction(() => window.corvantile.audio().state === "running", null, { timeout: WAIT });

  // The sound button mutes; the setting has a key of its own and comes back after a reload.
  await page.locator("#mutebutton").tap();
  await page.waitForFunction(() => window.corvantile.audio().gain < 0.01, null, { timeout: WAIT });
  assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem("corvantile-settings"))), { muted: true });
  await page.reload();
  await page.evaluate(() => window.corvantile.ready);
  assert.equal(await page.evaluate(() => window.corvantileControls.muted()), true);
  const rec = await stored(page);
  assert.ok(rec === null || !("muted" in rec.values), "the setting is never in the record");
  assert.deepEqual(page.errors, []);
  await context.close();
});
