// What a player sees on small and large screens: on every screen from the splash through the ad,
// the title and its panels, the medals, the credits, the intro and two decisions to a fail
// screen, every button is at least 44 CSS pixels high and wide and every text drawn is at least
// 12 CSS pixels, at each viewport below (a phone with the address bar shown, a small phone, a
// phone turned from upright, a large screen). Text is measured where the page draws it: each
// fillText's font size through the canvas's transform, in CSS pixels.
import test, { after, before } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { serve } from "./static-server.mjs";
import fs from "node:fs";
import { WAIT, deadline, launch, open, outDir, site, tapName, tappable } from "./support.mjs";

deadline(280_000);

const MIN_BUTTON = 44, MIN_TEXT = 12;
const touch = { deviceScaleFactor: 2, hasTouch: true, isMobile: true };
const VIEWPORTS = [
  { name: "844x390", viewport: { width: 844, height: 390 } },
  { name: "844x334 (address bar shown)", viewport: { width: 844, height: 334 } },
  { name: "568x320", viewport: { width: 568, height: 320 } },
  { name: "390x844 turned", viewport: { width: 390, height: 844 }, turned: { width: 844, height: 390 } },
  { name: "1280x720", viewport: { width: 1280, height: 720 }, isMobile: false, deviceScaleFactor: 1 },
];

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

// Every fillText since the last look, with its size in CSS pixels.
function watchText() {
  window.drawnText = [];
  const fill = CanvasRenderingContext2D.prototype.fillText;
  CanvasRenderingContext2D.prototype.fillText = function (text, ...rest) {
    const m = /([\d.]+)px/.exec(this.font);
    const t = this.getTransform();
    const css = m ? (Number(m[1]) * Math.hypot(t.a, t.b)) / (window.devicePixelRatio || 1) : 0;
    if (String(text).trim()) window.drawnText.push({ text: String(text), css });
    return fill.call(this, text, ...rest);
  };
}

// What is too small on the screen now: its buttons as shown, and the text drawn since the last look.
async function tooSmall(page, screen) {
  await page.waitForTimeout(250);  // a few frames of this screen drawn
  const found = await page.evaluate(({ minButton, minText }) => {
    const scale = window.corvantile.view().scale;
    const out = [];
    for (const i of window.corvantile.display().items) {
      if (i.kind !== "button") continue;
      const w = i.rect[2] * scale, h = i.rect[3] * scale;
      if (w < minButton || h < minButton)
        out.push(`button ${i.path} is ${w.toFixed(1)}x${h.toFixed(1)} px (stage ${i.rect[2]}x${i.rect[3]}; ` +
          `${Math.ceil(minButton / scale)} stage px needed at this scale)`);
    }
    // A look that saw no text drawn could not have found a small one.
    if (!window.drawnText.length) out.push("no text was drawn to measure");
    const small = new Map();
    for (const t of window.drawnText) if (t.css < minText - 0.01) small.set(t.text, Math.min(t.css, small.get(t.text) ?? 99));
    for (const [text, css] of small) out.push(`text "${text.slice(0, 30)}" is ${css.toFixed(1)} px`);
    window.drawnText = [];
    return out;
  }, { minButton: MIN_BUTTON, minText: MIN_TEXT });
  return found.map((f) => `${screen}: ${f}`);
}

async function everyScreen(v) {
  const { name, turned, ...options } = v;
  const context = await browser.newContext({ ...touch, ...options });
  await context.addInitScript(watchText);
  const page = await open(context, server.url + "?ads=house");
  const problems = [];
  if (v.turned) {
    // Upright, the hint is all there is; its text is the page's own.
    const hint = await page.evaluate(() => [...document.querySelectorAll("#turn p")].map((p) => parseFloat(getComputedStyle(p).fontSize)));
    for (const px of hint) if (px < MIN_TEXT) problems.push(`turn hint: text is ${px} px`);
    await page.setViewportSize(v.turned);
  }
  const look = async (screen) => problems.push(...(await tooSmall(page, screen)));
  await look("splash");
  await tappable(page, "close");
  await look("ad");
  await tapName(page, "close");
  await tappable(page, "playbutton");
  await look("title");
  await tapName(page, "previousgames");
  await tappable(page, "orvo");
  await look("earlier titles");
  await tapName(page, "previousgames2");
  await tapName(page, "medalsbutton");
  await tappable(page, "returnmenu");
  await look("medals");
  await tapName(page, "returnmenu");
  await tapName(page, "creditsbutton");
  await tappable(page, "returnmenu");
  await look("credits");
  await tapName(page, "returnmenu");
  await tapName(page, "playbutton");
  await tappable(page, "skipbutton");
  await look("intro");
  await tapName(page, "skipbutton");
  await tappable(page, "stickyhand");
  await look("first decision");
  await tapName(page, "stickyhand");
  await tappable(page, "zpenergy");
  await look("second decision");
  await tapName(page, "zpenergy");
  await tappable(page, "retry", WAIT);
  await look("fail screen");
  await page.screenshot({ path: path.join(outDir, `fail-${v.viewport.width}x${v.viewport.height}.png`) });
  assert.deepEqual(page.errors, []);
  await context.close();
  return problems;
}

test("every button and text is large enough to tap and read at every viewport", { timeout: 270_000 }, async () => {
  const found = await Promise.all(VIEWPORTS.map((v) => everyScreen(v).then((p) => p.map((x) => `${v.name}: ${x}`))));
  assert.deepEqual(found.flat(), []);
});
