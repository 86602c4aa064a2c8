#pragma once

#include "runtime/display/TextLabel.h"

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

namespace rt {

// A label's text laid out with Pango, in the label's own units (stage pixels at scale 1): the
// font ("display" is Comic Neue bold, "plain" DejaVu Sans, any other name a family that falls
// back to DejaVu Sans), alignment within the box, word wrap at the box width and "\n" breaks.
// Text starts one gutter in from the box's top-left, as the classic text field's does.
//
// Text never leaves its box: text too large for it wraps between words where the box has room
// for two lines or more, and is otherwise drawn at the largest size that fits (down to
// kSmallestFontSize).
//
// Layout is made without hinting, so it is the same at every scale: text measured here is
// exactly the text drawn, however large the window.
class TextLayout {
 public:
  static constexpr double kGutter = 2;
  static constexpr double kSmallestFontSize = 6;

  // Without antialias the glyphs are drawn with hard edges (the same layout either way).
  explicit TextLayout(const TextLabel& label, bool antialias = true);
  ~TextLayout();
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  // The laid-out text's size (textWidth/textHeight).
  [[nodiscard]] TextLabel::Size textSize() const { return size_; }
  // Where the glyphs and their outline ring land, in label coordinates (empty without text).
  [[nodiscard]] Rect inkBounds() const { return ink_; }
  // Draws the outline ring (when the style has one) and then the glyphs.
  void draw(cairo_t* cr) const;

  // Makes TextLabel measure with this layout.
  static void InstallMeasurer();
  // The outline ring's width for a font size.
  [[nodiscard]] static double OutlineWidth(double fontSize);
  // The font size the text is drawn at (the style's, or smaller to fit the box).
  [[nodiscard]] double fontSize() const { return fontSize_; }
  // Whether the glyphs, outline ring included, lie within the label's box.
  [[nodiscard]] bool fitsBox(const TextLabel& label) const;

 private:
  // How far ink may cross the box's edge (antialiased edges) and how finely sizes are tried.
  static constexpr double kFitTolerance = 0.5;
  static constexpr int kFitSteps = 7;

  void layOut(const TextLabel& label, double fontSize, bool wrap);

  PangoLayout* layout_;
  TextLabel::Style style_;
  double fontSize_ = 0;
  double lineHeight_ = 0;
  Point offset_;
  TextLabel::Size size_;
  Rect ink_;
};

}  // namespace rt
