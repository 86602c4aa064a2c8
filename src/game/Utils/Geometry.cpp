/*
 * Does plane geometry on plain numbers and points, keeping no state. Angles and lengths between
 * two points are those of the difference vector, taken through AngleOfVector and DistanceOfVector.
 * The segment crossing test builds on ccw, and the rounding functions share RoundHalfUp.
 */
#include "game/Utils/Geometry.h"

#include <algorithm>
#include <cmath>

#include "runtime/platform/Numbers.h"

namespace game {
namespace {

// Halves round up, towards positive infinity, as the classic runtime's Math.round does.
double RoundHalfUp(double value) {
  // -2.5 gives -2, where std::round would give -3.
  return std::floor(value + 0.5);
}

}  // namespace

double Geometry::DotProduct(double x1, double y1, double x2, double y2) {
  return x1 * x2 + y1 * y2;
}

double Geometry::DistanceOfVector(double x, double y) {
  return std::sqrt(x * x + y * y);
}

double Geometry::AngleOfVector(double x, double y) {
  return RadiansToDegrees(std::atan2(y, x));
}

double Geometry::GetDistanceToPoint(double x1, double y1, double x2, double y2) {
  return DistanceOfVector(x2 - x1, y2 - y1);
}

double Geometry::GetAngleToPoint(double x1, double y1, double x2, double y2) {
  return AngleOfVector(x2 - x1, y2 - y1);
}

// The Point is a pair, not a place: x holds degrees, y the length. (3, 4) gives about (53.13, 5).
rt::Point Geometry::VelocityToAngleAndSpeed(double x, double y) {
  return {AngleOfVector(x, y), DistanceOfVector(x, y)};
}

rt::Point Geometry::GetAngleAndDistanceToPoint(double x1, double y1, double x2, double y2) {
  return VelocityToAngleAndSpeed(x2 - x1, y2 - y1);
}

rt::Point Geometry::AngleAndSpeedToVelocity(double angle, double speed) {
  const double radians = DegreesToRadians(angle);
  return {speed * std::cos(radians), speed * std::sin(radians)};
}

rt::Point Geometry::AddVectors(rt::Point p, rt::Point q) {
  return {p.x + q.x, p.y + q.y};
}

rt::Point Geometry::SubtractVectors(rt::Point p, rt::Point q) {
  return {p.x - q.x, p.y - q.y};
}

rt::Point Geometry::InvertVector(rt::Point p) {
  return {-p.x, -p.y};
}

rt::Point Geometry::NormalizeVector(double x, double y) {
  const double length = DistanceOfVector(x, y);
  // Without this the division would yield NaN for a zero vector.
  if (length == 0) return {0, 0};
  return {x / length, y / length};
}

rt::Point Geometry::NormalForVectorLH(double x, double y) {
  return {y, -x};
}

rt::Point Geometry::NormalForVectorRH(double x, double y) {
  return {-y, x};
}

double Geometry::GetSlopeOfLine(double x1, double y1, double x2, double y2) {
  return (y1 - y2) / (x1 - x2);
}

double Geometry::PointLineSide(rt::Point p, double slope, double x, double y) {
  return y - p.y - slope * (x - p.x);
}

bool Geometry::PointIsOnSegment(rt::Point a, rt::Point b, double x, double y) {
  const double slope = GetSlopeOfLine(a.x, a.y, b.x, b.y);
  return PointLineSide(a, slope, x, y) == 0 && x >= std::min(a.x, b.x) && x <= std::max(a.x, b.x) &&
         y >= std::min(a.y, b.y) && y <= std::max(a.y, b.y);
}

int Geometry::ccw(rt::Point p0, rt::Point p1, rt::Point p2) {
  const double dx1 = p1.x - p0.x;
  const double dy1 = p1.y - p0.y;
  const double dx2 = p2.x - p0.x;
  const double dy2 = p2.y - p0.y;
  if (dy1 * dx2 < dy2 * dx1) return 1;
  if (dy1 * dx2 > dy2 * dx1) return -1;
  // Collinear: behind p0, on the segment, or beyond p1.
  if (dx1 * dx2 < 0 || dy1 * dy2 < 0) return -1;
  // The points are collinear here, so comparing |dx| + |dy| orders them by distance from p0 just
  // as true lengths would.
  if (std::abs(dx1) + std::abs(dy1) >= std::abs(dx2) + std::abs(dy2)) return 0;
  return 1;
}

bool Geometry::intersection(rt::Point a, rt::Point b, rt::Point c, rt::Point d) {
  // Each product is 0 or less when one segment's ends turn opposite ways seen from the other, or
  // when an end lies on it.
  return ccw(a, b, c) * ccw(a, b, d) <= 0 && ccw(c, d, a) * ccw(c, d, b) <= 0;
}

double Geometry::DifferenceOfAngles(double a, double b) {
  double difference = a - b;
  // One correction is enough only for angles within 540 of each other: 170 and -170 give 340, then
  // -20, and so 20.
  if (difference > 180) difference -= 360;
  if (difference < -180) difference += 360;
  return std::abs(difference);
}

double Geometry::roundToPrecision(double value, int digits) {
  // With 2 digits 3.14159 becomes 314.159, then 314 and 3.14; a negative count rounds to tens or
  // hundreds.
  const double scale = std::pow(10.0, digits);
  return RoundHalfUp(scale * value) / scale;
}

int32_t Geometry::roundToNearestIncrement(double value, int32_t step) {
  // Whole steps and the remainder are handled apart: 18 with step 5 is 3 steps and 0.6, which
  // rounds to 1, so 20.
  const double whole = std::trunc(value / step);
  const double fraction = RoundHalfUp(std::fmod(value, step) / step);
  return rt::ToInt32(step * (whole + fraction));
}

}  // namespace game
