/*
 * Checks the Geometry helpers against hand-worked results, largely as tables of cases that a loop
 * feeds to the function under test. One table of vectors drives the angle, distance and polar
 * helpers together, so they must agree on one convention: degrees, measured from +x and growing
 * towards +y. kEps absorbs the rounding where results pass through trigonometry or scaling.
 */
#include "game/Utils/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

namespace game {
namespace {

constexpr double kEps = 1e-9;

TEST(GeometryTest, Constants) {
  EXPECT_TRUE(std::isinf(Geometry::INFINITY_VALUE) && Geometry::INFINITY_VALUE > 0);
  EXPECT_TRUE(std::isinf(Geometry::NEGATIVEINFINITY) && Geometry::NEGATIVEINFINITY < 0);
  EXPECT_TRUE(std::isnan(Geometry::NAN_VALUE));
  EXPECT_DOUBLE_EQ(Geometry::DegreesToRadians(180), std::numbers::pi);
  EXPECT_DOUBLE_EQ(Geometry::RadiansToDegrees(std::numbers::pi / 2), 90);
  EXPECT_DOUBLE_EQ(Geometry::RADIANSTODEGREES * Geometry::DEGREESTORADIANS, 1);
}

struct AngleCase {
  double x, y;
  double angle;
  double distance;
};

TEST(GeometryTest, AnglesAreInMinus180To180AndDistancesAreLengths) {
  // The angle of (-3, 0) is +180, not -180, because atan2 of positive zero and a negative x is
  // +pi. The zero vector has no direction, and the table fixes its angle and length at 0.
  const AngleCase cases[] = {
      {1, 0, 0, 1},
      {0, 2, 90, 2},
      {-3, 0, 180, 3},
      {0, -1, -90, 1},
      {3, -4, std::atan2(-4, 3) * 180 / std::numbers::pi, 5},
      {0, 0, 0, 0},
  };
  for (const AngleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_NEAR(Geometry::AngleOfVector(c.x, c.y), c.angle, kEps);
    EXPECT_NEAR(Geometry::DistanceOfVector(c.x, c.y), c.distance, kEps);
    EXPECT_NEAR(Geometry::GetAngleToPoint(10, 20, 10 + c.x, 20 + c.y), c.angle, kEps);
    EXPECT_NEAR(Geometry::GetDistanceToPoint(10, 20, 10 + c.x, 20 + c.y), c.distance, kEps);
    const rt::Point polar = Geometry::VelocityToAngleAndSpeed(c.x, c.y);
    EXPECT_NEAR(polar.x, c.angle, kEps);
    EXPECT_NEAR(polar.y, c.distance, kEps);
    const rt::Point toward = Geometry::GetAngleAndDistanceToPoint(-1, -1, c.x - 1, c.y - 1);
    EXPECT_NEAR(toward.x, c.angle, kEps);
    EXPECT_NEAR(toward.y, c.distance, kEps);
    // Closes the round trip: 90 degrees at speed 2 must give back (0, 2), within kEps because pi/2
    // has no exact double and its cosine is not quite zero.
    const rt::Point back = Geometry::AngleAndSpeedToVelocity(c.angle, c.distance);
    EXPECT_NEAR(back.x, c.x, kEps);
    EXPECT_NEAR(back.y, c.y, kEps);
  }
}

TEST(GeometryTest, PointArithmetic) {
  EXPECT_DOUBLE_EQ(Geometry::DotProduct(1, 2, 3, -4), -5);
  EXPECT_EQ(Geometry::AddVectors({1, 2}, {3, -4}), (rt::Point{4, -2}));
  EXPECT_EQ(Geometry::SubtractVectors({1, 2}, {3, -4}), (rt::Point{-2, 6}));
  EXPECT_EQ(Geometry::InvertVector({1, -2}), (rt::Point{-1, 2}));
  // A zero length can't be divided by: 0/0 would give NaN, so the expected result is the zero
  // vector itself.
  EXPECT_EQ(Geometry::NormalizeVector(0, 0), (rt::Point{0, 0}));
  const rt::Point unit = Geometry::NormalizeVector(-3, 4);
  EXPECT_NEAR(unit.x, -0.6, kEps);
  EXPECT_NEAR(unit.y, 0.8, kEps);
  EXPECT_EQ(Geometry::NormalForVectorLH(1, 0), (rt::Point{0, -1}));
  EXPECT_EQ(Geometry::NormalForVectorRH(1, 0), (rt::Point{-0.0, 1}));
}

struct SegmentCase {
  rt::Point a, b;
  double x, y;
  bool on;
};

TEST(GeometryTest, PointOnSegment) {
  EXPECT_DOUBLE_EQ(Geometry::GetSlopeOfLine(0, 0, 2, 4), 2);
  EXPECT_DOUBLE_EQ(Geometry::PointLineSide({0, 0}, 2, 1, 2), 0);
  EXPECT_GT(Geometry::PointLineSide({0, 0}, 2, 1, 5), 0);
  EXPECT_LT(Geometry::PointLineSide({0, 0}, 2, 1, -5), 0);
  // Both ends count as on the segment. (6, 3) fits the slope but lies past the end, and (2, 1.5)
  // is within the x range but half a unit off the line.
  const SegmentCase cases[] = {
      {{0, 0}, {4, 2}, 2, 1, true},  {{0, 0}, {4, 2}, 4, 2, true},    {{0, 0}, {4, 2}, 0, 0, true},
      {{0, 0}, {4, 2}, 6, 3, false}, {{0, 0}, {4, 2}, 2, 1.5, false}, {{4, 2}, {0, 0}, 2, 1, true},
  };
  for (const SegmentCase& c : cases) {
    EXPECT_EQ(Geometry::PointIsOnSegment(c.a, c.b, c.x, c.y), c.on) << c.x << ", " << c.y;
  }
}

struct CcwCase {
  rt::Point p0, p1, p2;
  // For points off the line this is the sign of the cross product: (1, 0) and (1, 1) give 1 * 1 -
  // 0 * 1 = 1. On the line it tells beyond p1 (1), behind p0 (-1) and between them (0).
  int turn;
};

TEST(GeometryTest, TurnDirection) {
  const CcwCase cases[] = {
      {{0, 0}, {1, 0}, {1, 1}, 1},  // towards +y: clockwise on the y-down stage
      {{0, 0}, {1, 0}, {1, -1}, -1}, {{0, 0}, {2, 0}, {1, 0}, 0},  // on the segment
      {{0, 0}, {2, 0}, {2, 0}, 0},                                 // at its end
      {{0, 0}, {2, 0}, {3, 0}, 1},                                 // beyond p1
      {{0, 0}, {2, 0}, {-1, 0}, -1},                               // behind p0
  };
  for (const CcwCase& c : cases) {
    EXPECT_EQ(Geometry::ccw(c.p0, c.p1, c.p2), c.turn) << c.p2.x << ", " << c.p2.y;
  }
}

struct CrossCase {
  rt::Point a, b, c, d;
  bool meet;
};

TEST(GeometryTest, SegmentIntersection) {
  const CrossCase cases[] = {
      {{0, 0}, {4, 4}, {0, 4}, {4, 0}, true},  {{0, 0}, {1, 1}, {3, 0}, {4, -1}, false},
      {{0, 0}, {4, 0}, {2, 0}, {2, 5}, true},   // touching
      {{0, 0}, {4, 0}, {0, 1}, {4, 1}, false},  // parallel
      {{0, 0}, {2, 0}, {1, 0}, {3, 0}, true},   // overlapping on one line
  };
  for (const CrossCase& c : cases) {
    EXPECT_EQ(Geometry::intersection(c.a, c.b, c.c, c.d), c.meet)
        << c.c.x << "," << c.c.y << " - " << c.d.x << "," << c.d.y;
  }
}

struct DifferenceCase {
  double a, b, difference;
};

TEST(GeometryTest, DifferenceOfAngles) {
  // The result is the shorter way round: 10 and 350 are 340 apart, which folds to 360 - 340 = 20,
  // in either order.
  const DifferenceCase cases[] = {
      {10, 350, 20}, {350, 10, 20}, {90, 0, 90}, {0, 180, 180}, {45, 45, 0}, {-170, 170, 20},
  };
  for (const DifferenceCase& c : cases) {
    EXPECT_DOUBLE_EQ(Geometry::DifferenceOfAngles(c.a, c.b), c.difference) << c.a << " " << c.b;
  }
}

struct RoundCase {
  double value;
  int digits;
  double rounded;
};

TEST(GeometryTest, RoundToPrecision) {
  // Ties go towards positive infinity, so 2.5 gives 3 but -2.5 gives -2. Negative digits round
  // left of the point: 1234.5 at -2 becomes 12.345 hundreds, then 12, then 1200.
  const RoundCase cases[] = {
      {3.14159, 2, 3.14}, {2.5, 0, 3}, {-2.5, 0, -2}, {1234.5, -2, 1200}, {0.125, 1, 0.1},
  };
  for (const RoundCase& c : cases) {
    EXPECT_NEAR(Geometry::roundToPrecision(c.value, c.digits), c.rounded, kEps) << c.value;
  }
  EXPECT_DOUBLE_EQ(Geometry::roundToPrecision(7.6), 8);
}

struct IncrementCase {
  double value;
  int32_t step;
  int32_t rounded;
};

TEST(GeometryTest, RoundToNearestIncrement) {
  // Works in whole steps: 13 / 5 = 2.6 goes to 3 and gives 15, and the tie 12.5 / 5 = 2.5 goes up.
  const IncrementCase cases[] = {
      {12, 5, 10}, {13, 5, 15}, {12.5, 5, 15}, {7, 10, 10}, {-12, 5, -10}, {0, 3, 0},
  };
  for (const IncrementCase& c : cases) {
    EXPECT_EQ(Geometry::roundToNearestIncrement(c.value, c.step), c.rounded)
        << c.value << " by " << c.step;
  }
}

}  // namespace
}  // namespace game
