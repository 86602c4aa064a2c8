/*
 * Tests an asset library on a folder of good fixture files: what it loads, the timelines it bakes,
 * and the clips, labels, shapes, buttons and sounds it makes by name. The fixture registers a few
 * classes, loads the library afresh for each test and offers child() to fetch a named child of a
 * given type. Most tests create one clip and check its children against the values expected from
 * the files. The expected numbers therefore belong together with the fixture files, and a change
 * to one needs a change to the other.
 */
#include "runtime/assets/AssetLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "runtime/assets/ClassRegistry.h"
#include "runtime/display/Button.h"
#include "runtime/display/Clip.h"
#include "runtime/display/PartGraphic.h"
#include "runtime/display/Shape.h"
#include "runtime/display/TextLabel.h"
#include "runtime/display/Timeline.h"
#include "runtime/platform/DebugLog.h"

namespace rt {
namespace {

// A clip class that the registry makes for assets, so tests can tell which class was used.
class MarkedClip : public Clip {
 public:
  // The mark is set by the factory that made the clip, which tells apart two factories that return
  // the same C++ type.
  MarkedClip(std::shared_ptr<const Timeline> timeline, std::string mark)
      : Clip(std::move(timeline)), mark_(std::move(mark)) {}
  [[nodiscard]] const std::string& mark() const { return mark_; }

 private:
  std::string mark_;
};

// A container without a timeline, to cover registerClass() beside registerClipClass().
class Widget : public DisplayObjectContainer {};

class GoodAssets : public ::testing::Test {
 protected:
  // The classes and the default are registered before the library is made and loaded, so it finds
  // them whether it looks them up at once or later.
  void SetUp() override {
    registry_.registerClass("Fixture_Widget", [] { return std::make_shared<Widget>(); });
    registry_.registerClipClass("Fixture_ScreenBase", [](std::shared_ptr<const Timeline> t) {
      return std::make_shared<MarkedClip>(std::move(t), "screen");
    });
    registry_.registerClipClass("Fixture_Default", [](std::shared_ptr<const Timeline> t) {
      return std::make_shared<MarkedClip>(std::move(t), "default");
    });
    registry_.setDefaultClipClass("Fixture_Default");
    library_ = std::make_unique<AssetLibrary>(std::string(VANDRELLE_FIXTURES_DIR) + "/assets/good",
                                              registry_, log_);
    library_->loadAll();
  }

  // Null stands for a missing child and for one of another type alike, so a null check on the
  // result covers both.
  template <typename T>
  std::shared_ptr<T> child(const DisplayObjectContainer& parent, const std::string& name) {
    return std::dynamic_pointer_cast<T>(parent.getChildByName(name));
  }

