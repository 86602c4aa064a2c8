#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace rt {

// Packs rectangles into a fixed page in shelves: rows as tall as their first tenant, filled left
// to right, a new shelf opened below when none has room. Nothing is freed one by one; the page
// is reset when all its tenants have gone.
class ShelfPacker {
 public:
  struct Spot {
    int x = 0;
    int y = 0;
  };
  ShelfPacker(int width, int height) : width_(width), height_(height) {}

  // Where a w x h rectangle goes, or nullopt when the page has no room for it.
  [[nodiscard]] std::optional<Spot> insert(int w, int h);
  void reset();
  // The area handed out so far: every shelf's height times the width filled on it, so a short
  // rectangle on a tall shelf counts with the height it took.
  [[nodiscard]] int64_t usedArea() const;
  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }

 private:
  struct Shelf {
    int y;
    int height;
    int used;
  };
  int width_;
  int height_;
  int top_ = 0;  // where the next shelf starts
  std::vector<Shelf> shelves_;
};

}  // namespace rt
