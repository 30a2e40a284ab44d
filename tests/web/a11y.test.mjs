// The web player for keyboards, screen readers, phones held upright and small screens, in the
// system's Chromium: the stage's buttons as real buttons found by role and name, a whole session
// played with Tab, Enter and Space, axe-core on the screens that matter, the turn hint's tap, the
// notice of a refused storage, and the host controls kept off the game at phone sizes.
import test, { after, before } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import { createRequire } from "node:module";
import { serve } from "./static-server.mjs";
import { PHONE, WAIT, deadline, display, launch, open as openAt, outDir, site, tappable } from "./support.mjs";

deadline(280_000);

const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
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

const open = (context, query = "?ads=none") => openAt(context, server.url + query);
const KEYBOARD = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 1 };

// axe-core's serious and critical findings on the page as it is now.
async function axeFindings(page) {
  if (!(await page.evaluate(() => !!window.axe))) await page.addScriptTag({ content: axeSource });
  const found = await page.evaluate(async () => (await window.axe.run(document, { resultTypes: ["violations"] })).violations);
  return found
    .filter((v) => v.impact === "serious" || v.impact === "critical")
    .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
}

// Tab until the stage button of that name has the focus, then activates it with `key`.
async function byKeyboard(page, name, key = "Enter") {
  await page.getByRole("button", { name, exact: true }).waitFor({ timeout: WAIT });
  for (let i = 0; i < 40; ++i) {
    if (await page.evaluate((n) => document.activeElement && document.activeElement.textContent === n, name)) {
      await page.keyboard.press(key);
      return;
    }
    await page.keyboard.press("Tab");
  }
  assert.fail(`Tab never reached ${name}`);
}

// Focuses a stage button by its name and activates it with Enter.
async function press(page, name) {
  const b = page.getByRole("button", { name, exact: true });
  await b.waitFor({ timeout: WAIT });
  await b.focus();
  await page.keyboard.press("Enter");
}

const rootLabel = async (page) => (await display(page)).root.label;