  ClassRegistry registry_;
  DebugLog log_;
  // Declared last, so it is destroyed first, while the registry and the log it was given still
  // exist.
  std::unique_ptr<AssetLibrary> library_;
};

TEST_F(GoodAssets, LoadsWithoutProblems) {
  // Each problem becomes a failure of its own with file and entry, which says more than a count
  // that is not zero.
  for (const auto& p : library_->problems()) {
    ADD_FAILURE() << p.file << " [" << p.entry << "]: " << p.message;
  }
  EXPECT_TRUE(library_->loaded());
  // The lists are compared in order, so the names must also come out sorted.
  EXPECT_EQ(library_->classNames(),
            (std::vector<std::string>{"Fixture_Bug", "Fixture_Holder", "Fixture_Screen"}));
  EXPECT_EQ(library_->soundNames(), (std::vector<std::string>{"Fixture_Click", "Fixture_Hum"}));
}

TEST_F(GoodAssets, BakesTheLayersOfAClip) {
  auto timeline = library_->timeline("Fixture_Bug");
  ASSERT_NE(timeline, nullptr);
  EXPECT_EQ(timeline->className, "Fixture_Bug");
  EXPECT_EQ(timeline->totalFrames, 6);
  EXPECT_EQ(timeline->labels, (std::map<std::string, int>{{"flap", 4}, {"loop", 1}}));
  ASSERT_EQ(timeline->layers.size(), 2u);
  const TimelineLayer& wing = timeline->layers[1];
  EXPECT_EQ(wing.name, "wing");
  ASSERT_EQ(wing.frames.size(), 6u);
  // Index i holds frame i + 1. The rotation keys lie on frames 1, 4 and 6 with -20, 10 and -20, so
  // frame 3 is -20 + 30 * 2/3 = 0 and frame 5 is 10 - 30 * 1/2 = -5.
  EXPECT_DOUBLE_EQ(wing.frames[0].rotation, -20);
  EXPECT_DOUBLE_EQ(wing.frames[2].rotation, 0);   // frame 3: two thirds of -20 -> 10
  EXPECT_DOUBLE_EQ(wing.frames[4].rotation, -5);  // frame 5: half of 10 -> -20
  EXPECT_DOUBLE_EQ(wing.frames[3].x, 2);          // carried from the first key
  EXPECT_TRUE(wing.frames[4].visible);
  EXPECT_FALSE(wing.frames[5].visible);
  // The first layer does not change over its frames, so it does not count as animated although the
  // clip has six of them.
  EXPECT_FALSE(timeline->layers[0].animated());
  EXPECT_TRUE(wing.animated());
}

TEST_F(GoodAssets, MakesClipsOfTheirBaseOrTheDefaultClass) {
  auto bug = library_->createAs<MarkedClip>("Fixture_Bug");
  ASSERT_NE(bug, nullptr);
  // Two outcomes are told apart by the mark: this clip gets the default class, while the screen
  // below gets the class registered as Fixture_ScreenBase.
  EXPECT_EQ(bug->mark(), "default");
  EXPECT_EQ(bug->className(), "Fixture_Bug");
  auto wing = child<PartGraphic>(*bug, "wing");
  ASSERT_NE(wing, nullptr);
  ASSERT_NE(wing->art(), nullptr);
  // A new clip already shows its first frame: these are the rotation and x of the wing layer's
  // frame 1.
  EXPECT_DOUBLE_EQ(wing->rotation(), -20);
  EXPECT_DOUBLE_EQ(wing->x(), 2);

  auto screen = library_->createAs<MarkedClip>("Fixture_Screen");
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->mark(), "screen");
  // Each instance gets its own children.
  auto again = library_->createAs<MarkedClip>("Fixture_Screen");
  // This also fails if neither screen has the child, since two null pointers are equal.
  EXPECT_NE(screen->getChildByName("holder"), again->getChildByName("holder"));
}

// Follows the nesting two levels down, from screen to holder to bug, to show that making the outer
// clip makes the inner ones too.
TEST_F(GoodAssets, SubClipsComeFromAnyFileAndPlayByThemselves) {
  auto screen = library_->createAs<Clip>("Fixture_Screen");
  ASSERT_NE(screen, nullptr);
  auto holder = child<Clip>(*screen, "holder");
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->className(), "Fixture_Holder");
  auto bug = child<Clip>(*holder, "bug");
  ASSERT_NE(bug, nullptr);
  EXPECT_EQ(bug->className(), "Fixture_Bug");
  // The test never calls play(): the nested clip runs from the moment it is made.
  EXPECT_TRUE(bug->isPlaying());
  EXPECT_DOUBLE_EQ(bug->x(), 100);
  EXPECT_DOUBLE_EQ(bug->y(), 50);
}

