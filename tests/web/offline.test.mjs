// The installed app: its manifest and service worker, a game played with the network cut after
// the first visit, and an update of the app that is fetched in the background, waits while a
// game runs, takes over at the next launch and leaves the record as it was. The page is served
// from a copy of build-web/ so that the test can put a new version in its place.
import test, { after, before } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { serve } from "./static-server.mjs";
import { PHONE, WAIT, deadline, display, launch, open, site, stored, tapName, toFail, toTitle } from "./support.mjs";

// Installing a version keeps every file of it (some 640 with the art): on a loaded machine that
// alone can take a minute, so the waits for a new version are long.
const INSTALL = 150_000;
deadline(580_000);

let server, browser, dir;
before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), "corvantile-site-"));
  fs.cpSync(site, dir, { recursive: true });
  server = await serve(dir);
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
  if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

const worker = (page) =>
  page.evaluate(async () => {
    const reg = await navigator.serviceWorker.getRegistration();
    return {
      active: reg && reg.active ? reg.active.scriptURL : null,
      waiting: !!(reg && reg.waiting),
      controlled: !!navigator.serviceWorker.controller,
      caches: (await caches.keys()).filter((k) => k.startsWith("corvantile-")),
    };
  });

// A launch of the installed app: the game's window is closed and the app opened anew, as a phone
// does (a reload would keep the old page as the worker's client while the new one loads). What
// the page logged or threw before is kept with the new one.
async function relaunch(page) {
  const { logs, errors } = page;
  const context = page.context(), url = page.url();
  await page.close();
  const next = await open(context, url);
  next.logs.unshift(...logs);
  next.errors.unshift(...errors);
  return next;
}

const buildMark = () => document.querySelector('meta[name="corvantile-test-build"]')?.content ?? "first";

test("the app installs, plays offline, and updates at the next launch with the record kept", { timeout: 570_000 }, async () => {
  const manifest = JSON.parse(fs.readFileSync(path.join(dir, "manifest.webmanifest"), "utf8"));
  assert.equal(manifest.display, "fullscreen");
  assert.equal(manifest.orientation, "landscape");
  for (const size of ["192x192", "512x512"]) {
    const icon = manifest.icons.find((i) => i.sizes === size && i.type === "image/png");
    assert.ok(icon && fs.existsSync(path.join(dir, icon.src)), `an icon of ${size}`);
    const png = fs.readFileSync(path.join(dir, icon.src));
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], size.split("x").map(Number), `${icon.src} is ${size}`);
  }

  const context = await browser.newContext(PHONE);
  let page = await open(context, server.url + "?ads=house");
  assert.ok(await page.evaluate(() => document.querySelector('link[rel="manifest"]') !== null));
  // The first visit keeps the app: the worker is active and controls the page.
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: WAIT });
  const first = await worker(page);
  assert.match(first.active, /\/sw\.js$/);
  assert.equal(first.caches.length, 1);
  await toTitle(page);
  await tapName(page, "playbutton");
  await toFail(page);
  assert.equal((await stored(page)).values.totalfails, 1);

  // No network: the page, its code and its files come from the cache, and a whole game plays.
  server.setOffline(true);
  const before = server.counts().served;
  page = await relaunch(page);
  assert.ok((await display(page)).items.some((i) => i.path === "root/Sponsors_1"));
  await toTitle(page);
  assert.equal((await page.evaluate(() => window.corvantile.record())).open.totalfails, 1, "the record is read offline");
  await tapName(page, "playbutton");
  await toFail(page);
  const offline = (await stored(page)).values;
  assert.equal(offline.totalfails, 2, "the fail screen counted and stored offline");
  assert.equal(server.counts().served, before, "nothing reached the server");
  assert.deepEqual(page.errors, []);
  server.setOffline(false);

  // A new version on the server: another worker (its version changed) and another page.
  const version = first.caches[0].slice("corvantile-".length);
  const next = version.split("").reverse().join("");
  const sw = path.join(dir, "sw.js");
  fs.writeFileSync(sw, fs.readFileSync(sw, "utf8").split(version).join(next));
  const index = path.join(dir, "index.html");
  fs.writeFileSync(index, fs.readFileSync(index, "utf8").replace("<head>", '<head>\n<meta name="corvantile-test-build" content="next">'));

  // This launch still runs the version it has; the new one is fetched meanwhile and waits.
  page = await relaunch(page);
  assert.equal(await page.evaluate(buildMark), "first");
  // (Polled from here: waitForFunction takes the promise of an async predicate for a true value.)
  for (const end = Date.now() + INSTALL; !(await worker(page)).waiting; await new Promise((r) => setTimeout(r, 200)))
    assert.ok(Date.now() < end, "the new version is fetched and waits");
  await page.evaluate(() => (window.sameGame = true));
  await toTitle(page);
  await tapName(page, "playbutton");
  await tapName(page, "skipbutton");
  assert.ok(await page.evaluate(() => window.sameGame), "the waiting version never reloads a game");
  assert.deepEqual((await stored(page)).values, offline);

  // The next launch runs it, before any game starts; the record is as it was. (A browser that has
  // not carried the hand-over out within a few seconds plays the old version once more, and says so.)
  for (let launch = 1; ; ++launch) {
    page = await relaunch(page);
    if ((await page.evaluate(buildMark)) === "next") break;
    assert.ok(page.logs.includes("[corvantile] the new version did not take over; it starts at the next launch"));
    assert.ok(launch < 3, "the new version takes over at a launch");
  }
  const updated = await worker(page);
  assert.deepEqual(updated.caches, ["corvantile-" + next], "the old version's cache is gone");
  assert.ok(!updated.waiting);
  assert.deepEqual((await stored(page)).values, offline, "the record survives the update");
  await toTitle(page);
  assert.equal((await page.evaluate(() => window.corvantile.record())).open.totalfails, 2);

  // And the new version plays offline too.
  server.setOffline(true);
  page = await relaunch(page);
  assert.equal(await page.evaluate(buildMark), "next");
  await toTitle(page);
  assert.deepEqual((await stored(page)).values, offline);
  server.setOffline(false);
  assert.deepEqual(page.errors, []);
  await context.close();
});
