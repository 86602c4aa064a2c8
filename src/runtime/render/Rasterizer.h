#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "runtime/display/Graphics.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextLabel.h"

typedef struct _cairo cairo_t;

namespace rt {

class Bitmap;
class DrawableArt;
class FilterChain;

// Turns vector content into bitmaps at a given scale (pixels per local unit): art parts through
// librsvg, shapes through Cairo, text through Pango. Each bitmap covers the content's drawn
// extent plus room for its glows and a transparent pixel of margin (so filtered edges fade out),
// stays under kMaxBitmapSide a side (large content gets a lower scale), and has the filter chain
// applied. Null when there is nothing to draw.
class Rasterizer {
 public:
  [[nodiscard]] std::shared_ptr<const Bitmap> art(const DrawableArt& art, double scale,
                                                  StageQuality quality, const FilterChain& filters);
  [[nodiscard]] std::shared_ptr<const Bitmap> shape(const Graphics& graphics, double scale,
                                                    StageQuality quality,
                                                    const FilterChain& filters);
  [[nodiscard]] std::shared_ptr<const Bitmap> text(const TextLabel& label, double scale,
                                                   StageQuality quality,
                                                   const FilterChain& filters);
  // How many bitmaps have been made (tests and statistics).
  [[nodiscard]] uint64_t count() const { return count_; }

  // Draws a Graphics' paths into `cr` in its current user space.
  static void DrawGraphics(cairo_t* cr, const Graphics& graphics, double scale);

 private:
  std::shared_ptr<const Bitmap> render(const Rect& bounds, double scale, StageQuality quality,
                                       const FilterChain& filters,
                                       const std::function<void(cairo_t*)>& draw);
  uint64_t count_ = 0;
};

}  // namespace rt
