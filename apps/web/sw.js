// The page's service worker: keeps every file of this version in a cache of its own, so the game
// plays with the network gone, and answers from that cache first. Each art piece crosses the
// network once: on a first visit the page fetches the pieces itself (through this worker once it
// controls the page, which keeps each as it passes; the few fetched before, the page hands over
// as a message), and a new version takes the pieces it shares with the old one from the old
// cache. A new version (another VERSION, written with the file list by apps/web/pack.mjs) is
// fetched in the background by the browser and waits; the page hands over to it only when it
// launches, before the game starts, never mid-game. The record lives in localStorage, which no
// cache touches.
"use strict";

const VERSION = "dev";
const FILES = [];
const ART_FILES = "";  // the file that lists the art's files
const CACHE = "corvantile-" + VERSION;

// Files named by their hash may come from the HTTP cache; the others are asked for afresh.
const request = (f) => new Request(f, { cache: /\.[0-9a-f]{10}\./.test(f) ? "default" : "no-cache" });

const isArt = (url) => new URL(url, self.location.href).pathname.startsWith(new URL("art/", self.location.href).pathname);

self.addEventListener("install", (e) => {
  e.waitUntil((async () => {
    const c = await caches.open(CACHE);
    await c.addAll(FILES.map(request));
    // An update: the art from the version before, and from the network only what is new.
    const older = (await caches.keys()).filter((k) => k.startsWith("corvantile-") && k !== CACHE);
    if (!older.length || !ART_FILES) return;
    const art = await (await fetch(request(ART_FILES))).json();
    await Promise.all(art.map(async (f) => {
      const kept = await caches.match(new Request(f), { ignoreSearch: true });
      await (kept && kept.ok ? c.put(request(f), kept) : c.add(request(f)));
    }));
  })());
});

self.addEventListener("activate", (e) => {
  e.waitUntil((async () => {
    for (const k of await caches.keys())
      if (k.startsWith("corvantile-") && k !== CACHE) await caches.delete(k);
    await self.clients.claim();
  })());
});

// The page asks the waiting version to take over when it launches, and hands over the pieces it
// fetched before this worker controlled it ({keep: [{file, text}]}), so they need not cross again.
self.addEventListener("message", (e) => {
  // Kept alive until the work is done: a worker may be stopped once its events are handled.
  if (e.data === "take-over") e.waitUntil(self.skipWaiting());
  else if (e.data && Array.isArray(e.data.keep)) {
    e.waitUntil((async () => {
      const c = await caches.open(CACHE);
      for (const { file, text } of e.data.keep) {
        if (typeof file !== "string" || typeof text !== "string" || !isArt(file)) continue;
        const req = request(new URL(file, self.location.href).href);
        if (!(await c.match(req))) await c.put(req, new Response(text, { headers: { "Content-Type": "image/svg+xml" } }));
      }
    })());
  }
});

self.addEventListener("fetch", (e) => {
  const req = e.request;
  if (req.method !== "GET" || new URL(req.url).origin !== self.location.origin) return;
  e.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // Every page address of the app (with or without index.html, with a query) is the one page.
    const hit = req.mode === "navigate" ? await cache.match("./") : await cache.match(req);
    if (hit) return hit;
    const res = await fetch(req);
    // A piece the page asks for is kept as it passes: the one time it crosses the network.
    if (res.ok && isArt(req.url)) await cache.put(req, res.clone());
    return res;
  })());
});
