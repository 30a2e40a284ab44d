// The web player's page: shows a loading screen while it fetches the game built to WebAssembly
// (corvantile.js and its .wasm) and the content's art tracks beside it, plays it on the host's
// frame clock, has paint.js paint its display list on a 2D canvas, turns pointer taps into taps
// on the stage, and tells it about focus. Its sound is the game's own synth, played by audio.js;
// pause, mute and hurry are controls.js; the buttons and captions for keyboards and screen
// readers are a11y.js. The storage layer's own store of pending changes runs when the page is
// hidden or left. Once the game runs, a service worker (sw.js) keeps the app for offline play; the
// first tap asks for fullscreen and a landscape lock, and so does a tap on the turn hint.
"use strict";

(() => {
  const canvas = document.getElementById("stage");
  // Phones held upright see the "turn your phone" hint (style.css) and the game waits.
  const portrait = window.matchMedia("(orientation: portrait) and (pointer: coarse)");

  let game = null;
  let frameRate = 24;
  let shown = null;  // the display list last drawn
  let view = { x: 0, y: 0, scale: 1 };  // the stage in CSS pixels of the canvas
  let focused = true;
  let pressed = "";  // the button under a finger that is still down, by path

  function devLog(text) {
    console.log("[corvantile] " + text);
  }

  // ---- Layout ------------------------------------------------------------------------------

  // The largest stage that keeps its aspect, centred; drawing and taps both go through it. The
  // canvas fills the viewport as it is now (address bar shown or not), so it is measured itself.
  function fit() {
    const box = canvas.getBoundingClientRect();
    const w = box.width || window.innerWidth, h = box.height || window.innerHeight;
    const dpr = density();
    // Setting a canvas's size, even to the one it has, makes its pixels anew.
    const cw = Math.max(1, Math.round(w * dpr)), ch = Math.max(1, Math.round(h * dpr));
    if (canvas.width !== cw) canvas.width = cw;
    if (canvas.height !== ch) canvas.height = ch;
    const sw = (shown && shown.width) || 960, sh = (shown && shown.height) || 540;
    const scale = Math.min(w / sw, h / sh);
    view = { x: (w - sw * scale) / 2, y: (h - sh * scale) / 2, scale, dpr };
    if (a11y && shown) a11y.sync(shown, view);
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

  // The painter's bitmaps of pieces, sized to the screen: four screenfuls of the canvas at its
  // pixel density (a screen's layers and the ones around it), at least 8 MB and at most 24 MB, so
  // the pieces never crowd out the rest of a phone's memory.
  // The canvas's pixels per CSS px: the screen's, up to 2. A denser phone (3) scales the canvas up
  // itself; its pixels and its pieces' bitmaps would otherwise take 2.25 times the memory for a
  // difference nobody sees at arm's length in a moving cartoon.
  function density() {
    return Math.min(2, window.devicePixelRatio || 1);
  }

  function pieceMemory() {
    const dpr = density();
    const w = Math.max(window.innerWidth, window.innerHeight), h = Math.min(window.innerWidth, window.innerHeight);
    return Math.round(Math.min(24 << 20, Math.max(8 << 20, 4 * w * h * dpr * dpr * 4)));
  }
  // paint.js paints the list; a piece that arrives between frames (the game held, the phone
  // upright) is painted when it is ready.

  // Each piece crosses the network once. Once the service worker controls the page it keeps every
  // piece the page fetches; the few fetched before (a first visit) are handed to it then.
  const workers = "serviceWorker" in navigator && window.isSecureContext;
  let controlled = workers && !!navigator.serviceWorker.controller;
  const early = [];
  const controlledNow = workers ? new Promise((resolve) => {
    if (controlled) return resolve();
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      controlled = true;
      const c = navigator.serviceWorker.controller;
      if (c && early.length) c.postMessage({ keep: early.splice(0) });
      resolve();
    });
  }) : Promise.resolve();
  const painter = window.CorvantilePainter.create(canvas, {
    onChange: () => draw(),
    log: devLog,
    fontLater: true,
    memoryBytes: pieceMemory(),
    onFetched: (file, text) => {
      if (workers && !controlled) early.push({ file, text });
    },
  });

  const a11y = window.corvantileA11y;
  function draw() {
    // Upright, the hint holds the picture: nothing is painted under it at a size nobody reads.
    if (portrait.matches) return;
    painter.paint(shown, { ...view, pressed, focused: a11y ? a11y.focused() : "" });
  }

  function refresh() {
    if (!game) return;
    shown = game.display();
    if (a11y) a11y.sync(shown, view);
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

  // A phone held upright with its rotation locked can only turn the game by the landscape lock,
  // which a browser grants in fullscreen.
  document.getElementById("turn").addEventListener("click", () => askFullscreen(true));

  window.addEventListener("resize", fit);
  window.addEventListener("orientationchange", fit);
  // The address bar coming and going resizes the visual viewport first.
  if (window.visualViewport) window.visualViewport.addEventListener("resize", fit);

  // ---- Fullscreen and orientation ----------------------------------------------------------

  // Asked once, on the first touch (a browser allows it only inside a user's gesture), and again
  // at every tap on the turn hint, whose player asks for it; where it is refused, or the app
  // already runs fullscreen from the home screen, play goes on as it is.
  let askedFullscreen = false;
  function askFullscreen(again = false) {
    if (askedFullscreen && !again) return;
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
    display: () => (game ? game.display() : null),
    record: () => (game ? game.record() : null),
    sounds: () => (game ? game.sounds() : null),
    view: () => ({ x: view.x, y: view.y, scale: view.scale }),
    // The stage's sounds the synth is playing, by their ids, the gain heard now and the context's state.
    audio: () => (window.corvantileAudio ? window.corvantileAudio.state() : { state: "none", gain: 1, voices: [] }),
    // The painter's pieces, bitmaps and their bytes.
    painter: () => painter.stats(),
    pieces: () => (game ? game.pieces() : null),
    // Taps the button of a list item by its handle, wherever it is drawn now.
    tapHandle: (h) => {
      const tapped = !!game && game.tapHandle(h[0], h[1]);
      if (tapped) refresh();
      return tapped;
    },
  };

  // ---- Loading, offline and updates -------------------------------------------------------

  const loading = document.getElementById("loading");
  const wasmLink = document.getElementById("wasm");
  const artMeta = document.querySelector('meta[name="corvantile-art"]');
  const artUrl = new URL(artMeta ? artMeta.content : "corvantile-art.bin", document.baseURI).href;

  // The bar counts the bytes of the wasm as they arrive; its size is written into the page by the
  // build (a compressed response's Content-Length is not the size that arrives). The art comes
  // after it and the first screens do not wait for it.
  // The bar is drawn at most once a frame: the wasm's bytes pass through this page on their way
  // to the compiler, and a style change per chunk would hold them up on a slow phone.
  // The last byte's is drawn at once.
  let arrived = 0, size = Number((wasmLink && wasmLink.dataset.bytes) || 0), drawing = false;
  function drawProgress() {
    drawing = false;
    const pct = Math.round(Math.min(arrived / size, 1) * 100);
    loading.querySelector(".fill").style.width = pct + "%";
    loading.setAttribute("aria-valuenow", String(pct));
  }
  function progress(last = false) {
    if (!size) return;
    if (last) drawProgress();
    else if (!drawing) drawing = !!requestAnimationFrame(drawProgress);
  }

  // The art part has a limit, checked before it is held (by its length, then as it arrives): a
  // part past it is refused with its reason and what came of it is let go, so a wrong file on
  // the server cannot take the phone's memory.
  const kMaxArtBytes = 32 << 20;
  async function fetchArt() {
    const res = await fetch(artUrl, { credentials: "same-origin" });
    if (!res.ok) throw new Error(artUrl + ": " + res.status);
    const tooLarge = () =>
      Object.assign(new Error("corvantile-art.bin: the art is refused: it is larger than " + kMaxArtBytes + " bytes"),
                    { refused: true });
    if (Number(res.headers.get("Content-Length")) > kMaxArtBytes) {
      if (res.body) res.body.cancel().catch(() => {});
      throw tooLarge();
    }
    if (!res.body) {
      const whole = await res.arrayBuffer();
      if (whole.byteLength > kMaxArtBytes) throw tooLarge();
      return whole;
    }
    const reader = res.body.getReader();
    const chunks = [];
    let n = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      n += value.length;
      if (n > kMaxArtBytes) {
        reader.cancel().catch(() => {});
        throw tooLarge();
      }
      chunks.push(value);
    }
    const part = new Uint8Array(n);
    for (let at = 0, i = 0; i < chunks.length; at += chunks[i].length, ++i) part.set(chunks[i], at);
    return part.buffer;
  }

  // The wasm as a response whose bytes are counted as they arrive, so the browser compiles it
  // while it downloads and the bar moves; `arrived` is called once its last byte is in.
  async function fetchWasm(done) {
    const url = wasmLink ? wasmLink.href : "corvantile.wasm";
    const res = await fetch(url, { credentials: "same-origin" });
    if (!res.ok) throw new Error(url + ": " + res.status);
    if (!size) size = Number(res.headers.get("Content-Length")) || 0;
    if (!res.body || !size || !window.TransformStream) {
      done();
      return res;
    }
    const counted = res.body.pipeThrough(new TransformStream({
      transform(chunk, out) {
        arrived += chunk.length;
        progress();
        out.enqueue(chunk);
      },
      flush() {
        progress(true);
        performance.mark("corvantile-wasm-arrived");
        done();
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
    // The hand-over is the browser's to carry out; if it has not within a few seconds the player
    // is not kept waiting: this version plays, and the new one is asked again at the next launch.
    const tookOver = new Promise((resolve) => {
      navigator.serviceWorker.addEventListener("controllerchange", () => resolve(true));
      setTimeout(() => resolve(false), 6000);
    });
    reg.waiting.postMessage("take-over");
    if (await tookOver) {
      window.location.reload();
      return true;
    }
    devLog("the new version did not take over; it starts at the next launch");
    return false;
  }

  function keepOffline() {
    if (!("serviceWorker" in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register("sw.js").then(
      (reg) => {
        if (!reg) return;  // a browser that keeps workers off may resolve with no registration
        reg.addEventListener("updatefound", () => {
          if (navigator.serviceWorker.controller) devLog("a new version is loading; it starts at the next launch");
        });
        // Each launch asks for a new version itself: a browser checks on its own only now and then.
        if (navigator.serviceWorker.controller) reg.update().catch((e) => devLog("no update check: " + e));
      },
      (e) => devLog("no offline play: " + e));
  }

  function firstFrame(then) {
    loading.classList.add("done");
    requestAnimationFrame(() => {
      window.corvantile.firstFrame = performance.now();
      performance.mark("corvantile-first-frame");
      then();
    });
  }

  fit();
  // On a slow network every byte that shares the line with the wasm delays the first frame, so the
  // art part and the caption font are asked for only once the wasm is in. The art part is put into
  // the game that is already playing: art never changes play. The splash paints at once without
  // it and its pieces appear as they arrive.
  let wasmIn;
  const wasmArrived = new Promise((resolve) => (wasmIn = resolve));
  const wasm = fetchWasm(wasmIn);
  wasm.catch(() => wasmIn());  // reported where it is awaited
  const art = wasmArrived.then(async () => {
    painter.loadFont();
    return fetchArt();
  });
  art.catch(() => {});
  let artDone;
  window.corvantile.art = new Promise((resolve) => (artDone = resolve));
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
    shown = game.display();
    fit();
    // The pause, mute and hurry buttons are built once the first frame is drawn: nobody can tap
    // them sooner. The page is ready with them.
    if (a11y) a11y.attach((h) => window.corvantile.tapHandle(h), () => draw());
    firstFrame(() => {
      if (window.corvantileControls) window.corvantileControls.attach(game, refresh);
      keepOffline();
      started();
    });
    requestAnimationFrame(loop);
    // With the art part in, the pieces on screen are asked for by the painter as it meets them,
    // and every other piece the content names is fetched meanwhile, while the splash and the
    // intro play. Without it (refused, or not arrived) the game plays on in its colours.
    art.then((part) => {
      const why = game.addArt(part);
      if (why) console.error("[corvantile] " + why);
      refresh();
      return why;
    }, (e) => {
      if (e && e.refused) {
        console.error("[corvantile] " + e.message);
        return e.message;
      }
      devLog("no art: " + e);
      return String(e);
    }).then((why) => {
      // The rest of the pieces through the worker, which keeps them; a worker that has not taken
      // the page within a few seconds (or none at all) is not waited for longer.
      const wait = new Promise((resolve) => setTimeout(resolve, 8000));
      Promise.race([controlledNow, wait]).then(() => painter.preload(game.pieces()));
      artDone(why);
    });
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().then(
        (granted) => devLog(granted ? "storage is persistent" : "storage may be cleared by the browser"),
        (e) => devLog("cannot ask for persistent storage: " + e));
    }
  }).catch(fail);
})();
