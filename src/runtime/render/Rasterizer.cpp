/*
 * Draws vector content through Cairo into new bitmaps. The entry points art, shape and text each
 * work out the content's local bounds and a drawing callback, and hand both to render, which sizes
 * the bitmap, sets up a context in local units, runs the callback and then applies the filters. A
 * shape's ops become a Cairo path in AddPath, which DrawGraphics fills and strokes. Nothing is
 * cached here: a call that gets past the checks for empty content makes a bitmap and raises the
 * count.
 */
#include "runtime/render/Rasterizer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "runtime/render/Bitmap.h"
#include "runtime/render/DrawableArt.h"
#include "runtime/render/FilterChain.h"
#include "runtime/render/RasterQuality.h"
#include "runtime/render/TextLayout.h"

namespace rt {
namespace {

cairo_antialias_t AntialiasFor(StageQuality quality) {
  switch (quality) {
    case StageQuality::Best:
      return CAIRO_ANTIALIAS_BEST;
    case StageQuality::High:
      return CAIRO_ANTIALIAS_GOOD;
    case StageQuality::Medium:
      return CAIRO_ANTIALIAS_FAST;
    case StageQuality::Low:
      return CAIRO_ANTIALIAS_NONE;
  }
  return CAIRO_ANTIALIAS_DEFAULT;
}

// The colour is 0xRRGGBB, with any higher byte ignored. Cairo takes straight alpha here and
// premultiplies by itself.
void SetColor(cairo_t* cr, uint32_t color, double alpha) {
  cairo_set_source_rgba(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                        (color & 0xFF) / 255.0, std::clamp(alpha, 0.0, 1.0));
}

// An axis-aligned ellipse as a closed sub-path, without touching the user space.
void AddEllipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  constexpr double k = 0.5522847498307936;  // cubic Bezier quarter-circle constant
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx + rx, cy);
  cairo_curve_to(cr, cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry);
  cairo_curve_to(cr, cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy);
  cairo_curve_to(cr, cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry);
  cairo_curve_to(cr, cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy);
  cairo_close_path(cr);
}

// Negative sizes are turned round first: x = 100 with w = -40 becomes x = 60 with w = 40. Each
// radius is then held to half its side, so a radius of 30 becomes 20 there and opposite corners
// meet without crossing.
void AddRoundRect(cairo_t* cr, double x, double y, double w, double h, double rx, double ry) {
  if (w < 0) {
    x += w;
    w = -w;
  }
  if (h < 0) {
    y += h;
    h = -h;
  }
  rx = std::min(std::abs(rx), w / 2);
  ry = std::min(std::abs(ry), h / 2);
  // With either radius at zero there is no corner to round, and a plain rectangle gives the same
  // outline.
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  constexpr double k = 0.5522847498307936;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, x + rx, y);
  cairo_line_to(cr, x + w - rx, y);
  cairo_curve_to(cr, x + w - rx + k * rx, y, x + w, y + ry - k * ry, x + w, y + ry);
  cairo_line_to(cr, x + w, y + h - ry);
  cairo_curve_to(cr, x + w, y + h - ry + k * ry, x + w - rx + k * rx, y + h, x + w - rx, y + h);
  cairo_line_to(cr, x + rx, y + h);
  cairo_curve_to(cr, x + rx - k * rx, y + h, x, y + h - ry + k * ry, x, y + h - ry);
  cairo_line_to(cr, x, y + ry);
  cairo_curve_to(cr, x, y + ry - k * ry, x + rx - k * rx, y, x + rx, y);
  cairo_close_path(cr);
}

// Replaces the context's current path with the ops. The pen is tracked apart from Cairo's current
// point, because whole shapes move that point but not the pen; `open` tells whether a line or
// curve may go on from Cairo's point or must first move to the pen.
void AddPath(cairo_t* cr, const Graphics::Path& path) {
  cairo_new_path(cr);
  // The pen starts at the origin, as the classic runtime's does.
  double penX = 0, penY = 0;
  bool open = false;
  for (const Graphics::Op& op : path.ops) {
    const double* v = op.v;
    switch (op.kind) {
      case Graphics::OpKind::MoveTo:
        cairo_move_to(cr, v[0], v[1]);
        penX = v[0];
        penY = v[1];
        open = true;
        break;
      case Graphics::OpKind::LineTo:
        if (!open) cairo_move_to(cr, penX, penY);
        cairo_line_to(cr, v[0], v[1]);
        penX = v[0];
        penY = v[1];
        open = true;
        break;
      case Graphics::OpKind::CurveTo: {
        if (!open) cairo_move_to(cr, penX, penY);
        // The quadratic curve as the cubic that traces it.
        const double c1x = penX + 2.0 / 3.0 * (v[0] - penX);
        const double c1y = penY + 2.0 / 3.0 * (v[1] - penY);
        const double c2x = v[2] + 2.0 / 3.0 * (v[0] - v[2]);
        const double c2y = v[3] + 2.0 / 3.0 * (v[1] - v[3]);
        // From (0, 0) with control (30, 60) to (60, 0), the cubic's control points are (20, 40)
        // and (40, 40).
        cairo_curve_to(cr, c1x, c1y, c2x, c2y, v[2], v[3]);
        penX = v[2];
        penY = v[3];
        open = true;
        break;
      }
      case Graphics::OpKind::Rect:
        cairo_rectangle(cr, v[0], v[1], v[2], v[3]);
        // The shape is a closed figure of its own, so a line that follows must start at the pen,
        // not at the shape's corner.
        open = false;
        break;
      case Graphics::OpKind::RoundRect:
        AddRoundRect(cr, v[0], v[1], v[2], v[3], v[4], v[5]);
        open = false;
        break;
      case Graphics::OpKind::Ellipse:
        // The centre comes out right for either sign of the size; only the radii need the absolute
        // value.
        AddEllipse(cr, v[0] + v[2] / 2, v[1] + v[3] / 2, std::abs(v[2]) / 2, std::abs(v[3]) / 2);
        open = false;
        break;
      case Graphics::OpKind::Close:
        cairo_close_path(cr);
        break;
    }
  }
}

