#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "runtime/display/Shape.h"
#include "runtime/render/Bitmap.h"
#include "runtime/render/DrawList.h"

namespace rt::testing {

inline int Alpha(uint32_t p) {
  return static_cast<int>(p >> 24);
}
inline int Red(uint32_t p) {
  return static_cast<int>((p >> 16) & 0xFF);
}
inline int Green(uint32_t p) {
  return static_cast<int>((p >> 8) & 0xFF);
}
inline int Blue(uint32_t p) {
  return static_cast<int>(p & 0xFF);
}

// A shape with one filled rectangle (x, y, w, h in its own units).
inline std::shared_ptr<Shape> FilledRect(double x, double y, double w, double h, uint32_t color) {
  auto shape = std::make_shared<Shape>();
  shape->graphics().beginFill(color);
  shape->graphics().drawRect(x, y, w, h);
  shape->graphics().endFill();
  return shape;
}

inline std::shared_ptr<Shape> FilledCircle(double cx, double cy, double r, uint32_t color,
                                           double alpha = 1) {
  auto shape = std::make_shared<Shape>();
  shape->graphics().beginFill(color, alpha);
  shape->graphics().drawCircle(cx, cy, r);
  shape->graphics().endFill();
  return shape;
}

// Where a point of the entry's content (its local units) lands on the device.
inline Point LocalToDevice(const DrawEntry& entry, Point local) {
  const Bitmap& b = *entry.bitmap;
  const Point pixel{b.origin().x + local.x * b.scale(), b.origin().y + local.y * b.scale()};
  return entry.matrix.apply(pixel);
}

// The bitmap's pixel at a point of its content's local units.
inline uint32_t PixelAtLocal(const Bitmap& b, Point local) {
  return b.pixel(static_cast<int>(b.origin().x + local.x * b.scale()),
                 static_cast<int>(b.origin().y + local.y * b.scale()));
}

// The window tests and the GPU compositor tests run without a display.
inline void UseOffscreenVideo() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

}  // namespace rt::testing
