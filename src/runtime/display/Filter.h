#pragma once

#include <array>
#include <cstdint>
#include <variant>
#include <vector>

namespace rt {

// A 4x5 colour matrix on straight (not premultiplied) 0..255 channels, as the classic runtime's
// ColorMatrixFilter: R' = m0 R + m1 G + m2 B + m3 A + m4, and so on for G', B', A'.
struct ColorMatrixFilter {
  std::array<double, 20> m{1, 0, 0, 0, 0,  //
                           0, 1, 0, 0, 0,  //
                           0, 0, 1, 0, 0,  //
                           0, 0, 0, 1, 0};
  // This matrix applied after `first`: the single matrix equal to both in turn.
  [[nodiscard]] ColorMatrixFilter after(const ColorMatrixFilter& first) const;
  [[nodiscard]] bool isIdentity() const;
  friend bool operator==(const ColorMatrixFilter&, const ColorMatrixFilter&) = default;
};

struct GlowFilter {
  uint32_t color = 0xFFFFFF;
  double alpha = 1;
  double blurX = 6;
  double blurY = 6;
  double strength = 2;
  int quality = 1;
  bool inner = false;
  bool knockout = false;
  friend bool operator==(const GlowFilter&, const GlowFilter&) = default;
};

using Filter = std::variant<ColorMatrixFilter, GlowFilter>;
using FilterList = std::vector<Filter>;

}  // namespace rt
