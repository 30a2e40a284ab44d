// Appended to the generated corvantile.js: the page's `Game` class over the plain functions that
// main.cpp exports. Text goes in as a copy on the wasm heap and comes back copied out at once;
// the display list, sounds and record come back as values (apps/web/values.h), read at once into
// plain objects, arrays, numbers and strings.
Module["Game"] = class Game {
  constructor(ads) {
    this.g = withText(ads, (a) => _corv_game_new(a));
  }
  // `art` is the art part (corvantile-art.bin) as fetched, an ArrayBuffer: the game reads it once
  // and keeps nothing of the copy. "" when it is in, else why it was refused.
  addArt(art) {
    const bytes = new Uint8Array(art || 0);
    const p = _malloc(Math.max(1, bytes.length));
    try {
      HEAPU8.set(bytes, p);
      return UTF8ToString(_corv_game_add_art(this.g, p, bytes.length));
    } finally {
      _free(p);
    }
  }
  problems() { return UTF8ToString(_corv_game_problems(this.g)); }
  ok() { return !!_corv_game_ok(this.g); }
  frameRate() { return _corv_game_frame_rate(this.g); }
  start() { _corv_game_start(this.g); }
  step() { _corv_game_step(this.g); }
  advance(ms) { return _corv_game_advance(this.g, ms); }
  setPaused(paused, ms) { _corv_game_set_paused(this.g, paused ? 1 : 0, ms); }
  paused() { return !!_corv_game_paused(this.g); }
  holdHurry(held, ms) { _corv_game_hold_hurry(this.g, held ? 1 : 0, ms); }
  hurrying() { return !!_corv_game_hurrying(this.g); }
  canHurry() { return !!_corv_game_can_hurry(this.g); }
  hurryOnce(ms) { _corv_game_hurry_once(this.g, ms); }
  controls(w, h) { return readValues(_corv_game_controls(this.g, w, h)); }
  setMuted(muted) { _corv_game_set_muted(this.g, muted ? 1 : 0); }
  muted() { return !!_corv_game_muted(this.g); }
  // A view of the game's memory, good until the next call.
  renderAudio(n) {
    const p = _corv_game_render_audio(this.g, n) >> 2;
    return HEAPF32.subarray(p, p + n);
  }
  sampleRate() { return _corv_game_sample_rate(this.g); }
  audioState() { return readValues(_corv_game_audio_state(this.g)); }
  tapAt(x, y) { return !!_corv_game_tap_at(this.g, x, y); }
  tap(path) { return !!withText(path, (p) => _corv_game_tap(this.g, p)); }
  tapHandle(serial, index) { return !!_corv_game_tap_handle(this.g, serial, index); }
  pieces() { return readValues(_corv_game_pieces(this.g)); }
  focus(gained) { _corv_game_focus(this.g, gained ? 1 : 0); }
  storePending() { _corv_game_store_pending(this.g); }
  display() { return readValues(_corv_game_display(this.g)); }
  sounds() { return readValues(_corv_game_sounds(this.g)); }
  record() { return readValues(_corv_game_record(this.g)); }
};

function withText(s, f) {
  const p = allocateUTF8(String(s));
  try {
    return f(p);
  } finally {
    _free(p);
  }
}

// The tree of values at `head` ({data, size, texts} in the game's memory), as apps/web/values.h
// writes it.
function readValues(head) {
  const f = HEAPF64, h = head >> 2, texts = HEAPU32[h + 2];
  let at = HEAPU32[h] >> 3;
  const read = () => {
    switch (f[at++]) {
      case 0: return null;
      case 1: return false;
      case 2: return true;
      case 3: return f[at++];
      case 4: {
        const o = f[at++], n = f[at++];
        return n ? UTF8ToString(texts + o, n) : "";
      }
      case 5: {
        const a = new Array(f[at++]);
        for (let i = 0; i < a.length; ++i) a[i] = read();
        return a;
      }
      default: {
        const o = {};
        for (let i = f[at++]; i > 0; --i) {
          const k = read();
          o[k] = read();
        }
        return o;
      }
    }
  };
  return read();
}
