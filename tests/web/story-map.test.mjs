// The story map as an author opens it: scripts/story-map draws the real content's map (with the
// headless player ctest built) next to a gallery's index (corvantile-gallery --no-png), and
// index.html opens in the system's Chromium with no console error, a node in its graph for every
// place of story-map.json, each linking to a picture the gallery draws.
//
// Exits 77 (skipped) when the browser, playwright-core, Graphviz or the built programs are
// missing; scripts/test provides them all, so there it always runs.
import test, { after, before } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { browserMissing, deadline, findOnPath, launch, pageAt, skip } from "./browser.mjs";
import { serve } from "./static-server.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "../..");

const run = process.env.CORVANTILE_RUN, gallery = process.env.CORVANTILE_GALLERY;
if (!run || !fs.existsSync(run)) skip("corvantile-run is not built (ctest runs this test with it)");
if (!gallery || !fs.existsSync(gallery)) skip("corvantile-gallery is not built (ctest runs this test with it)");
if (!findOnPath(["dot"])) skip("no Graphviz dot on PATH (Debian package graphviz)");
{
  const missing = await browserMissing();
  if (missing) skip(missing);
}

deadline(280_000, "the story map test");

let server, browser, dir;

before(async () => {
  dir = fs.mkdtempSync(path.join(os.tmpdir(), "corvantile-story-map-"));
  execFileSync(gallery, [path.join(dir, "gallery"), "--no-png", "--scale", "0.25"], { stdio: "ignore" });
  execFileSync(path.join(repo, "scripts", "story-map"), [path.join(dir, "map"), "--gallery", path.join(dir, "gallery")],
               { env: { ...process.env, CORVANTILE_RUN: run }, stdio: ["ignore", "ignore", "inherit"] });
  server = await serve(dir);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (dir) fs.rmSync(dir, { recursive: true, force: true });
});

test("index.html opens with no console error and every place links to its gallery picture", async () => {
  const map = JSON.parse(fs.readFileSync(path.join(dir, "map", "story-map.json"), "utf8"));
  const pictures = new Set(JSON.parse(fs.readFileSync(path.join(dir, "gallery", "index.json"), "utf8")).map((p) => p.file));
  const places = [
    ...map.screens.map((s) => `screen:${s.label}`),
    ...map.scenes.map((s) => `scene:${s.name}`),
    ...map.setpieces.map((s) => `setpiece:${s.name}`),
    ...map.fails.map((f) => `fail:${f.class}`),
    ...map.endings.map((e) => `ending:${e.class}`),
    "title:title",
  ];
  assert.ok(map.screens.length > 0 && map.fails.length > 0 && map.endings.length > 0, "the map has places");

  const { context, page } = await pageAt(browser, 1280, 800);
  const errors = page.errors;
  page.on("console", (m) => {
    if (m.type() === "error" || m.type() === "warning") errors.push(m.text());
  });
  page.on("requestfailed", (r) => errors.push(`${r.url()}: ${r.failure()?.errorText}`));
  const res = await page.goto(server.url + "map/index.html", { waitUntil: "load" });
  assert.equal(res.status(), 200);

  const nodes = await page.evaluate(() =>
    [...document.querySelectorAll(".graph svg g.node")].map((g) => ({
      id: g.id,
      href: g.querySelector("a")?.getAttribute("xlink:href") || g.querySelector("a")?.getAttribute("href"),
    })));
  const byId = new Map(nodes.map((n) => [n.id, n]));
  for (const p of places) {
    const n = byId.get(p);
    assert.ok(n, `the graph has a node for ${p}`);
    assert.ok(n.href && n.href.startsWith("../gallery/"), `${p} links into the gallery relatively: ${n.href}`);
    assert.ok(pictures.has(n.href.slice("../gallery/".length)), `${p} links to a picture the gallery draws: ${n.href}`);
  }
  // Every option is an edge of the graph and a line of the screens' table.
  const edges = await page.evaluate(() => document.querySelectorAll(".graph svg g.edge").length);
  const options = map.screens.reduce((n, s) => n + s.options.length, 0);
  assert.ok(edges >= options, `${edges} edges for ${options} options`);
  const rows = await page.evaluate(() => document.querySelectorAll("#screens + table li").length);
  assert.equal(rows, options);
  // Every link inside the page lands on a row or a section.
  const dangling = await page.evaluate(() =>
    [...document.querySelectorAll('a[href^="#"]')].map((a) => a.getAttribute("href").slice(1))
      .filter((id) => !document.getElementById(id)));
  assert.deepEqual(dangling, []);
  assert.deepEqual(errors, []);
  await context.close();
});
