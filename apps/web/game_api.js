// Appended to the generated corvantile.js: the page's `Game` class over the plain functions that
// main.cpp exports. Text goes in as a copy on the wasm heap and comes back copied out at once.
Module["Game"] = class Game {
  constructor(ads) {
    this.g = withText(ads, (p) => _corv_game_new(p));
  }
  problems() { return UTF8ToString(_corv_game_problems(this.g)); }
  ok() { return !!_corv_game_ok(this.g); }
  frameRate() { return _corv_game_frame_rate(this.g); }
  start() { _corv_game_start(this.g); }
  step() { _corv_game_step(this.g); }
  tapAt(x, y) { return !!_corv_game_tap_at(this.g, x, y); }
  tap(path) { return !!withText(path, (p) => _corv_game_tap(this.g, p)); }
  focus(gained) { _corv_game_focus(this.g, gained ? 1 : 0); }
  storePending() { _corv_game_store_pending(this.g); }
  display() { return UTF8ToString(_corv_game_display(this.g)); }
  sounds() { return UTF8ToString(_corv_game_sounds(this.g)); }
  record() { return UTF8ToString(_corv_game_record(this.g)); }
};

function withText(s, f) {
  const p = allocateUTF8(String(s));
  try {
    return f(p);
  } finally {
    _free(p);
  }
}
