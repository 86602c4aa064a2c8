#pragma once

#include <cstdint>
#include <vector>

#include "runtime/display/Filter.h"

namespace rt {

class Bitmap;

// The filters that apply to one leaf: its own, then each ancestor's, in the order they take
// effect. Consecutive colour matrices are merged into one, so a colour filter on a container
// costs one pass over each leaf's cached bitmap. key() identifies the chain in cache keys.
//
// Glow blur sizes are in the leaf's local units (they scale with the leaf, as its art does).
class FilterChain {
 public:
  void clear();
  void append(const Filter& filter);
  void appendAll(const FilterList& filters);
  [[nodiscard]] bool empty() const { return steps_.empty(); }
  [[nodiscard]] const std::vector<Filter>& steps() const { return steps_; }
  // 0 for the empty chain; otherwise a hash of every step.
  [[nodiscard]] uint64_t key() const { return key_; }
  // How far outer glows reach beyond the content, in local units.
  [[nodiscard]] double spread() const;

  // Applies every step to the bitmap, in place. The bitmap must already leave room for spread().
  void applyTo(Bitmap& bitmap) const;

 private:
  void rehash();
  std::vector<Filter> steps_;
  uint64_t key_ = 0;
};

// Single filter passes over a premultiplied bitmap, exposed for tests.
void ApplyColorMatrix(Bitmap& bitmap, const ColorMatrixFilter& filter);
void ApplyGlow(Bitmap& bitmap, const GlowFilter& glow);

}  // namespace rt
