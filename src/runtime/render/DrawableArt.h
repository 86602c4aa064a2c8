#pragma once

#include "runtime/display/Stage.h"
#include "runtime/display/VectorArt.h"

typedef struct _cairo cairo_t;

namespace rt {

// Vector art that the rasteriser can draw: anything the display tree shows as a part and that
// derives from this is rasterised like an SVG part (cached at the scale it is shown).
class DrawableArt : public VectorArt {
 public:
  // Draws the art into `cr`, whose user space is the art's own (its origin at the registration
  // point, units as bounds()). Low quality asks for edges without antialiasing.
  virtual void draw(cairo_t* cr, StageQuality quality) const = 0;
};

}  // namespace rt
