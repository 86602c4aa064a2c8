#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/display/Geometry2D.h"

namespace rt {

// A list of vector drawing commands, as the classic runtime's Graphics: fills, outlines, lines,
// quadratic curves, rectangles, rounded rectangles and ellipses. Fills hit-test by the even-odd
// rule; a fill of alpha 0 is invisible but still hit, as the classic runtime's is.
class Graphics {
 public:
  struct Fill {
    uint32_t color = 0;  // 0xRRGGBB
    double alpha = 1;
  };
  struct Stroke {
    double thickness = 1;
    uint32_t color = 0;
    double alpha = 1;
  };
  enum class OpKind : uint8_t { MoveTo, LineTo, CurveTo, Rect, RoundRect, Ellipse, Close };
  struct Op {
    OpKind kind;
    double v[6];  // MoveTo/LineTo: x y; CurveTo: cx cy x y; Rect/Ellipse: x y w h;
                  // RoundRect: x y w h rx ry
  };
  struct Path {
    std::optional<Fill> fill;
    std::optional<Stroke> stroke;
    std::vector<Op> ops;
  };

  void clear();
  void beginFill(uint32_t color, double alpha = 1);
  void endFill();
  void lineStyle(double thickness, uint32_t color = 0, double alpha = 1);
  void lineStyleNone();
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void curveTo(double controlX, double controlY, double anchorX, double anchorY);
  void drawRect(double x, double y, double w, double h);
  void drawRoundRect(double x, double y, double w, double h, double ellipseWidth,
                     double ellipseHeight);
  void drawEllipse(double x, double y, double w, double h);
  void drawCircle(double x, double y, double radius);

  [[nodiscard]] const std::vector<Path>& paths() const { return paths_; }
  [[nodiscard]] bool empty() const { return paths_.empty(); }
  [[nodiscard]] Rect bounds() const;
  [[nodiscard]] bool containsPoint(Point p) const;
  [[nodiscard]] uint64_t version() const { return version_; }

 private:
  Path& currentPath();
  void addOp(Op op);
  void refreshCache() const;
  std::vector<Path> paths_;
  std::optional<Fill> fill_;
  std::optional<Stroke> stroke_;
  bool pathOpen_ = false;
  uint64_t version_ = 0;
  // Flattened outlines and bounds, made on demand: hit tests run for every pointer move.
  mutable std::vector<std::vector<std::vector<Point>>> outlines_;
  mutable Rect bounds_{};
  mutable uint64_t cachedVersion_ = ~uint64_t{0};
};

}  // namespace rt
