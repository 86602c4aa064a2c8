#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "runtime/display/DisplayObject.h"

namespace rt {

// A text label in a box: font, size, colour, alignment, word wrap and line breaks ("\n"). Its box
// starts at its origin (top-left). It takes the pointer unless mouseEnabled is set false.
class TextLabel : public DisplayObject {
 public:
  enum class Align { Left, Center, Right };
  // "display" is the casual bold title font, "plain" the plain one; any other name is a font family.
  struct Style {
    std::string font = "plain";
    double size = 12;
    uint32_t color = 0x000000;
    bool bold = false;
    Align align = Align::Left;
    bool wordWrap = false;
    std::optional<uint32_t> outline;  // a ring around the glyphs, for titles over art
    friend bool operator==(const Style&, const Style&) = default;
  };
  struct Size {
    double width = 0;
    double height = 0;
  };
  // How text is measured; the renderer installs its own (layout with the real fonts). Without one,
  // a rough estimate from the font size is used.
  using Measurer = std::function<Size(const TextLabel&)>;
  static void SetMeasurer(Measurer measurer);

  TextLabel() = default;
  TextLabel(std::string text, Style style, double boxWidth, double boxHeight);

  [[nodiscard]] const std::string& text() const { return text_; }
  void setText(std::string t);
  [[nodiscard]] const Style& style() const { return style_; }
  void setStyle(Style s);
  void setColor(uint32_t color);
  [[nodiscard]] double boxWidth() const { return boxWidth_; }
  [[nodiscard]] double boxHeight() const { return boxHeight_; }
  void setBoxSize(double w, double h);

  // The size of the laid-out text, as the classic runtime's textWidth/textHeight.
  [[nodiscard]] double textWidth() const;
  [[nodiscard]] double textHeight() const;

  [[nodiscard]] bool isInteractive() const override { return true; }
  [[nodiscard]] Rect contentBounds() const override { return {0, 0, boxWidth_, boxHeight_}; }
  [[nodiscard]] bool contentContains(Point p) const override { return contentBounds().contains(p); }

 private:
  std::string text_;
  Style style_;
  double boxWidth_ = 100;
  double boxHeight_ = 20;
};

}  // namespace rt
