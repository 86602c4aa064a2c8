#pragma once

#include <cstdint>

namespace rt {

// The classic runtime's conversions of a real number into a 32-bit store: truncate toward zero,
// wrap modulo 2^32, and map NaN and the infinities to 0. Never use a plain static_cast from a
// double instead; it is undefined behaviour out of range.
[[nodiscard]] uint32_t ToUint32(double value);
[[nodiscard]] int32_t ToInt32(double value);

}  // namespace rt
