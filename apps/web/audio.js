// The web player's sound. The game's own synth (the same C++ as every front end, in the wasm)
// renders the samples at 44.1 kHz; Web Audio only plays them, a block at a time. Browsers let audio
// start only from a gesture, so the context is made on the first tap, and any later tap resumes it
// whenever it is not "running" (Safari reports "interrupted" after a phone call). It is suspended
// while the page is hidden or the turn-your-phone hint holds the game, and resumed with it.
"use strict";

(() => {
  const BLOCK = 2048;  // samples per block: about 46 ms, small enough for a stop to be heard at once
  const portrait = window.matchMedia("(orientation: portrait) and (pointer: coarse)");
  let game = null, ctx = null, node = null;

  const held = () => document.visibilityState === "hidden" || portrait.matches;

  function make() {
    const AC = window.AudioContext || window.webkitAudioContext;
    if (!AC || !game) return;
    try {
      try {
        ctx = new AC({ sampleRate: game.sampleRate() });
      } catch (e) {
        ctx = new AC();  // a browser that will not open at our rate plays it resampled
      }
      const ratio = game.sampleRate() / ctx.sampleRate;
      node = ctx.createScriptProcessor(BLOCK, 0, 1);
      node.onaudioprocess = (e) => {
        const out = e.outputBuffer.getChannelData(0);
        if (ratio === 1) {
          out.set(game.renderAudio(out.length));
          return;
        }
        const src = game.renderAudio(Math.ceil(out.length * ratio) + 1);
        for (let i = 0; i < out.length; ++i) {
          const x = i * ratio, k = Math.floor(x), f = x - k;
          out[i] = src[k] * (1 - f) + src[k + 1] * f;
        }
      };
      node.connect(ctx.destination);
    } catch (e) {
      console.log("[corvantile] no sound: " + e);
      ctx = null;
    }
  }

  // Called on every tap: makes the context the first time and resumes it whenever it is not running.
  function unlock() {
    if (!game) return;
    if (!ctx) make();
    if (ctx && ctx.state !== "running" && !held()) ctx.resume().catch(() => {});
  }

  function follow() {
    if (!ctx) return;
    if (held()) ctx.suspend().catch(() => {});
    else if (ctx.state !== "running") ctx.resume().catch(() => {});
  }
  document.addEventListener("visibilitychange", follow);
  portrait.addEventListener("change", follow);

  window.corvantileAudio = {
    attach(g) {
      game = g;
    },
    unlock,
    context: () => ctx,
    // The stage's sounds the synth plays, by their ids, the gain heard now and the context's state.
    state() {
      const s = game ? game.audioState() : { voices: [], gain: 1 };
      return { state: ctx ? ctx.state : "none", gain: s.gain, voices: s.voices };
    },
  };
})();
