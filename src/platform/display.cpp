// Builds the display list from the clips on screen, or from one class for the gallery (see
// display.h), and finds what covers what.
#include "platform/display.h"

#include <algorithm>
#include <cstring>

#include "platform/ads.h"
#include "platform/runtime.h"

namespace corv {

// Walks the list from its end, because items run back to front and the first hit is then the
// topmost button. Items of other kinds are passed over, so a panel or picture drawn above a button
// doesn't stop the hit. A button's right and bottom edges lie outside it, so two buttons that
// share an edge never both match.
const DisplayItem* DisplayList::buttonAt(float x, float y) const {
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->kind == DisplayItem::Kind::Button && it->rect.contains(x, y)) return &*it;
  return nullptr;
}

// Empties the vectors but keeps their capacity. The text cache is left alone, since its layouts
// outlive a frame, and `scratch` is emptied before each use.
void DisplayList::clear() {
  items.clear();
  lines.clear();
  topScratch.clear();
}

bool isNarration(const DisplayItem& it, float stageWidth) {
  return it.kind == DisplayItem::Kind::Band && it.cls && it.cls->band != Band::Inside &&
         it.rect.w >= kNarrationShare * stageWidth;
}

namespace {

constexpr uint32_t kBandColor = 0x14161e;
constexpr uint8_t kBandAlpha = 217;  // about 85 %: the picture shows a little through the band
constexpr float kFieldPad = 4;
constexpr float kPanelRadius = 10;

// Clip kinds drawn as a card with round corners rather than a full-bleed fill.
bool panelKind(std::string_view kind) {
  return kind == "panel" || kind == "prop" || kind == "icon" || kind == "banner";
}

float luminance(uint32_t rgb) {
  return 0.2126f * static_cast<float>((rgb >> 16) & 255) + 0.7152f * static_cast<float>((rgb >> 8) & 255) +
         0.0722f * static_cast<float>(rgb & 255);
}
uint32_t inkOn(uint32_t rgb) { return luminance(rgb) > 150 ? kLook.darkInk : kLook.lightInk; }

// Where an item's lines sit: centred down its text box, each glyph run centred in its slot.
void placeLines(DisplayItem& it) {
  const float lh = it.fontPx * kLineHeight;
  const float top = it.textBox.y + (it.textBox.h - static_cast<float>(it.lineCount) * lh) / 2;
  it.lineStep = lh;
  it.baseline = top + (lh - (kLook.ascent + kLook.descent) * it.fontPx) / 2 + kLook.ascent * it.fontPx;
}

void textStyle(DisplayItem& it, uint32_t ink, bool shadow) {
  it.style.ink = ink;
  it.style.shadow = shadow;
  it.style.shadowOffset = shadow ? it.fontPx / 18 : 0;
  placeLines(it);
}

void buttonStyle(DisplayItem& b) {
  b.style.face = kLook.face;
  b.style.radius = std::min(18.f, b.rect.h * 0.3f);
  b.style.edge = kLook.outline;
  b.style.edgeWidth = kLook.edge;
  b.style.lift = kLook.edge;
  textStyle(b, kLook.buttonInk, false);
}

// One clip as the builder walks it: on a stage, or a class drawn at a frame for the gallery.
struct Node {
  const ClipClass* cls;
  const Clip* clip;  // null for a picture of a class
  Frame frame;
  uint32_t held;
  bool playing;
  float fitPx = 0;  // its placement's cap on the size of a caption inside it (0: none)
};

// The frame a child placed at `from` reaches by the parent's `frame` if it played from its
// frame 1 and stopped where its content stops it.
Frame childFrame(const ClipClass& child, Frame from, Frame frame) {
  // The parent's frame counted from the placement, held within the child's timeline. A child
  // placed at 10 under a parent at 14 gives 14 - 10 + 1 = 5; with 3 frames it stays at 3, and with
  // a stop at 2 the loop below returns 2.
  const int32_t naive = std::clamp(frame.value - from.value + 1, 1, child.frames);
  for (const auto& a : child.actions)
    if (a.kind == Action::Kind::Stop && a.frame.value <= naive) return a.frame;
  return Frame{naive};
}

struct Builder {
  DisplayList& dl;
  const Stage* stage;
  size_t narration = 0;  // narration bands (top or bottom, not inside a card) emitted so far

