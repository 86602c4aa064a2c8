/*
 * Pins the conversion of a double to 32-bit integers from two sides. A table runs ToUint32 and
 * ToInt32 on the same inputs, among them both edges of the 32-bit ranges, huge values, NaN and the
 * infinities. A second test works out its expected values with integer arithmetic, so it does not
 * lean on the literals of the table.
 */
#include "runtime/platform/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Conversion {
  double input;
  uint32_t asUint32;
  int32_t asInt32;
};

constexpr double kInf = std::numeric_limits<double>::infinity();

// Expected values follow from the rule: truncate, then reduce modulo 2^32.
const Conversion kConversions[] = {
    {0.0, 0u, 0},
    {-0.0, 0u, 0},
    {-0.5, 0u, 0},
    {0.5, 0u, 0},
    {1.9, 1u, 1},
    {-1.9, 4294967295u, -1},
    {-1.0, 4294967295u, -1},
    {2147483647.0, 2147483647u, 2147483647},
    {2147483647.9, 2147483647u, 2147483647},
    {2147483648.0, 2147483648u, -2147483647 - 1},
    {-2147483648.0, 2147483648u, -2147483647 - 1},
    {-2147483649.0, 2147483647u, 2147483647},
    {4294967295.0, 4294967295u, -1},
    {4294967296.0, 0u, 0},
    {4294967297.0, 1u, 1},
    {-4294967296.0, 0u, 0},
    {-4294967297.0, 4294967295u, -1},
    {1e20, 1661992960u, 1661992960},
    {-1e20, 2632974336u, -1661992960},
    {9007199254740993.0, 0u, 0},  // 2^53 + 1 rounds to 2^53 as a double
    {std::numeric_limits<double>::max(), 0u, 0},
    {std::numeric_limits<double>::lowest(), 0u, 0},
    {std::numeric_limits<double>::denorm_min(), 0u, 0},
    {std::numeric_limits<double>::quiet_NaN(), 0u, 0},
    {kInf, 0u, 0},
    {-kInf, 0u, 0},
};

class NumbersTest : public testing::TestWithParam<Conversion> {};

TEST_P(NumbersTest, ConvertsLikeTheClassicRuntime) {
  const Conversion& c = GetParam();
  // Both results must be the same 32 bits: -1.9 truncates to -1, which reads as 4294967295
  // unsigned and as -1 signed.
  EXPECT_EQ(rt::ToUint32(c.input), c.asUint32) << "input " << c.input;
  EXPECT_EQ(rt::ToInt32(c.input), c.asInt32) << "input " << c.input;
}

INSTANTIATE_TEST_SUITE_P(Table, NumbersTest, testing::ValuesIn(kConversions));

TEST(NumbersWrapTest, MatchesModularArithmeticOnIntegers) {
  // Every integer a double holds exactly wraps as 64-bit modular arithmetic says.
  const int64_t samples[] = {
      0, 7, -7, 123456789012LL, -123456789012LL, (int64_t{1} << 52) + 3, -(int64_t{1} << 52) - 3,
  };
  for (int64_t n : samples) {
    // The cast to uint64_t is itself modular, so negatives need no branch: -7 becomes 2^64 - 7,
    // whose low 32 bits are 4294967289, and these read as -7 again when cast to int32_t.
    const auto expected = static_cast<uint32_t>(static_cast<uint64_t>(n) & 0xffffffffu);
    EXPECT_EQ(rt::ToUint32(static_cast<double>(n)), expected) << n;
    EXPECT_EQ(rt::ToInt32(static_cast<double>(n)), static_cast<int32_t>(expected)) << n;
  }
}

}  // namespace
