#include "pause.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <vector>

#include "host/host_controls.h"

namespace corv::desktop {
namespace {

bool inside(const SDL_Rect& r, float x, float y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

void fill(SDL_Renderer* r, SDL_Rect box, uint32_t rgb, uint8_t a) {
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, (rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255, a);
  SDL_RenderFillRect(r, &box);
}

void triangle(SDL_Renderer* r, float x0, float y0, float x1, float y1, float x2, float y2, uint32_t rgb) {
  const SDL_Color c{static_cast<Uint8>((rgb >> 16) & 255), static_cast<Uint8>((rgb >> 8) & 255),
                    static_cast<Uint8>(rgb & 255), 255};
  const SDL_Vertex v[3] = {{{x0, y0}, c, {0, 0}}, {{x1, y1}, c, {0, 0}}, {{x2, y2}, c, {0, 0}}};
  SDL_RenderGeometry(r, nullptr, v, 3, nullptr, 0);
}

void label(SDL_Renderer* r, Fonts& fonts, const std::string& text, int px, SDL_Rect box, uint32_t rgb) {
  TTF_Font* f = fonts.get(px);
  if (!f) return;
  const SDL_Color c{static_cast<Uint8>((rgb >> 16) & 255), static_cast<Uint8>((rgb >> 8) & 255),
                    static_cast<Uint8>(rgb & 255), 255};
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), c);
  if (!s) return;
  if (SDL_Texture* t = SDL_CreateTextureFromSurface(r, s)) {
    const SDL_Rect to{box.x + (box.w - s->w) / 2, box.y + (box.h - s->h) / 2, s->w, s->h};
    SDL_RenderCopy(r, t, nullptr, &to);
    SDL_DestroyTexture(t);
  }
  SDL_FreeSurface(s);
}

constexpr uint32_t kFace = 0x1c222c, kIcon = 0xf4f4f4, kDim = 0x5c6470, kDown = 0x39424f, kAccent = 0xf4b63f;

}  // namespace