  // Callers pass `top` down the tree, so everything below a top placement joins the upper layer
  // with it.
  std::vector<DisplayItem>& out(bool top) { return top ? dl.topScratch : dl.items; }

  // Lays out `text` in a box `w` wide (and `h` high when the size must fit it, at most maxPx),
  // cached by the text's storage, which the content owns for as long as the list is used.
  const DisplayList::CachedText& cached(std::string_view text, float w, float h, bool fitBox, float maxPx = kMaxButtonPx) {
    for (const auto& c : dl.textCache)
      if (c.data == text.data() && c.size == text.size() && c.w == w && c.h == h && c.maxPx == maxPx) return c;
    DisplayList::CachedText c{text.data(), text.size(), w, h, maxPx, kCaptionPx, {}};
    if (fitBox) {
      const float px = fitInBox(text, w, h, maxPx);
      c.px = px > 0 ? px : kMinTextPx;
    }
    wrapText(text, c.px, w, c.lines);
    dl.textCache.push_back(std::move(c));
    return dl.textCache.back();
  }

  // Notes the start before appending: with 7 lines stored, 2 new ones give firstLine 7 and
  // lineCount 2. The lines are offsets into the item's `text`, so that must be the very text they
  // were broken from.
  void pushLines(DisplayItem& it, const std::vector<TextLine>& lines) {
    it.firstLine = static_cast<uint32_t>(dl.lines.size());
    it.lineCount = static_cast<uint32_t>(lines.size());
    dl.lines.insert(dl.lines.end(), lines.begin(), lines.end());
  }

  void node(const Node& n, Rect area, int depth, bool top) {
    const ClipClass& cls = *n.cls;
    const uint64_t serial = n.clip ? n.clip->serial() : 0;
    std::string_view caption = cls.caption;
    DisplayItem it;
    it.kind = DisplayItem::Kind::Clip;
    it.top = top;
    it.clip = n.clip;
    it.cls = &cls;
    it.serial = serial;
    it.rect = area;
    it.depth = depth;
    it.frame = n.frame.value;
    it.frames = cls.frames;
    it.playing = n.playing;
    it.progress = cls.kind == "scene" || cls.kind == "fail";
    if (const CaptionDef* cap = cls.captionAt(n.frame)) {
      caption = cap->text;
      it.color = cap->color ? cap->color : cls.color;
    } else {
      it.color = cls.color;
    }
    it.text = caption;
    if (const std::string* l = n.clip ? n.clip->frameLabel() : cls.labelAtOrBefore(n.frame)) it.label = *l;
    it.style.face = it.color;
    if (panelKind(cls.kind)) it.style.radius = kPanelRadius;
    const size_t self = out(top).size();
    out(top).push_back(it);

    if (!cls.art.empty()) {
      dl.scratch.clear();
      evaluateArt(cls.art, cls.artSpans, n.frame, n.held, Affine::translate(area.x, area.y), dl.scratch);
      for (const ArtDraw& d : dl.scratch) {
        DisplayItem a;
        a.kind = DisplayItem::Kind::Art;
        a.top = top;
        a.clip = n.clip;
        a.cls = &cls;
        a.serial = serial;
        a.index = d.piece->index;
        a.depth = depth + 1;
        a.piece = d.piece;
        a.m = d.m;
        a.alpha = d.alpha;
        a.w = d.w;
        a.h = d.h;
        a.rect = artBounds(d);
        out(top).push_back(a);
      }
    }

    auto local = [&](Rect r) { return Rect{area.x + r.x, area.y + r.y, r.w, r.h}; };
    const size_t narrationBefore = narration;
    // Children draw above their parent in placement order; buttons and fields above the children.
    if (n.clip) {
      for (const auto& k : n.clip->children()) {
        const Placement& p = cls.children[k->placement()];
        node(Node{&k->cls(), k.get(), k->currentFrame(), k->heldTicks(), k->isPlaying(), p.fitPx}, local(p.rect),
             depth + 1, top || p.top);
      }
      for (size_t i = 0; i < n.clip->buttons().size(); ++i) {
        const auto& b = n.clip->buttons()[i];
        button(n, *b.def, i, &b.handlers, local(b.def->rect), depth + 1, top);
      }
      for (size_t i = 0; i < n.clip->texts().size(); ++i) {
        const auto& t = n.clip->texts()[i];
        field(n, *t.def, i, t.text, local(t.def->rect), depth + 1, top);
      }
    } else {
      const ClipClass::Span& span = cls.spans[cls.spanAt(n.frame)];
      for (uint32_t i : span.children) {
        const Placement& p = cls.children[i];
        if (!p.cls) continue;
        node(Node{p.cls, nullptr, childFrame(*p.cls, p.from, n.frame), n.held, false, p.fitPx}, local(p.rect),
             depth + 1, top || p.top);
      }
      for (uint32_t i : span.buttons) button(n, cls.buttons[i], i, nullptr, local(cls.buttons[i].rect), depth + 1, top);
      for (uint32_t i : span.texts) field(n, cls.texts[i], i, cls.texts[i].text, local(cls.texts[i].rect), depth + 1, top);
    }
    // One narration at a time: a clip on top that tells its own moment (a fail screen, a scene,
    // an ending) has the last word, and the caption of the place it stands on gives way.
    const bool givesWay = narration != narrationBefore && cls.band != Band::Inside && area.w >= kNarrationShare * dl.width;
    const DisplayItem* b = givesWay ? nullptr : band(n, caption, it.color, area, depth + 1, top);
    if (it.progress) progress(DisplayItem(out(top)[self]), b);
  }