TEST_F(GoodAssets, RegistryClassesAreMadeAndUnknownOnesSkipped) {
  auto holder = library_->createAs<Clip>("Fixture_Holder");
  ASSERT_NE(holder, nullptr);
  auto widget = child<Widget>(*holder, "widget");
  ASSERT_NE(widget, nullptr);
  EXPECT_DOUBLE_EQ(widget->x(), 10);
  // A layer that cannot be made leaves no child, while the rest of the holder, such as the widget,
  // is still there.
  EXPECT_EQ(holder->getChildByName("ghost"), nullptr);
  EXPECT_EQ(library_->unregisteredClasses(), std::vector<std::string>{"Fixture_Unregistered"});
  // The unregistered class is listed here as well, because this list tells what the files ask for.
  // Fixture_Default is absent, though clips are made of it.
  EXPECT_EQ(
      library_->codeClassesUsed(),
      (std::vector<std::string>{"Fixture_ScreenBase", "Fixture_Unregistered", "Fixture_Widget"}));
  // A plain registry class is made by name too; an unknown name gives nothing.
  EXPECT_NE(library_->createAs<Widget>("Fixture_Widget"), nullptr);
  EXPECT_EQ(library_->create("No_Such_Class"), nullptr);
}

TEST_F(GoodAssets, LabelLayersKeepTheirStyleAndBox) {
  auto holder = library_->createAs<Clip>("Fixture_Holder");
  auto label = child<TextLabel>(*holder, "caption");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Hello\nworld");
  // Fields not set here keep the defaults of Style, so the comparison also expects the file to
  // leave those unchanged.
  TextLabel::Style expected;
  expected.font = "display";
  expected.size = 20;
  expected.color = 0xff8800;
  expected.bold = true;
  expected.align = TextLabel::Align::Center;
  expected.wordWrap = true;
  expected.outline = 0x2b1d14;
  EXPECT_EQ(label->style(), expected);
  EXPECT_DOUBLE_EQ(label->boxWidth(), 200);
  EXPECT_DOUBLE_EQ(label->boxHeight(), 50);
  EXPECT_DOUBLE_EQ(label->x(), 30);
  EXPECT_DOUBLE_EQ(label->y(), 40);
}

TEST_F(GoodAssets, ShapeLayersDrawTheirKind) {
  auto holder = library_->createAs<Clip>("Fixture_Holder");
  struct Expect {
    const char* name;
    Graphics::OpKind kind;
    uint32_t fill;
    double alpha;
    bool stroked;
    Rect box;
  };
  // Each box is x, y, width and height, as the first four values of the drawing operation hold
  // them. The hitbox has a fill with alpha 0, not a missing fill, which is why the loop can ask
  // for a fill in all three rows.
  const Expect table[] = {
      {"panel", Graphics::OpKind::RoundRect, 0x336699, 0.5, false, {-10, -5, 120, 60}},
      {"hitbox", Graphics::OpKind::Rect, 0x000000, 0, true, {0, 0, 40, 30}},
      {"spot", Graphics::OpKind::Ellipse, 0x000000, 1, false, {0, 0, 20, 10}},
  };
  for (const Expect& e : table) {
    // Adds the row's name to a failure, since the checks below read the same for each shape.
    SCOPED_TRACE(e.name);
    auto shape = child<Shape>(*holder, e.name);
    ASSERT_NE(shape, nullptr);
    const auto& paths = shape->graphics().paths();
    // Fatal checks guard the indexing that follows; one that fails ends the whole test, not just
    // this row.
    ASSERT_EQ(paths.size(), 1u);
    ASSERT_TRUE(paths[0].fill.has_value());
    EXPECT_EQ(paths[0].fill->color, e.fill);
    EXPECT_DOUBLE_EQ(paths[0].fill->alpha, e.alpha);
    EXPECT_EQ(paths[0].stroke.has_value(), e.stroked);
    ASSERT_EQ(paths[0].ops.size(), 1u);
    EXPECT_EQ(paths[0].ops[0].kind, e.kind);
    EXPECT_DOUBLE_EQ(paths[0].ops[0].v[0], e.box.x);
    EXPECT_DOUBLE_EQ(paths[0].ops[0].v[1], e.box.y);
    EXPECT_DOUBLE_EQ(paths[0].ops[0].v[2], e.box.width);
    EXPECT_DOUBLE_EQ(paths[0].ops[0].v[3], e.box.height);
  }
  auto panel = child<Shape>(*holder, "panel");
  EXPECT_DOUBLE_EQ(panel->graphics().paths()[0].ops[0].v[4], 8);  // corner radius
  auto hitbox = child<Shape>(*holder, "hitbox");
  EXPECT_EQ(hitbox->graphics().paths()[0].stroke->color, 0xffffffu);
  EXPECT_DOUBLE_EQ(hitbox->graphics().paths()[0].stroke->thickness, 2);
}

