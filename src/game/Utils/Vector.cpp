/*
 * Does plane vector arithmetic on a pair of doubles. The copying operations duplicate the vector
 * and run their InPlace counterpart on the copy, so each formula lives in one place and a change
 * to it reaches both forms. Angles come in and go out in degrees and are converted around the
 * trigonometric calls.
 */
#include "game/Utils/Vector.h"

#include <algorithm>
#include <cmath>

#include "game/Utils/Geometry.h"

namespace game {

Vector Vector::fromAngle(double angle, double length) {
  return Vector(length, 0).RotateInPlace(angle);
}

Vector Vector::fromPoints(double x1, double y1, double x2, double y2) {
  return Vector(x2 - x1, y2 - y1);
}

Vector Vector::fromPoints2(rt::Point p1, rt::Point p2) {
  return fromPoints(p1.x, p1.y, p2.x, p2.y);
}

Vector Vector::fromPoint(rt::Point p) {
  return Vector(p.x, p.y);
}

Vector Vector::Add(const Vector& v) const {
  return Vector(*this).AddInPlace(v);
}

Vector& Vector::AddInPlace(const Vector& v) {
  x += v.x;
  y += v.y;
  return *this;
}

Vector Vector::Subtract(const Vector& v) const {
  return Vector(*this).SubtractInPlace(v);
}

Vector& Vector::SubtractInPlace(const Vector& v) {
  x -= v.x;
  y -= v.y;
  return *this;
}

Vector Vector::Multiply(double k) const {
  return Vector(*this).MultiplyInPlace(k);
}

Vector& Vector::MultiplyInPlace(double k) {
  x *= k;
  y *= k;
  return *this;
}

Vector Vector::Divide(double k) const {
  return Vector(*this).DivideInPlace(k);
}

Vector& Vector::DivideInPlace(double k) {
  x /= k;
  y /= k;
  return *this;
}

Vector Vector::Inverse() const {
  return Vector(*this).InverseInPlace();
}

Vector& Vector::InverseInPlace() {
  x = -x;
  y = -y;
  return *this;
}

Vector Vector::Normalize() const {
  return Vector(*this).NormalizeInPlace();
}

Vector& Vector::NormalizeInPlace() {
  const double len = length();
  // Dividing by a zero length would turn both coordinates into NaN.
  if (len != 0) DivideInPlace(len);
  return *this;
}

Vector Vector::ToLength(double len) const {
  return Vector(*this).ToLengthInPlace(len);
}

Vector& Vector::ToLengthInPlace(double len) {
  // A negative len reverses the direction: (3, 4) to length -10 gives (-6, -8).
  return NormalizeInPlace().MultiplyInPlace(len);
}

Vector Vector::Rotate(double angle) const {
  return Vector(*this).RotateInPlace(angle);
}

Vector& Vector::RotateInPlace(double angle) {
  const double radians = Geometry::DegreesToRadians(angle);
  const double c = std::cos(radians);
  const double s = std::sin(radians);
  // The y line needs x from before the turn; with the new x, (1, 0) turned by 90 would lose its
  // length.
  const double oldX = x;
  x = c * oldX - s * y;
  y = s * oldX + c * y;
  return *this;
}

Vector Vector::ProjectOnto(const Vector& v) const {
  return Vector(*this).ProjectOntoInPlace(v);
}

Vector& Vector::ProjectOntoInPlace(const Vector& v) {
  // Computed before x and y change, since both need it: (3, 4) onto (2, 0) gives k = 6 / 4 = 1.5
  // and so (3, 0).
  const double k = DotProduct(v) / v.DotProduct(v);
  x = k * v.x;
  y = k * v.y;
  return *this;
}

double Vector::length() const {
  return std::sqrt(x * x + y * y);
}

double Vector::Angle() const {
  // atan2 gives -180 to 180, so adding 360 lifts negatives and fmod brings the rest back: -90
  // becomes 270, while 90 becomes 450, then 90.
  return std::fmod(std::atan2(y, x) * Geometry::RADIANSTODEGREES + 360, 360);
}

double Vector::AngleBetween(const Vector& v) const {
  // Held within [-1, 1]: rounding may carry the dot of parallel unit vectors just outside.
  const double dot = std::clamp(Normalize().DotProduct(v.Normalize()), -1.0, 1.0);
  return std::acos(dot) * Geometry::RADIANSTODEGREES;
}

Vector& Vector::ReflectOverInPlace(const Vector& n) {
  // With n = (0, 1), (3, 4) has twiceDot 8 and becomes (3, -4).
  const double twiceDot = 2 * DotProduct(n);
  x -= twiceDot * n.x;
  y -= twiceDot * n.y;
  return *this;
}

}  // namespace game