  // A scene's progress along the inner edge of its caption band, where nothing covers it; else
  // along the clip's bottom.
  void progress(const DisplayItem& c, const DisplayItem* b) {
    const float t = kLook.progressThickness;
    DisplayItem p = c;
    p.kind = DisplayItem::Kind::Progress;
    p.depth = c.depth + 1;
    p.text = {};
    p.rect = Rect{c.rect.x, c.rect.y + c.rect.h - t, c.rect.w, t};
    if (b && b->color) {
      const bool bottom = b->rect.y > c.rect.y + c.rect.h / 2;
      p.rect = Rect{b->rect.x, bottom ? b->rect.y : b->rect.y + b->rect.h - t, b->rect.w, t};
    }
    p.progressDone = c.frames > 0 ? static_cast<float>(std::clamp(c.frame, 0, c.frames)) / static_cast<float>(c.frames) : 0;
    p.style = Style{};
    p.style.face = kLook.progress;
    out(p.top).push_back(p);
  }

  void button(const Node& n, const ButtonDef& def, size_t index, const std::vector<std::string>* handlers, Rect r,
              int depth, bool top) {
    DisplayItem b;
    b.kind = DisplayItem::Kind::Button;
    b.top = top;
    b.clip = n.clip;
    b.cls = n.cls;
    b.serial = n.clip ? n.clip->serial() : 0;
    b.index = static_cast<uint32_t>(index);
    b.rect = r;
    b.depth = depth;
    b.text = def.text;
    b.fontPx = def.fontPx;
    b.textBox = Rect{r.x + def.labelBox.x, r.y + def.labelBox.y, def.labelBox.w, def.labelBox.h};
    if (def.picture) {
      b.piece = def.picture;
      b.pictureBox = Rect{r.x + def.pictureBox.x, r.y + def.pictureBox.y, def.pictureBox.w, def.pictureBox.h};
      // The picture keeps its shape, centred in its box.
      const float s = std::min(b.pictureBox.w / def.picture->width, b.pictureBox.h / def.picture->height);
      b.w = def.picture->width;
      b.h = def.picture->height;
      b.m = Affine{s, 0, 0, s, b.pictureBox.x + (b.pictureBox.w - s * b.w) / 2,
                   b.pictureBox.y + (b.pictureBox.h - s * b.h) / 2};
    }
    b.handlers = handlers;
    b.button = &def;
    pushLines(b, def.lines);
    buttonStyle(b);
    out(top).push_back(b);
  }

  void field(const Node& n, const TextDef& def, size_t index, std::string_view text, Rect r, int depth, bool top) {
    DisplayItem t;
    t.kind = DisplayItem::Kind::Text;
    t.top = top;
    t.clip = n.clip;
    t.cls = n.cls;
    t.serial = n.clip ? n.clip->serial() : 0;
    t.index = static_cast<uint32_t>(index);
    t.rect = r;
    t.depth = depth;
    t.text = text;
    t.fontPx = def.size;
    t.textBox = Rect{r.x + kFieldPad, r.y, std::max(0.f, r.w - 2 * kFieldPad), r.h};
    // Fields change as the game sets them: laid out each frame, they are a few words.
    t.firstLine = static_cast<uint32_t>(dl.lines.size());
    t.lineCount = wrapText(text, t.fontPx, t.textBox.w, dl.lines);
    t.style.face = 0xffffff;
    t.style.faceAlpha = 28;
    t.style.radius = 8;
    textStyle(t, kLook.lightInk, true);
    out(top).push_back(t);
  }

