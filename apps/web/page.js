// The web player's page: shows a loading screen while it fetches the game built to WebAssembly
// (corvantile.js and its .wasm), plays it on the host's frame clock, draws its display list on a
// 2D canvas, turns pointer taps into taps on the stage, and tells it about focus. Its sound is
// the game's own synth, played by audio.js; pause, mute and hurry are controls.js. The storage
// layer's own store of pending changes runs when the page is hidden or left. Once the game runs,
// a service worker (sw.js) keeps the app for offline play; the first tap asks for fullscreen and
// a landscape lock.
"use strict";

(() => {
  const canvas = document.getElementById("stage");
  const ctx = canvas.getContext("2d");
  // Phones held upright see the "turn your phone" hint (style.css) and the game waits.
  const portrait = window.matchMedia("(orientation: portrait) and (pointer: coarse)");

  let game = null;
  let frameRate = 24;
  let shown = null;  // the display list last drawn
  let view = { x: 0, y: 0, scale: 1 };  // the stage in CSS pixels of the canvas
  let focused = true;
  let pressed = "";  // the button under a finger that is still down, by path
  // Text is never drawn smaller than this many CSS pixels, whatever the stage's scale.
  const MIN_TEXT_CSS = 12;

  function devLog(text) {
    console.log("[corvantile] " + text);
  }

  // ---- Layout ------------------------------------------------------------------------------

  // The largest stage that keeps its aspect, centred; drawing and taps both go through it. The
  // canvas fills the viewport as it is now (address bar shown or not), so it is measured itself.
  function fit() {
    const box = canvas.getBoundingClientRect();
    const w = box.width || window.innerWidth, h = box.height || window.innerHeight;
    const dpr = window.devicePixelRatio || 1;
    canvas.width = Math.max(1, Math.round(w * dpr));
    canvas.height = Math.max(1, Math.round(h * dpr));
    const sw = (shown && shown.width) || 960, sh = (shown && shown.height) || 540;
    const scale = Math.min(w / sw, h / sh);
    view = { x: (w - sw * scale) / 2, y: (h - sh * scale) / 2, scale, dpr };
    draw();
  }

  // The topmost button drawn under a stage point; while the house ad shows, only its own.
  function buttonAt(x, y) {
    if (!shown) return null;
    const ad = shown.items.some((i) => i.kind === "ad");
    for (let k = shown.items.length - 1; k >= 0; --k) {
      const it = shown.items[k];
      const [bx, by, bw, bh] = it.rect;
      if (it.kind === "button" && x >= bx && y >= by && x < bx + bw && y < by + bh)
        return ad && it.path !== "ad/close" ? null : it;
    }
    return null;
  }

  function toStage(clientX, clientY) {
    const r = canvas.getBoundingClientRect();
    return { x: (clientX - r.left - view.x) / view.scale, y: (clientY - r.top - view.y) / view.scale };
  }

  // ---- Drawing -----------------------------------------------------------------------------
  // The desktop window's placeholder art, drawn in stage units: coloured panels with captions, a
  // thin progress line on scenes and fail screens, raised buttons, text fields, the medal banner
  // as a toast that slides in and out, and the house ad.

  const FONT = "'DejaVu Sans', Verdana, system-ui, sans-serif";
  const PALETTE = {
    bars: "#0a0c10",
    stage: "#000000",
    button: "#f4b63f",
    buttonPressed: "#cf8d16",
    buttonEdge: "#8a5a08",
    buttonText: "#2b1d00",
    banner: "#c9a227",
  };
  const TOAST_SLIDE_FRAMES = 6;  // frames the banner takes to slide in, and out again

  function clamp(x, lo, hi) {
    return Math.min(hi, Math.max(lo, x));
  }

  function light(hex) {
    const n = parseInt(hex.slice(1), 16);
    return 0.2126 * ((n >> 16) & 255) + 0.7152 * ((n >> 8) & 255) + 0.0722 * (n & 255) > 150;
  }
  const textOn = (hex) => (hex && light(hex) ? "#1a1a1a" : "#f4f4f4");

  const readable = (size) => Math.max(size, MIN_TEXT_CSS / view.scale);

  function setFont(size, bold) {
    ctx.font = (bold ? "bold " : "") + readable(size) + "px " + FONT;
  }

  function wrap(text, width) {
    const out = [];
    for (const para of String(text).split("\n")) {
      let line = "";
      for (const word of para.split(/\s+/)) {
        if (!word) continue;
        const next = line ? line + " " + word : word;
        if (line && ctx.measureText(next).width > width) {
          out.push(line);
          line = word;
        } else {
          line = next;
        }
      }
      out.push(line);
    }
    return out;
  }

  // A size at which the line fits the width, never below minSize.
  function fitSize(text, size, bold, width, minSize) {
    setFont(size, bold);
    const w = ctx.measureText(text).width;
    return w <= width || width <= 0 ? size : Math.max(minSize, (size * width) / w);
  }

  // Text wrapped to the box's width, centred in it (or from its top), optionally shadowed.
  function text(s, size, bold, colour, box, { top = false, shadow = false } = {}) {
    if (!s || box.w <= 0) return;
    size = readable(size);
    setFont(size, bold);
    const ls = wrap(s, box.w);
    const lineH = size * 1.17;
    let y = top ? box.y : box.y + (box.h - ls.length * lineH) / 2;
    ctx.textAlign = "center";
    ctx.textBaseline = "top";
    const x = box.x + box.w / 2;
    for (const l of ls) {
      if (shadow) {
        const off = Math.max(1 / view.scale, size / 18);
        ctx.fillStyle = "rgba(0,0,0,0.59)";
        ctx.fillText(l, x + off, y + off);
      }
      ctx.fillStyle = colour;
      ctx.fillText(l, x, y);
      y += lineH;
    }
  }

  function rounded(r, radius, colour) {
    const rr = clamp(radius, 0, Math.min(r.w, r.h) / 2);
    ctx.beginPath();
    ctx.moveTo(r.x + rr, r.y);
    ctx.arcTo(r.x + r.w, r.y, r.x + r.w, r.y + r.h, rr);
    ctx.arcTo(r.x + r.w, r.y + r.h, r.x, r.y + r.h, rr);
    ctx.arcTo(r.x, r.y + r.h, r.x, r.y, rr);
    ctx.arcTo(r.x, r.y, r.x + r.w, r.y, rr);
    ctx.closePath();
    ctx.fillStyle = colour;
    ctx.fill();
  }

  const inset = (r, dx, dy) => ({ x: r.x + dx, y: r.y + dy, w: r.w - 2 * dx, h: r.h - 2 * dy });
  const rectOf = (it) => ({ x: it.rect[0], y: it.rect[1], w: it.rect[2], h: it.rect[3] });
  const ease01 = (x) => 1 - Math.pow(1 - clamp(x, 0, 1), 3);

  function drawClip(it) {
    const area = rectOf(it);
    const panel = it.drawKind === "panel" || it.drawKind === "prop" || it.drawKind === "icon";
    if (it.color) {
      if (panel) rounded(area, 10, it.color);
      else {
        ctx.fillStyle = it.color;
        ctx.fillRect(area.x, area.y, area.w, area.h);
      }
    }
    if (it.text) {
      const size = clamp(Math.min(area.h * 0.08, area.w * 0.06), 15, 44);
      const box = inset(area, 16, 0);
      // Small clips centre their caption; screens keep it near the top, clear of their buttons.
      const small = area.h <= 140;
      const place = small ? box : { x: box.x, y: area.y + Math.max(16, area.h * 0.1), w: box.w, h: area.h };
      text(it.text, size, !small, it.color ? textOn(it.color) : "#f4f4f4", place, { top: !small, shadow: !it.color });
    }
    if (it.progress && it.frames > 0) {
      const thick = Math.max(2 / view.scale, 4);
      ctx.fillStyle = "rgba(255,255,255,0.157)";
      ctx.fillRect(area.x, area.y + area.h - thick, area.w, thick);
      ctx.fillStyle = "rgba(255,255,255,0.588)";
      ctx.fillRect(area.x, area.y + area.h - thick, (area.w * clamp(it.frame, 0, it.frames)) / it.frames, thick);
    }
  }

  function drawBanner(it) {
    if (!it.text && !it.color) return;  // idle between medals
    // The toast follows the caption stretch it shows: in over its first frames, out over its last.
    let slide = 1;
    if (it.stretch) {
      const fromStart = it.frame - it.stretch[0] + 1, toEnd = it.stretch[1] - it.frame + 1;
      slide = ease01(Math.min(fromStart, toEnd) / TOAST_SLIDE_FRAMES);
    }
    const r = rectOf(it);
    r.y -= (1 - slide) * (it.rect[1] + it.rect[3] + 16);
    const colour = it.color || PALETTE.banner;
    const radius = Math.min(18, r.h * 0.35);
    ctx.globalAlpha = 110 / 255;
    rounded({ x: r.x + 3, y: r.y + 5, w: r.w, h: r.h }, radius, "#000000");
    ctx.globalAlpha = 1;
    rounded(r, radius, colour);
    if (it.text) {
      const s = "\u2605 " + it.text;
      const box = inset(r, 14, 4);
      let size = clamp(r.h * 0.3, 13, 26);
      size = fitSize(s, size, true, box.w * 2, Math.max(8, (size * 2) / 3));
      text(s, size, true, textOn(colour), box);
    }
  }

  function drawButton(it) {
    const area = rectOf(it);
    const down = pressed === it.path;
    const radius = Math.min(18, area.h * 0.3);
    const lift = Math.max(1 / view.scale, 4);
    // The face sits on a darker edge; pressed, it sinks onto it.
    rounded({ x: area.x, y: area.y + lift, w: area.w, h: area.h - lift }, radius, PALETTE.buttonEdge);
    const face = { x: area.x, y: area.y + (down ? lift : 0), w: area.w, h: area.h - lift };
    rounded(face, radius, down ? PALETTE.buttonPressed : PALETTE.button);
    if (it.text) {
      const box = inset(face, 10, 0);
      let size = clamp(area.h * 0.36, 13, 30);
      size = fitSize(it.text, size, true, box.w, Math.max(8, 12));
      text(it.text, size, true, PALETTE.buttonText, box);
    }
  }

  function drawField(it) {
    const area = rectOf(it);
    ctx.globalAlpha = 28 / 255;
    rounded(area, 8, "#ffffff");
    ctx.globalAlpha = 1;
    if (it.text) {
      const size = clamp(area.h * 0.5, 14, 48);
      text(it.text, fitSize(it.text, size, false, area.w - 12, Math.max(8, size / 2)), false, "#f4f4f4",
        inset(area, 6, 0), { shadow: true });
    }
  }

  function drawAd(it) {
    const area = rectOf(it);
    const colour = it.color || "#202830";
    ctx.fillStyle = colour;
    ctx.fillRect(area.x, area.y, area.w, area.h);
    text("Advertisement", 16, false, "#9aa4b0", { x: area.x + 20, y: area.y + 30, w: 200, h: 30 });
    text(it.text, 34, true, textOn(colour), inset(area, 80, 120));
  }

  function draw() {
    const dpr = view.dpr || 1;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = PALETTE.bars;
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    if (!shown || !shown.width) return;
    ctx.setTransform(dpr * view.scale, 0, 0, dpr * view.scale, dpr * view.x, dpr * view.y);
    ctx.save();
    ctx.beginPath();
    ctx.rect(0, 0, shown.width, shown.height);
    ctx.clip();
    ctx.fillStyle = PALETTE.stage;
    ctx.fillRect(0, 0, shown.width, shown.height);
    for (const it of shown.items) {
      if (it.kind === "clip") (it.drawKind === "banner" ? drawBanner : drawClip)(it);
      else if (it.kind === "button") drawButton(it);
      else if (it.kind === "text") drawField(it);
      else if (it.kind === "ad") drawAd(it);
    }
    ctx.restore();
  }

  function refresh() {
    if (!game) return;
    shown = JSON.parse(game.display());
    draw();
  }

  // ---- Sound -------------------------------------------------------------------------------

  // The game renders its own samples; audio.js plays them once a gesture lets audio start.
  function unlockAudio() {
    if (window.corvantileAudio) window.corvantileAudio.unlock();
  }

  // ---- Input, focus and suspension ---------------------------------------------------------

  // One press is one tap, delivered when it is released over the button it began on: a touch
  // only carries the user's activation at its end, and a link button's window.open needs it.
  // Pressed, the button sinks; no click emulation, double-tap zoom or long-press menu.
  const presses = new Map();  // pointerId -> the button path pressed ("" for none)
  canvas.addEventListener("pointerdown", (e) => {
    e.preventDefault();
    unlockAudio();
    if (!game || portrait.matches) return;
    if (e.pointerType === "mouse" && e.button !== 0) return;
    const p = toStage(e.clientX, e.clientY);
    const b = buttonAt(p.x, p.y);
    presses.set(e.pointerId, b ? b.path : "");
    pressed = b ? b.path : "";
    draw();
  });
  canvas.addEventListener("pointerup", (e) => {
    // Some phones only let audio start at the end of a touch.
    unlockAudio();
    const began = presses.get(e.pointerId);
    presses.delete(e.pointerId);
    if (began !== undefined && game && !portrait.matches) {
      if (pressed === began) pressed = "";
      const p = toStage(e.clientX, e.clientY);
      const b = buttonAt(p.x, p.y);
      if (b && b.path === began && game.tapAt(p.x, p.y)) refresh();
      else draw();
    }
    // After the game's tap, so a link opened by it has the activation first. A mouse is a
    // desktop's: its window stays as the player has it.
    if (e.pointerType !== "mouse") askFullscreen();
  });
  canvas.addEventListener("pointercancel", (e) => {
    presses.delete(e.pointerId);
    if (!pressed) return;
    pressed = "";
    draw();
  });
  for (const type of ["contextmenu", "dblclick", "gesturestart"]) {
    document.addEventListener(type, (e) => e.preventDefault(), { passive: false });
  }
  document.addEventListener("touchmove", (e) => e.preventDefault(), { passive: false });

  function setFocus(gained) {
    if (!game || gained === focused) return;
    focused = gained;
    game.focus(gained);
    refresh();
  }
  document.addEventListener("visibilitychange", () => setFocus(document.visibilityState === "visible"));
  window.addEventListener("blur", () => setFocus(false));
  window.addEventListener("focus", () => setFocus(true));

  // A phone may end a hidden page without another word, so pending changes are stored then.
  // The run goes on if the page comes back.
  function storePending() {
    if (game) game.storePending();
  }
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") storePending();
  });
  window.addEventListener("pagehide", storePending);

  window.addEventListener("resize", fit);
  window.addEventListener("orientationchange", fit);
  // The address bar coming and going resizes the visual viewport first.
  if (window.visualViewport) window.visualViewport.addEventListener("resize", fit);

  // ---- Fullscreen and orientation ----------------------------------------------------------

  // Asked once, on the first touch (a browser allows it only inside a user's gesture); where it
  // is refused, or the app already runs fullscreen from the home screen, play goes on as it is.
  let askedFullscreen = false;
  function askFullscreen() {
    if (askedFullscreen) return;
    askedFullscreen = true;
    const el = document.documentElement;
    const request = el.requestFullscreen || el.webkitRequestFullscreen;
    const already = document.fullscreenElement || window.matchMedia("(display-mode: fullscreen)").matches;
    if (already || !request) {
      lockLandscape();
      return;
    }
    try {
      Promise.resolve(request.call(el, { navigationUI: "hide" })).then(lockLandscape,
        (e) => devLog("fullscreen refused: " + ((e && e.name) || e)));
    } catch (e) {
      devLog("fullscreen refused: " + ((e && e.name) || e));
    }
  }
  function lockLandscape() {
    const o = screen.orientation;
    if (!o || !o.lock) return;
    o.lock("landscape").catch((e) => devLog("orientation not locked: " + ((e && e.name) || e)));
  }

  // ---- Frame loop --------------------------------------------------------------------------

  // The host's frame clock in the game decides how many frames are due: the content's frame rate
  // whatever the display's refresh rate, a capped catch-up after a stall, pause and hurry.
  function loop(now) {
    requestAnimationFrame(loop);
    if (portrait.matches) return;
    if (game.advance(now)) refresh();
  }

  // ---- Start -------------------------------------------------------------------------------

  let started;
  const ready = new Promise((resolve) => (started = resolve));

  // A small window for the page's own tests and for developers at the console.
  window.corvantile = {
    ready,
    display: () => (game ? JSON.parse(game.display()) : null),
    record: () => (game ? JSON.parse(game.record()) : null),
    sounds: () => (game ? JSON.parse(game.sounds()) : null),
    view: () => ({ x: view.x, y: view.y, scale: view.scale }),
    // The stage's sounds the synth is playing, by their ids, the gain heard now and the context's state.
    audio: () => (window.corvantileAudio ? window.corvantileAudio.state() : { state: "none", gain: 1, voices: [] }),
  };

  // ---- Loading, offline and updates -------------------------------------------------------

  const loading = document.getElementById("loading");
  const wasmLink = document.getElementById("wasm");

  function progress(fraction) {
    const pct = Math.round(clamp(fraction, 0, 1) * 100);
    loading.querySelector(".fill").style.width = pct + "%";
    loading.setAttribute("aria-valuenow", String(pct));
  }

  // The wasm as a response whose bytes are counted as they arrive (its size is written into the
  // page by the build: a compressed response's Content-Length is not the size that arrives), so
  // the browser compiles it while it downloads.
  async function fetchWasm() {
    const url = wasmLink ? wasmLink.href : "corvantile.wasm";
    const res = await fetch(url, { credentials: "same-origin" });
    if (!res.ok) throw new Error(url + ": " + res.status);
    const total = Number((wasmLink && wasmLink.dataset.bytes) || 0) || Number(res.headers.get("Content-Length")) || 0;
    if (!res.body || !total || !window.TransformStream) return res;
    let got = 0;
    const counted = res.body.pipeThrough(new TransformStream({
      transform(chunk, out) {
        got += chunk.length;
        progress(got / total);
        out.enqueue(chunk);
      },
      flush() {
        performance.mark("corvantile-wasm-arrived");
      },
    }));
    return new Response(counted, { headers: { "Content-Type": "application/wasm" } });
  }

  // Streaming compilation where the browser has it; the whole download first elsewhere.
  function instantiate(res, imports, done) {
    const made = WebAssembly.instantiateStreaming ? WebAssembly.instantiateStreaming(res, imports)
      : res.arrayBuffer().then((b) => WebAssembly.instantiate(b, imports));
    made.then((r) => {
      performance.mark("corvantile-wasm-ready");
      done(r.instance, r.module);
    }, (e) => fail(e));
    return {};
  }

  function fail(e) {
    loading.querySelector("h1").textContent = "Corvantile could not load";
    console.error("[corvantile] the game could not start: " + e);
  }

  // A new version that the browser fetched in the background waits for the next launch: here,
  // before the game has started, it takes over and the page loads again from it. Never mid-game.
  async function updateWaiting() {
    if (!("serviceWorker" in navigator) || !navigator.serviceWorker.controller) return false;
    const reg = await navigator.serviceWorker.getRegistration();
    if (!reg || !reg.waiting) return false;
    navigator.serviceWorker.addEventListener("controllerchange", () => window.location.reload());
    reg.waiting.postMessage("take-over");
    return true;
  }

  function keepOffline() {
    if (!("serviceWorker" in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register("sw.js").then(
      (reg) => reg.addEventListener("updatefound", () => {
        if (navigator.serviceWorker.controller) devLog("a new version is loading; it starts at the next launch");
      }),
      (e) => devLog("no offline play: " + e));
  }

  function firstFrame() {
    loading.classList.add("done");
    requestAnimationFrame(() => {
      window.corvantile.firstFrame = performance.now();
      performance.mark("corvantile-first-frame");
    });
  }

  fit();
  const wasm = fetchWasm();
  wasm.catch(() => {});  // reported where it is awaited
  updateWaiting().catch(() => false).then((handingOver) => {
    if (handingOver) return null;
    return wasm.then((res) => window.createCorvantile({ instantiateWasm: (imports, done) => instantiate(res, imports, done) }));
  }).then((Module) => {
    if (!Module) return;
    // No ad network is configured; ?ads=house shows our own interstitial instead.
    const adsParam = new URLSearchParams(location.search).get("ads");
    const g = new Module.Game(["none", "offline", "house"].includes(adsParam) ? adsParam : "offline");
    if (!g.ok()) {
      console.error("[corvantile] the content does not match the game:\n" + g.problems());
      return;
    }
    game = g;
    frameRate = game.frameRate();
    performance.mark("corvantile-game-made");
    game.start();
    if (window.corvantileAudio) window.corvantileAudio.attach(game);
    if (window.corvantileControls) window.corvantileControls.attach(game, refresh);
    shown = JSON.parse(game.display());
    fit();
    firstFrame();
    requestAnimationFrame(loop);
    keepOffline();
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().then(
        (granted) => devLog(granted ? "storage is persistent" : "storage may be cleared by the browser"),
        (e) => devLog("cannot ask for persistent storage: " + e));
    }
    started();
  }).catch(fail);
})();
