/*
 * Holds a label's text, style and box, and measures the text when asked. All labels share one
 * measurer: textWidth() and textHeight() each call it afresh, or RoughSize() while none is set, so
 * nothing is cached here. The setters for text, style and colour return early on an equal value,
 * and otherwise report the change through touchContent().
 */
#include "runtime/display/TextLabel.h"

#include <algorithm>

namespace rt {
namespace {

TextLabel::Measurer& CurrentMeasurer() {
  static TextLabel::Measurer measurer;
  return measurer;
}

// Without a renderer: about 0.55 em per character and 1.2 em per line.
TextLabel::Size RoughSize(const TextLabel& label) {
  std::size_t lines = 1, longest = 0, current = 0;
  for (char ch : label.text()) {
    if (ch == '\n') {
      ++lines;
      longest = std::max(longest, current);
      current = 0;
    } else if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) {
      // A byte of the form 10xxxxxx continues a UTF-8 character, so a two-byte "é" counts once.
      ++current;
    }
  }
  // The last line has no "\n" after it to close it.
  longest = std::max(longest, current);
  const double size = label.style().size;
  double width = 0.55 * size * static_cast<double>(longest);
  if (label.style().wordWrap && label.boxWidth() > 0 && width > label.boxWidth()) {
    // Wrapping is judged by the longest line alone: 40 characters at size 12 are 264 wide, so a
    // box of 100 adds 2 lines and the height is 43.2.
    lines += static_cast<std::size_t>(width / label.boxWidth());
    width = label.boxWidth();
  }
  return {width, 1.2 * size * static_cast<double>(lines)};
}

}  // namespace

// An empty measurer brings the rough estimate back.
void TextLabel::SetMeasurer(Measurer measurer) { CurrentMeasurer() = std::move(measurer); }

TextLabel::TextLabel(std::string text, Style style, double boxWidth, double boxHeight)
    : text_(std::move(text)), style_(std::move(style)), boxWidth_(boxWidth), boxHeight_(boxHeight) {}

void TextLabel::setText(std::string t) {
  if (t == text_) return;
  text_ = std::move(t);
  touchContent();
}

void TextLabel::setStyle(Style s) {
  if (s == style_) return;
  style_ = std::move(s);
  touchContent();
}

void TextLabel::setColor(uint32_t color) {
  if (style_.color == color) return;
  style_.color = color;
  touchContent();
}

void TextLabel::setBoxSize(double w, double h) {
  boxWidth_ = w;
  boxHeight_ = h;
  touchContent();
}

double TextLabel::textWidth() const {
  const auto& m = CurrentMeasurer();
  return (m ? m(*this) : RoughSize(*this)).width;
}

double TextLabel::textHeight() const {
  const auto& m = CurrentMeasurer();
  return (m ? m(*this) : RoughSize(*this)).height;
}

}  // namespace rt
