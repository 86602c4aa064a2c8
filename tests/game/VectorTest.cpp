/*
 * Checks Vector's arithmetic, angles, normals and reflection against values worked out by hand.
 * Most tests are tables: a row holds inputs and expected numbers, and one loop runs the rows
 * through ExpectNear, with a label or the inputs in the message to name a failing row. Angles are
 * in degrees and y grows downwards, so a positive turn is clockwise on the stage. Operations that
 * return a new vector must leave their source untouched, while the InPlace forms must change and
 * return the very object they were called on.
 */
#include "game/Utils/Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace game {
namespace {

// Exact equality would fail on rounding alone: the cosine of 90 degrees computed in doubles comes
// out near 6e-17, not 0.
constexpr double kEps = 1e-9;

// Both checks are non-fatal, so a wrong x does not hide a wrong y.
void ExpectNear(const Vector& actual, double x, double y, const std::string& what) {
  EXPECT_NEAR(actual.x, x, kEps) << what;
  EXPECT_NEAR(actual.y, y, kEps) << what;
}

struct MakeCase {
  const char* name;
  Vector made;
  double x, y;
};

TEST(VectorTest, Construction) {
  const MakeCase cases[] = {
      {"no arguments", Vector(), 0, 0},
      {"x only", Vector(5), 5, 0},
      {"fromAngle 0", Vector::fromAngle(0), 1, 0},
      {"fromAngle 90 points down", Vector::fromAngle(90, 2), 0, 2},
      {"fromAngle 270 points up", Vector::fromAngle(270, 30), 0, -30},
      {"fromAngle -70", Vector::fromAngle(-70, 60), 60 * std::cos(-70 * std::numbers::pi / 180),
       60 * std::sin(-70 * std::numbers::pi / 180)},
      {"fromPoints", Vector::fromPoints(1, 2, 4, -2), 3, -4},
      {"fromPoints2", Vector::fromPoints2({1, 2}, {4, -2}), 3, -4},
      {"fromPoint", Vector::fromPoint({7, -8}), 7, -8},
  };
  for (const MakeCase& c : cases) ExpectNear(c.made, c.x, c.y, c.name);
  const Vector upRight = Vector::fromAngle(-70, 60);
  EXPECT_GT(upRight.x, 0);
  EXPECT_LT(upRight.y, 0);
  EXPECT_EQ(Vector(3, 4).ToPoint(), (rt::Point{3, 4}));
}

// The in-place lambdas in the table spell out their Vector& return type; a deduced type would drop
// the reference and return a copy, and the address check in the loop would mean nothing.
struct PairCase {
  const char* name;
  std::function<Vector(const Vector&)> fresh;
  std::function<Vector&(Vector&)> inPlace;
  double x, y;
};

TEST(VectorTest, EachOperationAndItsInPlaceTwinAgree) {
  // Length 5 keeps the expected values short: normalising gives (0.6, -0.8) and length 10 gives
  // (6, -8). A turn of 90 maps (x, y) to (-y, x), here (4, 3). Projecting on (1, 1) scales it by
  // dot / squared length = -1 / 2, giving (-0.5, -0.5).
  const Vector v(3, -4);
  const PairCase cases[] = {
      {"Add", [](const Vector& a) { return a.Add(Vector(1, 2)); },
       [](Vector& a) -> Vector& { return a.AddInPlace(Vector(1, 2)); }, 4, -2},
      {"Subtract", [](const Vector& a) { return a.Subtract(Vector(1, 2)); },
       [](Vector& a) -> Vector& { return a.SubtractInPlace(Vector(1, 2)); }, 2, -6},
      {"Multiply", [](const Vector& a) { return a.Multiply(-2); },
       [](Vector& a) -> Vector& { return a.MultiplyInPlace(-2); }, -6, 8},
      {"Divide", [](const Vector& a) { return a.Divide(2); },
       [](Vector& a) -> Vector& { return a.DivideInPlace(2); }, 1.5, -2},
      {"Inverse", [](const Vector& a) { return a.Inverse(); },
       [](Vector& a) -> Vector& { return a.InverseInPlace(); }, -3, 4},
      {"Normalize", [](const Vector& a) { return a.Normalize(); },
       [](Vector& a) -> Vector& { return a.NormalizeInPlace(); }, 0.6, -0.8},
      {"ToLength", [](const Vector& a) { return a.ToLength(10); },
       [](Vector& a) -> Vector& { return a.ToLengthInPlace(10); }, 6, -8},
      {"Rotate 90", [](const Vector& a) { return a.Rotate(90); },
       [](Vector& a) -> Vector& { return a.RotateInPlace(90); }, 4, 3},
      {"Rotate -90", [](const Vector& a) { return a.Rotate(-90); },
       [](Vector& a) -> Vector& { return a.RotateInPlace(-90); }, -4, -3},
      {"ProjectOnto x axis", [](const Vector& a) { return a.ProjectOnto(Vector(2, 0)); },
       [](Vector& a) -> Vector& { return a.ProjectOntoInPlace(Vector(2, 0)); }, 3, 0},
      {"ProjectOnto diagonal", [](const Vector& a) { return a.ProjectOnto(Vector(1, 1)); },
       [](Vector& a) -> Vector& { return a.ProjectOntoInPlace(Vector(1, 1)); }, -0.5, -0.5},
  };
  for (const PairCase& c : cases) {
    const Vector result = c.fresh(v);
    ExpectNear(result, c.x, c.y, c.name);
    ExpectNear(v, 3, -4, std::string(c.name) + " left the original alone");
    // The in-place form works on a copy, so v stays (3, -4) for the next row.
    Vector changed = v;
    Vector& returned = c.inPlace(changed);
    EXPECT_EQ(&returned, &changed) << c.name;
    ExpectNear(changed, c.x, c.y, std::string(c.name) + " in place");
  }
}

// Dividing by a length of 0 would give NaN, which fails ExpectNear, so these calls have to handle
// the zero vector themselves.
TEST(VectorTest, AZeroVectorStaysZeroWhenNormalised) {
  const Vector zero;
  ExpectNear(zero.Normalize(), 0, 0, "Normalize");
  ExpectNear(zero.ToLength(5), 0, 0, "ToLength");
  Vector inPlace;
  EXPECT_EQ(&inPlace.NormalizeInPlace(), &inPlace);
  ExpectNear(inPlace, 0, 0, "NormalizeInPlace");
}

// Unlike normalising, these follow plain floating-point division: 1 / 0 is +infinity, -1 / 0 is
// -infinity, and projecting on a zero vector is 0 / 0, which is NaN. Callers have to rule out zero
// themselves.
TEST(VectorTest, DivisionAndProjectionByZeroGiveTheRealResults) {
  const Vector divided = Vector(1, -1).Divide(0);
  EXPECT_TRUE(std::isinf(divided.x) && divided.x > 0);
  EXPECT_TRUE(std::isinf(divided.y) && divided.y < 0);
  const Vector projected = Vector(3, 4).ProjectOnto(Vector());
  EXPECT_TRUE(std::isnan(projected.x));
  EXPECT_TRUE(std::isnan(projected.y));
}

struct AngleCase {
  Vector v;
  double angle;
};

// Negative angles are brought up by a full turn, so (0, -1) is 270 rather than -90. The row with y
// = -0.0 matters because atan2 gives -180 degrees there, which must still come out as 180.
TEST(VectorTest, AngleIsInZeroTo360ClockwiseOnTheStage) {
  const AngleCase cases[] = {
      {Vector(0, 0), 0},    {Vector(1, 0), 0},    {Vector(0, 1), 90},   {Vector(-1, 0), 180},
      {Vector(0, -1), 270}, {Vector(1, -1), 315}, {Vector(-1, 1), 135}, {Vector(-1, -0.0), 180},
  };
  for (const AngleCase& c : cases) {
    EXPECT_NEAR(c.v.Angle(), c.angle, kEps) << c.v.x << ", " << c.v.y;
    EXPECT_GE(c.v.Angle(), 0);
    EXPECT_LT(c.v.Angle(), 360);
  }
  // fromAngle undoes Angle and length.
  const Vector v(-7, 2.5);
  ExpectNear(Vector::fromAngle(v.Angle(), v.length()), v.x, v.y, "round trip");
}

struct BetweenCase {
  Vector a, b;
  double angle;
};

// Parallel vectors such as (0.1, 0.7) and (0.2, 1.4) can round to a cosine just above 1, where
// acos gives NaN. A zero vector has no direction, and the expected answer for it is 90.
TEST(VectorTest, AngleBetweenIsUnsignedAndAlwaysANumber) {
  const BetweenCase cases[] = {
      {Vector(1, 0), Vector(-1, 0), 180},      {Vector(1, 0), Vector(0, 1), 90},
      {Vector(1, 0), Vector(0, -1), 90},       {Vector(0, 0), Vector(1, 0), 90},
      {Vector(1, 0), Vector(0, 0), 90},        {Vector(3, 3), Vector(1, 1), 0},
      {Vector(0.1, 0.7), Vector(0.2, 1.4), 0}, {Vector(1, 0), Vector(1, 1), 45},
  };
  for (const BetweenCase& c : cases) {
    const double angle = c.a.AngleBetween(c.b);
    EXPECT_FALSE(std::isnan(angle));
    // The tolerance is wider than kEps because acos is steep near 1: a cosine off by 1e-16 already
    // moves the angle by nearly 1e-6 degrees.
    EXPECT_NEAR(angle, c.angle, 1e-6) << c.a.x << "," << c.a.y << " to " << c.b.x << "," << c.b.y;
  }
}

TEST(VectorTest, QueriesAndNormals) {
  EXPECT_DOUBLE_EQ(Vector(3, -4).length(), 5);
  EXPECT_DOUBLE_EQ(Vector(3, -4).DotProduct(Vector(2, 1)), 2);
  ExpectNear(Vector(1, 0).NormalLH(), 0, -1, "NormalLH");
  ExpectNear(Vector(1, 0).NormalRH(), 0, 1, "NormalRH");
}

// Reflecting flips the part along the unit normal n: v - 2(v.n)n. For (1, 0) over the diagonal,
// v.n is about 0.707, so (1, 1) is taken away and (0, -1) remains.
TEST(VectorTest, ReflectingOverANormalMirrorsIt) {
  Vector v(3, -4);
  EXPECT_EQ(&v.ReflectOverInPlace(Vector(1, 0)), &v);
  ExpectNear(v, -3, -4, "over (1, 0)");
  Vector w(2, 5);
  w.ReflectOverInPlace(Vector(0, 1));
  ExpectNear(w, 2, -5, "over (0, 1)");
  Vector d(1, 0);
  d.ReflectOverInPlace(Vector((std::numbers::sqrt2 / 2), (std::numbers::sqrt2 / 2)));
  ExpectNear(d, 0, -1, "over the diagonal");
}

TEST(VectorTest, ChainsChangeOnlyWhatTheyShould) {
  Vector v(1, 0);
  // Each step must return v itself: (1, 0) turns to (0, 1) and doubles to (0, 2). A copy returned
  // midway would leave v at (0, 1).
  Vector& chained = v.RotateInPlace(90).MultiplyInPlace(2);
  EXPECT_EQ(&chained, &v);
  ExpectNear(v, 0, 2, "in place");

  const Vector kept(1, 0);
  const Vector made = kept.Rotate(10).Normalize().Multiply(3);
  ExpectNear(kept, 1, 0, "left alone");
  ExpectNear(made, 3 * std::cos(10 * std::numbers::pi / 180),
             3 * std::sin(10 * std::numbers::pi / 180), "made");
}

}  // namespace
}  // namespace game