// Strokes thinner than 1, hairlines among them, count as 1 local unit. The result is 0 when no
// path has a stroke.
double MaxStroke(const Graphics& graphics) {
  double widest = 0;
  for (const Graphics::Path& p : graphics.paths()) {
    if (p.stroke) widest = std::max(widest, std::max(1.0, p.stroke->thickness));
  }
  return widest;
}

}  // namespace

void Rasterizer::DrawGraphics(cairo_t* cr, const Graphics& graphics, double scale) {
  // Under the even-odd rule, a figure drawn inside another in the same path cuts a hole in it.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const Graphics::Path& path : graphics.paths()) {
    if (path.ops.empty()) continue;
    AddPath(cr, path);
    if (path.fill && path.fill->alpha > 0) {
      SetColor(cr, path.fill->color, path.fill->alpha);
      // The path is kept, since the stroke below follows the same outline.
      cairo_fill_preserve(cr);
    }
    // The lower limit holds for every thin stroke, not just for 0: at scale 4 a thickness of 0.1
    // is drawn 0.25 units wide, which is one pixel.
    if (path.stroke && path.stroke->alpha > 0) {
      // A thickness of 0 is a hairline: one pixel wide however it is scaled.
      cairo_set_line_width(cr, std::max(path.stroke->thickness, 1.0 / std::max(scale, 1e-6)));
      SetColor(cr, path.stroke->color, path.stroke->alpha);
      cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
  }
}

std::shared_ptr<const Bitmap> Rasterizer::render(const Rect& bounds, double scale,
                                                 StageQuality quality, const FilterChain& filters,
                                                 const std::function<void(cairo_t*)>& draw) {
  // Written as !(scale > 0) so that NaN is turned away as well as zero and negative scales.
  if (bounds.isEmpty() || !(scale > 0) || !std::isfinite(bounds.width) ||
      !std::isfinite(bounds.height)) {
    return nullptr;
  }
  const double spread = filters.spread();
  const double side = std::max(bounds.width, bounds.height) + 2 * spread;
  // The 4 pixels held back take the margin and the outward rounding below. Content 1000 units wide
  // without spread, asked for at scale 4, is drawn at 2.044: 2044 pixels, and at most 2047 with
  // both added.
  scale = std::min(scale, (kMaxBitmapSide - 4) / side);
  // One transparent pixel all round, so that filtered sampling fades the edges out.
  const double x0 = std::floor((bounds.left() - spread) * scale) - 1;
  // Whole pixels, so that the local origin falls on a pixel corner. A top edge at 10.3 without
  // spread at scale 2 gives floor(20.6) - 1 = 19.
  const double y0 = std::floor((bounds.top() - spread) * scale) - 1;
  const double x1 = std::ceil((bounds.right() + spread) * scale) + 1;
  const double y1 = std::ceil((bounds.bottom() + spread) * scale) + 1;
  auto bitmap = std::make_shared<Bitmap>(static_cast<int>(x1 - x0), static_cast<int>(y1 - y0),
                                         Point{-x0, -y0}, scale);
  cairo_t* cr = cairo_create(bitmap->surface());
  cairo_set_antialias(cr, AntialiasFor(quality));
  // The offset is in pixels, so it has to come before the scale; after it, it would be multiplied
  // by the scale.
  cairo_translate(cr, -x0, -y0);
  cairo_scale(cr, scale, scale);
  draw(cr);
  cairo_destroy(cr);
  bitmap->flush();
  // Filters work on the finished drawing and have the spread added to the bounds above as room to
  // reach into.
  filters.applyTo(*bitmap);
  ++count_;
  return bitmap;
}

std::shared_ptr<const Bitmap> Rasterizer::art(const DrawableArt& art, double scale,
                                              StageQuality quality, const FilterChain& filters) {
  return render(art.bounds(), scale, quality, filters, [&](cairo_t* cr) { art.draw(cr, quality); });
}

std::shared_ptr<const Bitmap> Rasterizer::shape(const Graphics& graphics, double scale,
                                                StageQuality quality, const FilterChain& filters) {
  Rect bounds = graphics.bounds();
  // A stroke lies half on each side of its outline, and round joins and caps reach no further than
  // that half, so a thickness of 6 needs 3 units all round.
  const double pad = MaxStroke(graphics) / 2;
  bounds = {bounds.x - pad, bounds.y - pad, bounds.width + 2 * pad, bounds.height + 2 * pad};
  return render(bounds, scale, quality, filters,
                [&](cairo_t* cr) { DrawGraphics(cr, graphics, scale); });
}

std::shared_ptr<const Bitmap> Rasterizer::text(const TextLabel& label, double scale,
                                               StageQuality quality, const FilterChain& filters) {
  if (label.text().empty()) return nullptr;
  // The layout is a local that the callback refers to; this holds because render runs the callback
  // before it returns.
  const TextLayout layout(label, quality != StageQuality::Low);
  return render(layout.inkBounds(), scale, quality, filters, [&](cairo_t* cr) { layout.draw(cr); });
}

}  // namespace rt
