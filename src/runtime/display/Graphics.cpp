/*
 * Records drawing commands into paths, each with the fill and stroke in force when it was started,
 * and answers bounds and hit tests from them. Changing a style closes the open path, and the next
 * drawing command starts a new one. Changes raise a version number; a query compares it with the
 * cached one and, if they differ, flattens every path into polygons and measures them again.
 */
#include "runtime/display/Graphics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rt {
namespace {

using Polygon = std::vector<Point>;

void AddEllipse(std::vector<Polygon>& out, double x, double y, double w, double h) {
  constexpr int kSteps = 32;
  Polygon poly;
  const double cx = x + w / 2, cy = y + h / 2;
  for (int i = 0; i < kSteps; ++i) {
    const double t = 2 * std::numbers::pi * i / kSteps;
    poly.push_back({cx + w / 2 * std::cos(t), cy + h / 2 * std::sin(t)});
  }
  out.push_back(std::move(poly));
}

void AddRoundRect(std::vector<Polygon>& out, double x, double y, double w, double h, double rx,
                  double ry) {
  // Radii are cut to half the side so that opposite corners cannot overlap: a width of 10 with rx
  // 8 uses 5.
  rx = std::min(std::abs(rx), std::abs(w) / 2);
  ry = std::min(std::abs(ry), std::abs(h) / 2);
  constexpr int kCornerSteps = 6;
  Polygon poly;
  const double cxs[4] = {x + w - rx, x + rx, x + rx, x + w - rx};
  const double cys[4] = {y + ry, y + ry, y + h - ry, y + h - ry};
  for (int corner = 0; corner < 4; ++corner) {
    for (int i = 0; i <= kCornerSteps; ++i) {
      const double t = (corner * 90.0 - 90.0 * i / kCornerSteps) * std::numbers::pi / 180.0;
      poly.push_back({cxs[corner] + rx * std::cos(t), cys[corner] - ry * std::sin(t)});
    }
  }
  out.push_back(std::move(poly));
}

// The closed outlines of one path, curves flattened, for the even-odd test.
std::vector<Polygon> Outlines(const Graphics::Path& path) {
  std::vector<Polygon> out;
  Polygon current;
  Point pen{};
  auto flush = [&] {
    // Fewer than three points enclose no area, so a plain two-point line leaves no outline here.
    if (current.size() >= 3) out.push_back(current);
    current.clear();
  };
  for (const Graphics::Op& op : path.ops) {
    switch (op.kind) {
      case Graphics::OpKind::MoveTo:
        flush();
        pen = {op.v[0], op.v[1]};
        current.push_back(pen);
        break;
      case Graphics::OpKind::LineTo:
        // After a shape or a Close the point list is empty, so the line starts where the pen was
        // last left. Shapes and Close do not move the pen; it is (0, 0) before the first move.
        if (current.empty()) current.push_back(pen);
        pen = {op.v[0], op.v[1]};
        current.push_back(pen);
        break;
      case Graphics::OpKind::CurveTo: {
        if (current.empty()) current.push_back(pen);
        const Point c{op.v[0], op.v[1]}, end{op.v[2], op.v[3]};
        constexpr int kSteps = 8;
        // Starts at 1 because the start point is already in the list. At i = 4, t is 0.5 and the
        // weights of pen, control and end are 0.25, 0.5 and 0.25. The pen must stay put until the
        // loop ends, as every step reads it.
        for (int i = 1; i <= kSteps; ++i) {
          const double t = static_cast<double>(i) / kSteps, u = 1 - t;
          current.push_back({u * u * pen.x + 2 * u * t * c.x + t * t * end.x,
                             u * u * pen.y + 2 * u * t * c.y + t * t * end.y});
        }
        pen = end;
        break;
      }
      case Graphics::OpKind::Rect:
        flush();
        out.push_back({{op.v[0], op.v[1]},
                       {op.v[0] + op.v[2], op.v[1]},
                       {op.v[0] + op.v[2], op.v[1] + op.v[3]},
                       {op.v[0], op.v[1] + op.v[3]}});
        break;
      case Graphics::OpKind::RoundRect:
        flush();
        AddRoundRect(out, op.v[0], op.v[1], op.v[2], op.v[3], op.v[4], op.v[5]);
        break;
      case Graphics::OpKind::Ellipse:
        flush();
        AddEllipse(out, op.v[0], op.v[1], op.v[2], op.v[3]);
        break;
      case Graphics::OpKind::Close:
        flush();
        break;
    }
  }
  flush();
  return out;
}

bool InsideEvenOdd(const std::vector<Polygon>& outlines, Point p) {
  bool inside = false;
  for (const Polygon& poly : outlines) {
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
      const Point& a = poly[i];
      const Point& b = poly[j];
      // Casts a ray to the right and flips on each edge it crosses. The strict test on both ends
      // counts a shared vertex once and passes over horizontal edges, so the division never has a
      // zero divisor. For p (4, 5) and the edge (10, 0)-(10, 10), the crossing is at x = 10, and 4
      // < 10 flips.
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
        inside = !inside;
      }
    }
  }
  return inside;
}

}  // namespace

