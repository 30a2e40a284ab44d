// The page's service worker: keeps every file of this version in a cache of its own on the first
// visit, so the game plays with the network gone, and answers from that cache first. A new
// version (another VERSION, written with the file list by apps/web/pack.mjs) is fetched in the
// background by the browser and waits; the page hands over to it only when it launches, before
// the game starts, never mid-game. The record lives in localStorage, which no cache touches.
"use strict";

const VERSION = "dev";
const FILES = [];
const ART_FILES = "";  // the file that lists the art's files
const CACHE = "corvantile-" + VERSION;

// Files named by their hash may come from the HTTP cache; the others are asked for afresh.
const request = (f) => new Request(f, { cache: /\.[0-9a-f]{10}\./.test(f) ? "default" : "no-cache" });

self.addEventListener("install", (e) => {
  e.waitUntil((async () => {
    const c = await caches.open(CACHE);
    const art = ART_FILES ? await (await fetch(request(ART_FILES))).json() : [];
    await c.addAll([...FILES, ...art].map(request));
  })());
});

self.addEventListener("activate", (e) => {
  e.waitUntil((async () => {
    for (const k of await caches.keys())
      if (k.startsWith("corvantile-") && k !== CACHE) await caches.delete(k);
    await self.clients.claim();
  })());
});

// The page asks the waiting version to take over when it launches.
self.addEventListener("message", (e) => {
  // Kept alive until the hand-over is done: a worker may be stopped once its events are handled.
  if (e.data === "take-over") e.waitUntil(self.skipWaiting());
});

self.addEventListener("fetch", (e) => {
  const req = e.request;
  if (req.method !== "GET" || new URL(req.url).origin !== self.location.origin) return;
  e.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // Every page address of the app (with or without index.html, with a query) is the one page.
    const hit = req.mode === "navigate" ? await cache.match("./") : await cache.match(req);
    return hit || fetch(req);
  })());
});
