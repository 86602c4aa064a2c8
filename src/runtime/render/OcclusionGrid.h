#pragma once

#include <cstdint>
#include <vector>

#include "runtime/render/DrawList.h"

namespace rt {

// What of a frame's pictures is hidden under opaque pictures drawn over them, on a grid of device
// cells of kCell pixels. A picture only moved (neither turned nor scaled) at full alpha hides the
// cells whose pixels it draws from fully covered texels alone: such a pixel replaces what lies
// beneath exactly. Pictures drawn pixel for pixel are left out where they are hidden; others are
// drawn whole. The entries are shown to the grid top first.
class OcclusionGrid {
 public:
  static constexpr int kCell = 16;
  // A rectangle of an entry's bitmap, in its pixels.
  struct Part {
    int x0, y0, x1, y1;
  };

  // An empty grid over a device of that many pixels.
  void reset(int width, int height);
  // Appends to `parts` the rectangles of the entry's bitmap that lie on the device and in no
  // hidden cell (none when it is hidden whole), joined where they line up, and returns true; or
  // returns false, adding nothing, when no hidden cell lies under it (it is drawn whole). Entries
  // not drawn pixel for pixel are always drawn whole.
  bool visibleParts(const DrawEntry& entry, std::vector<Part>& parts);
  // Marks the cells that the entry's fully covered texels hide (none unless it is only moved and
  // at full alpha).
  void hide(const DrawEntry& entry);
  // The device pixels of entries left out by visibleParts since the reset.
  [[nodiscard]] int64_t hiddenPixels() const { return hiddenPixels_; }

 private:
  // The entry's device rectangle, when it is drawn pixel for pixel: its bitmap's pixel (0, 0)
  // lands on the device at (x, y).
  struct Placement {
    int x = 0, y = 0, width = 0, height = 0;
  };
  [[nodiscard]] static bool Place(const DrawEntry& entry, Placement& out);
  [[nodiscard]] bool hidden(int column, int row) const {
    return hidden_[static_cast<std::size_t>(row) * columns_ + column] != 0;
  }

  int width_ = 0;
  int height_ = 0;
  int columns_ = 0;
  int rows_ = 0;
  std::vector<uint8_t> hidden_;
  bool anyHidden_ = false;
  int64_t hiddenPixels_ = 0;
};

}  // namespace rt