  // `under`: the clip's own colour, which a caption inside it lies on.
  const DisplayItem* band(const Node& n, std::string_view caption, std::optional<uint32_t> under, Rect area,
                          int depth, bool top) {
    if (caption.empty()) return nullptr;
    const ClipClass& cls = *n.cls;
    DisplayItem b;
    b.kind = DisplayItem::Kind::Band;
    b.top = top;
    b.clip = n.clip;
    b.cls = &cls;
    b.serial = n.clip ? n.clip->serial() : 0;
    b.depth = depth;
    b.text = caption;
    if (cls.band == Band::Inside) {
      const Rect box{area.x + kCardPadX, area.y + kCardPadY, std::max(0.f, area.w - 2 * kCardPadX),
                     std::max(0.f, area.h - 2 * kCardPadY)};
      const auto& c = cached(caption, box.w, box.h, true, n.fitPx > 0 ? n.fitPx : kMaxButtonPx);
      b.fontPx = c.px;
      b.rect = box;
      b.textBox = box;
      pushLines(b, c.lines);
      // On the clip's own colour, or shadowed over its art.
      textStyle(b, under ? inkOn(*under) : kLook.lightInk, !under);
    } else {
      const float innerW = std::max(0.f, area.w - 2 * kBandMargin);
      const auto& c = cached(caption, innerW, 0, false);
      b.fontPx = c.px;
      const float linesH = static_cast<float>(c.lines.size()) * c.px * kLineHeight;
      const float h = linesH + 2 * kBandPad;
      const float y = cls.band == Band::Top ? area.y : area.y + area.h - h;
      b.rect = Rect{area.x, y, area.w, h};
      b.textBox = Rect{area.x + kBandMargin, y + kBandPad, innerW, linesH};
      b.color = kBandColor;
      pushLines(b, c.lines);
      b.style.face = kBandColor;
      b.style.faceAlpha = kBandAlpha;
      b.style.radius = std::min(14.f, h / 3);
      textStyle(b, kLook.lightInk, false);
      if (isNarration(b, dl.width)) ++narration;
    }
    out(top).push_back(b);
    return &out(top).back();
  }

  // Call once per build, after the walk; a second call would add the top layer again. Items may
  // move freely, since their line ranges point into `lines`.
  void finish() { dl.items.insert(dl.items.end(), dl.topScratch.begin(), dl.topScratch.end()); }
};

// A hash of what an item looks like, a word at a time: two items that hash alike paint alike.
struct Hasher {
  uint64_t h = 0x9e3779b97f4a7c15ull;
  void word(uint64_t v) {
    h = (h ^ v) * 0xff51afd7ed558ccdull;
    h ^= h >> 32;
  }
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (; n >= 8; b += 8, n -= 8) {
      uint64_t v;
      std::memcpy(&v, b, 8);
      word(v);
    }
    uint64_t v = n;
    std::memcpy(&v, b, n);
    word(v ^ (static_cast<uint64_t>(n) << 56));
  }
  template <class T>
  void add(const T& v) {
    static_assert(sizeof(T) <= 8);
    uint64_t w = 0;
    std::memcpy(&w, &v, sizeof v);
    word(w);
  }
  void rect(const Rect& r) { bytes(&r, sizeof r); }
};

uint64_t lookOf(const DisplayList& dl, const DisplayItem& it) {
  Hasher h;
  h.add(it.kind);
  h.add(it.top);
  h.rect(it.rect);
  const Style& s = it.style;
  h.add(s.face.has_value());
  h.add(s.face.value_or(0));
  h.add(s.faceAlpha), h.add(s.radius), h.add(s.ink), h.add(s.shadow), h.add(s.shadowOffset);
  h.add(s.edge), h.add(s.edgeWidth), h.add(s.lift);
  h.add(it.piece ? it.piece->index : ~0u);
  h.add(it.m.a), h.add(it.m.b), h.add(it.m.c), h.add(it.m.d), h.add(it.m.e), h.add(it.m.f);
  h.add(it.alpha), h.add(it.w), h.add(it.h);
  h.add(it.fontPx), h.add(it.baseline), h.add(it.lineStep);
  h.rect(it.textBox);
  h.add(it.lineCount);
  for (uint32_t i = 0; i < it.lineCount; ++i) {
    const std::string_view l = dl.line(it, i);
    h.bytes(l.data(), l.size());
    h.add('\n');
  }
  h.add(it.progressDone);
  return h.h;
}

