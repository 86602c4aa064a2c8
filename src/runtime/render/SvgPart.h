#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/render/DrawableArt.h"

namespace rt {

class SvgSource;

// One part of an SVG file (an element with an id), with a pivot of the file's user units as its
// origin. Its bounds are the element's ink rectangle. Where the part lies is worked out on first
// use, not when it is made: finding it draws it, and the asset library makes every part of the
// game while it loads. Hit tests read a mask of the part's own pixels at scale 1, drawn on the
// first test.
class SvgPart : public DrawableArt {
 public:
  SvgPart(std::shared_ptr<SvgSource> source, std::string id, Point pivot);

  [[nodiscard]] Rect bounds() const override;
  [[nodiscard]] bool containsPoint(Point local) const override;
  [[nodiscard]] uint64_t artId() const override { return artId_; }
  [[nodiscard]] const std::string& artName() const override { return name_; }
  void draw(cairo_t* cr, StageQuality quality) const override;

  [[nodiscard]] const std::string& elementId() const { return id_; }
  [[nodiscard]] Point pivot() const { return pivot_; }

 private:
  void buildMask() const;
  void place() const;

  std::shared_ptr<SvgSource> source_;
  std::string id_;
  std::string name_;
  Point pivot_;
  uint64_t artId_;
  // What the source draws for the element (see SvgSource::locate) and where; set by place().
  mutable bool placed_ = false;
  mutable std::string layer_;
  mutable Rect bounds_;
  mutable bool maskBuilt_ = false;
  mutable int maskX_ = 0, maskY_ = 0, maskW_ = 0, maskH_ = 0;
  mutable std::vector<uint8_t> mask_;
};

// A fresh identity for a piece of art (shared by every kind of DrawableArt).
[[nodiscard]] uint64_t NextArtId();

}  // namespace rt
