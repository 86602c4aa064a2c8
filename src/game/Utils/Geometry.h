#pragma once

#include <cstdint>
#include <limits>
#include <numbers>

#include "runtime/display/Geometry2D.h"

namespace game {

// Stateless angle and point functions. Angles in degrees unless named otherwise, from +x towards
// +y (clockwise on the y-down stage); points are rt::Point.
class Geometry {
 public:
  Geometry() = delete;

  // The C library defines INFINITY and NAN as macros, so those two carry a suffix here.
  static constexpr double INFINITY_VALUE = std::numeric_limits<double>::infinity();
  static constexpr double NEGATIVEINFINITY = -std::numeric_limits<double>::infinity();
  static constexpr double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();
  static constexpr double RADIANSTODEGREES = 180 / std::numbers::pi;
  static constexpr double DEGREESTORADIANS = std::numbers::pi / 180;

  [[nodiscard]] static double DegreesToRadians(double degrees) {
    return degrees * DEGREESTORADIANS;
  }
  [[nodiscard]] static double RadiansToDegrees(double radians) {
    return radians * RADIANSTODEGREES;
  }

  [[nodiscard]] static double DotProduct(double x1, double y1, double x2, double y2);
  [[nodiscard]] static double DistanceOfVector(double x, double y);
  // In (-180, 180].
  [[nodiscard]] static double AngleOfVector(double x, double y);
  [[nodiscard]] static double GetDistanceToPoint(double x1, double y1, double x2, double y2);
  [[nodiscard]] static double GetAngleToPoint(double x1, double y1, double x2, double y2);
  // (angle, length) of the velocity.
  [[nodiscard]] static rt::Point VelocityToAngleAndSpeed(double x, double y);
  [[nodiscard]] static rt::Point GetAngleAndDistanceToPoint(double x1, double y1, double x2,
                                                            double y2);
  [[nodiscard]] static rt::Point AngleAndSpeedToVelocity(double angle, double speed);
  [[nodiscard]] static rt::Point AddVectors(rt::Point p, rt::Point q);
  [[nodiscard]] static rt::Point SubtractVectors(rt::Point p, rt::Point q);
  [[nodiscard]] static rt::Point InvertVector(rt::Point p);
  // Of unit length; (0, 0) stays (0, 0).
  [[nodiscard]] static rt::Point NormalizeVector(double x, double y);
  [[nodiscard]] static rt::Point NormalForVectorLH(double x, double y);
  [[nodiscard]] static rt::Point NormalForVectorRH(double x, double y);
  [[nodiscard]] static double GetSlopeOfLine(double x1, double y1, double x2, double y2);
  // Zero on the line through p with that slope; its sign tells the side.
  [[nodiscard]] static double PointLineSide(rt::Point p, double slope, double x, double y);
  // On the line through a and b, within the box they span (bounds included).
  [[nodiscard]] static bool PointIsOnSegment(rt::Point a, rt::Point b, double x, double y);
  // The turn p0 -> p1 -> p2: 1, -1, or 0 when p2 lies on the segment p0-p1.
  [[nodiscard]] static int ccw(rt::Point p0, rt::Point p1, rt::Point p2);
  // Whether the segments a-b and c-d meet.
  [[nodiscard]] static bool intersection(rt::Point a, rt::Point b, rt::Point c, rt::Point d);
  // The absolute difference of two angles, brought once into [-180, 180].
  [[nodiscard]] static double DifferenceOfAngles(double a, double b);
  [[nodiscard]] static double roundToPrecision(double value, int digits = 0);
  [[nodiscard]] static int32_t roundToNearestIncrement(double value, int32_t step);
};

}  // namespace game
