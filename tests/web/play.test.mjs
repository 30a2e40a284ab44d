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
import { serve } from "./static-server.mjs";
import {
  PHONE, WAIT, deadline, display, hide, launch, open as openAt, outDir, screenPoint, setting, site, stored,
  tapButton, tapName, tappable, toFail, toTitle,
} from "./support.mjs";

deadline(270_000);

let server, browser;

before(async () => {
  fs.mkdirSync(outDir, { recursive: true });
  server = await serve(site);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// Our own interstitial shows only when asked for (?ads=house); these tests play through it.
const open = (context, query = "?ads=house") => openAt(context, server.url + query);

test("a game from the splash to a fail screen, kept through a reload and a closed tab", { timeout: 200_000 }, async () => {
  const context = await browser.newContext(PHONE);
  // What the page asks of the browser's fullscreen and orientation, and, for the link below, what
  // a window.open at a touch's pointerdown (before its activation) would get.
  await context.addInitScript(() => {
    window.asked = { fullscreen: 0, lock: [] };
    const request = Element.prototype.requestFullscreen;
    Element.prototype.requestFullscreen = function (...a) {
      ++window.asked.fullscreen;
      return request.apply(this, a);
    };
    if (screen.orientation) {
      const lock = screen.orientation.lock.bind(screen.orientation);
      screen.orientation.lock = (o) => (window.asked.lock.push(o), lock(o));
    }
    window.addEventListener("pointerdown", (e) => {
      if (window.probeAtDown && e.pointerType === "touch")
        window.openedAtDown = window.open(window.probeAtDown, "_blank") !== null;
    }, true);
  });
  const page = await open(context);

  const splash = await display(page);
  assert.ok(splash.items.some((i) => i.path === "root/Sponsors_1"), "the splash is the first thing shown");
  assert.equal(await page.evaluate(() => window.asked.fullscreen), 0, "nothing is asked before a tap");

  await toTitle(page);
  assert.equal(await page.evaluate(() => window.asked.fullscreen), 1, "the first tap asks for fullscreen");
  await tapName(page, "medalsbutton");
  await tapName(page, "returnmenu");
  assert.equal(await page.evaluate(() => window.asked.fullscreen), 1, "and later taps do not ask again");
  const asked = await page.evaluate(() => ({ ...window.asked, fullscreen: !!document.fullscreenElement }));
  if (asked.fullscreen) assert.deepEqual(asked.lock, ["landscape"], "in fullscreen, landscape is locked");
  await tappable(page, "playbutton");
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
  assert.deepEqual(afterHide.values, seeded, "the seeded record is stored when the page is hidden");
  await page.evaluate(() => {
    Object.defineProperty(document, "visibilityState", { value: "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  assert.equal((await page.evaluate(() => window.corvantile.sounds())).volume, 1);

  // A link button opens its page in a new window that has no hold on the game.
  await context.route((url) => url.hostname !== "127.0.0.1", (route) =>
    route.fulfill({ contentType: "text/html", body: "<title>elsewhere</title>" }));
  // The popup blocker is on, as on a phone: the tap's own activation opens the window, where a
  // window.open at the touch's pointerdown is blocked. Playwright's page calls carry an
  // activation of their own, so the tap comes after that has run out (5 s in Chromium).
  await tapName(page, "previousgames");
  const orvo = await tappable(page, "orvo");
  const at = await screenPoint(page, orvo.rect[0] + orvo.rect[2] / 2, orvo.rect[1] + orvo.rect[3] / 2);
  await page.evaluate(() => (window.probeAtDown = "https://probe.invalid/at-pointerdown"));
  await page.waitForTimeout(5500);
  const opened = [];
  context.on("page", (p) => opened.push(p));
  const [popup] = await Promise.all([context.waitForEvent("page", { timeout: WAIT }), page.touchscreen.tap(at.x, at.y)]);
  await popup.waitForLoadState();
  assert.equal(popup.url(), setting("storeOrvo"));
  assert.equal(await popup.evaluate(() => window.opener), null);
  await page.waitForTimeout(500);
  assert.equal(await page.evaluate(() => window.openedAtDown), false, "a window.open at pointerdown is blocked");
  assert.deepEqual(opened.map((p) => p.url()), [setting("storeOrvo")], "one tap opens one window");
  await page.evaluate(() => (window.probeAtDown = ""));
  for (const p of opened) await p.close();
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
  // A second fail screen stores again and fails again: the dev log says so once a run.
  await tapName(page, "zpenergy");
  await tappable(page, "retry");
  assert.equal((await page.evaluate(() => window.corvantile.record())).open.totalfails, 2);
  await hide(page);
  const lines = (what) => page.logs.filter((l) => l.includes(what)).length;
  assert.equal(lines("QuotaExceededError"), 1, "the refusal is logged once");
  assert.equal(lines("failed; its values stay in memory"), 1, "the failed store is logged once");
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

// One value that cannot be read cost the whole record (all progress gone to the player), and a
// lone surrogate in a key swallowed the character after it.
test("a stored record keeps every value that can be read, with lone surrogates as U+FFFD", { timeout: 120_000 }, async () => {
  const cases = [
    {
      // What JSON.stringify itself writes for a lone surrogate, and a number past a double.
      text: '{"format": 1, "values": {"totalfails": 7, "acidfail": 1, "x\\ud800y": 2, "huge": 1e400, "odd": "\\ud800"}}',
      kept: { totalfails: 7, acidfail: 1, "x\ufffdy": 2 },
      gone: ["huge", "odd"],
      aside: true,
    },
    {
      // A raw lone surrogate in the stored text: the next character stays itself.
      text: '{"format": 1, "values": {"totalfails": 5, "\ud800x": 3}}',
      kept: { totalfails: 5, "\ufffdx": 3 },
      gone: [],
      aside: false,
    },
  ];
  for (const c of cases) {
    const context = await browser.newContext(PHONE);
    const page = await open(context);
    await page.evaluate((t) => localStorage.setItem("Corvantile", t), c.text);
    await page.reload();
    await page.evaluate(() => window.corvantile.ready);
    await toTitle(page);
    const open_ = (await page.evaluate(() => window.corvantile.record())).open;
    for (const [k, v] of Object.entries(c.kept)) assert.equal(open_[k], v, `${k} is kept`);
    for (const k of c.gone) assert.ok(!(k in open_), `${k} is left out`);
    const items = await page.evaluate(() => Object.fromEntries(Object.entries(localStorage)));
    const aside = Object.keys(items).filter((k) => k.startsWith("Corvantile.unreadable-"));
    assert.equal(aside.length, c.aside ? 1 : 0);
    if (c.aside) assert.equal(items[aside[0]], c.text, "the text as it was is kept aside");
    await hide(page);
    const back = (await stored(page)).values;
    for (const [k, v] of Object.entries(c.kept)) assert.equal(back[k], v, `${k} is stored again`);
    await context.close();
  }
});

test("before the game runs, the page shows its name and the wasm's progress", { timeout: 120_000 }, async () => {
  const context = await browser.newContext(PHONE);
  // Every value the bar takes, and whether the screen showed, from the page's first moment.
  await context.addInitScript(() => {
    window.loadingSeen = [];
    // "interactive" comes when the page is parsed, before its deferred scripts run.
    document.addEventListener("readystatechange", () => {
      if (document.readyState !== "interactive") return;
      const el = document.getElementById("loading");
      window.loadingSeen.push({ pct: Number(el.getAttribute("aria-valuenow")), shown: getComputedStyle(el).display !== "none" });
      new MutationObserver(() => window.loadingSeen.push({
        pct: Number(el.getAttribute("aria-valuenow")),
        shown: getComputedStyle(el).display !== "none",
      })).observe(el, { attributes: true });
    });
  });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  // A slow line, so the wasm arrives in many pieces.
  await cdp.send("Network.emulateNetworkConditions", { offline: false, latency: 50, downloadThroughput: 150_000, uploadThroughput: 150_000 });
  await page.goto(server.url);
  assert.equal(await page.locator("#loading h1").innerText(), "Corvantile");
  await page.evaluate(() => window.corvantile.ready);
  await page.waitForFunction(() => window.corvantile.firstFrame > 0, null, { timeout: WAIT });
  const seen = await page.evaluate(() => window.loadingSeen);
  assert.deepEqual(seen[0], { pct: 0, shown: true }, "the screen shows before any of the wasm");
  const pcts = seen.filter((s) => s.shown).map((s) => s.pct);
  assert.ok(pcts.some((p) => p > 0 && p < 100), `the bar moves through the download: ${pcts.join(" ")}`);
  assert.deepEqual(pcts, [...pcts].sort((a, b) => a - b), "and only forward");
  assert.equal(pcts.at(-1), 100, "to its end");
  assert.ok(!(await page.locator("#loading").isVisible()), "the first frame takes its place");
  assert.ok((await display(page)).items.some((i) => i.path === "root/Sponsors_1"));
  assert.deepEqual(errors, []);
  await context.close();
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

test("started plainly the page goes past the ad gate to the title; pause, mute and the audio context", { timeout: 400_000 }, async () => {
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

  // Space held hurries the intro, past its Skip (play goes on without it), and play drops back
  // to 1x by itself at the first choice, which waits for the player, though Space is still held.
  await page.keyboard.down(" ");
  await page.waitForFunction(() => window.corvantileControls.hurrying(), null, { timeout: WAIT, polling: 20 });
  await tappable(page, "skipbutton");
  // The whole intro plays first, at 4x in real time: on a machine busy with other tests the page
  // paints few frames a second and the catch-up bound holds it back, so this wait is the longest.
  await page.waitForFunction(() => !window.corvantileControls.hurrying(), null, { timeout: 3 * WAIT, polling: 20 });
  await tappable(page, "cannonball", 1000);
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
