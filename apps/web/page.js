// The web player's page: runs the game built to WebAssembly (corvantile.js), steps it at the
// content's frame rate, draws its display list on a 2D canvas, turns pointer taps into taps on the
// stage, plays its sounds through Web Audio, and tells it about focus. The storage layer's own
// store of pending changes runs when the page is hidden or left.
"use strict";

(() => {
  const canvas = document.getElementById("stage");
  const ctx = canvas.getContext("2d");
  // Phones held upright see the "turn your phone" hint (style.css) and the game waits.
  const portrait = window.matchMedia("(orientation: portrait) and (pointer: coarse)");
  // A slow or paused display does not make the game race to catch up afterwards.
  const MAX_CATCH_UP = 4;

  let game = null;
  let frameRate = 24;
  let shown = null;  // the display list last drawn
  let view = { x: 0, y: 0, scale: 1 };  // the stage in CSS pixels of the canvas
  let focused = true;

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

  function toStage(clientX, clientY) {
    const r = canvas.getBoundingClientRect();
    return { x: (clientX - r.left - view.x) / view.scale, y: (clientY - r.top - view.y) / view.scale };
  }

  // ---- Drawing -----------------------------------------------------------------------------

  const FONT = "system-ui, -apple-system, 'Segoe UI', Roboto, 'DejaVu Sans', sans-serif";

  function lines(text, maxWidth) {
    const out = [];
    for (const para of String(text).split("\n")) {
      let line = "";
      for (const word of para.split(/\s+/)) {
        if (!word) continue;
        const next = line ? line + " " + word : word;
        if (line && ctx.measureText(next).width > maxWidth) {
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

  // Text wrapped into the rectangle, shrunk until it fits.
  function textIn(text, r, { size, color, align = "center", valign = "middle", bold = false }) {
    if (!text) return;
    let px = size, ls;
    for (;;) {
      ctx.font = (bold ? "bold " : "") + px + "px " + FONT;
      ls = lines(text, r.w - 12);
      if (ls.length * px * 1.2 <= r.h - 4 || px <= 9) break;
      px = Math.max(9, Math.floor(px * 0.85));
    }
    ctx.fillStyle = color;
    ctx.textAlign = align;
    ctx.textBaseline = "middle";
    const total = ls.length * px * 1.2;
    let y = valign === "top" ? r.y + 8 + px * 0.6 : r.y + (r.h - total) / 2 + px * 0.6;
    const x = align === "center" ? r.x + r.w / 2 : r.x + 8;
    for (const l of ls) {
      ctx.fillText(l, x, y, r.w - 8);
      y += px * 1.2;
    }
  }

  function roundRect(r, radius) {
    ctx.beginPath();
    const rr = Math.min(radius, r.w / 2, r.h / 2);
    ctx.moveTo(r.x + rr, r.y);
    ctx.arcTo(r.x + r.w, r.y, r.x + r.w, r.y + r.h, rr);
    ctx.arcTo(r.x + r.w, r.y + r.h, r.x, r.y + r.h, rr);
    ctx.arcTo(r.x, r.y + r.h, r.x, r.y, rr);
    ctx.arcTo(r.x, r.y, r.x + r.w, r.y, rr);
    ctx.closePath();
  }

  // Dark text on light colours, light text on dark ones.
  function inkOn(hex) {
    if (!hex) return "#f4f4f4";
    const n = parseInt(hex.slice(1), 16);
    const lum = 0.299 * ((n >> 16) & 255) + 0.587 * ((n >> 8) & 255) + 0.114 * (n & 255);
    return lum > 150 ? "#141414" : "#f4f4f4";
  }

  function rectOf(it) {
    return { x: it.rect[0], y: it.rect[1], w: it.rect[2], h: it.rect[3] };
  }

  function drawClip(it) {
    const r = rectOf(it);
    if (it.draw === "banner") {
      if (!it.text) return;
      roundRect(r, 14);
      ctx.fillStyle = it.color || "#f2c230";
      ctx.fill();
      ctx.lineWidth = 3;
      ctx.strokeStyle = "#5a4300";
      ctx.stroke();
      textIn("\u2605 " + it.text, r, { size: 26, color: inkOn(it.color || "#f2c230"), bold: true });
      return;
    }
    if (it.color) {
      ctx.fillStyle = it.color;
      ctx.fillRect(r.x, r.y, r.w, r.h);
    }
    // Captions of whole-stage clips sit high so the buttons below them stay readable.
    const whole = r.w >= shown.width - 1 && r.h >= shown.height - 1;
    const size = whole ? 30 : Math.max(12, Math.min(24, r.h / 4));
    const area = whole ? { x: r.x + 40, y: r.y + 24, w: r.w - 80, h: r.h * 0.4 } : r;
    textIn(it.text, area, { size, color: inkOn(it.color), valign: whole ? "top" : "middle", bold: whole });
    if (it.progress && it.frames > 1) {
      ctx.fillStyle = "rgba(255,255,255,0.25)";
      ctx.fillRect(r.x, r.y + r.h - 4, r.w, 4);
      ctx.fillStyle = "rgba(255,255,255,0.8)";
      ctx.fillRect(r.x, r.y + r.h - 4, (r.w * it.frame) / it.frames, 4);
    }
  }

  function drawButton(it) {
    const r = rectOf(it);
    const live = it.handlers && it.handlers.length > 0;
    ctx.globalAlpha = live ? 1 : 0.45;
    roundRect(r, 12);
    ctx.fillStyle = it.path === "ad/close" ? "#e8e8e8" : "#fdf6e3";
    ctx.fill();
    ctx.lineWidth = 3;
    ctx.strokeStyle = "#2b2b2b";
    ctx.stroke();
    textIn(it.text || it.path.slice(it.path.lastIndexOf("/") + 1), r, { size: 22, color: "#1b1b1b", bold: true });
    ctx.globalAlpha = 1;
  }

  function drawText(it) {
    const r = rectOf(it);
    textIn(it.text, r, { size: Math.max(12, Math.min(26, r.h * 0.6)), color: "#ffffff", align: "left" });
  }

  function drawAd(it) {
    const r = rectOf(it);
    ctx.fillStyle = it.color || "#202830";
    ctx.fillRect(r.x, r.y, r.w, r.h);
    textIn(it.text, { x: r.x + 80, y: r.y + r.h * 0.3, w: r.w - 160, h: r.h * 0.4 }, { size: 34, color: "#ffffff", bold: true });
  }

  function draw() {
    const dpr = view.dpr || 1;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = "#000";
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    if (!shown || !shown.width) return;
    ctx.setTransform(dpr * view.scale, 0, 0, dpr * view.scale, dpr * view.x, dpr * view.y);
    ctx.save();
    ctx.beginPath();
    ctx.rect(0, 0, shown.width, shown.height);
    ctx.clip();
    ctx.fillStyle = "#1a1a1a";
    ctx.fillRect(0, 0, shown.width, shown.height);
    for (const it of shown.items) {
      if (it.kind === "clip") drawClip(it);
      else if (it.kind === "button") drawButton(it);
      else if (it.kind === "text") drawText(it);
      else if (it.kind === "ad") drawAd(it);
    }
    ctx.restore();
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
    // Handled now, inside the gesture, so a link button's window.open is allowed by the browser.
    if (game.tapAt(p.x, p.y)) refresh();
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
    requestAnimationFrame(loop);
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().then(
        (granted) => devLog(granted ? "storage is persistent" : "storage may be cleared by the browser"),
        (e) => devLog("cannot ask for persistent storage: " + e));
    }
    started();
  });
})();
