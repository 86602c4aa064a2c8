/*
 * Checks how a TextLabel's text is measured, broken into lines, shrunk, aligned and outlined. Most
 * checks build a TextLayout from a label and compare its size, font size or ink with the label's
 * box, or with a second layout that differs in one respect. Fonts decide the exact figures, so
 * expectations are mostly ratios and tolerances. The last two tests go on through Stage and
 * Renderer to see what is drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "RenderTestSupport.h"
#include "runtime/display/Stage.h"
#include "runtime/display/TextLabel.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/TextLayout.h"

namespace rt {
namespace {

TextLabel::Style StyleOf(const char* font, double size) {
  TextLabel::Style s;
  s.font = font;
  s.size = size;
  return s;
}

TEST(TextLayoutTest, TheInstalledMeasurerMeasuresTheRealLayout) {
  // The label's own textWidth() and textHeight() are compared with a TextLayout here, so the
  // measurer must be installed before they are read.
  TextLayout::InstallMeasurer();
  TextLabel label("Hello", StyleOf("plain", 20), 300, 40);
  const TextLabel::Size size = TextLayout(label).textSize();
  EXPECT_GT(size.width, 20);
  EXPECT_DOUBLE_EQ(label.textWidth(), size.width);
  EXPECT_DOUBLE_EQ(label.textHeight(), size.height);
  // Twice the text, about twice as wide; twice the size, about twice as tall.
  TextLabel twice("HelloHello", StyleOf("plain", 20), 300, 40);
  EXPECT_NEAR(twice.textWidth() / label.textWidth(), 2, 0.1);
  TextLabel larger("Hello", StyleOf("plain", 40), 300, 40);
  EXPECT_NEAR(larger.textHeight() / label.textHeight(), 2, 0.1);
}

TEST(TextLayoutTest, BreaksLinesAtNewlinesAndWrapsInTheBox) {
  TextLayout::InstallMeasurer();
  // One line in a box wide enough for it; the same text wrapped in a narrow one.
  TextLabel one("one two three four five six", StyleOf("plain", 16), 400, 100);
  TextLabel breaks("one\ntwo", StyleOf("plain", 16), 80, 100);
  auto wrapping = StyleOf("plain", 16);
  wrapping.wordWrap = true;
  TextLabel wrapped("one two three four five six", wrapping, 80, 100);
  // The sentence is wider than the narrow box, so the wrapped label cannot pass by staying on one
  // line.
  EXPECT_GT(one.textWidth(), 80);
  EXPECT_NEAR(breaks.textHeight() / one.textHeight(), 2, 0.15);
  // The text may use the box less a gutter on each side; the half unit is slack.
  EXPECT_LE(wrapped.textWidth(), 80 - 2 * TextLayout::kGutter + 0.5);
  EXPECT_GE(wrapped.textHeight(), 3 * one.textHeight() - 1);
}

TEST(TextLayoutTest, TextTooLargeForItsBoxWrapsWhereThereIsRoomAndShrinksWhereThereIsNot) {
  struct Case {
    const char* what;
    const char* text;
    double boxWidth, boxHeight;
    bool smaller;  // drawn below the style's size
    bool severalLines;
  };
  const Case cases[] = {
      {"fits as it is", "Day of the Fly.", 300, 40, false, false},
      {"one line of room", "Crouching Frog, Inedible Cockroach.", 200, 30, true, false},
      {"room for lines", "Crouching Frog, Inedible Cockroach.", 200, 80, false, true},
      {"a word longer than the box", "Supercalifragilistic", 90, 80, true, false},
      {"more lines than room", "one\ntwo\nthree\nfour", 200, 50, true, true},
  };
  for (const Case& c : cases) {
    TextLabel label(c.text, StyleOf("display", 20), c.boxWidth, c.boxHeight);
    // A box with ample room, so the text keeps its full size and breaks only at its own newlines.
    // Its height then yields the height of one line at size 20.
    TextLabel oneLine(c.text, StyleOf("display", 20), 2000, 400);
    const TextLayout layout(label);
    EXPECT_TRUE(layout.fitsBox(label)) << c.what;
    EXPECT_EQ(layout.fontSize() < 20, c.smaller) << c.what << ": " << layout.fontSize();
    // A text with three newlines has four lines, so its height is divided by 1 + 3 = 4.
    const double lineHeight =
        TextLayout(oneLine).textSize().height /
        (1 + static_cast<double>(std::count(c.text, c.text + strlen(c.text), '\n')));
    // The line height is scaled to the size really used, so that shrunken text is judged by its
    // own lines. The limit of 1.5 lines lies between one line and two: at size 10, a reference
    // line of 24 becomes 12 and the limit 18.
    EXPECT_EQ(layout.textSize().height > 1.5 * lineHeight * layout.fontSize() / 20, c.severalLines)
        << c.what;
  }
}

TEST(TextLayoutTest, AlignsWithinTheBox) {
  struct Case {
    TextLabel::Align align;
    double expectedLeft;  // where the ink starts, as a fraction of the free width
  };
  for (const Case c : {Case{TextLabel::Align::Left, 0}, Case{TextLabel::Align::Center, 0.5},
                       Case{TextLabel::Align::Right, 1}}) {
    auto style = StyleOf("plain", 16);
    style.align = c.align;
    TextLabel label("Mid", style, 200, 30);
    const TextLayout layout(label);
    // The width left over once the gutters and the text are taken out. Left alignment puts none of
    // it before the text, centring half and right alignment all of it.
    const double free = 200 - 2 * TextLayout::kGutter - layout.textSize().width;
    // Three units of tolerance, because a glyph's ink need not begin exactly where its advance
    // does.
    EXPECT_NEAR(layout.inkBounds().x - TextLayout::kGutter, c.expectedLeft * free, 3);
  }
}

TEST(TextLayoutTest, DisplayFontAndOutlineChangeTheGlyphs) {
  // Boxes with room for the ring: a ring that left the box would make the title smaller.
  TextLabel plain("Title", StyleOf("plain", 30), 300, 60);
  TextLabel display("Title", StyleOf("display", 30), 300, 60);
  EXPECT_NE(TextLayout(plain).textSize().width, TextLayout(display).textSize().width);
  auto ringed = StyleOf("display", 30);
  ringed.outline = 0x2B1D14;
  TextLabel outlined("Title", ringed, 300, 60);
  const Rect bare = TextLayout(display).inkBounds();
  const Rect ring = TextLayout(outlined).inkBounds();
  // The ring adds its width on the left and again on the right, hence twice OutlineWidth.
  EXPECT_NEAR(ring.width - bare.width, 2 * TextLayout::OutlineWidth(30), 1e-6);

  // Drawn, the ring shows its colour at the glyphs' edges.
  ringed.color = 0xFFFFFF;
  Stage stage;
  auto shown = std::make_shared<TextLabel>("O", ringed, 100, 50);
  stage.addChild(shown);
  Renderer renderer;
  const DrawList& list = renderer.flatten(stage, 1);
  ASSERT_EQ(list.entries.size(), 1u);
  const Bitmap& b = *list.entries[0].bitmap;
  bool dark = false, light = false;
  for (int y = 0; y < b.height(); ++y) {
    for (int x = 0; x < b.width(); ++x) {
      const uint32_t p = b.pixel(x, y);
      // Only opaque pixels count, since those at the glyph's outer edge are partly covered. The
      // ring's red is 0x2B, below 0x40, and the white fill's is 0xFF, above 0xF0, so neither can
      // pass for the other.
      if (testing::Alpha(p) == 255 && testing::Red(p) < 0x40) dark = true;
      if (testing::Alpha(p) == 255 && testing::Red(p) > 0xF0) light = true;
    }
  }
  EXPECT_TRUE(dark);
  EXPECT_TRUE(light);
}

TEST(TextLayoutTest, EmptyTextDrawsNothing) {
  Stage stage;
  stage.addChild(std::make_shared<TextLabel>("", StyleOf("plain", 12), 100, 20));
  Renderer renderer;
  // Empty text yields no draw entry at all, not an entry with a blank bitmap.
  EXPECT_TRUE(renderer.flatten(stage, 1).entries.empty());
}

}  // namespace
}  // namespace rt
