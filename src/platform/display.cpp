// Builds the display list from the clips on screen, or from one class for the gallery (see
// display.h), and finds what covers what.
#include "platform/display.h"

#include <algorithm>

#include "platform/ads.h"
#include "platform/runtime.h"

namespace corv {

const DisplayItem* DisplayList::buttonAt(float x, float y) const {
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->kind == DisplayItem::Kind::Button && it->rect.contains(x, y)) return &*it;
  return nullptr;
}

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
constexpr float kFieldPad = 4;

// One clip as the builder walks it: on a stage, or a class drawn at a frame for the gallery.
struct Node {
  const ClipClass* cls;
  const Clip* clip;  // null for a picture of a class
  Frame frame;
  uint32_t held;
  bool playing;
};

// The frame a child placed at `from` reaches by the parent's `frame` if it played from its
// frame 1 and stopped where its content stops it.
Frame childFrame(const ClipClass& child, Frame from, Frame frame) {
  const int32_t naive = std::clamp(frame.value - from.value + 1, 1, child.frames);
  for (const auto& a : child.actions)
    if (a.kind == Action::Kind::Stop && a.frame.value <= naive) return a.frame;
  return Frame{naive};
}

struct Builder {
  DisplayList& dl;
  const Stage* stage;
  size_t narration = 0;  // narration bands (top or bottom, not inside a card) emitted so far

  std::vector<DisplayItem>& out(bool top) { return top ? dl.topScratch : dl.items; }

  // Lays out `text` in a box `w` wide (and `h` high when the size must fit it), cached by the
  // text's storage, which the content owns for as long as the list is used.
  const DisplayList::CachedText& cached(std::string_view text, float w, float h, bool fitBox) {
    for (const auto& c : dl.textCache)
      if (c.data == text.data() && c.size == text.size() && c.w == w && c.h == h) return c;
    DisplayList::CachedText c{text.data(), text.size(), w, h, kCaptionPx, {}};
    if (fitBox) {
      for (float px = kMaxButtonPx; px >= kMinTextPx; px -= 1) {
        const auto maxLines = static_cast<uint32_t>(h / (px * kLineHeight));
        c.px = px;
        if (maxLines >= 1 && fits(text, px, w, maxLines)) break;
      }
    }
    wrapText(text, c.px, w, c.lines);
    dl.textCache.push_back(std::move(c));
    return dl.textCache.back();
  }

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
        node(Node{&k->cls(), k.get(), k->currentFrame(), k->heldTicks(), k->isPlaying()}, local(p.rect), depth + 1,
             top || p.top);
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
        node(Node{p.cls, nullptr, childFrame(*p.cls, p.from, n.frame), n.held, false}, local(p.rect), depth + 1,
             top || p.top);
      }
      for (uint32_t i : span.buttons) button(n, cls.buttons[i], i, nullptr, local(cls.buttons[i].rect), depth + 1, top);
      for (uint32_t i : span.texts) field(n, cls.texts[i], i, cls.texts[i].text, local(cls.texts[i].rect), depth + 1, top);
    }
    // One narration at a time: a clip on top that tells its own moment (a fail screen, a scene,
    // an ending) has the last word, and the caption of the place it stands on gives way.
    if (narration != narrationBefore && cls.band != Band::Inside && area.w >= kNarrationShare * dl.width) return;
    band(n, caption, area, depth + 1, top);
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
    out(top).push_back(t);
  }

  void band(const Node& n, std::string_view caption, Rect area, int depth, bool top) {
    if (caption.empty()) return;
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
      const Rect box{area.x + 8, area.y + 4, std::max(0.f, area.w - 16), std::max(0.f, area.h - 8)};
      const auto& c = cached(caption, box.w, box.h, true);
      b.fontPx = c.px;
      b.rect = box;
      b.textBox = box;
      pushLines(b, c.lines);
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
      if (isNarration(b, dl.width)) ++narration;
    }
    out(top).push_back(b);
  }

  void finish() { dl.items.insert(dl.items.end(), dl.topScratch.begin(), dl.topScratch.end()); }
};

void start(DisplayList& dl, const Content& content) {
  dl.clear();
  dl.width = content.width;
  dl.height = content.height;
  // A cache that has outgrown what the screens show is started again.
  if (dl.textCache.size() > 512) dl.textCache.clear();
}

}  // namespace

void buildDisplayList(const Stage& stage, const AdService* ads, DisplayList& dl) {
  start(dl, stage.content());
  const Clip* root = stage.rootOrNull();
  if (!root) return;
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
    dl.items.push_back(close);
  }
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
  return a.x + kSlack < b.x + b.w && b.x + kSlack < a.x + a.w && a.y + kSlack < b.y + b.h && b.y + kSlack < a.y + a.h;
}

}  // namespace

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
  if (!it.clip) return it.kind == DisplayItem::Kind::Button && !it.cls ? "ad/close" : it.kind == DisplayItem::Kind::Ad ? "ad" : "";
  switch (it.kind) {
    case DisplayItem::Kind::Button: return stage.pathOf(*it.clip, it.clip->buttons()[it.index]);
    case DisplayItem::Kind::Text: return stage.pathOf(*it.clip, it.clip->texts()[it.index]);
    default: return stage.pathOf(*it.clip);
  }
}

std::string colorHex(uint32_t rgb) {
  std::string hex = "#000000";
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
    if (it.clip || it.cls) return false;
    stage.deliver([&] { ads->closeShown(); });
    return true;
  }
  if (!it.clip) return false;
  return stage.tapButton(it.serial, it.index, it.button);
}

}  // namespace corv
