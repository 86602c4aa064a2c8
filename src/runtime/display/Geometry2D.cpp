/*
 * Computes rectangle unions and bounding boxes, and builds, chains and inverts the affine
 * transforms that carry points between coordinate spaces.
 */
#include "runtime/display/Geometry2D.h"

#include <algorithm>
#include <numbers>

namespace rt {

Rect Rect::united(const Rect& other) const {
  // An empty rectangle is not skipped: {0,0,0,0} united with {10,10,5,5} gives {0,0,15,15}.
  const double l = std::min(left(), other.left());
  const double t = std::min(top(), other.top());
  const double r = std::max(right(), other.right());
  const double btm = std::max(bottom(), other.bottom());
  return {l, t, r - l, btm - t};
}

Matrix Matrix::then(const Matrix& o) const {
  return {a * o.a + b * o.c,         a * o.b + b * o.d,         c * o.a + d * o.c,
          c * o.b + d * o.d,         tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
}

Matrix Matrix::inverted() const {
  const double det = determinant();
  // A singular matrix yields identity, so a caller that must tell the two apart has to check
  // determinant() itself.
  if (det == 0 || !std::isfinite(det)) return {};
  const double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  // The translation is undone after the linear part: scale 2 with tx 10 has det 4, ia 0.5 and an
  // inverse tx of -5.
  return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Rect Matrix::applyToRect(const Rect& r) const {
  // All four corners are needed, since rotation or a negative scale can make any of them the
  // extreme one.
  const Point p[4] = {apply({r.left(), r.top()}), apply({r.right(), r.top()}),
                      apply({r.left(), r.bottom()}), apply({r.right(), r.bottom()})};
  double minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (const Point& q : p) {
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

Matrix Matrix::rotationDegrees(double degrees) {
  const double r = degrees * std::numbers::pi / 180.0;
  const double cs = std::cos(r), sn = std::sin(r);
  return {cs, sn, -sn, cs, 0, 0};
}

Matrix Matrix::compose(double x, double y, double rotation, double scaleX, double scaleY) {
  if (rotation == 0) return {scaleX, 0, 0, scaleY, x, y};
  const double r = rotation * std::numbers::pi / 180.0;
  const double cs = std::cos(r), sn = std::sin(r);
  return {cs * scaleX, sn * scaleX, -sn * scaleY, cs * scaleY, x, y};
}

}  // namespace rt
