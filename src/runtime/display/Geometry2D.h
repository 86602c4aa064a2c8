#pragma once

#include <cmath>

namespace rt {

struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  [[nodiscard]] double left() const { return x; }
  [[nodiscard]] double top() const { return y; }
  [[nodiscard]] double right() const { return x + width; }
  [[nodiscard]] double bottom() const { return y + height; }
  [[nodiscard]] bool isEmpty() const { return width <= 0 || height <= 0; }
  // Bounds included on every side, as the classic runtime's Rectangle.contains is not; hit
  // tests of zero-height boxes (a walk line) need the closed form.
  [[nodiscard]] bool contains(Point p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  [[nodiscard]] Rect united(const Rect& other) const;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// A 2-D affine transform, mapping (x, y) to (a x + c y + tx, b x + d y + ty), as the classic
// runtime's Matrix.
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  [[nodiscard]] Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // this, then other: other * this as matrices.
  [[nodiscard]] Matrix then(const Matrix& other) const;
  [[nodiscard]] Matrix inverted() const;  // identity when not invertible
  [[nodiscard]] double determinant() const { return a * d - b * c; }
  [[nodiscard]] Rect applyToRect(const Rect& r) const;  // bounding box of the mapped corners
  [[nodiscard]] static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  [[nodiscard]] static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  [[nodiscard]] static Matrix rotationDegrees(double degrees);
  // scale, then rotate, then translate: the transform of a display object.
  [[nodiscard]] static Matrix compose(double x, double y, double rotationDegrees, double scaleX,
                                      double scaleY);
  friend bool operator==(const Matrix&, const Matrix&) = default;
};

}  // namespace rt
