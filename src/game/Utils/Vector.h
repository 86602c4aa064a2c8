#pragma once

#include "runtime/display/Geometry2D.h"

namespace game {

// A mutable 2-D vector of reals: velocities and offsets of everything that moves. Operations named
// ...InPlace change this vector and return it, so calls chain; the others leave it as it is and
// return a new vector. Angles are in degrees from +x towards +y: clockwise on the y-down stage
// (0 right, 90 down, 180 left, 270 up). No invariant: a vector may hold infinities or NaN after a
// division by zero.
class Vector {
 public:
  explicit Vector(double px = 0, double py = 0) : x(px), y(py) {}

  double x;
  double y;

  // (length, 0) turned by `angle` degrees.
  [[nodiscard]] static Vector fromAngle(double angle, double length = 1);
  // From the first point to the second.
  [[nodiscard]] static Vector fromPoints(double x1, double y1, double x2, double y2);
  [[nodiscard]] static Vector fromPoints2(rt::Point p1, rt::Point p2);
  [[nodiscard]] static Vector fromPoint(rt::Point p);
  [[nodiscard]] rt::Point ToPoint() const { return {x, y}; }

  [[nodiscard]] Vector Add(const Vector& v) const;
  Vector& AddInPlace(const Vector& v);
  [[nodiscard]] Vector Subtract(const Vector& v) const;
  Vector& SubtractInPlace(const Vector& v);
  [[nodiscard]] Vector Multiply(double k) const;
  Vector& MultiplyInPlace(double k);
  [[nodiscard]] Vector Divide(double k) const;
  Vector& DivideInPlace(double k);
  [[nodiscard]] Vector Inverse() const;
  Vector& InverseInPlace();
  // The unit vector in the same direction; a zero vector stays zero.
  [[nodiscard]] Vector Normalize() const;
  Vector& NormalizeInPlace();
  // Normalised, then of length len; a zero vector stays zero.
  [[nodiscard]] Vector ToLength(double len) const;
  Vector& ToLengthInPlace(double len);
  [[nodiscard]] Vector Rotate(double angle) const;
  Vector& RotateInPlace(double angle);
  // The projection on v; NaN coordinates when v is zero.
  [[nodiscard]] Vector ProjectOnto(const Vector& v) const;
  Vector& ProjectOntoInPlace(const Vector& v);

  [[nodiscard]] double length() const;
  [[nodiscard]] double DotProduct(const Vector& v) const { return x * v.x + y * v.y; }
  // The direction in degrees, in [0, 360); 0 for the zero vector.
  [[nodiscard]] double Angle() const;
  // The unsigned angle to v, 0 to 180 degrees; 90 when either is zero. Which way to turn is the
  // caller's to work out.
  [[nodiscard]] double AngleBetween(const Vector& v) const;
  // The normal on the left of the direction of travel as seen on the stage: (y, -x).
  [[nodiscard]] Vector NormalLH() const { return Vector(y, -x); }
  // The normal on the right: (-y, x).
  [[nodiscard]] Vector NormalRH() const { return Vector(-y, x); }
  // The mirror image across the line whose normal is n (of unit length).
  Vector& ReflectOverInPlace(const Vector& n);
};

}  // namespace game
