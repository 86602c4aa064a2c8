#include "runtime/render/SvgPart.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "runtime/render/SvgSource.h"

namespace rt {

uint64_t NextArtId() {
  static std::atomic<uint64_t> next{1};
  return next++;
}

SvgPart::SvgPart(std::shared_ptr<SvgSource> source, std::string id, Point pivot)
    : source_(std::move(source)),
      id_(std::move(id)),
      name_(source_->file().filename().string() + "#" + id_),
      pivot_(pivot),
      artId_(NextArtId()) {}

void SvgPart::place() const {
  if (placed_) return;
  placed_ = true;
  // A part whose element draws nothing has empty bounds and is never drawn.
  if (const auto placement = source_->locate(id_)) {
    layer_ = placement->layer;
    const Rect& ink = placement->ink;
    bounds_ = {ink.x - pivot_.x, ink.y - pivot_.y, ink.width, ink.height};
  }
}

Rect SvgPart::bounds() const {
  place();
  return bounds_;
}

void SvgPart::draw(cairo_t* cr, StageQuality quality) const {
  place();
  if (layer_.empty()) return;
  cairo_translate(cr, -pivot_.x, -pivot_.y);
  source_->render(cr, layer_, quality == StageQuality::Low);
  cairo_translate(cr, pivot_.x, pivot_.y);
}

void SvgPart::buildMask() const {
  maskBuilt_ = true;
  place();
  if (bounds_.isEmpty()) return;
  // Art too large for a mask, or lying where pixel positions are no longer whole numbers, takes
  // no hits: the mask would not fit in memory or in the pixel arithmetic.
  constexpr double kLargestMask = 8192;
  constexpr double kFarthest = 1e8;
  if (!(bounds_.width <= kLargestMask && bounds_.height <= kLargestMask &&
        std::fabs(bounds_.left()) <= kFarthest && std::fabs(bounds_.top()) <= kFarthest)) {
    return;
  }
  maskX_ = static_cast<int>(std::floor(bounds_.left()));
  maskY_ = static_cast<int>(std::floor(bounds_.top()));
  maskW_ = static_cast<int>(std::ceil(bounds_.right())) - maskX_;
  maskH_ = static_cast<int>(std::ceil(bounds_.bottom())) - maskY_;
  if (maskW_ <= 0 || maskH_ <= 0) return;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, maskW_, maskH_);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return;
  }
  cairo_t* cr = cairo_create(surface);
  cairo_translate(cr, -maskX_, -maskY_);
  draw(cr, StageQuality::High);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  mask_.resize(static_cast<std::size_t>(maskW_) * static_cast<std::size_t>(maskH_));
  for (int y = 0; y < maskH_; ++y) {
    for (int x = 0; x < maskW_; ++x) {
      mask_[static_cast<std::size_t>(y) * maskW_ + x] = data[y * stride + x];
    }
  }
  cairo_surface_destroy(surface);
}

bool SvgPart::containsPoint(Point local) const {
  if (!bounds().contains(local)) return false;
  if (!maskBuilt_) buildMask();
  if (mask_.empty()) return false;
  const int x = static_cast<int>(std::floor(local.x)) - maskX_;
  const int y = static_cast<int>(std::floor(local.y)) - maskY_;
  // The closed bounds put the right and bottom edges one past the last pixel.
  const int cx = std::min(std::max(x, 0), maskW_ - 1);
  const int cy = std::min(std::max(y, 0), maskH_ - 1);
  return mask_[static_cast<std::size_t>(cy) * maskW_ + cx] > 0;
}

}  // namespace rt
