// The host's own controls on the web page, drawn over the canvas and never by the game: pause,
// sound and hurry buttons where the game's rule puts them (beside the stage in the bar a wide
// screen leaves; else over the stage where nothing of the screen is, shown while the pointer
// moves, after a tap where nothing answers, or while one of them has the keyboard's focus), the
// pause dialog (Resume, Sound on/off), the keys (Esc or P pauses, M switches the sound, Space held
// hurries unless a button has the focus), a long press on the stage away from its buttons that
// hurries, and the sound setting kept in a localStorage key of its own, never in the record.
// Hurry is dimmed while play waits for the player; activated by a key it hurries until then.
"use strict";

(() => {
  const SETTINGS = "corvantile-settings";
  const LONG_PRESS_MS = 450;
  let REVEAL_MS = 3000;  // the game's own figure replaces it once attached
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
    #controls { position: fixed; inset: 0; z-index: 5; pointer-events: none; }
    #controls button { position: absolute; pointer-events: auto; transition: opacity 0.2s; }
    #controls.away button { opacity: 0; pointer-events: none; }
    #controls.away button:focus { opacity: 1; }
    #controls button.dim svg { opacity: 0.4; }
    @media (orientation: portrait) and (pointer: coarse) { #controls { display: none; } }
    #controls button, #pause button { font: bold 16px 'DejaVu Sans', Verdana, system-ui, sans-serif;
      border: 0; border-radius: 10px; touch-action: none; user-select: none; -webkit-user-select: none; }
    #controls button { width: 44px; height: 44px; background: var(--corv-control-face, rgba(28, 34, 44, 0.8));
      color: var(--corv-control-icon, #f4f4f4); font-size: 20px; padding: 0;
      display: flex; align-items: center; justify-content: center; }
    #controls button:active { background: var(--corv-control-down, rgba(57, 66, 79, 0.8)); }
    #controls button.on { box-shadow: inset 0 -4px 0 var(--corv-face, #f4b63f); }
    #pause { position: fixed; inset: 0; z-index: 6; display: none; background: var(--corv-pause-dim, rgba(0, 0, 0, 0.66));
      align-items: center; justify-content: center; }
    #pause.shown { display: flex; }
    #pause .panel { background: var(--corv-pause-panel, #1c222c); padding: 24px 32px; border-radius: 14px; display: flex; flex-direction: column;
      gap: 14px; min-width: 220px; color: #f4f4f4; text-align: center; font: bold 24px 'DejaVu Sans', Verdana, sans-serif; }
    #pause button { background: var(--corv-face, #f4b63f); color: var(--corv-button-ink, #2b1d00); padding: 12px 16px;
      font-size: 20px; border: 4px solid var(--corv-outline, #1b1b24); }
    #pause button:active { background: var(--corv-face-pressed, #cf8d16); }
    #controls button:focus-visible, #pause button:focus-visible { outline: 3px solid #ffffff; outline-offset: 2px; }
    #pause h2 { margin: 0; font: inherit; }`;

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
    const home = document.getElementById("game") || document.body;
    bar = el("div", { id: "controls" }, home);
    pauseButton = el("button", { id: "pausebutton", type: "button", innerHTML: ICONS.pause, title: "Pause (Esc)" }, bar);
    muteButton = el("button", { id: "mutebutton", type: "button", title: "Sound on or off (M)" }, bar);
    hurryButton = el("button", { id: "hurrybutton", type: "button", innerHTML: ICONS.hurry, title: "Hold to hurry (Space)" }, bar);
    pauseButton.setAttribute("aria-label", "Pause");
    hurryButton.setAttribute("aria-label", "Hurry");
    overlay = el("div", { id: "pause", role: "dialog" }, home);
    overlay.setAttribute("aria-modal", "true");
    overlay.setAttribute("aria-labelledby", "pausetitle");
    const panel = el("div", { className: "panel" }, overlay);
    el("h2", { id: "pausetitle", textContent: "Paused" }, panel);
    const resume = el("button", { id: "resumebutton", type: "button", textContent: "Resume" }, panel);
    soundButton = el("button", { id: "soundbutton", type: "button" }, panel);

    // A press acts at once; a key or a screen reader activates by a click of no pointer.
    const tapped = (b, fn) => {
      b.addEventListener("pointerdown", (e) => {
        e.preventDefault();
        e.stopPropagation();
        if (window.corvantileAudio) window.corvantileAudio.unlock();
        fn();
      });
      b.addEventListener("click", (e) => {
        if (e.detail !== 0) return;
        if (window.corvantileAudio) window.corvantileAudio.unlock();
        fn();
      });
    };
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
    // Nobody can hold a key on it: activated, it hurries until play waits for the player.
    hurryButton.addEventListener("click", (e) => {
      if (e.detail !== 0 || !game) return;
      game.hurryOnce(performance.now());
      label();
    });
    bar.addEventListener("focusin", reveal);
    label();
    place();
  }

  function label() {
    const icon = muted ? ICONS.muted : ICONS.sound;
    if (muteButton.innerHTML !== icon) muteButton.innerHTML = icon;
    const sound = muted ? "Sound is off" : "Sound is on";
    if (muteButton.getAttribute("aria-label") !== sound) muteButton.setAttribute("aria-label", sound);
    soundButton.textContent = muted ? "Sound: off" : "Sound: on";
    hurryButton.classList.toggle("on", !!(game && game.hurrying()));
    const can = !game || game.canHurry();
    hurryButton.classList.toggle("dim", !can);
    const hint = can ? "Hold to hurry (Space)" : "Nothing to hurry: play waits for you";
    if (hurryButton.title !== hint) hurryButton.title = hint;
  }

  // Where the game's rule puts them for this viewport; over the stage they show on demand.
  let where = "letterbox", revealedUntil = 0;
  function place() {
    if (!bar || !game) return;
    const p = game.controls(window.innerWidth, window.innerHeight);
    where = p.where;
    for (const [b, r] of [[pauseButton, p.pause], [muteButton, p.mute], [hurryButton, p.hurry]]) {
      b.style.left = r[0] + "px";
      b.style.top = r[1] + "px";
      b.style.width = r[2] + "px";
      b.style.height = r[3] + "px";
    }
    showOrHide();
  }
  function showOrHide() {
    const shown = where === "letterbox" || performance.now() < revealedUntil || bar.contains(document.activeElement) ||
      Object.values(hurryHeld).some(Boolean);
    bar.classList.toggle("away", !shown);
  }
  function reveal() {
    revealedUntil = performance.now() + REVEAL_MS;
    if (where !== "letterbox") place();
    setTimeout(showOrHide, REVEAL_MS + 20);
  }

  // Where the keyboard was when the dialog opened: a stage button by the button it stands for (its
  // element may stand for another by the time the dialog closes), else one of the host's controls.
  let focusBefore = null;
  function setPaused(paused) {
    if (!game) return;
    game.setPaused(paused, performance.now());
    if (paused) for (const k of Object.keys(hurryHeld)) hold(k, false);
    const a11y = window.corvantileA11y;
    if (paused) {
      const key = a11y ? a11y.focusedKey() : null;
      focusBefore = key ? { key } : bar.contains(document.activeElement) ? { control: document.activeElement } : null;
    }
    overlay.classList.toggle("shown", paused);
    bar.style.visibility = paused ? "hidden" : "visible";
    if (a11y) a11y.setInert(paused);
    if (paused) {
      document.getElementById("resumebutton").focus({ preventScroll: true });
    } else {
      // Back to the same button if it is still there; otherwise nowhere, so that Space hurries
      // rather than pressing the hidden Resume or whatever button came in the old one's place.
      const back = focusBefore;
      focusBefore = null;
      let given = false;
      if (back && back.key) given = a11y.focusKey(back.key);
      else if (back && back.control && back.control.isConnected) {
        back.control.focus({ preventScroll: true });
        given = document.activeElement === back.control;
      }
      if (!given && overlay.contains(document.activeElement)) document.activeElement.blur();
    }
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
      reveal();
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

  // Space and Enter on a focused button are that button's; elsewhere Space held hurries.
  const onButton = () => document.activeElement && document.activeElement.tagName === "BUTTON";
  document.addEventListener("keydown", (e) => {
    if (!game || e.repeat) return;
    if (e.key === "Escape" || e.key === "p" || e.key === "P") setPaused(!game.paused());
    else if (e.key === "m" || e.key === "M") toggleMute();
    else if (e.key === " " && !game.paused() && !onButton()) hold("key", true);
    else return;
    e.preventDefault();
  });
  document.addEventListener("pointermove", (e) => {
    if (e.pointerType === "mouse" && where !== "letterbox" && game && !game.paused()) reveal();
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
      REVEAL_MS = game.controls(window.innerWidth, window.innerHeight).revealMs || REVEAL_MS;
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