Rect unite(const Rect& a, const Rect& b) {
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return Rect{x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}
float area(const Rect& r) { return std::max(0.f, r.w) * std::max(0.f, r.h); }

// The area the boxes cover together, each place counted once: a piece that moved a little
// names two boxes that mostly overlap.
float covered(const std::vector<Rect>& boxes) {
  std::vector<float> xs;
  for (const Rect& r : boxes) xs.push_back(r.x), xs.push_back(r.x + r.w);
  std::sort(xs.begin(), xs.end());
  std::vector<std::pair<float, float>> spans;
  float total = 0;
  for (size_t k = 1; k < xs.size(); ++k) {
    const float x0 = xs[k - 1], x1 = xs[k];
    if (x1 <= x0) continue;
    spans.clear();
    for (const Rect& r : boxes)
      if (r.x <= x0 && r.x + r.w >= x1) spans.push_back({r.y, r.y + r.h});
    std::sort(spans.begin(), spans.end());
    float top = -1e30f, bottom = -1e30f, tall = 0;
    for (const auto& [y0, y1] : spans) {
      if (y0 > bottom) tall += bottom - top, top = y0, bottom = y1;
      else bottom = std::max(bottom, y1);
    }
    tall += bottom - top;
    total += tall * (x1 - x0);
  }
  return total;
}

constexpr size_t kMaxDamage = 48;     // boxes a list names at most; more are merged
constexpr float kWholeShare = 0.6f;   // past this share of the stage, everything is painted
constexpr size_t kMostChanged = 64;   // items changed past which everything is painted

// The boxes where this list differs from the last one traced into the same storage: the items
// that are not the same at the same place in the order (a common head and tail are skipped),
// each where it was and where it is.
void traceDamage(DisplayList& dl) {
  std::swap(dl.traces, dl.lastTraces);
  dl.traces.clear();
  if (!dl.tracksDamage) {
    ++dl.serial;
    dl.whole = true;
    dl.damage.clear();
    dl.lastTraces.clear();
    return;
  }
  for (const auto& it : dl.items) dl.traces.push_back({lookOf(dl, it), paintBox(dl, it)});
  ++dl.serial;
  dl.damage.clear();
  if (dl.whole || dl.serial == 1 || (dl.lastTraces.empty() && !dl.traces.empty())) {
    dl.whole = true;
    return;
  }
  const auto& now = dl.traces;
  const auto& was = dl.lastTraces;
  auto same = [](const DisplayList::Trace& a, const DisplayList::Trace& b) {
    return a.hash == b.hash && a.box.x == b.box.x && a.box.y == b.box.y && a.box.w == b.box.w && a.box.h == b.box.h;
  };
  size_t head = 0;
  while (head < now.size() && head < was.size() && same(now[head], was[head])) ++head;
  size_t tail = 0;
  while (tail < now.size() - head && tail < was.size() - head &&
         same(now[now.size() - 1 - tail], was[was.size() - 1 - tail]))
    ++tail;
  const Rect stage{0, 0, dl.width, dl.height};
  auto add = [&](Rect r) {
    const float x0 = std::max(r.x, 0.f), y0 = std::max(r.y, 0.f);
    const float x1 = std::min(r.x + r.w, dl.width), y1 = std::min(r.y + r.h, dl.height);
    if (x1 <= x0 || y1 <= y0) return;
    r = Rect{x0, y0, x1 - x0, y1 - y0};
    // A box inside one already named adds nothing; one that holds others takes their place.
    auto holds = [](const Rect& a, const Rect& b) {
      return a.x <= b.x && a.y <= b.y && a.x + a.w >= b.x + b.w && a.y + a.h >= b.y + b.h;
    };
    for (const Rect& d : dl.damage)
      if (holds(d, r)) return;
    std::erase_if(dl.damage, [&](const Rect& d) { return holds(r, d); });
    if (dl.damage.size() < kMaxDamage) {
      dl.damage.push_back(r);
      return;
    }
    // As many boxes as a list names: the new one joins the box whose union with it grows least.
    size_t best = 0;
    float grow = 1e30f;
    for (size_t i = 0; i < dl.damage.size(); ++i) {
      const float g = area(unite(dl.damage[i], r)) - area(dl.damage[i]);
      if (g < grow) grow = g, best = i;
    }
    dl.damage[best] = unite(dl.damage[best], r);
  };
  // The items of the two lists matched in order; one without its match (shown, hidden or
  // changed) is painted again where it was and where it is. What lies over or under it is painted
  // again with it inside its boxes, and the matched ones keep their order, so nothing else differs.
  std::vector<Rect> boxes;
  size_t changed = 0, i = head, j = head;
  const size_t we = was.size() - tail, ne = now.size() - tail;
  while (i < we || j < ne) {
    if (i < we && j < ne && same(was[i], now[j])) {
      ++i, ++j;
      continue;
    }
    ++changed;
    // An item shown or hidden (a loop's sweat drop, a puff of smoke): its neighbours match on.
    size_t k = 1;
    if (i < we && ne - j > we - i) {
      while (k <= (ne - j) - (we - i) && !same(was[i], now[j + k])) ++k;
      if (k <= (ne - j) - (we - i)) {
        changed += k - 1;
        for (; k; --k) boxes.push_back(now[j++].box);
        continue;
      }
    } else if (j < ne && we - i > ne - j) {
      while (k <= (we - i) - (ne - j) && !same(was[i + k], now[j])) ++k;
      if (k <= (we - i) - (ne - j)) {
        changed += k - 1;
        for (; k; --k) boxes.push_back(was[i++].box);
        continue;
      }
    }
    if (i < we) boxes.push_back(was[i++].box);
    if (j < ne) boxes.push_back(now[j++].box);
  }
  // Much changed (another screen): everything, without weighing up boxes.
  if (changed > kMostChanged) {
    dl.whole = true;
    return;
  }
  for (const Rect& r : boxes) add(r);

  if (covered(dl.damage) > kWholeShare * area(stage)) {
    dl.whole = true;
    dl.damage.clear();
  }
}

void start(DisplayList& dl, const Content& content) {
  dl.clear();
  dl.whole = dl.width != content.width || dl.height != content.height;
  dl.width = content.width;
  dl.height = content.height;
  // A cache that has outgrown what the screens show is started again.
  if (dl.textCache.size() > 512) dl.textCache.clear();
}

}  // namespace

