/*
 * Turns a clip class at a given frame into a cairo image: draw builds the display list, fits it to
 * the surface and has the painter paint it. One list, painter and surface serve all draws, so each
 * picture replaces the last.
 */
#include "picture.h"

#include <cmath>

namespace corv::desktop {

PictureRenderer::PictureRenderer(const Content& content, float scale) : content_(content) {
  list_.tracksDamage = true;
  const int w = std::max(1, static_cast<int>(std::lround(content.width * scale)));
  const int h = std::max(1, static_cast<int>(std::lround(content.height * scale)));
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  // Cairo reports failure through the surface's status, not a null pointer; clearing the pointer
  // makes ok() false and draw return null.
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
  }
  painter_ = std::make_unique<Painter>(fonts_);
  // Every piece at its own size; each picture painted over the last where it differs from it.
  painter_->setStill(true);
}

PictureRenderer::~PictureRenderer() {
  painter_.reset();
  if (surface_) cairo_surface_destroy(surface_);
}

cairo_surface_t* PictureRenderer::draw(const ClipClass& cls, Frame frame, uint32_t held) {
  if (!ok()) return nullptr;
  buildClassPicture(content_, cls, frame, held, list_);
  PaintInput in;
  in.list = &list_;
  in.targetW = cairo_image_surface_get_width(surface_);
  in.targetH = cairo_image_surface_get_height(surface_);
  in.view = View::fit(static_cast<float>(in.targetW), static_cast<float>(in.targetH), list_.width, list_.height);
  painter_->paint(surface_, in);
  return surface_;
}

}  // namespace corv::desktop
