#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/display/Geometry2D.h"

// Cairo's surface type, declared here so that users of bitmaps need not include cairo.h.
typedef struct _cairo_surface cairo_surface_t;

namespace rt {

class OpaqueBlocks;

// A premultiplied ARGB32 image (Cairo's native-endian 0xAARRGGBB) of rasterised content, with
// where the content's local (0, 0) lies in its pixels and how many pixels a local unit spans.
// A bitmap is written once by the rasteriser and then only read; compositors key their own copies
// (textures) on serial(), which is never reused.
class Bitmap {
 public:
  // A transparent bitmap; sizes below 1 become 1.
  Bitmap(int width, int height, Point origin = {}, double scale = 1);
  ~Bitmap();
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] int stride() const { return stride_; }  // bytes per row
  [[nodiscard]] std::size_t byteSize() const;
  [[nodiscard]] uint32_t* row(int y);
  [[nodiscard]] const uint32_t* row(int y) const;
  [[nodiscard]] uint32_t pixel(int x, int y) const;  // 0 outside
  [[nodiscard]] const unsigned char* data() const { return data_; }
  // The pixels with straight (not premultiplied) alpha, 0xAARRGGBB, row after row without
  // padding: what SDL surfaces and image files take.
  [[nodiscard]] std::vector<uint32_t> straightPixels() const;

  // Pixel position of the content's local origin, and pixels per local unit.
  [[nodiscard]] Point origin() const { return origin_; }
  [[nodiscard]] double scale() const { return scale_; }
  // Maps pixel coordinates to the content's local coordinates.
  [[nodiscard]] Matrix pixelToLocal() const;
  [[nodiscard]] uint64_t serial() const { return serial_; }

  // For drawing with Cairo. After writing pixels through row(), call markDirty(); before reading
  // them after Cairo drew, call flush().
  [[nodiscard]] cairo_surface_t* surface() const { return surface_; }
  void flush();
  void markDirty();

  // Every pixel fully covered (alpha 255): such a bitmap can be copied rather than blended.
  // No pixel covered at all: it paints nothing. Both are worked out on first asking and again
  // after markDirty().
  [[nodiscard]] bool isOpaque() const;
  [[nodiscard]] bool isBlank() const;
  // Every pixel covered but for a frame one pixel wide (the soft edge art is drawn with).
  [[nodiscard]] bool isOpaqueInside() const;
  // Where it is fully covered, block by block; worked out on first asking and again after
  // markDirty().
  [[nodiscard]] const OpaqueBlocks& opaqueBlocks() const;

 private:
  int width_;
  int height_;
  int stride_;
  Point origin_;
  double scale_;
  uint64_t serial_;
  cairo_surface_t* surface_;
  unsigned char* data_;
  // Alpha coverage, -1 until known: whether every pixel, or none, is covered.
  mutable int opaque_ = -1;
  mutable int blank_ = -1;
  mutable int opaqueInside_ = -1;
  mutable std::unique_ptr<OpaqueBlocks> opaqueBlocks_;
  void measureCoverage() const;
};

}  // namespace rt