test("the stage's buttons are real buttons and a keyboard plays a whole session; axe finds nothing serious", { timeout: 240_000 }, async () => {
  const context = await browser.newContext(KEYBOARD);
  const page = await open(context);
  await tappable(page, "playbutton");
  assert.deepEqual(await axeFindings(page), [], "the title");

  // The focused button is ringed on the canvas; without the focus, no ring.
  const ringAt = () => page.evaluate(() => {
    const d = window.corvantile.display(), v = window.corvantile.view();
    const b = d.items.find((i) => i.path.endsWith("/playbutton"));
    const c = document.getElementById("stage"), k = window.devicePixelRatio;
    const x = Math.round((v.x + (b.rect[0] - 6) * v.scale) * k), y = Math.round((v.y + (b.rect[1] + b.rect[3] / 2) * v.scale) * k);
    const p = c.getContext("2d").getImageData(x, y, 1, 1).data;
    return p[0] > 200 && p[1] > 200 && p[2] > 200;
  });
  const play = page.getByRole("button", { name: "Play", exact: true });
  await play.focus();
  await page.waitForFunction(() => document.activeElement.textContent === "Play");
  await page.waitForTimeout(100);
  assert.equal(await ringAt(), true, "a ring round the focused button");
  await play.blur();
  await page.waitForTimeout(100);
  assert.equal(await ringAt(), false, "and none without the focus");

  await byKeyboard(page, "Play");
  await page.waitForFunction(() => window.corvantile.display().root.label === "gamestart", null, { timeout: WAIT });
  await byKeyboard(page, "Skip", " ");

  // The first choice: its four buttons by role and name, over their pictures.
  await page.getByRole("button", { name: "Human cannonball", exact: true }).waitFor({ timeout: WAIT });
  const d = await display(page), v = await page.evaluate(() => window.corvantile.view());
  for (const it of d.items.filter((i) => i.kind === "button" && i.handlers.length)) {
    const name = it.lines.join(" ");
    const box = await page.getByRole("button", { name, exact: true }).boundingBox();
    assert.ok(box, `${name} is a button`);
    assert.ok(Math.abs(box.x - (v.x + it.rect[0] * v.scale)) < 1 && Math.abs(box.width - it.rect[2] * v.scale) < 1, `${name} lies over its picture`);
  }
  assert.deepEqual(await axeFindings(page), [], "the first choice");
  await byKeyboard(page, "Human cannonball");
  await page.waitForFunction(() => window.corvantile.display().root.label !== "mainchoice", null, { timeout: WAIT });
  assert.match(await rootLabel(page), /cannonball|path1/, "the cannonball is played");

  // A fail: its text is said in the live region; Retry by keyboard goes back to the choice.
  await byKeyboard(page, "Laser watch");
  await tappable(page, "retry");
  const failText = (await display(page)).items.filter((i) => i.kind === "band").map((i) => i.lines.join(" "));
  await page.waitForFunction((t) => [...document.querySelectorAll("#said p")].some((p) => t.includes(p.textContent)), failText);
  assert.equal(await page.locator("#said").getAttribute("aria-live"), "polite");
  assert.deepEqual(await axeFindings(page), [], "a fail screen");
  await page.screenshot({ path: `${outDir}/keyboard-fail.png` });

  // The pause dialog, named, takes the focus and gives it back.
  await page.keyboard.press("Escape");
  const dialog = page.getByRole("dialog", { name: "Paused" });
  await dialog.waitFor({ timeout: WAIT });
  assert.equal(await page.evaluate(() => document.activeElement.id), "resumebutton");
  assert.deepEqual(await axeFindings(page), [], "the pause overlay");
  await page.keyboard.press("Enter");
  await dialog.waitFor({ state: "hidden" });

  await byKeyboard(page, "Retry", " ");
  await page.getByRole("button", { name: "Laser watch", exact: true }).waitFor({ timeout: WAIT });

  // The medals screen, by the keyboard from the fail screen's way to the title.
  await byKeyboard(page, "Laser watch");
  await tappable(page, "menubutton");
  await byKeyboard(page, "Menu");
  await byKeyboard(page, "Medals");
  await tappable(page, "returnmenu");
  assert.deepEqual(await axeFindings(page), [], "the medals screen");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("back from the pause dialog the focus is on the button it left, or on nothing, and Space hurries", { timeout: 120_000 }, async () => {
  const context = await browser.newContext(KEYBOARD);
  const page = await open(context);
  await tappable(page, "playbutton");
  const focusedPath = () => page.evaluate(() => (document.activeElement.classList.contains("stagebutton") ? document.activeElement.path : document.activeElement.id || document.activeElement.tagName));

  // A stage button had it: the same button has it again.
  await page.getByRole("button", { name: "Credits", exact: true }).focus();
  await page.keyboard.press("Escape");
  await page.getByRole("dialog", { name: "Paused" }).waitFor({ timeout: WAIT });
  await page.keyboard.press("Enter");
  assert.equal(await focusedPath(), "root/creditsbutton");

  // Nothing had it (a tap on the stage played the title's Play): nothing has it after Resume,
  // at once, so Space held then hurries the intro rather than pressing the hidden Resume or a
  // button that came since.
  await page.evaluate(() => document.activeElement.blur());
  await page.evaluate((h) => window.corvantile.tapHandle(h), (await tappable(page, "playbutton")).handle);
  await tappable(page, "skipbutton");
  await page.keyboard.press("Escape");
  await page.getByRole("dialog", { name: "Paused" }).waitFor({ timeout: WAIT });
  const after = await page.evaluate(() => {
    document.getElementById("resumebutton").click();
    const on = document.activeElement;
    on.dispatchEvent(new KeyboardEvent("keydown", { key: " ", bubbles: true }));
    return on === document.body ? "BODY" : on.id || on.path;
  });
  assert.equal(after, "BODY", "nothing has the focus back from the dialog");
  await page.waitForFunction(() => window.corvantileControls.hurrying(), null, { timeout: WAIT, polling: 20 });
  await page.evaluate(() => document.dispatchEvent(new KeyboardEvent("keyup", { key: " ", bubbles: true })));
  assert.equal(await page.evaluate(() => window.corvantileControls.paused()), false);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a tap on the turn hint asks for fullscreen and the landscape lock; no control over the hint", { timeout: 60_000 }, async () => {
  const context = await browser.newContext({ ...PHONE, viewport: { width: 390, height: 844 } });
  await context.addInitScript(() => {
    window.asked = [];
    Element.prototype.requestFullscreen = function () {
      window.asked.push("fullscreen");
      return Promise.resolve();
    };
    Object.defineProperty(screen.orientation, "lock", {
      value: (o) => {
        window.asked.push("lock " + o);
        return Promise.resolve();
      },
    });
  });
  const page = await open(context);
  const hint = page.locator("#turn");
  assert.ok(await hint.isVisible());
  assert.equal(await page.locator("#pausebutton").isVisible(), false, "no control shows over the hint");
  await hint.tap();
  await page.waitForFunction(() => window.asked.includes("lock landscape"), null, { timeout: WAIT });
  assert.deepEqual(await page.evaluate(() => window.asked), ["fullscreen", "lock landscape"]);
  await context.close();
});

test("storage refused: the game says once that progress can't be saved, and plays on", { timeout: 90_000 }, async () => {
  const context = await browser.newContext(KEYBOARD);
  await context.addInitScript(() => {
    const refuse = () => {
      throw new DOMException("The operation is insecure.", "SecurityError");
    };
    Storage.prototype.getItem = refuse;
    Storage.prototype.setItem = refuse;
    window.noticesSeen = 0;
    let shown = false;
    setInterval(() => {
      const d = window.corvantile && window.corvantile.display && window.corvantile.display();
      const now = !!d && d.items.some((i) => i.path === "notice");
      if (now && !shown) ++window.noticesSeen;
      shown = now;
    }, 50);
  });
  const page = await open(context);
  await tappable(page, "playbutton");
  const said = "Progress can't be saved on this device";
  await page.waitForFunction((t) => [...document.querySelectorAll("#said p")].some((p) => p.textContent === t), said, { timeout: WAIT });
  const n = (await display(page)).items.find((i) => i.path === "notice");
  assert.ok(n, "drawn on the stage");
  await page.waitForFunction(() => !window.corvantile.display().items.some((i) => i.path === "notice"), null, { timeout: WAIT });
  await press(page, "Play");
  await page.waitForFunction(() => window.corvantile.display().root.label === "gamestart", null, { timeout: WAIT });
  await page.waitForTimeout(1500);
  assert.equal(await page.evaluate(() => window.noticesSeen), 1, "said once");
  await context.close();
});

test("the host controls never lie over a button or caption at phone sizes, and all three are reachable", { timeout: 200_000 }, async () => {
  const context = await browser.newContext(KEYBOARD);
  const page = await open(context);
  const sizes = [{ width: 568, height: 320 }, { width: 640, height: 360 }, { width: 844, height: 390 }];
  const check = async (screen) => {
    for (const size of sizes) {
      await page.setViewportSize(size);
      await page.waitForTimeout(400);
      // Over the stage they wait for the pointer to move; beside it they are always there.
      await page.mouse.move(size.width / 2, 5);
      await page.mouse.move(size.width / 2 + 1, 6);
      await page.waitForTimeout(300);  // their fade in
      const found = await page.evaluate(() => {
        const d = window.corvantile.display(), v = window.corvantile.view();
        const bad = [];
        const controls = ["pausebutton", "mutebutton", "hurrybutton"].map((id) => document.getElementById(id));
        for (const c of controls) {
          const r = c.getBoundingClientRect(), style = getComputedStyle(c);
          if (style.opacity !== "1" || style.visibility !== "visible") bad.push(c.id + " not shown");
          if (r.left < 0 || r.top < 0 || r.right > innerWidth || r.bottom > innerHeight) bad.push(c.id + " off the screen");
          for (const it of d.items) {
            if (it.kind !== "button" && it.kind !== "band") continue;
            const x = v.x + it.rect[0] * v.scale, y = v.y + it.rect[1] * v.scale;
            const w = it.rect[2] * v.scale, h = it.rect[3] * v.scale;
            if (r.left < x + w && x < r.right && r.top < y + h && y < r.bottom) bad.push(`${c.id} over ${it.path}`);
          }
        }
        return bad;
      });
      assert.deepEqual(found, [], `${screen} at ${size.width}x${size.height}`);
    }
    await page.setViewportSize(KEYBOARD.viewport);
  };
  await tappable(page, "playbutton");
  await check("the title");
  // Every control is reachable by the keyboard even while the pointer is still.
  await page.setViewportSize({ width: 568, height: 320 });
  await page.waitForTimeout(3500);
  for (const id of ["pausebutton", "mutebutton", "hurrybutton"]) {
    await page.focus("#" + id);
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate((i) => getComputedStyle(document.getElementById(i)).opacity, id), "1", `${id} shows with the focus`);
  }
  await page.screenshot({ path: `${outDir}/controls-568x320.png` });
  await page.setViewportSize(KEYBOARD.viewport);
  await press(page, "Play");
  await press(page, "Skip");
  await page.getByRole("button", { name: "Human cannonball", exact: true }).waitFor({ timeout: WAIT });
  await check("the first choice");
  await press(page, "Human cannonball");
  await press(page, "Laser watch");
  await tappable(page, "retry");
  await check("a fail screen");
  assert.deepEqual(page.errors, []);
  await context.close();
});