// The sum of the channels of the fills of a look: lighter looks have more.
int Brightness(const DisplayObject& look) {
  int sum = 0;
  const auto* container = dynamic_cast<const DisplayObjectContainer*>(&look);
  // A look that is no container counts as 0, so a comparison that expects it to be lighter than
  // another fails.
  if (container == nullptr) return 0;
  for (const auto& c : container->children()) {
    if (const auto* shape = dynamic_cast<const Shape*>(c.get())) {
      for (const auto& path : shape->graphics().paths()) {
        if (path.fill) {
          // A fill of 0x336699 adds 51 + 102 + 153 = 306. Area and alpha do not count, so sums are
          // comparable between looks built from the same shapes.
          sum += static_cast<int>((path.fill->color >> 16) & 0xFF) +
                 static_cast<int>((path.fill->color >> 8) & 0xFF) +
                 static_cast<int>(path.fill->color & 0xFF);
        }
      }
    }
  }
  return sum;
}

std::shared_ptr<TextLabel> CaptionOf(const DisplayObject& look) {
  const auto* container = dynamic_cast<const DisplayObjectContainer*>(&look);
  if (container == nullptr) return nullptr;
  for (const auto& c : container->children()) {
    // Takes the first label among the direct children; a deeper one is not found.
    if (auto label = std::dynamic_pointer_cast<TextLabel>(c)) return label;
  }
  return nullptr;
}

TEST_F(GoodAssets, StyleButtonsAreCentredPlanksWithACaption) {
  auto holder = library_->createAs<Clip>("Fixture_Holder");
  auto button = child<Button>(*holder, "playbutton");
  ASSERT_NE(button, nullptr);
  EXPECT_DOUBLE_EQ(button->x(), 320);
  EXPECT_DOUBLE_EQ(button->y(), 400);
  // Fatal, because the checks below dereference these looks.
  ASSERT_TRUE(button->upState() && button->overState() && button->downState() &&
              button->hitTestState());
  // Centred on the button's origin, as wide and tall as asked (the outline adds its half width).
  const Rect up = button->upState()->getBounds(button.get());
  EXPECT_NEAR(up.x + up.width / 2, 0, 0.01);
  EXPECT_NEAR(up.y + up.height / 2, 0, 0.01);
  // An outline 2.5 thick reaches 1.25 past each edge, so 150 becomes 152.5 and 40 becomes 42.5.
  EXPECT_NEAR(up.width, 150 + 2.5, 0.01);
  EXPECT_NEAR(up.height, 40 + 2.5, 0.01);
  EXPECT_TRUE(button->hitTestPoint(320, 400, true));
  // The plank spans 75 to each side and 20 up and down from (320, 400). An offset of (70, 15) is
  // inside; 80 to the right is outside even with the outline's 1.25.
  EXPECT_TRUE(button->hitTestPoint(320 + 70, 400 + 15, true));
  EXPECT_FALSE(button->hitTestPoint(320 + 80, 400, true));

  auto caption = CaptionOf(*button->upState());
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text(), "Play");
  EXPECT_EQ(caption->style().font, "display");
  EXPECT_DOUBLE_EQ(caption->style().size, 20);
  EXPECT_EQ(caption->style().align, TextLabel::Align::Center);

  // The up look is the reference: the over look must be lighter and the down look darker, with no
  // exact colours fixed.
  const int upLight = Brightness(*button->upState());
  EXPECT_GT(Brightness(*button->overState()), upLight);
  EXPECT_LT(Brightness(*button->downState()), upLight);
  // The pressed look sits 2 lower than the up look, so the button seems to sink.
  EXPECT_DOUBLE_EQ(button->downState()->y() - button->upState()->y(), 2);

  // The outline is the dark brown of all the art.
  const auto* plank =
      dynamic_cast<const Shape*>(CaptionOf(*button->upState())->parent()->getChildAt(0).get());
  // The plank is the first child of the caption's parent, and the cast gives null if a Shape is
  // not there.
  ASSERT_NE(plank, nullptr);
  // One path has to carry both the colour and the thickness; two paths with one each would not do.
  const bool outlined = std::any_of(
      plank->graphics().paths().begin(), plank->graphics().paths().end(), [](const auto& path) {
        return path.stroke && path.stroke->color == 0x2b1d14 && path.stroke->thickness == 2.5;
      });
  EXPECT_TRUE(outlined);
}

