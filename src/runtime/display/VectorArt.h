#pragma once

#include <cstdint>
#include <string>

#include "runtime/display/Geometry2D.h"

namespace rt {

// A piece of vector art (an SVG part) as the display tree sees it: where it lies and where it is
// opaque, in its own units (its origin is the part's registration point). The renderer knows how
// to draw the concrete kinds.
class VectorArt {
 public:
  virtual ~VectorArt() = default;
  [[nodiscard]] virtual Rect bounds() const = 0;
  // True where the art is drawn (not transparent), for shape hit tests.
  [[nodiscard]] virtual bool containsPoint(Point local) const = 0;
  // Stable identity for caches.
  [[nodiscard]] virtual uint64_t artId() const = 0;
  [[nodiscard]] virtual const std::string& artName() const = 0;
};

}  // namespace rt
