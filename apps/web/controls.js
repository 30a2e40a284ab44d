// The host's own controls on the web page, drawn over the canvas and never by the game: pause,
// sound and hurry buttons beside the stage (in the bar a wide screen leaves, else over the stage's
// right edge), the pause overlay (Resume, Sound on/off), the keys (Esc or P pauses, M switches the
// sound, Space held hurries), a long press on the stage away from its buttons that hurries, and
// the sound setting kept in a localStorage key of its own, never in the game's record.
"use strict";

(() => {
  const SETTINGS = "corvantile-settings";
  const LONG_PRESS_MS = 450;
  let game = null, refresh = () => {};
  let muted = false, hurryHeld = { key: false, button: false, press: false };

  function readSettings() {
    try {
      const s = JSON.parse(localStorage.getItem(SETTINGS) || "{}");
      return { muted: s && s.muted === true };
    } catch (e) {
      return { muted: false };
    }
  }
  function writeSettings() {
    try {
      localStorage.setItem(SETTINGS, JSON.stringify({ muted }));
    } catch (e) {
      console.log("[corvantile] the sound setting is kept for this visit only: " + e);
    }
  }

  const css = `
    #controls { position: fixed; z-index: 5; display: flex; flex-direction: column; gap: 10px; }
    #controls button, #pause button { font: bold 16px 'DejaVu Sans', Verdana, system-ui, sans-serif;
      border: 0; border-radius: 10px; touch-action: none; user-select: none; -webkit-user-select: none; }
    #controls button { width: 44px; height: 44px; background: var(--corv-control-face, rgba(28, 34, 44, 0.8));
      color: var(--corv-control-icon, #f4f4f4); font-size: 20px; padding: 0;
      display: flex; align-items: center; justify-content: center; }
    #controls button.spare { display: none; }
    #controls button:active { background: var(--corv-control-down, rgba(57, 66, 79, 0.8)); }
    #controls button.on { box-shadow: inset 0 -4px 0 var(--corv-face, #f4b63f); }
    #pause { position: fixed; inset: 0; z-index: 6; display: none; background: var(--corv-pause-dim, rgba(0, 0, 0, 0.66));
      align-items: center; justify-content: center; }
    #pause.shown { display: flex; }
    #pause .panel { background: var(--corv-pause-panel, #1c222c); padding: 24px 32px; border-radius: 14px; display: flex; flex-direction: column;
      gap: 14px; min-width: 220px; color: #f4f4f4; text-align: center; font: bold 24px 'DejaVu Sans', Verdana, sans-serif; }
    #pause button { background: var(--corv-face, #f4b63f); color: var(--corv-button-ink, #2b1d00); padding: 12px 16px;
      font-size: 20px; border: 4px solid var(--corv-outline, #1b1b24); }
    #pause button:active { background: var(--corv-face-pressed, #cf8d16); }`;

  // Drawn here rather than taken from a font: a phone's fonts may have no such symbols.
  const svg = (body) => `<svg viewBox="0 0 24 24" width="24" height="24" aria-hidden="true" fill="currentColor">${body}</svg>`;
  const SPEAKER = '<path d="M3 9h4l5-4v14l-5-4H3z"/>';
  const ICONS = {
    pause: svg('<rect x="5" y="4" width="5" height="16" rx="1.5"/><rect x="14" y="4" width="5" height="16" rx="1.5"/>'),
    hurry: svg('<path d="M2 5l10 7-10 7zM12 5l10 7-10 7z"/>'),
    sound: svg(SPEAKER + '<path d="M15 8.5a5 5 0 0 1 0 7M17.5 6a8.5 8.5 0 0 1 0 12" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round"/>'),
    muted: svg(SPEAKER + '<path d="M15.5 9l5 6M20.5 9l-5 6" stroke="currentColor" stroke-width="2.2" stroke-linecap="round"/>'),
  };

  function el(tag, props, parent) {
    const e = document.createElement(tag);
    Object.assign(e, props);
    if (parent) parent.appendChild(e);
    return e;
  }

  let bar, pauseButton, muteButton, hurryButton, overlay, soundButton;

  function build() {
    el("style", { textContent: css }, document.head);
    bar = el("div", { id: "controls" }, document.body);
    pauseButton = el("button", { id: "pausebutton", innerHTML: ICONS.pause, title: "Pause (Esc)" }, bar);
    muteButton = el("button", { id: "mutebutton", title: "Sound on or off (M)" }, bar);
    hurryButton = el("button", { id: "hurrybutton", innerHTML: ICONS.hurry, title: "Hold to hurry (Space)" }, bar);
    overlay = el("div", { id: "pause", role: "dialog" }, document.body);
    const panel = el("div", { className: "panel" }, overlay);
    el("div", { textContent: "Paused" }, panel);
    const resume = el("button", { id: "resumebutton", textContent: "Resume" }, panel);
    soundButton = el("button", { id: "soundbutton" }, panel);

    const tapped = (b, fn) => b.addEventListener("pointerdown", (e) => {
      e.preventDefault();
      e.stopPropagation();
      if (window.corvantileAudio) window.corvantileAudio.unlock();
      fn();
    });
    tapped(pauseButton, () => setPaused(true));
    tapped(resume, () => setPaused(false));
    tapped(muteButton, toggleMute);
    tapped(soundButton, toggleMute);
    hurryButton.addEventListener("pointerdown", (e) => {
      e.preventDefault();
      hurryButton.setPointerCapture?.(e.pointerId);
      hold("button", true);
    });
    for (const t of ["pointerup", "pointercancel", "lostpointercapture"]) hurryButton.addEventListener(t, () => hold("button", false));
    label();
    place();
  }

  function label() {
    const icon = muted ? ICONS.muted : ICONS.sound;
    if (muteButton.innerHTML !== icon) muteButton.innerHTML = icon;
    soundButton.textContent = muted ? "Sound: off" : "Sound: on";
    hurryButton.classList.toggle("on", !!(game && game.hurrying()));
  }

  // Beside the stage when the screen leaves a bar wide enough, all three. Else only the pause
  // button (sound and hurry are in its overlay, on the keys and under a long press), over the
  // stage where it covers no button, caption band or text: a control never takes a button's tap
  // nor hides a word.
  function place() {
    if (!bar || !window.corvantile) return;
    const v = window.corvantile.view(), d = window.corvantile.display();
    const sw = (d && d.width) || 960, sh = (d && d.height) || 540;
    const right = v.x + sw * v.scale, barW = window.innerWidth - right, column = 3 * 44 + 20;
    let spot = [right + (barW - 44) / 2, v.y + (sh * v.scale) / 2 - column / 2];
    const compact = barW < 60;
    muteButton.classList.toggle("spare", compact);
    hurryButton.classList.toggle("spare", compact);
    if (compact) {
      const taken = (d ? d.items : []).filter((i) => (i.kind === "button" || i.kind === "band" || i.kind === "text") && i.rect)
        .map((i) => [v.x + i.rect[0] * v.scale, v.y + i.rect[1] * v.scale, i.rect[2] * v.scale, i.rect[3] * v.scale]);
      const clear = ([x, y]) => !taken.some(([bx, by, bw, bh]) => bx < x + 48 && bx + bw > x - 4 && by < y + 48 && by + bh > y - 4);
      // Down the right edge, then the left, from the top.
      const spots = [];
      for (const x of [right - 52, v.x + 8])
        for (let y = v.y + 8; y <= v.y + sh * v.scale - 52; y += 8) spots.push([x, y]);
      spot = spots.find(clear) || [right - 52, v.y + sh * v.scale / 2 - 22];
    }
    bar.style.left = Math.round(spot[0]) + "px";
    bar.style.top = Math.round(spot[1]) + "px";
  }

  function setPaused(paused) {
    if (!game) return;
    game.setPaused(paused, performance.now());
    if (paused) for (const k of Object.keys(hurryHeld)) hold(k, false);
    overlay.classList.toggle("shown", paused);
    bar.style.visibility = paused ? "hidden" : "visible";
    refresh();
  }

  function toggleMute() {
    muted = !muted;
    if (game) game.setMuted(muted);
    writeSettings();
    label();
  }

  function hold(why, on) {
    hurryHeld[why] = on;
    if (game) game.holdHurry(Object.values(hurryHeld).some(Boolean), performance.now());
    label();
  }

  // A press on the stage away from its buttons, held, hurries play until it lifts.
  let pressTimer = null;
  function onStageButton(clientX, clientY) {
    const d = window.corvantile && window.corvantile.display();
    if (!d) return false;
    const r = document.getElementById("stage").getBoundingClientRect(), v = window.corvantile.view();
    const x = (clientX - r.left - v.x) / v.scale, y = (clientY - r.top - v.y) / v.scale;
    return d.items.some((i) => i.kind === "button" && x >= i.rect[0] && y >= i.rect[1] && x < i.rect[0] + i.rect[2] && y < i.rect[1] + i.rect[3]);
  }
  function watchStage() {
    const canvas = document.getElementById("stage");
    canvas.addEventListener("pointerdown", (e) => {
      if (!game || game.paused() || onStageButton(e.clientX, e.clientY)) return;
      clearTimeout(pressTimer);
      pressTimer = setTimeout(() => hold("press", true), LONG_PRESS_MS);
    });
    for (const t of ["pointerup", "pointercancel", "pointerleave"]) {
      canvas.addEventListener(t, () => {
        clearTimeout(pressTimer);
        if (hurryHeld.press) hold("press", false);
      });
    }
  }

  document.addEventListener("keydown", (e) => {
    if (!game || e.repeat) return;
    if (e.key === "Escape" || e.key === "p" || e.key === "P") setPaused(!game.paused());
    else if (e.key === "m" || e.key === "M") toggleMute();
    else if (e.key === " " && !game.paused()) hold("key", true);
    else return;
    e.preventDefault();
  });
  document.addEventListener("keyup", (e) => {
    if (e.key === " ") hold("key", false);
  });
  window.addEventListener("blur", () => {
    for (const k of Object.keys(hurryHeld)) if (hurryHeld[k]) hold(k, false);
  });
  window.addEventListener("resize", () => setTimeout(place, 0));
  window.addEventListener("orientationchange", () => setTimeout(place, 0));

  window.corvantileControls = {
    attach(g, onChange) {
      game = g;
      refresh = onChange || refresh;
      muted = readSettings().muted;
      game.setMuted(muted);
      build();
      watchStage();
      // The hurry button lights while play runs faster, which the game decides frame by frame.
      setInterval(() => {
        label();
        place();
      }, 250);
    },
    paused: () => !!(game && game.paused()),
    hurrying: () => !!(game && game.hurrying()),
    muted: () => muted,
  };
})();