TEST_F(GoodAssets, ArtButtonsTakeLooksFromPartsAndClips) {
  auto holder = library_->createAs<Clip>("Fixture_Holder");
  auto button = child<Button>(*holder, "artbutton");
  ASSERT_NE(button, nullptr);
  // The two looks come from different sources: the up look is a part's graphic, the over look a
  // whole clip with its own class name.
  EXPECT_NE(std::dynamic_pointer_cast<PartGraphic>(button->upState()), nullptr);
  auto over = std::dynamic_pointer_cast<Clip>(button->overState());
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(over->className(), "Fixture_Bug");
  // Down and hit default to the up look.
  button->setPointerState(true, true);
  // The over look is a separate clip here, so finding the up look as the child shows that the
  // pressed state does not fall back to the over look.
  EXPECT_EQ(button->getChildAt(0), button->upState());
}

TEST_F(GoodAssets, TellsWhichClassNamesNothingKnows) {
  // Names count as known through a clip, a sound or the registry. An unknown one given twice is
  // reported once, and the result keeps the order of the question, not the alphabet.
  EXPECT_EQ(library_->missingClasses({"Fixture_Bug", "Fixture_Hum", "Fixture_Widget",
                                      "Fixture_ScreenBase", "Nobody_Knows", "Fixture_Screen",
                                      "Nobody_Knows", "Also_Unknown"}),
            (std::vector<std::string>{"Nobody_Knows", "Also_Unknown"}));
}

TEST_F(GoodAssets, RendersTheSounds) {
  auto click = library_->sound("Fixture_Click");
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->className, "Fixture_Click");
  // 0.02 has no exact binary form, so the product is rounded to the nearest frame; 0.5 below is
  // exact and needs no rounding.
  EXPECT_EQ(click->frameCount(),
            static_cast<std::size_t>(std::lround(0.02 * SoundClip::kSampleRate)));
  auto hum = library_->sound("Fixture_Hum");
  ASSERT_NE(hum, nullptr);
  EXPECT_EQ(hum->frameCount(), static_cast<std::size_t>(0.5 * SoundClip::kSampleRate));
  EXPECT_TRUE(library_->hasSound("Fixture_Hum"));
  // Sounds and clips are looked up apart: a sound's name is no class here, and a clip's name gives
  // no sound.
  EXPECT_FALSE(library_->hasClass("Fixture_Hum"));
  EXPECT_EQ(library_->sound("Fixture_Bug"), nullptr);
}

TEST_F(GoodAssets, TimelinesOutliveTheirLibraryWithoutSubClips) {
  auto timeline = library_->timeline("Fixture_Holder");
  // The test's own pointer keeps the timeline alive after this. A clip made from it still builds
  // its caption, but the bug would have to come from the library, so that child is left out
  // without a crash.
  library_.reset();
  auto clip = std::make_shared<Clip>(timeline);
  EXPECT_EQ(clip->getChildByName("bug"), nullptr);
  EXPECT_NE(clip->getChildByName("caption"), nullptr);
}

}  // namespace
}  // namespace rt