bool meets(const Rect& a, const Rect& b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

Rect paintBox(const DisplayList& dl, const DisplayItem& it) {
  Rect r = it.rect;
  if (it.kind == DisplayItem::Kind::Button) {
    if (it.piece) r = unite(r, Rect{it.pictureBox.x, it.pictureBox.y, it.pictureBox.w, it.pictureBox.h + it.style.lift});
  }
  // Lines are centred on their box and may run past it; a pressed button's sink with them.
  for (uint32_t i = 0; i < it.lineCount; ++i) {
    const float w = dl.lines[it.firstLine + i].width;
    const float base = it.baseline + static_cast<float>(i) * it.lineStep;
    const float top = base - kLook.ascent * it.fontPx, bottom = base + kLook.descent * it.fontPx;
    r = unite(r, Rect{it.textBox.x + (it.textBox.w - w) / 2, top, w + it.style.shadowOffset,
                      bottom - top + it.style.shadowOffset + it.style.lift});
  }
  // Smoothed edges and glyphs a little wider than their advances.
  const float grow = 2 + 0.1f * it.fontPx;
  return Rect{r.x - grow, r.y - grow, r.w + 2 * grow, r.h + 2 * grow};
}

namespace {

constexpr float kNoticePx = 22;
constexpr uint32_t kNoticeColor = 0x3a1e1e;

// The notice as a band of the top layer, at the first of a few places along the stage's middle
// line where it covers no button, caption or text of the stage; over the top edge when none is.
void addNotice(DisplayList& dl, std::string_view text) {
  const float lineW = textWidth(text, kNoticePx), lineH = kNoticePx * kLineHeight;
  const float w = std::min(dl.width - 16, lineW + 2 * kBandMargin), h = lineH + 2 * kBandPad;
  const float x = (dl.width - w) / 2;
  const float ys[] = {dl.height * 0.12f, dl.height * 0.42f, dl.height * 0.66f, 8};
  float at = ys[0];
  for (float y : ys) {
    const Rect r{x, y, w, h};
    const bool clear = std::none_of(dl.items.begin(), dl.items.end(), [&](const DisplayItem& it) {
      const bool solid = it.kind == DisplayItem::Kind::Button || it.kind == DisplayItem::Kind::Band ||
                         it.kind == DisplayItem::Kind::Text || it.kind == DisplayItem::Kind::Ad;
      return solid && meets(it.rect, r);
    });
    if (clear) {
      at = y;
      break;
    }
  }
  DisplayItem n;
  n.kind = DisplayItem::Kind::Band;
  n.top = true;
  n.text = text;
  n.rect = Rect{x, at, w, h};
  n.textBox = Rect{x + kBandMargin, at + kBandPad, w - 2 * kBandMargin, lineH};
  n.fontPx = kNoticePx;
  n.color = kNoticeColor;
  n.style.face = kNoticeColor;
  n.firstLine = static_cast<uint32_t>(dl.lines.size());
  n.lineCount = wrapText(text, kNoticePx, n.textBox.w, dl.lines);
  if (n.lineCount > 1) {
    n.textBox.h = static_cast<float>(n.lineCount) * lineH;
    n.rect.h = n.textBox.h + 2 * kBandPad;
  }
  n.style.radius = std::min(14.f, n.rect.h / 3);
  textStyle(n, kLook.lightInk, false);
  dl.items.push_back(n);
}

}  // namespace

void buildDisplayList(const Stage& stage, const AdService* ads, DisplayList& dl, std::string_view notice) {
  start(dl, stage.content());
  const Clip* root = stage.rootOrNull();
  if (!root) return traceDamage(dl);
  Builder b{dl, &stage};
  b.node(Node{&root->cls(), root, root->currentFrame(), root->heldTicks(), root->isPlaying()},
         Rect{0, 0, dl.width, dl.height}, 0, false);
  b.finish();
  if (ads && ads->showing()) {
    static const std::string kAdText = "Corvantile — a house ad. Thanks for playing!";
    static const std::string kClose = "Close ad";
    DisplayItem ad;
    ad.kind = DisplayItem::Kind::Ad;
    ad.rect = Rect{0, 0, dl.width, dl.height};
    ad.text = kAdText;
    ad.color = 0x202830;
    ad.fontPx = 36;
    ad.textBox = Rect{80, dl.height / 2 - 60, dl.width - 160, 120};
    ad.firstLine = static_cast<uint32_t>(dl.lines.size());
    ad.lineCount = wrapText(ad.text, ad.fontPx, ad.textBox.w, dl.lines);
    ad.style.face = ad.color;
    textStyle(ad, inkOn(*ad.color), false);
    dl.items.push_back(ad);
    DisplayItem close;
    close.kind = DisplayItem::Kind::Button;
    close.rect = Rect{dl.width - 200, 20, 180, 80};
    close.text = kClose;
    close.fontPx = 28;
    close.textBox = Rect{close.rect.x + 8, close.rect.y + 8, close.rect.w - 16, close.rect.h - 16};
    static const std::vector<std::string> kCloseHandlers = {"close"};
    close.handlers = &kCloseHandlers;
    close.firstLine = static_cast<uint32_t>(dl.lines.size());
    close.lineCount = wrapText(close.text, close.fontPx, close.textBox.w, dl.lines);
    buttonStyle(close);
    dl.items.push_back(close);
  }
  if (!notice.empty()) addNotice(dl, notice);
  traceDamage(dl);
}

DisplayList buildDisplayList(const Stage& stage, const AdService* ads) {
  DisplayList dl;
  buildDisplayList(stage, ads, dl);
  return dl;
}

void buildClassPicture(const Content& content, const ClipClass& cls, Frame frame, uint32_t held, DisplayList& dl) {
  start(dl, content);
  Builder b{dl, nullptr};
  const Frame f{std::clamp(frame.value, 1, cls.frames)};
  b.node(Node{&cls, nullptr, f, held, false}, Rect{0, 0, dl.width, dl.height}, 0, false);
  b.finish();
  traceDamage(dl);
}

namespace {

// The box an item hides what is under it with, if it hides anything.
bool coverBox(const DisplayItem& it, Rect& r) {
  switch (it.kind) {
    case DisplayItem::Kind::Clip:
      r = it.rect;
      return it.color.has_value();
    case DisplayItem::Kind::Art:
      r = it.rect;
      return it.alpha > 0.05f;
    case DisplayItem::Kind::Band:
      r = it.color ? it.rect : it.textBox;
      return true;
    case DisplayItem::Kind::Button:
    case DisplayItem::Kind::Ad:
      r = it.rect;
      return true;
    case DisplayItem::Kind::Text:
      r = it.rect;
      return !it.text.empty();
    case DisplayItem::Kind::Progress: return false;
  }
  return false;
}

// The box that must stay clear for an item to be read or tapped.
bool clearBox(const DisplayItem& it, Rect& r) {
  switch (it.kind) {
    case DisplayItem::Kind::Band:
      r = it.color ? it.rect : it.textBox;
      return true;
    case DisplayItem::Kind::Button:
      r = it.rect;
      return true;
    case DisplayItem::Kind::Text:
      r = it.rect;
      return !it.text.empty();
    default:
      return false;
  }
}

bool overlap(const Rect& a, const Rect& b) {
  constexpr float kSlack = 1;  // edges that touch are not covered
  // Boxes must share more than one unit both ways: against a box ending at x = 100, one starting
  // at 99 doesn't overlap, one starting at 98 does.
  return a.x + kSlack < b.x + b.w && b.x + kSlack < a.x + a.w && a.y + kSlack < b.y + b.h && b.y + kSlack < a.y + a.h;
}

}  // namespace

// Only later items can cover an earlier one. Each covered item is reported once, with the nearest
// cover above it that no exception excuses.
std::vector<Overlap> findOverlaps(const DisplayList& dl) {
  std::vector<Overlap> out;
  for (size_t i = 0; i < dl.items.size(); ++i) {
    Rect need;
    if (!clearBox(dl.items[i], need)) continue;
    for (size_t j = i + 1; j < dl.items.size(); ++j) {
      const DisplayItem& above = dl.items[j];
      Rect cover;
      if (!coverBox(above, cover) || !overlap(need, cover)) continue;
      // The medal banner may pass over a button; it never covers text.
      if (dl.items[i].kind == DisplayItem::Kind::Button && above.top && !dl.items[i].top) continue;
      // The house ad is a modal screen of its own.
      if (above.kind == DisplayItem::Kind::Ad || (above.kind == DisplayItem::Kind::Button && !above.clip && !above.cls))
        continue;
      out.push_back({i, j});
      break;
    }
  }
  return out;
}

std::string itemPath(const Stage& stage, const DisplayItem& it) {
  if (!it.clip) {
    if (it.cls) return "";  // a picture of a class
    // A band of no clip and no class is the host's notice (Session::notice).
    return it.kind == DisplayItem::Kind::Button ? "ad/close" : it.kind == DisplayItem::Kind::Ad ? "ad" : it.kind == DisplayItem::Kind::Band ? "notice" : "";
  }
  switch (it.kind) {
    case DisplayItem::Kind::Button: return stage.pathOf(*it.clip, it.clip->buttons()[it.index]);
    case DisplayItem::Kind::Text: return stage.pathOf(*it.clip, it.clip->texts()[it.index]);
    default: return stage.pathOf(*it.clip);
  }
}

std::string colorHex(uint32_t rgb) {
  std::string hex = "#000000";
  // Fills the digits from the right, four bits at a time: 0x14161e writes "e" at index 6 first and
  // ends as "#14161e". Bits above the low 24 are ignored.
  for (int i = 6; i >= 1; --i, rgb >>= 4) hex[static_cast<size_t>(i)] = "0123456789abcdef"[rgb & 15];
  return hex;
}

bool tapPath(Stage& stage, AdService* ads, const std::string& path) {
  if (ads && ads->showing()) {
    // While the interstitial covers the screen only its close button answers.
    if (path != "ad/close") return false;
    stage.deliver([&] { ads->closeShown(); });
    return true;
  }
  return stage.tap(path);
}

bool tapItem(Stage& stage, AdService* ads, const DisplayItem& it) {
  if (it.kind != DisplayItem::Kind::Button) return false;
  if (ads && ads->showing()) {
    // While the ad shows, buttons of a clip or a class picture are refused.
    if (it.clip || it.cls) return false;
    stage.deliver([&] { ads->closeShown(); });
    return true;
  }
  if (!it.clip) return false;
  // Goes by serial, not through the clip pointer, which may be stale if the item outlived its
  // clip.
  return stage.tapButton(it.serial, it.index, it.button);
}

}  // namespace corv
