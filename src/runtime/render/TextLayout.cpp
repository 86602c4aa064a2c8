#include "runtime/render/TextLayout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace rt {
namespace {

PangoContext* MakeContext(bool antialias) {
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoContext* c = pango_font_map_create_context(map);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(options,
                                   antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  pango_cairo_context_set_font_options(c, options);
  cairo_font_options_destroy(options);
  pango_cairo_context_set_resolution(c, 72);
  pango_context_set_round_glyph_positions(c, FALSE);
  return c;
}

// Shared contexts, unhinted, at one pixel per unit: layouts do not depend on the scale they are
// drawn at. Antialiasing lives in the context's font options (the glyphs' fonts carry them), so
// crisp text has a context of its own; both lay text out the same.
PangoContext* SharedContext(bool antialias) {
  static PangoContext* smooth = MakeContext(true);
  static PangoContext* crisp = MakeContext(false);
  return antialias ? smooth : crisp;
}

std::string FamilyOf(const TextLabel::Style& style) {
  if (style.font == "display") return "Comic Neue,DejaVu Sans";
  if (style.font == "plain" || style.font.empty()) return "DejaVu Sans";
  return style.font + ",DejaVu Sans";
}

void SetSourceColor(cairo_t* cr, uint32_t color) {
  cairo_set_source_rgb(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                       (color & 0xFF) / 255.0);
}

}  // namespace

double TextLayout::OutlineWidth(double fontSize) {
  return std::max(1.5, fontSize * 0.09);
}

TextLayout::TextLayout(const TextLabel& label, bool antialias) : style_(label.style()) {
  layout_ = pango_layout_new(SharedContext(antialias));
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, FamilyOf(style_).c_str());
  const bool bold = style_.bold || style_.font == "display";
  pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(font, std::max(1.0, style_.size) * PANGO_SCALE);
  pango_layout_set_font_description(layout_, font);
  pango_font_description_free(font);

  const double available = std::max(1.0, label.boxWidth() - 2 * kGutter);
  PangoAlignment align = PANGO_ALIGN_LEFT;
  if (style_.align == TextLabel::Align::Center) align = PANGO_ALIGN_CENTER;
  if (style_.align == TextLabel::Align::Right) align = PANGO_ALIGN_RIGHT;
  pango_layout_set_alignment(layout_, align);
  if (style_.wordWrap) {
    pango_layout_set_width(layout_, static_cast<int>(available * PANGO_SCALE));
    pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
  }
  pango_layout_set_text(layout_, label.text().c_str(), -1);

  PangoRectangle inkRect, logicalRect;
  pango_layout_get_extents(layout_, &inkRect, &logicalRect);
  const double logicalX = static_cast<double>(logicalRect.x) / PANGO_SCALE;
  const double logicalW = static_cast<double>(logicalRect.width) / PANGO_SCALE;
  size_ = {logicalW, static_cast<double>(logicalRect.height) / PANGO_SCALE};

  // Unwrapped text is laid out as wide as its longest line; place that block in the box so
  // each line lands where the alignment says (Pango aligns the lines within the block).
  double x = kGutter;
  if (!style_.wordWrap) {
    if (style_.align == TextLabel::Align::Center) x += (available - logicalW) / 2 - logicalX;
    if (style_.align == TextLabel::Align::Right) x += available - logicalW - logicalX;
    if (style_.align == TextLabel::Align::Left) x -= logicalX;
  }
  offset_ = {x, kGutter};

  if (label.text().empty() || inkRect.width <= 0 || inkRect.height <= 0) {
    ink_ = {};
    return;
  }
  const double ring = style_.outline ? OutlineWidth(style_.size) : 0;
  ink_ = {offset_.x + static_cast<double>(inkRect.x) / PANGO_SCALE - ring,
          offset_.y + static_cast<double>(inkRect.y) / PANGO_SCALE - ring,
          static_cast<double>(inkRect.width) / PANGO_SCALE + 2 * ring,
          static_cast<double>(inkRect.height) / PANGO_SCALE + 2 * ring};
}

TextLayout::~TextLayout() {
  g_object_unref(layout_);
}

void TextLayout::draw(cairo_t* cr) const {
  // The outline ring is a path: it follows the caller's antialias setting.
  cairo_move_to(cr, offset_.x, offset_.y);
  if (style_.outline) {
    pango_cairo_layout_path(cr, layout_);
    SetSourceColor(cr, *style_.outline);
    cairo_set_line_width(cr, 2 * OutlineWidth(style_.size));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_move_to(cr, offset_.x, offset_.y);
  }
  SetSourceColor(cr, style_.color);
  pango_cairo_show_layout(cr, layout_);
}

void TextLayout::InstallMeasurer() {
  TextLabel::SetMeasurer([](const TextLabel& label) { return TextLayout(label).textSize(); });
}

}  // namespace rt
