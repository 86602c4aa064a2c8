#include "runtime/assets/StyledButton.h"

#include <algorithm>
#include <cmath>

#include "runtime/display/Button.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Shape.h"
#include "runtime/display/TextLabel.h"

namespace rt {
namespace {

constexpr uint32_t kOutline = 0x2b1d14;
constexpr double kOutlineWidth = 2.5;
constexpr double kLip = 4;            // height of the darker lip along the bottom
constexpr double kPressDepth = 2;     // how far the down look sits below the others
constexpr double kCaptionGutter = 2;  // the label's own margin above and below its text

struct Palette {
  uint32_t face, band, lip, caption;
  std::optional<uint32_t> captionOutline;
};

std::optional<Palette> PaletteOf(const std::string& style) {
  if (style == "wood") return Palette{0xa8703f, 0xc48a55, 0x7a4e2c, 0xfff4e0, kOutline};
  if (style == "paper") return Palette{0xeee0c0, 0xfaf3e2, 0xc9b68e, kOutline, std::nullopt};
  if (style == "red") return Palette{0xb63a2d, 0xd25a45, 0x85261d, 0xfff4e0, kOutline};
  return std::nullopt;
}

// Scales each channel of a colour: above 1 lighter, below 1 darker, keeping its hue (mixing
// with white would wash the warm colours out to grey).
uint32_t Shade(uint32_t color, double factor) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double c = static_cast<double>((color >> shift) & 0xFF);
    out |= static_cast<uint32_t>(std::lround(std::clamp(c * factor, 0.0, 255.0))) << shift;
  }
  return out;
}

Palette Shaded(const Palette& p, double factor) {
  Palette s = p;
  s.face = Shade(p.face, factor);
  s.band = Shade(p.band, factor);
  s.lip = Shade(p.lip, factor);
  return s;
}

void DrawPlank(Graphics& g, const Palette& p, double w, double h) {
  const double x = -w / 2, y = -h / 2;
  const double corner = std::min(2 * std::min(h * 0.3, 12.0), h);
  g.lineStyleNone();
  g.beginFill(p.lip);
  g.drawRoundRect(x, y, w, h, corner, corner);
  g.beginFill(p.face);
  g.drawRoundRect(x, y, w, h - kLip, corner, corner);
  // The lighter band: the top third of the face, inset from the rounded corners.
  const double inset = corner / 3;
  g.beginFill(p.band);
  g.drawRoundRect(x + inset, y + 3, w - 2 * inset, (h - kLip) * 0.32, corner / 2, corner / 2);
  g.endFill();
  g.lineStyle(kOutlineWidth, kOutline);
  g.drawRoundRect(x, y, w, h, corner, corner);
  g.lineStyleNone();
}

std::shared_ptr<DisplayObject> MakeLook(const ButtonSpec& spec, const Palette& p, double dy) {
  auto look = std::make_shared<DisplayObjectContainer>();
  auto plank = std::make_shared<Shape>();
  DrawPlank(plank->graphics(), p, spec.width, spec.height);
  look->addChild(plank);
  if (!spec.caption.empty()) {
    TextLabel::Style style;
    style.font = "display";
    style.size = spec.size;
    style.bold = true;
    style.color = p.caption;
    style.align = TextLabel::Align::Center;
    style.outline = p.captionOutline;
    auto caption = std::make_shared<TextLabel>(spec.caption, style, spec.width, spec.height);
    caption->setMouseEnabled(false);
    // Centred on the face, above the lip; the box is as tall as the text and the label's gutters
    // (so the glyphs stay inside it), which keeps the look's bounds those of the plank.
    const double textHeight = std::min(caption->textHeight(), spec.height);
    caption->setBoxSize(spec.width,
                        std::min(spec.height, std::ceil(textHeight) + 2 * kCaptionGutter));
    caption->setPosition(-spec.width / 2, -kLip / 2 - textHeight / 2);
    look->addChild(caption);
  }
  look->setY(dy);
  return look;
}

}  // namespace

bool StyledButton::IsStyle(const std::string& style) {
  return PaletteOf(style).has_value();
}

std::shared_ptr<Button> StyledButton::Make(const ButtonSpec& spec) {
  const std::optional<Palette> palette = PaletteOf(spec.style);
  if (!palette) return nullptr;
  auto hit = std::make_shared<Shape>();
  hit->graphics().beginFill(palette->face);
  hit->graphics().drawRect(-spec.width / 2, -spec.height / 2, spec.width, spec.height);
  hit->graphics().endFill();
  return std::make_shared<Button>(MakeLook(spec, *palette, 0),
                                  MakeLook(spec, Shaded(*palette, 1.14), 0),
                                  MakeLook(spec, Shaded(*palette, 0.84), kPressDepth), hit);
}

}  // namespace rt
