/*
 * Sets up a software renderer on a memory surface once, then paints each requested class and frame
 * onto that same surface.
 */
#include "picture.h"

#include <cmath>

namespace corv::desktop {

PictureRenderer::PictureRenderer(const Content& content, float scale) : content_(content) {
  ttf_ = TTF_Init() == 0;
  const int w = std::max(1, static_cast<int>(std::lround(content.width * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(content.height * scale)));
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  // Leaves fonts_ empty, so ok() is false and draw returns null; the destructor still frees what
  // was made.
  if (!renderer_ || !ttf_) return;
  fonts_ = std::make_unique<Fonts>();
  painter_ = std::make_unique<Painter>(renderer_, *fonts_);
  painter_->drawsOn(surface_);
}

PictureRenderer::~PictureRenderer() {
  // The painter goes first because it was built on both the fonts and the renderer.
  painter_.reset();
  fonts_.reset();  // fonts close before SDL_ttf quits
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (ttf_) TTF_Quit();
}

SDL_Surface* PictureRenderer::draw(const ClipClass& cls, Frame frame, uint32_t held) {
  if (!ok()) return nullptr;
  buildClassPicture(content_, cls, frame, held, list_);
  PaintInput in;
  in.list = &list_;
  in.targetW = surface_->w;
  in.targetH = surface_->h;
  in.view = View::fit(static_cast<float>(in.targetW), static_cast<float>(in.targetH), list_.width, list_.height);
  painter_->paint(in);
  // SDL may queue draw calls; flushing puts them in the surface before the caller reads it. The
  // surface remains owned here.
  SDL_RenderFlush(renderer_);
  return surface_;
}

}  // namespace corv::desktop
