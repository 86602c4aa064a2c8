/*
 * Puts a drawing list in the display tree as a leaf.
 */
#pragma once

#include "runtime/display/DisplayObject.h"
#include "runtime/display/Graphics.h"

namespace rt {

// A leaf that draws vector graphics.
class Shape : public DisplayObject {
 public:
  [[nodiscard]] Graphics& graphics() {
    // Runs when the reference is handed out, not at each drawing call made through a reference
    // kept for later.
    touchContent();
    return graphics_;
  }
  [[nodiscard]] const Graphics& graphics() const { return graphics_; }
  [[nodiscard]] Rect contentBounds() const override { return graphics_.bounds(); }
  [[nodiscard]] bool contentContains(Point local) const override {
    return graphics_.containsPoint(local);
  }

 private:
  Graphics graphics_;
};

}  // namespace rt
