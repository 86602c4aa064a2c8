#include "runtime/render/ShelfPacker.h"

namespace rt {

std::optional<ShelfPacker::Spot> ShelfPacker::insert(int w, int h) {
  if (w <= 0 || h <= 0 || w > width_ || h > height_) return std::nullopt;
  // The best shelf wastes the least height; a shelf much taller than the rectangle is kept for
  // taller ones.
  Shelf* best = nullptr;
  for (Shelf& s : shelves_) {
    if (s.height >= h && s.used + w <= width_ && s.height <= h * 2 + 8) {
      if (!best || s.height < best->height) best = &s;
    }
  }
  if (!best) {
    if (top_ + h > height_) {
      // No fresh shelf fits: accept any shelf with room, however tall.
      for (Shelf& s : shelves_) {
        if (s.height >= h && s.used + w <= width_ && (!best || s.height < best->height)) best = &s;
      }
      if (!best) return std::nullopt;
    } else {
      shelves_.push_back({top_, h, 0});
      top_ += h;
      best = &shelves_.back();
    }
  }
  const Spot spot{best->used, best->y};
  best->used += w;
  return spot;
}

int64_t ShelfPacker::usedArea() const {
  int64_t area = 0;
  for (const Shelf& s : shelves_) area += static_cast<int64_t>(s.used) * s.height;
  return area;
}

void ShelfPacker::reset() {
  shelves_.clear();
  top_ = 0;
}

}  // namespace rt
