// The web painter: paints one display list (the library's JSON form of it) on a 2D canvas, back to
// front: clip panels, art pieces under their matrices, caption bands, buttons, text fields,
// progress lines, the banner's layer and the house ad. It lays nothing out and chooses no colour:
// every line comes broken by the library with its baseline, every item with its style, the list
// with its palette (look). A list that follows the one painted before is painted only where the
// library says it changed.
//
// Art pieces are the SVG files in art/: each is fetched and decoded once, then rasterised into a
// bitmap per drawn size in device pixels: a piece that holds its size gets a bitmap of exactly
// that size, copied pixel for pixel; one whose size moves is drawn from a larger bitmap it has, or
// one of a size rounded up to a step, so it reuses a few. Bitmaps, and the PNGs that bitmaps let
// go are kept as (decoded again when their size comes back, never rasterised again), stay under
// one memory bound, least recently drawn first out. A piece not decoded yet is skipped (or drawn
// from another size of it while the one it needs is made); onChange is called when something new
// is ready, so the page can paint again without waiting for a frame.
"use strict";

(() => {
  const FONT_FAMILY = "CorvantileCaption";  // our own name, so a font of the system never stands in
  const FONT_FILE = "fonts/ComicNeue-Bold.woff";
  const FONT = `bold {px}px ${FONT_FAMILY}, sans-serif`;
  const FOCUS_RING = 9;  // stage px from a button's edge to the outside of the keyboard's focus ring

  // What a list without its own look is painted in (a list always brings one).
  const LOOK = {
    bars: "#0a0c10", stage: "#000000", lightInk: "#f4f4f4", shadowAlpha: 150 / 255,
    facePressed: "#cf8d16", progressTrackAlpha: 40 / 255, progressDoneAlpha: 150 / 255,
  };

  const SIZE_STEPS = 4;            // bitmap sizes per doubling of a moving piece's drawn size
  const LARGER = 2;                // a moving piece is drawn from a bitmap up to this many times its size
  const MAX_SIDE = 4096;           // device px: a larger piece is drawn from a smaller bitmap, scaled
  const DEFAULT_MEMORY = 48 << 20; // bytes of bitmaps and their packed copies kept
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
    // "file|w|h" -> {piece, key, w, h, bitmap, packed, making, drawn}, least recently drawn first.
    // A bitmap let go keeps its packed copy (a PNG of its pixels), which is decoded again when the
    // size is drawn again, rather than the piece rasterised anew.
    const bitmaps = new Map();
    let bitmapBytes = 0;        // of the bitmaps ready
    let packedBytes = 0;        // of their packed copies
    let workBytes = 0;          // of bitmaps let go, on their way to the packer
    let pending = 0;            // fetches, decodes, rasterisations and packings not finished
    let waiters = [];
    const counts = { fetched: 0, decoded: 0, rasterised: 0, evicted: 0, failed: 0, again: 0, unpacked: 0, dropped: 0 };
    const madeBefore = new Set();  // every bitmap size made, so a size made again is counted (again)
    const againBy = new Map();     // file -> times it was rasterised at a size made before
    let peakBytes = 0, peakParts = null;  // the most held at once, and of what
    let paints = 0;                // paints so far; what the last one drew is not let go
    const held = () => bitmapBytes + packedBytes + workBytes;
    let paintBytes = 0;            // of the bitmaps the paint under way has drawn
    function mark(e) {
      if (e.drawn === paints) return;
      e.drawn = paints;
      if (e.bitmap) paintBytes += e.w * e.h * 4;
    }
    // Whether a new bitmap of these bytes would not fit beside what this paint draws and the
    // packed copies: then a piece is drawn from a larger bitmap it has rather than its own.
    // (What the paint before drew stands for what this one will, as it is under way.)
    let lastPaintBytes = 0;
    const tight = (bytes) => Math.max(paintBytes, lastPaintBytes) + packedBytes + bytes > memory;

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

    // A bitmap let go is packed as a PNG first, which keeps its pixels in a few per cent of their
    // bytes. That takes a phone tens of milliseconds, and the page's thread has none to spare while
    // it plays (its own encoder waits for idle time, which a playing page never has): a worker
    // does it, handed the bitmap itself, so the pixels are never copied for it.
    const PACKER = `onmessage = (m) => {
      const { id, bitmap } = m.data;
      const c = new OffscreenCanvas(bitmap.width, bitmap.height);
      c.getContext("bitmaprenderer").transferFromImageBitmap(bitmap);
      c.convertToBlob({ type: "image/png" }).then((blob) => postMessage({ id, blob }), (e) => postMessage({ id, error: String(e) }));
    };`;
    let packer = null, packerOff = typeof Worker !== "function" || typeof OffscreenCanvas !== "function";
    const packJobs = new Map();
    let packIds = 0;
    function packerOffNow(why) {
      if (packer) packer.terminate();
      packer = null;
      packerOff = true;
      for (const job of packJobs.values()) job.reject(why);
      packJobs.clear();
    }
    function startPacker() {
      try {
        const src = URL.createObjectURL(new Blob([PACKER], { type: "text/javascript" }));
        packer = new Worker(src);
        URL.revokeObjectURL(src);
        packer.onmessage = ({ data }) => {
          const job = packJobs.get(data.id);
          packJobs.delete(data.id);
          if (!job) return;
          if (data.blob) job.resolve(data.blob);
          else {
            job.reject(data.error);
            packerOffNow(data.error);  // the worker cannot: the page's own encoder from now on
          }
        };
        packer.onerror = (e) => packerOffNow(e.message || "the packer stopped");
      } catch {
        packerOff = true;
      }
    }
    // The PNG of a bitmap, which is closed (given away) by it.
    function pack(bitmap) {
      if (!packer && !packerOff) startPacker();
      if (packer) {
        return new Promise((resolve, reject) => {
          const id = ++packIds;
          packJobs.set(id, { resolve, reject });
          packer.postMessage({ id, bitmap }, [bitmap]);
        });
      }
      const { width: w, height: h } = bitmap;
      const c = typeof OffscreenCanvas === "function" ? new OffscreenCanvas(w, h) : Object.assign(document.createElement("canvas"), { width: w, height: h });
      c.getContext("2d").drawImage(bitmap, 0, 0);
      bitmap.close();
      return c.convertToBlob ? c.convertToBlob({ type: "image/png" }) : new Promise((r) => c.toBlob(r, "image/png"));
    }

    function grew() {
      if (held() <= peakBytes) return;
      peakBytes = held();
      peakParts = { bitmapBytes, packedBytes, workBytes };
    }

    // Decoded pieces go to bitmaps through a canvas of the bitmap's size, so the SVG is
    // rasterised at the size it is shown at rather than scaled from another (createImageBitmap
    // straight from an SVG image gives an empty bitmap in Chromium); the canvas's own pixels
    // become the bitmap.
    function rasterise(e) {
      const { w, h } = e;
      const c = typeof OffscreenCanvas === "function" ? new OffscreenCanvas(w, h) : Object.assign(document.createElement("canvas"), { width: w, height: h });
      c.getContext("2d").drawImage(e.piece.img, 0, 0, w, h);
      return c.transferToImageBitmap ? c.transferToImageBitmap() : createImageBitmap(c);
    }

    function forget(e) {
      bitmaps.delete(e.key);
      e.piece.sizes.delete(e.key);
      if (e.packed) packedBytes -= e.packed.size;
      e.packed = null;
    }

    // Lets a bitmap go: to its packed copy, made now if it has none.
    function release(e) {
      const bmp = e.bitmap, bytes = e.w * e.h * 4;
      e.bitmap = null;
      bitmapBytes -= bytes;
      ++counts.evicted;
      if (e.packed) {
        bmp.close();
        return;
      }
      e.packing = true;
      workBytes += bytes;
      track(pack(bmp).then((blob) => {
        if (!blob) throw new Error("no PNG");
        if (bitmaps.get(e.key) !== e) return;  // forgotten while it was packed
        e.packed = blob;
        packedBytes += blob.size;
      }).catch((err) => {
        log(`art/${e.piece.file} cannot be packed at ${e.w}x${e.h}: ${err}`);
        if (bitmaps.get(e.key) === e && !e.bitmap && !e.making) forget(e);
      }).finally(() => {
        e.packing = false;
        workBytes -= bytes;
        pump();
      }));
    }

    // Least recently drawn first, the large ones before the small: a backdrop is one bitmap made
    // again on its next screen, while the many small parts and effects of every scene would be
    // made again on every one. A bitmap goes to its packed copy; only when no bitmap is left to go
    // do packed copies go too, and their size is rasterised again if it is met again. What the
    // last paint drew stays (letting it go would have it decoded again for the next, and so on).
    function evictTo(limit, keep = null, packedToo = true) {
      // What is being packed now is as good as gone (a PNG of it stays).
      const soon = () => bitmapBytes + packedBytes;
      if (soon() <= limit) return;
      for (const least of [memory / 16, 0]) {
        for (const e of [...bitmaps.values()]) {
          if (soon() <= limit) return;
          if (!e.bitmap || e === keep || e.drawn === paints || e.w * e.h * 4 < least) continue;
          release(e);
        }
      }
      if (!packedToo) return;
      for (const e of [...bitmaps.values()]) {
        if (soon() <= limit) return;
        if (e.bitmap || e.making || e.packing || !e.packed || e.drawn === paints) continue;
        forget(e);
        ++counts.dropped;
      }
    }

    // Bitmaps are made one after another as the bound allows: a new screen asks for all its
    // pieces at once. One waits while others are made or packed and it would not fit; with none
    // under way it goes ahead.
    const waiting = [];
    let makingNow = 0, makingBytes = 0;  // bitmaps being made, and their bytes
    function pump() {
      while (waiting.length) {
        const { e, go } = waiting[0];
        // A size the last paint did not ask for (a step a moving piece has gone past) is not made.
        if (bitmaps.get(e.key) === e && e.drawn !== paints && !e.packed) forget(e);
        if (bitmaps.get(e.key) === e && e.drawn === paints) {
          if (e.packing) return;  // its packed copy comes first, and it is made from that
          const bytes = e.w * e.h * 4;
          // Room for it beside those under way; packed copies stay (room comes as those finish).
          evictTo(memory - bytes - makingBytes, null, false);
          if (held() + makingBytes + bytes > memory && (makingNow > 0 || workBytes > 0)) return;
          // Counted from now: the next in the queue is weighed with it.
          ++makingNow;
          makingBytes += bytes;
          e.started = true;
        }
        waiting.shift();
        go();
      }
    }

    // Makes the bitmap of an entry: from its packed copy if it has one, else from the piece.
    function make(e) {
      e.making = true;
      track(new Promise((go) => {
        waiting.push({ e, go });
        // After this paint, and a failure of the canvas is a rejection rather than a throw in it.
        Promise.resolve().then(pump);
      }).then(() => {
        const started = e.started;
        e.started = false;
        if (!started) {  // let go while it waited, or not wanted now
          e.making = false;
          return;
        }
        const fromPacked = !!e.packed;
        return Promise.resolve().then(() => (fromPacked ? createImageBitmap(e.packed) : rasterise(e))).then((bmp) => {
          e.making = false;
          makingBytes -= e.w * e.h * 4;
          if (bitmaps.get(e.key) !== e) {
            bmp.close();  // let go before it was ready
            return;
          }
          e.bitmap = bmp;
          bitmapBytes += e.w * e.h * 4;
          if (fromPacked) ++counts.unpacked;
          else {
            ++counts.rasterised;
            if (madeBefore.has(e.key)) {
              ++counts.again;
              againBy.set(e.piece.file, (againBy.get(e.piece.file) || 0) + 1);
            } else madeBefore.add(e.key);
          }
          if (e.drawn === paints) paintBytes += e.w * e.h * 4;
          grew();
          evictTo(memory, e);
          grew();
          changed();
        }, (err) => {
          e.making = false;
          makingBytes -= e.w * e.h * 4;
          forget(e);
          log(`art/${e.piece.file} cannot be rasterised at ${e.w}x${e.h}: ${err}`);
        }).finally(() => {
          --makingNow;
          pump();
        });
      }));
    }

    // The entry of a piece at a device size, to the young end; made if it has no bitmap.
    function entry(p, w, h) {
      const key = `${p.file}|${w}|${h}`;
      let e = bitmaps.get(key);
      if (e) bitmaps.delete(key);
      else {
        e = { piece: p, key, w, h, bitmap: null, packed: null, making: false, packing: false, drawn: paints };
        p.sizes.set(key, e);
      }
      bitmaps.set(key, e);
      mark(e);
      if (!e.bitmap && !e.making) make(e);
      return e;
    }

    // The nearest bitmap of a piece ready now, to draw while the one it needs is made.
    function standIn(p, w) {
      let near = null;
      for (const other of p.sizes.values())
        if (other.bitmap && (!near || Math.abs(other.w - w) < Math.abs(near.w - w))) near = other;
      if (near) mark(near);
      return near && near.bitmap;
    }

    function readyPiece(file) {
      const p = piece(file);
      if (p.state === "ready") return p;
      if (p.state === "loading") ++missing;
      return null;
    }

    // The bitmap of a piece at exactly a device size, or the nearest one ready while it is made;
    // null while the piece itself is not decoded.
    function bitmapFor(file, w, h) {
      const p = readyPiece(file);
      if (!p) return null;
      const e = entry(p, w, h);
      if (e.bitmap) return e.bitmap;
      ++missing;
      return standIn(p, w);
    }

    // The bitmap to draw a piece from at a size that moves: the smallest one made at least that
    // large and at most LARGER times it (scaled down as it is drawn), else one of a stepped size.
    // A growing piece makes a few sizes; shrinking, or played again, it makes none.
    function larger(p, w, h, ready) {
      let best = null;
      for (const e of p.sizes.values())
        if (e.w >= w && e.h >= h && e.w <= LARGER * w && e.h <= LARGER * h && (!ready || e.bitmap) &&
            (!best || (!!e.bitmap > !!best.bitmap) || (!!e.bitmap === !!best.bitmap && e.w * e.h < best.w * best.h)))
          best = e;
      if (best && best.bitmap) {
        bitmaps.delete(best.key);
        bitmaps.set(best.key, best);
        mark(best);
      }
      return best;
    }
    function bitmapNear(file, w, h) {
      const p = readyPiece(file);
      if (!p) return null;
      const best = larger(p, w, h, false);
      if (best && best.bitmap) return best.bitmap;
      // A moving piece passes through sizes: while a new one would not fit, the nearest will do.
      if (!best && tight(4 * stepped(w) * stepped(h))) {
        const near = standIn(p, w);
        if (near) return near;
      }
      return bitmapFor(file, best ? best.w : stepped(w), best ? best.h : stepped(h));
    }
    // A larger bitmap ready now, when the piece's own size would not fit.
    function largerIfTight(file, w, h) {
      const p = pieces.get(file);
      if (!p || p.state !== "ready" || !tight(4 * Math.ceil(w) * Math.ceil(h))) return null;
      const best = larger(p, w, h, true);
      return best && best.bitmap;
    }

    // A size in device px rounded up to the next step, so small changes of scale share a bitmap.
    function stepped(px) {
      const s = Math.pow(2, Math.ceil(Math.log2(px) * SIZE_STEPS - 1e-6) / SIZE_STEPS);
      return Math.max(1, Math.min(MAX_SIDE, Math.ceil(s)));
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

    // Upright pieces drawn at one device size two frames running are drawn from a bitmap of
    // exactly that size, copied pixel for pixel: a scaled draw costs ten times a copy on a
    // phone-sized canvas, and is softer. A piece whose size moves is drawn from a larger bitmap it
    // has, or one of a stepped size. A frame is a list of its own (a list painted again as its
    // pieces arrive is the same frame, so a moving piece is not taken for one held still).
    let seenBefore = new Set(), seenNow = new Set();
    // Those drawn from a stepped size instead: drawn again at their own once they hold still.
    let steppedBefore = new Set(), steppedNow = new Set();
    // The files drawn on the frame before: one that was not is taken to hold still.
    let filesBefore = new Set(), filesNow = new Set();
    let frameSerial = null, frameView = null;

    // No bitmap has more pixels than the canvas, nor takes more than half the bound: a piece
    // larger than the screen (a zoom into a backdrop) is made smaller and scaled up, as most of it
    // is off the screen and the rest moves.
    const fitOf = (dw, dh) => Math.min(1, Math.sqrt(Math.min(memory / 8, canvas.width * canvas.height) / (dw * dh)));

    // The key of an upright piece drawn at its device size, or null.
    function heldKey(file, m, size) {
      mul(view, m, t);
      const dw = size[0] * Math.hypot(t[0], t[1]), dh = size[1] * Math.hypot(t[2], t[3]);
      const fit = fitOf(dw, dh);
      if (!(fit === 1 && t[1] === 0 && t[2] === 0 && t[0] > 0 && t[3] > 0 && dw <= MAX_SIDE && dh <= MAX_SIDE)) return null;
      return `${file}|${dw.toFixed(2)}|${dh.toFixed(2)}`;
    }

    function art(file, m, size, alpha) {
      const [w, h] = size;
      if (!(alpha > 0) || !(w > 0) || !(h > 0)) return;
      mul(view, m, t);
      const dw = w * Math.hypot(t[0], t[1]), dh = h * Math.hypot(t[2], t[3]);
      if (!(dw >= 0.5 && dh >= 0.5)) return;
      const fit = fitOf(dw, dh);
      ctx.globalAlpha = Math.min(1, alpha);
      let bmp = null;
      // The same size to a hundredth of a pixel: still, not growing by less than a pixel a paint.
      const key = heldKey(file, m, size);
      filesNow.add(file);
      if (key) {
        const ew = Math.max(1, Math.round(dw)), eh = Math.max(1, Math.round(dh));
        seenNow.add(key);
        // A piece that was not on the frame before, or whose size has a bitmap made already, gets
        // its own size at once, as most pieces hold still: a stepped bitmap made first would be a
        // second one of it, and mostly never drawn again.
        const met = pieces.get(file), own = met && met.sizes.get(`${file}|${ew}|${eh}`);
        if (!own) bmp = largerIfTight(file, dw, dh);
        if (!bmp && (seenBefore.has(key) || !filesBefore.has(file) || own)) {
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
      if (key) steppedNow.add(key);
      if (!bmp) bmp = bitmapNear(file, dw * fit, dh * fit);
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
    function rounded([x, y, w, h], r, colour, alpha = 1) {
      ctx.globalAlpha = alpha;
      roundedPath(x, y, w, h, r || 0);
      ctx.fillStyle = colour;
      ctx.fill();
      ctx.globalAlpha = 1;
    }

    let look = LOOK;

    // The host's controls (controls.js) are styled from the same look, through CSS properties.
    let cssLook = "";
    function hexAlpha(hex, a) {
      const n = parseInt(String(hex).slice(1), 16);
      return `rgba(${(n >> 16) & 255}, ${(n >> 8) & 255}, ${n & 255}, ${a})`;
    }
    function styleControls(l) {
      if (!l.controlFace || typeof document === "undefined") return;
      const props = {
        "--corv-control-face": hexAlpha(l.controlFace, l.controlAlpha),
        "--corv-control-down": hexAlpha(l.controlDown, l.controlAlpha),
        "--corv-control-icon": l.controlIcon,
        "--corv-pause-dim": hexAlpha("#000000", l.pauseDimAlpha),
        "--corv-pause-panel": hexAlpha(l.controlFace, l.pausePanelAlpha),
        "--corv-face": l.face,
        "--corv-face-pressed": l.facePressed,
        "--corv-button-ink": l.buttonInk,
        "--corv-outline": l.outline,
      };
      const key = Object.values(props).join();
      if (key === cssLook) return;
      cssLook = key;
      for (const [k, v] of Object.entries(props)) document.documentElement.style.setProperty(k, v);
    }

    // The item's lines at the baselines the library gave, each centred across its box at the
    // item's size; no wrapping, no shrinking. Kerning is off: the library measured the lines by
    // the font's advances alone.
    function lines(it, dy = 0) {
      const ls = it.lines || [];
      const px = it.fontPx;
      if (!ls.length || !(px > 0) || !it.textBox) return;
      const [bx, , bw] = it.textBox;
      ctx.font = FONT.replace("{px}", px);
      ctx.fontKerning = "none";
      ctx.textAlign = "center";
      ctx.textBaseline = "alphabetic";
      const cx = bx + bw / 2;
      const off = it.shadow ? Math.max(1 / view[0], it.shadow) : 0;
      for (let i = 0; i < ls.length; ++i) {
        const y = it.baseline + i * it.lineStep + dy;
        if (off) {
          ctx.globalAlpha = look.shadowAlpha;
          ctx.fillStyle = "#000000";
          ctx.fillText(ls[i], cx + off, y + off);
          ctx.globalAlpha = 1;
        }
        ctx.fillStyle = it.ink || look.lightInk;
        ctx.fillText(ls[i], cx, y);
      }
    }

    function progress(it) {
      const [x, y, w, h] = it.rect;
      ctx.fillStyle = it.face;
      ctx.globalAlpha = look.progressTrackAlpha;
      ctx.fillRect(x, y, w, h);
      ctx.globalAlpha = look.progressDoneAlpha;
      ctx.fillRect(x, y, w * Math.min(Math.max(it.done || 0, 0), 1), h);
      ctx.globalAlpha = 1;
    }

    const pictureM = [1, 0, 0, 1, 0, 0];
    // A card with its outline; its face stands on an edge and sinks onto it when pressed.
    function button(it, pressed, focused) {
      const [x, y, w, h] = it.rect;
      const t = it.edgeWidth || 0, lift = it.lift || 0, radius = it.corner || 0;
      // The keyboard's focus: a light ring with a dark edge, seen on any picture.
      if (focused) {
        for (const [grow, colour] of [[FOCUS_RING, look.outline], [FOCUS_RING - 3, look.lightInk]]) {
          roundedPath(x - grow, y - grow, w + 2 * grow, h + 2 * grow, radius + grow);
          ctx.lineWidth = 4;
          ctx.strokeStyle = colour;
          ctx.stroke();
        }
      }
      rounded(it.rect, radius, it.edge);
      const sink = pressed ? lift : 0;
      rounded([x + t, y + t + sink, w - 2 * t, h - 2 * t - lift], Math.max(0, radius - t),
        pressed ? look.facePressed : it.face);
      if (it.piece) {
        const m = it.m;
        pictureM[0] = m[0]; pictureM[1] = m[1]; pictureM[2] = m[2]; pictureM[3] = m[3];
        pictureM[4] = m[4]; pictureM[5] = m[5] + sink;
        art(it.piece, pictureM, it.size, 1);
      }
      lines(it, sink);
    }

    // What was painted last, so a list that follows it is painted only where it changed; how many
    // boxes the last paint painted (-1: all of it).
    let last = null;
    let repainted = -1;
    const sameView = (a, b) => a.x === b.x && a.y === b.y && a.scale === b.scale && a.dpr === b.dpr;

    // The boxes of the list to paint, in device px, or null for all of it.
    function damaged(list, v, pressed, focused) {
      const was = last;
      last = { serial: list.serial, v, pressed, focused, complete: false, width: canvas.width, height: canvas.height };
      if (!was || !was.complete || list.whole !== false || !Array.isArray(list.damage) || list.serial !== was.serial + 1 ||
          !sameView(was.v, v) || was.width !== canvas.width || was.height !== canvas.height)
        return null;
      const rects = list.damage.slice();
      // A piece that held still since the paint before (which drew it from a stepped size: the
      // sets are swapped once this paint goes ahead) is drawn from a bitmap of its own size now.
      for (const it of list.items)
        if ((it.kind === "art" || it.kind === "button") && it.piece && steppedNow.has(heldKey(it.piece, it.m, it.size)))
          rects.push(it.rect);
      // A button pressed now or before looks other than the list says.
      if (pressed !== was.pressed)
        for (const it of list.items)
          if (it.kind === "button" && (it.path === pressed || it.path === was.pressed)) rects.push(it.rect);
      // The focus ring is drawn around its button, and goes with the focus.
      if (focused !== was.focused)
        for (const it of list.items)
          if (it.kind === "button" && (it.path === focused || it.path === was.focused)) {
            const [x, y, w, h] = it.rect, g = FOCUS_RING + 2;
            rects.push([x - g, y - g, w + 2 * g, h + 2 * g]);
          }
      return rects.map(([x, y, w, h]) => {
        const x0 = Math.floor(view[0] * x + view[4]) - 1, y0 = Math.floor(view[3] * y + view[5]) - 1;
        return [x0, y0, Math.ceil(view[0] * (x + w) + view[4]) + 1 - x0, Math.ceil(view[3] * (y + h) + view[5]) + 1 - y0];
      });
    }

    // Paints the list. view: the stage's place in CSS px ({x, y, scale}), the device pixel ratio
    // (dpr), the path of a button held down (pressed) and of the one with the keyboard's focus. Returns how many pieces were not drawn
    // at their own size this time (not decoded yet, or their bitmap still being made).
    function paint(list, v = {}) {
      missing = 0;
      const dpr = v.dpr || 1, scale = v.scale || 1;
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      look = (list && list.look) || LOOK;
      styleControls(look);
      if (!list || !list.width) {
        last = null;
        ctx.fillStyle = look.bars;
        ctx.fillRect(0, 0, canvas.width, canvas.height);
        return 0;
      }
      view = [dpr * scale, 0, 0, dpr * scale, dpr * (v.x || 0), dpr * (v.y || 0)];
      const pressed = v.pressed || null, focused = v.focused || null;
      const boxes = damaged(list, { x: v.x || 0, y: v.y || 0, scale, dpr }, pressed, focused);
      repainted = boxes ? boxes.length : -1;
      // Nothing changed: nothing painted, and the pieces' sizes stay as the last paint saw them.
      if (boxes && !boxes.length) {
        last.complete = true;
        return 0;
      }
      ++paints;
      lastPaintBytes = paintBytes;
      paintBytes = 0;
      if (list.serial === undefined || list.serial !== frameSerial) {
        [seenBefore, seenNow] = [seenNow, seenBefore];
        seenNow.clear();
        [steppedBefore, steppedNow] = [steppedNow, steppedBefore];
        steppedNow.clear();
        [filesBefore, filesNow] = [filesNow, filesBefore];
        filesNow.clear();
      }
      frameSerial = list.serial;
      // At another scale (a resize, a turn) everything changes size at once, and then holds.
      const at = { x: v.x || 0, y: v.y || 0, scale, dpr };
      if (frameView && !sameView(frameView, at)) filesBefore.clear();
      frameView = at;
      ctx.save();
      if (boxes) {
        ctx.beginPath();
        for (const [x, y, w, h] of boxes) ctx.rect(x, y, w, h);
        ctx.clip();
      } else {
        ctx.fillStyle = look.bars;
        ctx.fillRect(0, 0, canvas.width, canvas.height);
      }
      stageTransform();
      ctx.beginPath();
      ctx.rect(0, 0, list.width, list.height);
      ctx.clip();
      ctx.fillStyle = look.stage;
      ctx.fillRect(0, 0, list.width, list.height);
      for (const it of list.items) {
        if (it.face && it.kind !== "button" && it.kind !== "progress") rounded(it.rect, it.corner, it.face, it.faceAlpha ?? 1);
        switch (it.kind) {
          case "art": art(it.piece, it.m, it.size, it.alpha); break;
          case "button": button(it, pressed !== null && it.path === pressed, focused !== null && it.path === focused); break;
          case "progress": progress(it); break;
          default: lines(it);
        }
      }
      ctx.restore();
      last.complete = missing === 0;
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
        packed: [...bitmaps.values()].filter((e) => e.packed).length,
        // Everything the cache holds: bitmaps, their packed copies, canvases being packed.
        bytes: held(),
        bitmapBytes,
        packedBytes,
        againBy: Object.fromEntries(againBy),
        peakBytes,
        peakParts,
        limit: memory,
        pending,
        font: fontState,
        repainted,
      }),
    };
  }

  window.CorvantilePainter = { create };
})();