void Graphics::clear() {
  paths_.clear();
  // The styles go too: what is drawn after a clear has no fill or stroke until one is set again.
  fill_.reset();
  stroke_.reset();
  pathOpen_ = false;
  ++version_;
}

void Graphics::beginFill(uint32_t color, double alpha) {
  fill_ = Fill{color & 0xFFFFFFu, alpha};
  // Only closes the path; paths already recorded keep their own copy of the old style.
  pathOpen_ = false;
  ++version_;
}

void Graphics::endFill() {
  fill_.reset();
  pathOpen_ = false;
  ++version_;
}

void Graphics::lineStyle(double thickness, uint32_t color, double alpha) {
  stroke_ = Stroke{thickness, color & 0xFFFFFFu, alpha};
  pathOpen_ = false;
  ++version_;
}

void Graphics::lineStyleNone() {
  stroke_.reset();
  pathOpen_ = false;
  ++version_;
}

Graphics::Path& Graphics::currentPath() {
  if (!pathOpen_) {
    // The path is made at the first drawing command, so setting styles without drawing adds none.
    paths_.push_back(Path{fill_, stroke_, {}});
    pathOpen_ = true;
  }
  return paths_.back();
}

void Graphics::addOp(Op op) {
  currentPath().ops.push_back(op);
  ++version_;
}

void Graphics::moveTo(double x, double y) { addOp({OpKind::MoveTo, {x, y, 0, 0, 0, 0}}); }
void Graphics::lineTo(double x, double y) { addOp({OpKind::LineTo, {x, y, 0, 0, 0, 0}}); }
void Graphics::curveTo(double cx, double cy, double ax, double ay) {
  addOp({OpKind::CurveTo, {cx, cy, ax, ay, 0, 0}});
}
void Graphics::drawRect(double x, double y, double w, double h) {
  addOp({OpKind::Rect, {x, y, w, h, 0, 0}});
}
void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
  // Callers give the full width and height of the corner ellipse, while the command stores radii:
  // 20 becomes 10.
  addOp({OpKind::RoundRect, {x, y, w, h, ew / 2, eh / 2}});
}
void Graphics::drawEllipse(double x, double y, double w, double h) {
  addOp({OpKind::Ellipse, {x, y, w, h, 0, 0}});
}
void Graphics::drawCircle(double x, double y, double radius) {
  drawEllipse(x - radius, y - radius, 2 * radius, 2 * radius);
}

void Graphics::refreshCache() const {
  // The cached version starts at the largest 64-bit value, so the first query does not match
  // version 0 and computes.
  if (cachedVersion_ == version_) return;
  cachedVersion_ = version_;
  outlines_.clear();
  bool any = false;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  auto extend = [&](Point p, double pad) {
    if (!any) {
      minX = maxX = p.x;
      minY = maxY = p.y;
      any = true;
    }
    minX = std::min(minX, p.x - pad);
    maxX = std::max(maxX, p.x + pad);
    minY = std::min(minY, p.y - pad);
    maxY = std::max(maxY, p.y + pad);
  };
  for (const Path& path : paths_) {
    outlines_.push_back(Outlines(path));
    const double pad = path.stroke ? path.stroke->thickness / 2 : 0;
    for (const Polygon& poly : outlines_.back()) {
      for (const Point& p : poly) extend(p, pad);
    }
    // Open strokes (lines) count too.
    for (const Op& op : path.ops) {
      // Outlines drops lines of two points, so their ends are added here. A line from (0, 0) to
      // (100, 0) of thickness 4 gives the bounds {-2, -2, 104, 4}.
      if (op.kind == OpKind::MoveTo || op.kind == OpKind::LineTo) extend({op.v[0], op.v[1]}, pad);
    }
  }
  bounds_ = any ? Rect{minX, minY, maxX - minX, maxY - minY} : Rect{};
}

Rect Graphics::bounds() const {
  refreshCache();
  return bounds_;
}

bool Graphics::containsPoint(Point p) const {
  refreshCache();
  if (!bounds_.contains(p)) return false;
  for (std::size_t i = 0; i < paths_.size(); ++i) {
    // The outlines share the index of their path, so both lists must stay in step. A path with
    // only a stroke widens the bounds but is never hit.
    if (paths_[i].fill && InsideEvenOdd(outlines_[i], p)) return true;
  }
  return false;
}

}  // namespace rt
