/*
 * Puts a shared, read-only art part in the display tree, passing bounds and hit tests on to it.
 */
#pragma once

#include <memory>

#include "runtime/display/DisplayObject.h"
#include "runtime/display/VectorArt.h"

namespace rt {

// A leaf that shows one art part.
class PartGraphic : public DisplayObject {
 public:
  explicit PartGraphic(std::shared_ptr<const VectorArt> art) : art_(std::move(art)) {}
  [[nodiscard]] const std::shared_ptr<const VectorArt>& art() const { return art_; }
  // Null art is allowed: the bounds are then zero and no point hits.
  [[nodiscard]] Rect contentBounds() const override { return art_ ? art_->bounds() : Rect{}; }
  [[nodiscard]] bool contentContains(Point local) const override {
    return art_ && art_->containsPoint(local);
  }

 private:
  std::shared_ptr<const VectorArt> art_;
};

}  // namespace rt