void HostControls::layout(const View&, int targetW, int targetH, const DisplayList& dl, float ratio) {
  targetW_ = targetW;
  targetH_ = targetH;
  const HostControlsPlace p = placeHostControls(static_cast<float>(targetW), static_cast<float>(targetH), dl, ratio);
  auto px = [](const Rect& r) {
    return SDL_Rect{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
  };
  pause_ = px(p.pause);
  mute_ = px(p.mute);
  hurry_ = px(p.hurry);
  onDemand_ = p.where == HostControlsPlace::Where::OnDemand;

  const int bw = std::clamp(targetW / 3, 160, 420), bh = std::clamp(targetH / 9, 40, 80);
  const int bx = (targetW - bw) / 2, gap2 = bh / 2, total = 3 * bh + 2 * gap2;
  const int top = targetH / 2 - total / 2 + bh / 2;  // room above for the word "Paused"
  resume_ = {bx, top, bw, bh};
  sound_ = {bx, top + bh + gap2, bw, bh};
  quit_ = {bx, top + 2 * (bh + gap2), bw, bh};
  panel_ = {bx - bh / 2, top - bh - bh / 2, bw + bh, total + 2 * bh};
}

SDL_Rect HostControls::rectOf(Hit h) const {
  switch (h) {
    case Hit::Pause: return pause_;
    case Hit::Mute: return mute_;
    case Hit::Hurry: return hurry_;
    case Hit::Resume: return resume_;
    case Hit::Sound: return sound_;
    case Hit::Quit: return quit_;
    default: return {};
  }
}

HostControls::Hit HostControls::hit(float x, float y, bool paused, bool shown) const {
  if (paused) {
    for (Hit h : {Hit::Resume, Hit::Sound, Hit::Quit})
      if (inside(rectOf(h), x, y)) return h;
    return Hit::None;
  }
  if (!shown) return Hit::None;
  for (Hit h : {Hit::Pause, Hit::Mute, Hit::Hurry})
    if (inside(rectOf(h), x, y)) return h;
  return Hit::None;
}

SDL_Rect HostControls::drawn(bool paused) const {
  if (paused) return {0, 0, targetW_, targetH_};
  SDL_Rect all = pause_;
  SDL_UnionRect(&all, &mute_, &all);
  SDL_UnionRect(&all, &hurry_, &all);
  return all;
}

void HostControls::paint(SDL_Renderer* r, Fonts& fonts, bool paused, bool muted, bool hurrying, Hit pressed, bool shown,
                         bool canHurry) const {
  SDL_RenderSetClipRect(r, nullptr);
  if (!paused && !shown) return;
  auto face = [&](Hit h, bool on = false) {
    fill(r, rectOf(h), pressed == h ? kDown : kFace, 200);
    if (on) {
      SDL_Rect b = rectOf(h);
      fill(r, {b.x, b.y + b.h - std::max(2, b.h / 12), b.w, std::max(2, b.h / 12)}, kAccent, 255);
    }
  };
  if (!paused) {
    // Pause: two bars.
    face(Hit::Pause);
    const SDL_Rect p = pause_;
    fill(r, {p.x + p.w * 3 / 10, p.y + p.h / 4, p.w / 7, p.h / 2}, kIcon, 255);
    fill(r, {p.x + p.w * 6 / 10 - p.w / 14, p.y + p.h / 4, p.w / 7, p.h / 2}, kIcon, 255);
    // Sound: a speaker, crossed out when muted.
    face(Hit::Mute);
    const SDL_Rect m = mute_;
    const float mx = static_cast<float>(m.x), my = static_cast<float>(m.y), mw = static_cast<float>(m.w);
    fill(r, {m.x + m.w / 5, m.y + m.h * 2 / 5, m.w / 6, m.h / 5}, kIcon, 255);
    triangle(r, mx + mw * 0.3f, my + mw * 0.5f, mx + mw * 0.55f, my + mw * 0.2f, mx + mw * 0.55f, my + mw * 0.8f, kIcon);
    if (muted) {
      const int t = std::max(2, m.w / 14);
      for (int i = 0; i < m.w / 4; ++i) {
        fill(r, {m.x + m.w * 6 / 10 + i, m.y + m.h * 3 / 8 + i, t, t}, 0xe05050, 255);
        fill(r, {m.x + m.w * 6 / 10 + i, m.y + m.h * 5 / 8 - i, t, t}, 0xe05050, 255);
      }
    } else {
      fill(r, {m.x + m.w * 13 / 20, m.y + m.h * 2 / 5, std::max(2, m.w / 14), m.h / 5}, kIcon, 255);
      fill(r, {m.x + m.w * 15 / 20, m.y + m.h * 3 / 10, std::max(2, m.w / 14), m.h * 2 / 5}, kIcon, 255);
    }
    // Hurry: two arrowheads, lit while it plays faster.
    face(Hit::Hurry, hurrying);
    const SDL_Rect h = hurry_;
    const float hx = static_cast<float>(h.x), hy = static_cast<float>(h.y), hw = static_cast<float>(h.w);
    // Dimmed while play waits for the player: hurry would play nothing faster there.
    const uint32_t arrows = canHurry ? kIcon : kDim;
    triangle(r, hx + hw * 0.2f, hy + hw * 0.28f, hx + hw * 0.5f, hy + hw * 0.5f, hx + hw * 0.2f, hy + hw * 0.72f, arrows);
    triangle(r, hx + hw * 0.5f, hy + hw * 0.28f, hx + hw * 0.8f, hy + hw * 0.5f, hx + hw * 0.5f, hy + hw * 0.72f, arrows);
    return;
  }
  fill(r, {0, 0, targetW_, targetH_}, 0x000000, 170);
  fill(r, panel_, kFace, 235);
  const int px = std::max(14, resume_.h * 2 / 5);
  label(r, fonts, "Paused", px + px / 3, {panel_.x, panel_.y, panel_.w, resume_.y - panel_.y}, kIcon);
  for (auto [h, text] : {std::pair{Hit::Resume, "Resume"}, std::pair{Hit::Sound, muted ? "Sound: off" : "Sound: on"},
                         std::pair{Hit::Quit, "Quit"}}) {
    const SDL_Rect b = rectOf(h);
    fill(r, b, pressed == h ? palette::kButtonPressed : palette::kButton, 255);
    label(r, fonts, text, px, b, palette::kButtonText);
  }
}

}  // namespace corv::desktop
