// The web player's page: runs the game built to WebAssembly (corvantile.js), steps it at the
// content's frame rate, has paint.js paint its display list on a 2D canvas, turns pointer taps
// into taps on the stage, plays its sounds through Web Audio, and tells it about focus. The
// storage layer's own store of pending changes runs when the page is hidden or left.
"use strict";

(() => {
  const canvas = document.getElementById("stage");
  // Phones held upright see the "turn your phone" hint (style.css) and the game waits.
  const portrait = window.matchMedia("(orientation: portrait) and (pointer: coarse)");
  // A slow or paused display does not make the game race to catch up afterwards.
  const MAX_CATCH_UP = 4;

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

  // The largest stage that keeps its aspect, centred; drawing and taps both go through it.
  function fit() {
    const w = window.innerWidth, h = window.innerHeight;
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
  // paint.js paints the list; a piece that arrives between frames (the game held, the phone
  // upright) is painted when it is ready.

  const painter = window.CorvantilePainter.create(canvas, { onChange: () => draw(), log: devLog });

  function draw() {
    painter.paint(shown, { ...view, pressed });
  }

  function refresh() {
    if (!game) return;
    shown = JSON.parse(game.display());
    draw();
    syncSounds();
  }

  // ---- Sound -------------------------------------------------------------------------------

  // Browsers start audio only from a user gesture, so the context is made on the first tap.
  // Every sound the stage plays is a small synthesized voice; sounds that leave the stage's
  // list (ended, or stopped all at once) fade out, and the master gain follows the volume.
  const audio = { ctx: null, master: null, voices: new Map(), noise: null, volume: 1 };

  function unlockAudio() {
    const AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) return;
    try {
      if (!audio.ctx) {
        audio.ctx = new AC();
        audio.master = audio.ctx.createGain();
        audio.master.gain.value = audio.volume;
        audio.master.connect(audio.ctx.destination);
      }
      if (audio.ctx.state === "suspended") audio.ctx.resume().then(syncSounds, () => {});
    } catch (e) {
      devLog("no sound: " + e);
    }
  }

  function noiseBuffer() {
    if (!audio.noise) {
      const n = audio.ctx.sampleRate;
      audio.noise = audio.ctx.createBuffer(1, n, n);
      const d = audio.noise.getChannelData(0);
      for (let i = 0; i < n; ++i) d[i] = Math.random() * 2 - 1;
    }
    return audio.noise;
  }

  const JINGLE = [1, 1.25, 1.5, 2, 1.5, 1.25];  // steps of the jingle's little tune
  const JINGLE_STEP = 0.14;                       // seconds per note

  function startVoice(s) {
    const c = audio.ctx, t = c.currentTime;
    const out = c.createGain();
    out.connect(audio.master);
    const v = { out, sources: [], def: s, until: 0 };
    const level = { beep: 0.12, pad: 0.08, jingle: 0.12, noise: 0.06 }[s.voice] || 0.1;
    const pass = Math.max(0.05, s.frames / frameRate);
    out.gain.setValueAtTime(0, t);
    out.gain.linearRampToValueAtTime(level, t + (s.voice === "pad" ? 0.4 : 0.01));
    if (s.voice === "pad") {
      const lp = c.createBiquadFilter();
      lp.type = "lowpass";
      lp.frequency.value = 900;
      lp.connect(out);
      for (const cents of [-7, 7]) {
        const o = c.createOscillator();
        o.type = "sawtooth";
        o.frequency.value = s.pitch;
        o.detune.value = cents;
        o.connect(lp);
        v.sources.push(o);
      }
    } else if (s.voice === "noise") {
      const src = c.createBufferSource();
      src.buffer = noiseBuffer();
      src.loop = true;
      const bp = c.createBiquadFilter();
      bp.type = "bandpass";
      bp.frequency.value = s.pitch;
      bp.Q.value = 0.8;
      src.connect(bp);
      bp.connect(out);
      v.sources.push(src);
    } else {
      const o = c.createOscillator();
      o.type = s.voice === "jingle" ? "triangle" : "square";
      o.frequency.value = s.pitch;
      o.connect(out);
      v.sources.push(o);
      if (s.voice === "jingle") {
        v.jingle = o;
        v.until = t;
        scheduleJingle(v);
      } else if (!s.loop) {
        // A beep fades over its length rather than droning flat.
        out.gain.setTargetAtTime(level * 0.25, t + 0.05, pass / 3);
      }
    }
    for (const src of v.sources) {
      src.start(t);
      if (!s.loop) src.stop(t + pass + 0.05);
    }
    return v;
  }

  // Jingle notes are scheduled a second ahead and topped up on every sync, so a looping jingle
  // goes on for as long as it plays.
  function scheduleJingle(v) {
    const f = v.jingle.frequency, end = audio.ctx.currentTime + 1;
    while (v.until < end) {
      const step = Math.round(v.until / JINGLE_STEP) % JINGLE.length;
      f.setValueAtTime(v.def.pitch * JINGLE[step], v.until);
      v.until += JINGLE_STEP;
    }
  }

  function stopVoice(v) {
    const t = audio.ctx.currentTime;
    v.out.gain.cancelScheduledValues(t);
    v.out.gain.setTargetAtTime(0, t, 0.01);
    for (const src of v.sources) {
      try {
        src.stop(t + 0.1);
      } catch (e) {
        // already stopped
      }
    }
    setTimeout(() => v.out.disconnect(), 300);
  }

  function syncSounds() {
    if (!game) return;
    const s = JSON.parse(game.sounds());
    audio.volume = s.volume;
    if (!audio.ctx || audio.ctx.state !== "running") return;
    audio.master.gain.setTargetAtTime(s.volume, audio.ctx.currentTime, 0.01);
    const live = new Set();
    for (const p of s.playing) {
      live.add(p.id);
      const v = audio.voices.get(p.id);
      if (!v) audio.voices.set(p.id, startVoice(p));
      else if (v.jingle) scheduleJingle(v);
    }
    for (const [id, v] of audio.voices) {
      if (!live.has(id)) {
        stopVoice(v);
        audio.voices.delete(id);
      }
    }
  }

  // ---- Input, focus and suspension ---------------------------------------------------------

  // One pointerdown is one tap: no click emulation, no double-tap zoom, no long-press menu.
  canvas.addEventListener("pointerdown", (e) => {
    e.preventDefault();
    unlockAudio();
    if (!game || portrait.matches) return;
    if (e.pointerType === "mouse" && e.button !== 0) return;
    const p = toStage(e.clientX, e.clientY);
    const b = buttonAt(p.x, p.y);
    pressed = b ? b.path : "";
    // Handled now, inside the gesture, so a link button's window.open is allowed by the browser.
    if (game.tapAt(p.x, p.y)) refresh();
    else draw();
  });
  for (const type of ["pointerup", "pointercancel"]) {
    canvas.addEventListener(type, () => {
      // Some phones only let audio start at the end of a touch.
      if (type === "pointerup") unlockAudio();
      if (!pressed) return;
      pressed = "";
      draw();
    });
  }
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

  // ---- Frame loop --------------------------------------------------------------------------

  // Steps at the content's frame rate whatever the display's refresh rate: time accumulates and
  // each whole frame period is one step.
  let last = null, owed = 0;
  function loop(now) {
    requestAnimationFrame(loop);
    if (last === null || portrait.matches) {
      last = now;
      return;
    }
    const period = 1000 / frameRate;
    owed += now - last;
    last = now;
    let steps = 0;
    while (owed >= period && steps < MAX_CATCH_UP) {
      game.step();
      owed -= period;
      ++steps;
    }
    if (owed >= period) owed = 0;
    if (steps) refresh();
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
    // The painter's pieces, bitmaps and their bytes.
    painter: () => painter.stats(),
    pieces: () => (game ? JSON.parse(game.pieces()) : null),
    // Taps the button of a list item by its handle, wherever it is drawn now.
    tapHandle: (h) => {
      const tapped = !!game && game.tapHandle(h[0], h[1]);
      if (tapped) refresh();
      return tapped;
    },
    // The voices the page is playing, by the stage's sound ids, and the master gain now.
    audio: () => ({
      state: audio.ctx ? audio.ctx.state : "none",
      gain: audio.master ? audio.master.gain.value : audio.volume,
      voices: [...audio.voices.keys()],
    }),
  };

  fit();
  window.createCorvantile().then((Module) => {
    const g = new Module.Game("house");
    if (!g.ok()) {
      console.error("[corvantile] the content does not match the game:\n" + g.problems());
      return;
    }
    game = g;
    frameRate = game.frameRate();
    game.start();
    shown = JSON.parse(game.display());
    fit();
    // The splash paints at once, its pieces asked for first; every other piece the content names
    // is fetched meanwhile, while the splash and the intro play.
    painter.preload(JSON.parse(game.pieces()));
    requestAnimationFrame(loop);
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().then(
        (granted) => devLog(granted ? "storage is persistent" : "storage may be cleared by the browser"),
        (e) => devLog("cannot ask for persistent storage: " + e));
    }
    started();
  }, (e) => console.error("[corvantile] the game could not start: " + e));
})();
