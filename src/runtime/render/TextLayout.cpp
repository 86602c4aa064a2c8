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
  pango_layout_set_text(layout_, label.text().c_str(), -1);
  const double natural = std::max(1.0, style_.size);
  layOut(label, natural, style_.wordWrap);
  if (fitsBox(label)) return;
  // Text too large for its box goes onto more lines where the box has room for them...
  const double naturalLine = lineHeight_;
  const auto wrapsAt = [&](double fontSize) {
    return style_.wordWrap || kGutter + 2 * naturalLine * fontSize / natural <= label.boxHeight();
  };
  if (!style_.wordWrap && wrapsAt(natural)) {
    layOut(label, natural, true);
    if (fitsBox(label)) return;
  }
  // ...and is made smaller where it has not: the largest size that fits, by halving the range.
  double fitting = std::min(natural, kSmallestFontSize);
  double tooLarge = natural;
  for (int step = 0; step < kFitSteps; ++step) {
    const double middle = (fitting + tooLarge) / 2;
    layOut(label, middle, wrapsAt(middle));
    if (fitsBox(label)) {
      fitting = middle;
    } else {
      tooLarge = middle;
    }
  }
  layOut(label, fitting, wrapsAt(fitting));
}

void TextLayout::layOut(const TextLabel& label, double fontSize, bool wrap) {
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, FamilyOf(style_).c_str());
  const bool bold = style_.bold || style_.font == "display";
  pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(font, fontSize * PANGO_SCALE);
  pango_layout_set_font_description(layout_, font);
  pango_font_description_free(font);
  fontSize_ = fontSize;

  // An outline ring wider than the gutter keeps to the box too.
  const double ring = style_.outline ? OutlineWidth(fontSize) : 0;
  const double inset = std::max(kGutter, ring);
  const double available = std::max(1.0, label.boxWidth() - 2 * inset);
  PangoAlignment align = PANGO_ALIGN_LEFT;
  if (style_.align == TextLabel::Align::Center) align = PANGO_ALIGN_CENTER;
  if (style_.align == TextLabel::Align::Right) align = PANGO_ALIGN_RIGHT;
  pango_layout_set_alignment(layout_, align);
  // Lines break between words; a word too long for the box makes the text smaller instead.
  pango_layout_set_width(layout_, wrap ? static_cast<int>(available * PANGO_SCALE) : -1);
  pango_layout_set_wrap(layout_, PANGO_WRAP_WORD);

  PangoRectangle inkRect, logicalRect;
  pango_layout_get_extents(layout_, &inkRect, &logicalRect);
  const double logicalX = static_cast<double>(logicalRect.x) / PANGO_SCALE;
  const double logicalW = static_cast<double>(logicalRect.width) / PANGO_SCALE;
  size_ = {logicalW, static_cast<double>(logicalRect.height) / PANGO_SCALE};
  lineHeight_ = size_.height / std::max(1, pango_layout_get_line_count(layout_));

  // Unwrapped text is laid out as wide as its longest line; place that block in the box so
  // each line lands where the alignment says (Pango aligns the lines within the block).
  double x = inset;
  if (!wrap) {
    if (style_.align == TextLabel::Align::Center) x += (available - logicalW) / 2 - logicalX;
    if (style_.align == TextLabel::Align::Right) x += available - logicalW - logicalX;
    if (style_.align == TextLabel::Align::Left) x -= logicalX;
  }
  offset_ = {x, kGutter};

  if (label.text().empty() || inkRect.width <= 0 || inkRect.height <= 0) {
    ink_ = {};
    return;
  }
  ink_ = {offset_.x + static_cast<double>(inkRect.x) / PANGO_SCALE - ring,
          offset_.y + static_cast<double>(inkRect.y) / PANGO_SCALE - ring,
          static_cast<double>(inkRect.width) / PANGO_SCALE + 2 * ring,
          static_cast<double>(inkRect.height) / PANGO_SCALE + 2 * ring};
}

bool TextLayout::fitsBox(const TextLabel& label) const {
  if (ink_.isEmpty()) return true;
  return ink_.left() >= -kFitTolerance && ink_.top() >= -kFitTolerance &&
         ink_.right() <= label.boxWidth() + kFitTolerance &&
         ink_.bottom() <= label.boxHeight() + kFitTolerance;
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
    cairo_set_line_width(cr, 2 * OutlineWidth(fontSize_));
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
