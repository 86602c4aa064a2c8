/*
 * Owns a Cairo image surface and gives direct access to its pixels, along with conversions and
 * coverage answers drawn from them. The coverage answers are worked out lazily by scanning the
 * pixels and kept until markDirty() forgets them, so a write that skips that call leaves them
 * stale.
 */
#include "runtime/render/Bitmap.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>

#include "runtime/render/OpaqueBlocks.h"

namespace rt {
namespace {
// Atomic, so bitmaps made on different threads still get different serials.
std::atomic<uint64_t> g_nextSerial{1};
}  // namespace

Bitmap::Bitmap(int width, int height, Point origin, double scale)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      origin_(origin),
      scale_(scale > 0 ? scale : 1),
      serial_(g_nextSerial++) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width_, height_);
  // Cairo chooses the row length in bytes and may pad it, so rows are reached through the stride,
  // not the width.
  stride_ = cairo_image_surface_get_stride(surface_);
  data_ = cairo_image_surface_get_data(surface_);
}

Bitmap::~Bitmap() {
  cairo_surface_destroy(surface_);
}

std::size_t Bitmap::byteSize() const {
  return static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_);
}

uint32_t* Bitmap::row(int y) {
  // The stride is added in bytes before the cast. y is not checked here; pixel() does that.
  return reinterpret_cast<uint32_t*>(data_ + y * stride_);
}

const uint32_t* Bitmap::row(int y) const {
  return reinterpret_cast<const uint32_t*>(data_ + y * stride_);
}

std::vector<uint32_t> Bitmap::straightPixels() const {
  std::vector<uint32_t> out;
  out.reserve(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  for (int y = 0; y < height_; ++y) {
    const uint32_t* line = row(y);
    for (int x = 0; x < width_; ++x) {
      const uint32_t p = line[x];
      const uint32_t a = p >> 24;
      uint32_t straight = 0;
      if (a == 255) {
        straight = p;
      } else if (a > 0) {
        auto channel = [&](int shift) {
          // Undoes the premultiplying, rounding down: a channel of 64 at alpha 128 gives 64 * 255
          // / 128 = 127. The cap stops a channel larger than its alpha from spilling into the next
          // one.
          return std::min<uint32_t>(255, ((p >> shift) & 0xFF) * 255 / a);
        };
        straight = (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
      }
      out.push_back(straight);
    }
  }
  return out;
}

uint32_t Bitmap::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return row(y)[x];
}

Matrix Bitmap::pixelToLocal() const {
  const double inv = 1.0 / scale_;
  // Subtracts the origin, then divides by the scale: with origin 10 and scale 2, pixel 14 maps to
  // local 2.
  return {inv, 0, 0, inv, -origin_.x * inv, -origin_.y * inv};
}

void Bitmap::flush() {
  cairo_surface_flush(surface_);
}

void Bitmap::markDirty() {
  cairo_surface_mark_dirty(surface_);
  opaque_ = -1;
  blank_ = -1;
  opaqueInside_ = -1;
  opaqueBlocks_.reset();
}

void Bitmap::measureCoverage() const {
  bool all = true;
  bool none = true;
  // Without this test, a bitmap with no inner pixels would count as covered inside.
  bool inside = width_ > 2 && height_ > 2;
  // One pass settles all three answers, and it ends early once each has been disproved.
  for (int y = 0; y < height_ && (all || none || inside); ++y) {
    const uint32_t* pixels = row(y);
    const bool innerRow = y > 0 && y < height_ - 1;
    for (int x = 0; x < width_; ++x) {
      const uint32_t alpha = pixels[x] >> 24;
      all = all && alpha == 0xFF;
      none = none && alpha == 0;
      if (innerRow && x > 0 && x < width_ - 1) inside = inside && alpha == 0xFF;
    }
  }
  opaque_ = all ? 1 : 0;
  blank_ = none ? 1 : 0;
  opaqueInside_ = (inside || all) ? 1 : 0;
}

bool Bitmap::isOpaque() const {
  if (opaque_ < 0) measureCoverage();
  return opaque_ == 1;
}

bool Bitmap::isOpaqueInside() const {
  if (opaqueInside_ < 0) measureCoverage();
  return opaqueInside_ == 1;
}

const OpaqueBlocks& Bitmap::opaqueBlocks() const {
  // The reference returned is good until markDirty() drops the blocks.
  if (!opaqueBlocks_) opaqueBlocks_ = std::make_unique<OpaqueBlocks>(*this);
  return *opaqueBlocks_;
}

bool Bitmap::isBlank() const {
  if (blank_ < 0) measureCoverage();
  return blank_ == 1;
}

}  // namespace rt
