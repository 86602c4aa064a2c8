#include "runtime/display/Filter.h"

namespace rt {

ColorMatrixFilter ColorMatrixFilter::after(const ColorMatrixFilter& first) const {
  // Treat each as a 5x5 matrix with an implicit last row (0 0 0 0 1).
  ColorMatrixFilter out;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 5; ++col) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += m[row * 5 + k] * first.m[k * 5 + col];
      if (col == 4) sum += m[row * 5 + 4];
      out.m[row * 5 + col] = sum;
    }
  }
  return out;
}

bool ColorMatrixFilter::isIdentity() const { return *this == ColorMatrixFilter{}; }

}  // namespace rt
