#include "runtime/platform/Numbers.h"

#include <cmath>

namespace rt {

namespace {
constexpr double kTwoTo32 = 4294967296.0;
constexpr uint32_t kTwoTo31 = 2147483648u;
}  // namespace

uint32_t ToUint32(double value) {
  if (!std::isfinite(value)) return 0;
  // fmod of an integral value is exact, and every integer below 2^32 is a double, so the cast
  // below only ever sees a value in [0, 2^32).
  double wrapped = std::fmod(std::trunc(value), kTwoTo32);
  if (wrapped < 0) wrapped += kTwoTo32;
  return static_cast<uint32_t>(wrapped);
}

int32_t ToInt32(double value) {
  const uint32_t bits = ToUint32(value);
  if (bits < kTwoTo31) return static_cast<int32_t>(bits);
  // The upper half stands for the negatives: bits - 2^32, computed where it cannot overflow.
  return static_cast<int32_t>(static_cast<int64_t>(bits) - static_cast<int64_t>(kTwoTo32));
}

}  // namespace rt
