// The web painter: paints one display list (the library's JSON form of it) on a 2D canvas, back to
// front: clip panels, art pieces under their matrices, caption bands, buttons, text fields, the
// banner's layer and the house ad. It lays nothing out: every line comes broken by the library and
// is drawn centred in its box at its size, in the caption font shipped beside the page.
//
// Art pieces are the SVG files in art/: each is fetched and decoded once, then rasterised into a
// bitmap per drawn size in device pixels: a piece that holds its size gets a bitmap of exactly
// that size, copied pixel for pixel; one whose size moves is drawn from sizes rounded up to steps,
// so it reuses a few. The bitmaps are kept under a memory bound, least recently drawn first out.
// A piece not decoded yet is skipped (or drawn from another size of it while the one it needs is
// made); onChange is called when something new is ready, so the page can paint again without
// waiting for a frame.
"use strict";

(() => {
  const FONT_FAMILY = "CorvantileCaption";  // our own name, so a font of the system never stands in
  const FONT_FILE = "fonts/ComicNeue-Bold.woff";
  const FONT = `bold {px}px ${FONT_FAMILY}, sans-serif`;
  // The caption font's ascent and descent per px of size: a line's glyphs sit centred in its slot.
  const ASCENT = 0.9, DESCENT = 0.25;
  const LINE_HEIGHT = 1.2;

  // The desktop painter's palette and shapes, so the game looks the same in both.
  const COLOURS = {
    bars: "#0a0c10",        // around the stage
    stage: "#000000",
    ink: "#1b1b24",         // the art's outline colour, and the buttons'
    light: "#f4f4f4",       // text on dark
    dark: "#1a1a1a",        // text on light
    button: "#f4b63f",
    buttonPressed: "#cf8d16",
    buttonText: "#2b1d00",
  };
  const BAND_ALPHA = 217 / 255;  // about 85 %: the picture shows a little through the band
  const SHADOW_ALPHA = 150 / 255;
  const CARD_EDGE = 4;           // stage px: a button's outline, and the lift of its face
  const PANEL_RADIUS = 10;

  const SIZE_STEPS = 8;            // bitmap sizes per doubling of a piece's drawn size
  const MAX_SIDE = 4096;           // device px: a larger piece is drawn from a smaller bitmap, scaled
  const DEFAULT_MEMORY = 48 << 20; // bytes of bitmaps kept (4 per pixel)
  const PRELOAD_AT_ONCE = 4;       // background fetches in flight, so a piece on screen is not queued behind them

  function create(canvas, options = {}) {
    const ctx = canvas.getContext("2d");
    const base = options.base || "";
    const onChange = options.onChange || null;
    const onFetched = options.onFetched || null;  // (address, text) of each piece as it arrives
    const memory = options.memoryBytes || DEFAULT_MEMORY;
    const log = options.log || ((t) => console.log("[corvantile] " + t));

    // ---- Pieces and bitmaps ----------------------------------------------------------------

    const pieces = new Map();   // file -> {state: "loading"|"ready"|"failed", img, sizes: Map}
    const bitmaps = new Map();  // "file|w|h" -> {piece, key, bitmap, bytes}, least recently drawn first
    let bitmapBytes = 0;
    let pending = 0;            // fetches, decodes and rasterisations not finished
    let waiters = [];
    const counts = { fetched: 0, decoded: 0, rasterised: 0, evicted: 0, failed: 0, again: 0 };
    const madeBefore = new Set();  // every bitmap size made, so a size made again is counted (again)
    let peakBytes = 0;

    function track(promise) {
      ++pending;
      promise.finally(() => {
        if (--pending === 0) {
          const w = waiters;
          waiters = [];
          for (const r of w) r();
        }
      });
      return promise;
    }

    let changeQueued = false;
    function changed() {
      if (!onChange || changeQueued) return;
      changeQueued = true;
      requestAnimationFrame(() => {
        changeQueued = false;
        onChange();
      });
    }

    // A piece's file, with its root told to fill the box it is drawn in: a track may give a piece
    // a size of another shape than its viewBox, and it is stretched to it, not letterboxed.
    function stretched(svg) {
      return svg.replace(/<svg\b[^>]*>/, (tag) =>
        tag.replace(/\spreserveAspectRatio\s*=\s*("[^"]*"|'[^']*')/, "").replace(/^<svg\b/, '<svg preserveAspectRatio="none"'));
    }

    function url(file) {
      return base + "art/" + file.split("/").map(encodeURIComponent).join("/");
    }

    function piece(file) {
      let p = pieces.get(file);
      if (p) return p;
      p = { file, state: "loading", img: null, sizes: new Map(), done: null };
      pieces.set(file, p);
      const loaded = fetch(url(file), { credentials: "same-origin" })
        .then((res) => {
          if (!res.ok) throw new Error("HTTP " + res.status);
          ++counts.fetched;
          return res.text();
        })
        .then((svg) => {
          if (onFetched) onFetched(url(file), svg);
          const blob = URL.createObjectURL(new Blob([stretched(svg)], { type: "image/svg+xml" }));
          const img = new Image();
          img.src = blob;
          return img.decode().then(() => img, (e) => {
            throw new Error("not an image: " + e);
          }).finally(() => URL.revokeObjectURL(blob));
        })
        .then((img) => {
          ++counts.decoded;
          p.img = img;
          p.state = "ready";
          changed();
        }, (e) => {
          ++counts.failed;
          p.state = "failed";
          log(`art/${file} cannot be drawn: ${e.message || e}`);
        });
      p.done = track(loaded);
      return p;
    }

    // Decoded pieces go to bitmaps through a canvas of the bitmap's size, so the SVG is
    // rasterised at the size it is shown at rather than scaled from another (createImageBitmap
    // straight from an SVG image gives an empty bitmap in Chromium).
    function rasterise(p, w, h) {
      const c = typeof OffscreenCanvas === "function" ? new OffscreenCanvas(w, h) : Object.assign(document.createElement("canvas"), { width: w, height: h });
      c.getContext("2d").drawImage(p.img, 0, 0, w, h);
      return createImageBitmap(c);
    }

    // Least recently drawn first, the large ones before the small: a backdrop is one bitmap made
    // again on its next screen, while the many small parts and effects of every scene would be
    // made again on every one.
    function evictTo(limit, keep) {
      for (const least of [memory / 16, 0]) {
        for (const [key, e] of bitmaps) {
          if (bitmapBytes <= limit) return;
          if (e === keep || !e.bitmap || e.bytes < least) continue;
          bitmaps.delete(key);
          e.piece.sizes.delete(key);
          bitmapBytes -= e.bytes;
          e.bitmap.close();
          ++counts.evicted;
        }
      }
    }

    // The bitmap of a piece at a device size, or the nearest one ready while it is made; null
    // while the piece itself is not decoded.
    function bitmapFor(file, w, h) {
      const p = piece(file);
      if (p.state !== "ready") {
        if (p.state === "loading") ++missing;
        return null;
      }
      const key = `${file}|${w}|${h}`;
      let e = bitmaps.get(key);
      if (e) {
        bitmaps.delete(key);  // drawn now: to the young end
        bitmaps.set(key, e);
        if (e.bitmap) return e.bitmap;
      } else {
        e = { piece: p, key, bitmap: null, bytes: w * h * 4, w };
        bitmaps.set(key, e);
        p.sizes.set(key, e);
        // After this paint, and a failure of the canvas is a rejection rather than a throw in it.
        track(Promise.resolve().then(() => rasterise(p, w, h)).then((bmp) => {
          if (bitmaps.get(key) !== e) {
            bmp.close();  // evicted before it was ready
            return;
          }
          e.bitmap = bmp;
          bitmapBytes += e.bytes;
          ++counts.rasterised;
          if (madeBefore.has(key)) ++counts.again;
          else madeBefore.add(key);
          evictTo(memory, e);
          peakBytes = Math.max(peakBytes, bitmapBytes);
          changed();
        }, (err) => {
          bitmaps.delete(key);
          p.sizes.delete(key);
          log(`art/${file} cannot be rasterised at ${w}x${h}: ${err}`);
        }));
      }
      ++missing;
      let near = null;
      for (const other of p.sizes.values())
        if (other.bitmap && (!near || Math.abs(other.w - w) < Math.abs(near.w - w))) near = other;
      return near && near.bitmap;
    }

    // A size in device px rounded up to the next step, so small changes of scale share a bitmap.
    function stepped(px) {
      const s = Math.pow(2, Math.ceil(Math.log2(px) * SIZE_STEPS - 1e-6) / SIZE_STEPS);
      return Math.max(1, Math.min(MAX_SIDE, Math.round(s)));
    }

    // Fetches and decodes these files in the background, a few at a time.
    function preload(files) {
      const queue = files.map((f) => (typeof f === "string" ? f : f.file)).filter((f) => !pieces.has(f));
      let running = 0;
      const next = () => {
        while (running < PRELOAD_AT_ONCE && queue.length) {
          const f = queue.shift();
          if (pieces.has(f)) continue;
          ++running;
          piece(f).done.then(() => {
            --running;
            next();
          });
        }
      };
      next();
    }

    // ---- The font ----------------------------------------------------------------------------

    // Loaded at once, or with `fontLater` only when loadFont() is called: the page asks for it
    // once the wasm is in, so its bytes do not share a slow line with the wasm's. Text drawn
    // before it is ready is in a fallback face, and painted again once it is.
    let fontState = "none";
    let font = null;
    function loadFont() {
      if (font) return font;
      if (typeof FontFace !== "function" || !document.fonts) return (font = Promise.resolve());
      const face = new FontFace(FONT_FAMILY, `url(${base}${FONT_FILE})`, { weight: "700" });
      document.fonts.add(face);
      fontState = "loading";
      return (font = track(face.load().then(() => {
        fontState = "ready";
        changed();
      }, (e) => {
        fontState = "failed";
        log("the caption font cannot be loaded: " + e);
      })));
    }
    if (!options.fontLater) loadFont();

    // ---- Drawing -------------------------------------------------------------------------------

    let view = [1, 0, 0, 1, 0, 0];  // stage to device px
    let missing = 0;                // pieces skipped or stood in for in the paint under way

    // p · m into `out`: a kept array, not a new one per piece.
    const t = [1, 0, 0, 1, 0, 0];
    function mul(p, m, out) {
      const a = p[0] * m[0] + p[2] * m[1], b = p[1] * m[0] + p[3] * m[1];
      const c = p[0] * m[2] + p[2] * m[3], d = p[1] * m[2] + p[3] * m[3];
      const e = p[0] * m[4] + p[2] * m[5] + p[4], f = p[1] * m[4] + p[3] * m[5] + p[5];
      out[0] = a; out[1] = b; out[2] = c; out[3] = d; out[4] = e; out[5] = f;
      return out;
    }
    const stageTransform = () => ctx.setTransform(view[0], view[1], view[2], view[3], view[4], view[5]);

    // Upright pieces drawn at one device size two paints running are drawn from a bitmap of
    // exactly that size, copied pixel for pixel: a scaled draw costs ten times a copy on a
    // phone-sized canvas, and is softer. A piece whose size moves keeps to the stepped sizes.
    let seenBefore = new Set(), seenNow = new Set();

    function art(file, m, size, alpha) {
      const [w, h] = size;
      if (!(alpha > 0) || !(w > 0) || !(h > 0)) return;
      mul(view, m, t);
      const dw = w * Math.hypot(t[0], t[1]), dh = h * Math.hypot(t[2], t[3]);
      if (!(dw >= 0.5 && dh >= 0.5)) return;
      // No bitmap takes more than half the bound: a larger one is made smaller and scaled up.
      const fit = Math.min(1, Math.sqrt(memory / 2 / (4 * dw * dh)));
      ctx.globalAlpha = Math.min(1, alpha);
      let bmp = null;
      if (fit === 1 && t[1] === 0 && t[2] === 0 && t[0] > 0 && t[3] > 0 && dw <= MAX_SIDE && dh <= MAX_SIDE) {
        const ew = Math.max(1, Math.round(dw)), eh = Math.max(1, Math.round(dh));
        // The same size to a hundredth of a pixel: still, not growing by less than a pixel a paint.
        const key = `${file}|${dw.toFixed(2)}|${dh.toFixed(2)}`;
        seenNow.add(key);
        // A piece met for the first time gets its own size at once, as most pieces hold still:
        // a stepped bitmap made first would be a second one of it, and mostly never drawn again.
        const met = pieces.get(file);
        if (seenBefore.has(key) || (met && met.state === "ready" && met.sizes.size === 0)) {
          bmp = bitmapFor(file, ew, eh);
          if (bmp && bmp.width === ew && bmp.height === eh) {
            ctx.setTransform(1, 0, 0, 1, 0, 0);
            ctx.drawImage(bmp, Math.round(t[4]), Math.round(t[5]));
            ctx.globalAlpha = 1;
            stageTransform();
            return;
          }
        }
      }
      if (!bmp) bmp = bitmapFor(file, stepped(dw * fit), stepped(dh * fit));
      if (bmp) {
        ctx.setTransform(t[0], t[1], t[2], t[3], t[4], t[5]);
        ctx.drawImage(bmp, 0, 0, w, h);
      }
      ctx.globalAlpha = 1;
      stageTransform();
    }

    function roundedPath(x, y, w, h, r) {
      const rr = Math.max(0, Math.min(r, w / 2, h / 2));
      ctx.beginPath();
      ctx.moveTo(x + rr, y);
      ctx.arcTo(x + w, y, x + w, y + h, rr);
      ctx.arcTo(x + w, y + h, x, y + h, rr);
      ctx.arcTo(x, y + h, x, y, rr);
      ctx.arcTo(x, y, x + w, y, rr);
      ctx.closePath();
    }
    function rounded([x, y, w, h], r, colour) {
      roundedPath(x, y, w, h, r);
      ctx.fillStyle = colour;
      ctx.fill();
    }

    function luminance(hex) {
      const n = parseInt(String(hex).slice(1), 16);
      return 0.2126 * ((n >> 16) & 255) + 0.7152 * ((n >> 8) & 255) + 0.0722 * (n & 255);
    }
    const textOn = (hex) => (hex && luminance(hex) > 150 ? COLOURS.dark : COLOURS.light);

    // The item's lines, each centred in its box at the item's size; no wrapping, no shrinking.
    // Kerning is off: the library measured the lines by the font's advances alone.
    function lines(it, colour, shadow = false, dy = 0) {
      const ls = it.lines || [];
      const px = it.fontPx;
      if (!ls.length || !(px > 0) || !it.textBox) return;
      const [bx, by, bw, bh] = it.textBox;
      const lh = px * LINE_HEIGHT;
      const top = by + (bh - ls.length * lh) / 2 + dy;
      const drop = (lh - (ASCENT + DESCENT) * px) / 2 + ASCENT * px;
      ctx.font = FONT.replace("{px}", px);
      ctx.fontKerning = "none";
      ctx.textAlign = "center";
      ctx.textBaseline = "alphabetic";
      const cx = bx + bw / 2;
      const off = Math.max(1 / view[0], px / 18);
      for (let i = 0; i < ls.length; ++i) {
        const l = ls[i];
        const y = top + i * lh + drop;
        if (shadow) {
          ctx.globalAlpha = SHADOW_ALPHA;
          ctx.fillStyle = "#000000";
          ctx.fillText(l, cx + off, y + off);
          ctx.globalAlpha = 1;
        }
        ctx.fillStyle = colour;
        ctx.fillText(l, cx, y);
      }
    }

    const panelKinds = new Set(["panel", "prop", "icon", "banner"]);

    function clip(it) {
      if (!it.color) return;
      if (panelKinds.has(it.drawKind)) rounded(it.rect, PANEL_RADIUS, it.color);
      else {
        ctx.fillStyle = it.color;
        ctx.fillRect(it.rect[0], it.rect[1], it.rect[2], it.rect[3]);
      }
    }

    // A scene's progress along the inner edge of its caption band, where nothing covers it (else
    // along its bottom), drawn once everything of the clip is.
    function progress(c, b) {
      if (!(c.frames > 0)) return;
      const t = 4;
      let [x, y, w] = [c.rect[0], c.rect[1] + c.rect[3] - t, c.rect[2]];
      if (b && b.color) {
        const bottom = b.rect[1] > c.rect[1] + c.rect[3] / 2;
        [x, y, w] = [b.rect[0], bottom ? b.rect[1] : b.rect[1] + b.rect[3] - t, b.rect[2]];
      }
      ctx.fillStyle = "rgba(255,255,255,0.157)";
      ctx.fillRect(x, y, w, t);
      ctx.fillStyle = "rgba(255,255,255,0.588)";
      ctx.fillRect(x, y, (w * Math.min(Math.max(c.frame, 0), c.frames)) / c.frames, t);
    }

    function band(it, under) {
      if (it.color) {
        ctx.globalAlpha = BAND_ALPHA;
        rounded(it.rect, Math.min(14, it.rect[3] / 3), it.color);
        ctx.globalAlpha = 1;
        lines(it, COLOURS.light);
      } else {
        // Inside its clip: on the clip's own colour, or shadowed over its art.
        lines(it, under ? textOn(under) : COLOURS.light, !under);
      }
    }

    const pictureM = [1, 0, 0, 1, 0, 0];
    // A card with a dark outline; its face stands on an edge and sinks onto it when pressed.
    function button(it, pressed, focused) {
      const [x, y, w, h] = it.rect;
      const t = CARD_EDGE, lift = CARD_EDGE, radius = Math.min(18, h * 0.3);
      // The keyboard's focus: a light ring with a dark edge, seen on any picture.
      if (focused) {
        for (const [grow, colour] of [[9, COLOURS.ink], [6, COLOURS.light]]) {
          roundedPath(x - grow, y - grow, w + 2 * grow, h + 2 * grow, radius + grow);
          ctx.lineWidth = 4;
          ctx.strokeStyle = colour;
          ctx.stroke();
        }
      }
      rounded(it.rect, radius, COLOURS.ink);
      const sink = pressed ? lift : 0;
      rounded([x + t, y + t + sink, w - 2 * t, h - 2 * t - lift], Math.max(0, radius - t),
        pressed ? COLOURS.buttonPressed : COLOURS.button);
      if (it.piece) {
        const m = it.m;
        pictureM[0] = m[0]; pictureM[1] = m[1]; pictureM[2] = m[2]; pictureM[3] = m[3];
        pictureM[4] = m[4]; pictureM[5] = m[5] + sink;
        art(it.piece, pictureM, it.size, 1);
      }
      lines(it, COLOURS.buttonText, false, sink);
    }

    function field(it) {
      ctx.globalAlpha = 28 / 255;
      rounded(it.rect, 8, "#ffffff");
      ctx.globalAlpha = 1;
      lines(it, COLOURS.light, true);
    }

    function ad(it) {
      const colour = it.color || "#202830";
      ctx.fillStyle = colour;
      ctx.fillRect(it.rect[0], it.rect[1], it.rect[2], it.rect[3]);
      lines(it, textOn(colour));
    }

    const colourAt = [];  // the panel colour of the clip open at each depth
    const open = [];      // clips with a progress line, and the index their items end before

    // Paints the list. view: the stage's place in CSS px ({x, y, scale}), the device pixel ratio
    // (dpr), the path of a button held down (pressed) and of the one with the keyboard's focus. Returns how many pieces were not drawn
    // at their own size this time (not decoded yet, or their bitmap still being made).
    function paint(list, v = {}) {
      missing = 0;
      [seenBefore, seenNow] = [seenNow, seenBefore];
      seenNow.clear();
      const dpr = v.dpr || 1, scale = v.scale || 1;
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      ctx.fillStyle = COLOURS.bars;
      ctx.fillRect(0, 0, canvas.width, canvas.height);
      if (!list || !list.width) return 0;
      view = [dpr * scale, 0, 0, dpr * scale, dpr * (v.x || 0), dpr * (v.y || 0)];
      stageTransform();
      ctx.save();
      ctx.beginPath();
      ctx.rect(0, 0, list.width, list.height);
      ctx.clip();
      ctx.fillStyle = COLOURS.stage;
      ctx.fillRect(0, 0, list.width, list.height);
      const items = list.items, n = items.length;
      colourAt.length = 0;
      open.length = 0;
      for (let i = 0; i < n; ++i) {
        const it = items[i];
        const d = it.depth || 0;
        switch (it.kind) {
          case "clip":
            clip(it);
            colourAt[d] = it.color;
            if (it.progress) {
              let j = i + 1;
              while (j < n && (items[j].depth || 0) > d && !!items[j].top === !!it.top) ++j;
              open.push(i, j);
            }
            break;
          case "art": art(it.piece, it.m, it.size, it.alpha); break;
          case "band": band(it, d > 0 ? colourAt[d - 1] : undefined); break;
          case "button": button(it, !!v.pressed && it.path === v.pressed, !!v.focused && it.path === v.focused); break;
          case "text": field(it); break;
          case "ad": ad(it); break;
        }
        while (open.length && open[open.length - 1] === i + 1) {
          open.pop();
          const c = open.pop();
          const cd = items[c].depth || 0;
          let b = null;
          for (let j = c + 1; j <= i; ++j) if (items[j].kind === "band" && (items[j].depth || 0) === cd + 1) b = items[j];
          progress(items[c], b);
        }
      }
      ctx.restore();
      return missing;
    }

    return {
      paint,
      preload,
      // Resolves once nothing is being fetched, decoded or rasterised.
      settled: () => (pending === 0 ? Promise.resolve() : new Promise((r) => waiters.push(r))),
      get font() {
        return loadFont();
      },
      loadFont,
      stats: () => ({
        ...counts,
        pieces: pieces.size,
        ready: [...pieces.values()].filter((p) => p.state === "ready").length,
        bitmaps: [...bitmaps.values()].filter((e) => e.bitmap).length,
        bytes: bitmapBytes,
        peakBytes,
        limit: memory,
        pending,
        font: fontState,
      }),
    };
  }

  window.CorvantilePainter = { create };
})();
