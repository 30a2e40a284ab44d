// The page's layer for keyboards and screen readers: the display list's live buttons as real
// <button>s, each named by its label and lying over its picture (invisible; the canvas draws it,
// and draws a ring round the one that has the focus), so Tab reaches them and Enter or Space taps;
// and the captions, fail texts, counters and the host's notice in a polite live region, said as
// they change. Taps go to the game by the button's handle, as a finger's would. Pointers pass
// through the layer to the canvas.
"use strict";

(() => {
  let tapHandle = null, onFocusChange = () => {};
  let layer = null, said = null;
  const buttons = new Map();  // key (path and handle) -> <button>
  let focusLost = false;      // the focused button left with its screen: the next screen's first gets it

  function build() {
    layer = document.createElement("div");
    layer.id = "a11y";
    said = document.createElement("div");
    said.id = "said";
    said.className = "unseen";
    said.setAttribute("aria-live", "polite");
    document.getElementById("game").append(layer, said);
  }

  const keyOf = (it) => it.path + "|" + (it.handle || []).join(",");
  const labelOf = (it) => ((it.lines && it.lines.length ? it.lines.join(" ") : it.text) || it.path.split("/").pop()).trim();

  // The buttons that answer a tap now; while the house ad shows, only its close button.
  function live(list) {
    const ad = list.items.some((i) => i.kind === "ad");
    return list.items.filter((i) => i.kind === "button" && (ad ? i.path === "ad/close" : i.handlers && i.handlers.length));
  }

  function sync(list, view) {
    if (!layer || !list) return;
    const want = live(list);
    const keep = new Set();
    let before = null;
    for (const it of want) {
      const key = keyOf(it);
      keep.add(key);
      let b = buttons.get(key);
      if (!b) {
        b = document.createElement("button");
        b.type = "button";
        b.className = "stagebutton";
        b.addEventListener("click", () => {
          if (window.corvantileAudio) window.corvantileAudio.unlock();
          if (tapHandle) tapHandle(b.handle);
        });
        b.addEventListener("focus", () => onFocusChange());
        b.addEventListener("blur", () => onFocusChange());
        buttons.set(key, b);
      }
      b.handle = it.handle;
      b.path = it.path;
      const name = labelOf(it);
      if (b.textContent !== name) b.textContent = name;
      const [x, y, w, h] = it.rect;
      b.style.left = view.x + x * view.scale + "px";
      b.style.top = view.y + y * view.scale + "px";
      b.style.width = w * view.scale + "px";
      b.style.height = h * view.scale + "px";
      // In the list's order, back to front, which is the order Tab takes them in.
      if (b.parentNode !== layer || b.previousSibling !== before) layer.insertBefore(b, before ? before.nextSibling : layer.firstChild);
      before = b;
    }
    for (const [key, b] of buttons) {
      if (keep.has(key)) continue;
      if (document.activeElement === b) focusLost = true;
      b.remove();
      buttons.delete(key);
    }
    if (focusLost && want.length && layer.firstChild) {
      focusLost = false;
      layer.firstChild.focus({ preventScroll: true });
    }
    speak(list);
  }

  // Each text once, in order; the region keeps what is on screen, so a text that stays is not
  // said again and a new one is.
  function speak(list) {
    const texts = [];
    for (const it of list.items) {
      if (it.kind !== "band" && it.kind !== "text") continue;
      const t = ((it.lines && it.lines.length ? it.lines.join(" ") : it.text) || "").trim();
      if (t && !texts.includes(t)) texts.push(t);
    }
    const shown = [...said.children];
    if (shown.length === texts.length && shown.every((p, i) => p.textContent === texts[i])) return;
    for (const p of shown) if (!texts.includes(p.textContent)) p.remove();
    const have = new Set([...said.children].map((p) => p.textContent));
    for (const t of texts) {
      if (have.has(t)) continue;
      const p = document.createElement("p");
      p.textContent = t;
      said.appendChild(p);
    }
  }

  window.corvantileA11y = {
    attach(tap, focusChanged) {
      tapHandle = tap;
      onFocusChange = focusChanged || onFocusChange;
      build();
    },
    sync,
    // The path of the stage button that has the keyboard's focus, for the painter's ring.
    focused: () => (document.activeElement && document.activeElement.classList.contains("stagebutton") ? document.activeElement.path : ""),
    // Which stage button has the focus (its path and handle: that button of that clip), or null;
    // and the focus given back to it, if it is still on the stage.
    focusedKey() {
      for (const [key, b] of buttons) if (b === document.activeElement) return key;
      return null;
    },
    focusKey(key) {
      const b = key && buttons.get(key);
      if (!b || !b.isConnected) return false;
      b.focus({ preventScroll: true });
      return document.activeElement === b;
    },
    // While the pause dialog is up the stage's buttons are out of reach.
    setInert(on) {
      if (layer) layer.inert = on;
    },
  };
})();
