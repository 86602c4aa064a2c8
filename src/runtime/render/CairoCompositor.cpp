/*
 * Turns a flattened list of bitmaps into one software image. composite() sizes the image, works
 * out each entry's device box and hands bands of rows to the worker pool; paintBand() fills its
 * band with the background and lays the entries over it in list order. The bands share the image,
 * the boxes and the list, but write disjoint rows and only read the rest, so they take no locks.
 */
#include "runtime/render/CairoCompositor.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "runtime/display/Stage.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/WorkerPool.h"

namespace rt {
namespace {

// The comparison is exact, with no tolerance: a shift by (12, -3) passes, one by (12.001, -3) does
// not and is drawn with the smoother filter.
bool IsWholePixelShift(const Matrix& m) {
  return m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.tx == std::floor(m.tx) &&
         m.ty == std::floor(m.ty);
}

}  // namespace

CairoCompositor::CairoCompositor(int threads) : pool_(std::make_unique<WorkerPool>(threads)) {}

CairoCompositor::~CairoCompositor() = default;

void CairoCompositor::composite(const DrawList& list) {
  // An empty or negative size becomes one pixel, so there is at least one band and a surface of
  // legal size.
  const int w = std::max(1, list.width);
  const int h = std::max(1, list.height);
  if (!image_ || image_->width() != w || image_->height() != h) {
    image_ = std::make_unique<Bitmap>(w, h, Point{}, list.deviceScale);
  }
  // Cairo wants a flush before its pixels are written directly and markDirty() afterwards. The
  // second call relies on run() returning only once every band is painted.
  image_->flush();
  // Filled before the bands start, since they all read it. Every entry must hold a bitmap: the
  // pointer is used without a test.
  extents_.resize(list.entries.size());
  for (std::size_t i = 0; i < list.entries.size(); ++i) {
    const DrawEntry& e = list.entries[i];
    extents_[i] = e.matrix.applyToRect(
        {0, 0, static_cast<double>(e.bitmap->width()), static_cast<double>(e.bitmap->height())});
  }
  // Rounds up so that a partial band is painted too: 500 rows give 8 bands, the last of 52 rows.
  const int bands = (h + kBandRows - 1) / kBandRows;
  pool_->run(bands, [&](int band) { paintBand(list, band); });
  image_->markDirty();
}

// Paints one band of rows through its own surface over the image's pixels, with its own
// patterns over the bitmaps' pixels: Cairo objects are never shared between threads.
void CairoCompositor::paintBand(const DrawList& list, int band) {
  const int top = band * kBandRows;
  const int rows = std::min(kBandRows, image_->height() - top);
  // The band's surface starts at its own first row but keeps the whole image's stride, so row 0 of
  // the surface is device row `top`.
  unsigned char* data = const_cast<unsigned char*>(image_->data()) +
                        static_cast<std::ptrdiff_t>(top) * image_->stride();
  cairo_surface_t* target = cairo_image_surface_create_for_data(
      data, CAIRO_FORMAT_ARGB32, image_->width(), rows, image_->stride());
  cairo_t* cr = cairo_create(target);
  cairo_set_source_rgb(cr, ((kBackground >> 16) & 0xFF) / 255.0,
                       ((kBackground >> 8) & 0xFF) / 255.0, (kBackground & 0xFF) / 255.0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);

  const cairo_filter_t smooth =
      list.quality == StageQuality::Low ? CAIRO_FILTER_FAST : CAIRO_FILTER_BILINEAR;
  // The user space stays the band's; each entry's transform goes on its pattern (the inverse,
  // band pixels to bitmap pixels), which saves a save/restore per entry.
  for (std::size_t i = 0; i < list.entries.size(); ++i) {
    const Rect& extent = extents_[i];
    // A box that ends exactly at `top` shares no row with the band, hence <= and >=.
    if (extent.bottom() <= top || extent.top() >= top + rows) continue;
    const DrawEntry& entry = list.entries[i];
    const Matrix& m = entry.matrix;
    // A matrix that squashes the bitmap to no area has no inverse to put on the pattern.
    if (m.determinant() == 0) continue;
    // Band rows become device rows first, then go through the inverse: row 5 of band 2 is device
    // row 133.
    const Matrix inv = Matrix::translation(0, top).then(m.inverted());
    const Bitmap& b = *entry.bitmap;
    cairo_surface_t* source =
        cairo_image_surface_create_for_data(const_cast<unsigned char*>(b.data()),
                                            CAIRO_FORMAT_ARGB32, b.width(), b.height(), b.stride());
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
    cairo_matrix_t pm;
    cairo_matrix_init(&pm, inv.a, inv.b, inv.c, inv.d, inv.tx, inv.ty);
    cairo_pattern_set_matrix(pattern, &pm);
    // A whole-pixel shift samples pixels exactly; nearest is the same picture, and faster.
    cairo_pattern_set_filter(pattern, IsWholePixelShift(m) ? CAIRO_FILTER_NEAREST : smooth);
    cairo_set_source(cr, pattern);
    if (entry.alpha >= 1) {
      cairo_paint(cr);
    } else {
      cairo_paint_with_alpha(cr, entry.alpha);
    }
    // The context keeps its own reference to the pattern, and the pattern one to its surface, so
    // both can be released here.
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(source);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(target);
}

bool CairoCompositor::writePng(const std::filesystem::path& file) const {
  if (!image_) return false;
  return cairo_surface_write_to_png(image_->surface(), file.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool WriteStagePng(Renderer& renderer, const Stage& stage, double scale,
                   const std::filesystem::path& file) {
  CairoCompositor compositor;
  compositor.composite(renderer.flatten(stage, scale));
  return compositor.writePng(file);
}

bool WriteStagePng(const Stage& stage, double scale, const std::filesystem::path& file) {
  Renderer renderer;
  return WriteStagePng(renderer, stage, scale, file);
}

}  // namespace rt
