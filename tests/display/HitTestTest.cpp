/*
 * Checks how a point on the stage is matched to display objects, both by an object's own
 * hitTestPoint and by the stage's search for the target under the pointer. Small shapes are placed
 * under containers and the answers compared with worked-out ones. The last test drives a turned
 * button through moves, presses and releases, comparing its events and the look it shows. Its
 * steps must stay in order, since the pointer's place carries over from one to the next.
 */
#include <gtest/gtest.h>

#include <memory>

#include "runtime/display/Button.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Stage.h"

namespace rt {
namespace {

// The rectangle is placed in the shape's own coordinates and the shape stays at its origin, so
// Box(-40, -20, 80, 40) is centred on the point it turns about.
std::shared_ptr<Shape> Box(double x, double y, double w, double h) {
  auto s = std::make_shared<Shape>();
  s->graphics().beginFill(0xFF0000);
  s->graphics().drawRect(x, y, w, h);
  return s;
}

// A right triangle in the top-left half of a 100 x 100 square: bounds and shape differ.
std::shared_ptr<Shape> Triangle() {
  auto s = std::make_shared<Shape>();
  auto& g = s->graphics();
  g.beginFill(0x00FF00);
  g.moveTo(0, 0);
  g.lineTo(100, 0);
  g.lineTo(0, 100);
  g.lineTo(0, 0);
  return s;
}

struct HitCase {
  const char* what;
  double x, y, rotation, scaleX, scaleY;
  double stageX, stageY;
  bool shapeHit;
  bool boundsHit;
};

class TransformedTriangle : public ::testing::TestWithParam<HitCase> {};

TEST_P(TransformedTriangle, HitsAsShown) {
  const HitCase& c = GetParam();
  auto parent = std::make_shared<DisplayObjectContainer>();
  // The offset shows that hitTestPoint takes stage coordinates: in the plain case, stage (110,
  // 110) is (10, 10) in the triangle.
  parent->setPosition(100, 100);
  auto tri = Triangle();
  tri->setPosition(c.x, c.y);
  tri->setRotation(c.rotation);
  tri->setScaleX(c.scaleX);
  tri->setScaleY(c.scaleY);
  parent->addChild(tri);
  EXPECT_EQ(tri->hitTestPoint(c.stageX, c.stageY, true), c.shapeHit) << c.what;
  // Without the shape flag the test uses the upright box around the turned object, edges included.
  // In the last case that box ends at x = 150, so (150, 110) hits it, though in the triangle's own
  // coordinates the point is about (-7, 7).
  EXPECT_EQ(tri->hitTestPoint(c.stageX, c.stageY, false), c.boundsHit) << c.what;
}

// The last case also fixes the order of scale before rotation: the other way round, its point
// would land at about (7, 7), inside the triangle.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransformedTriangle,
    ::testing::Values(
        HitCase{"plain, inside the drawn half", 0, 0, 0, 1, 1, 110, 110, true, true},
        HitCase{"plain, empty half of the box", 0, 0, 0, 1, 1, 190, 190, false, true},
        HitCase{"plain, outside", 0, 0, 0, 1, 1, 99, 150, false, false},
        // Turned 90 degrees clockwise: the legs now run down and left from the origin.
        HitCase{"rotated 90, lower left", 0, 0, 90, 1, 1, 90, 110, true, true},
        HitCase{"rotated 90, old place", 0, 0, 90, 1, 1, 110, 110, false, false},
        // Mirrored in x: the triangle lies to the left of the origin.
        HitCase{"mirrored x", 0, 0, 0, -1, 1, 90, 110, true, true},
        HitCase{"mirrored x, right side", 0, 0, 0, -1, 1, 110, 110, false, false},
        HitCase{"mirrored y and rotated 180", 0, 0, 180, 1, -1, 90, 110, true, true},
        HitCase{"scaled 2, far corner of the leg", 0, 0, 0, 2, 2, 290, 105, true, true},
        HitCase{"moved, mirrored and rotated", 50, 0, 45, -1, 1, 150, 110, false, true}));

TEST(HitTest, IgnoresVisibilityButPointerPickingDoesNot) {
  auto stage = std::make_shared<Stage>();
  auto holder = std::make_shared<DisplayObjectContainer>();
  auto box = Box(0, 0, 50, 50);
  holder->addChild(box);
  stage->addChild(holder);
  EXPECT_EQ(stage->targetAt({10, 10}), holder.get()) << "a leaf's hit makes its container the target";
  holder->setVisible(false);
  EXPECT_TRUE(box->hitTestPoint(10, 10, true));
  EXPECT_EQ(stage->targetAt({10, 10}), nullptr);
}

TEST(Picking, TopmostMouseEnabledTargetWins) {
  auto stage = std::make_shared<Stage>();
  auto below = std::make_shared<DisplayObjectContainer>();
  below->addChild(Box(0, 0, 100, 100));
  auto above = std::make_shared<DisplayObjectContainer>();
  above->addChild(Box(0, 0, 100, 100));
  stage->addChild(below);
  // Added later, so it lies on top of the other box.
  stage->addChild(above);
  EXPECT_EQ(stage->targetAt({50, 50}), above.get());
  above->setMouseEnabled(false);
  EXPECT_EQ(stage->targetAt({50, 50}), below.get()) << "a disabled object lets the pointer through";

  auto group = std::make_shared<DisplayObjectContainer>();
  auto inner = std::make_shared<DisplayObjectContainer>();
  // Clear of the two 100 x 100 boxes, so only this group can answer at (210, 210).
  inner->addChild(Box(200, 200, 20, 20));
  group->addChild(inner);
  stage->addChild(group);
  EXPECT_EQ(stage->targetAt({210, 210}), inner.get());
  group->setMouseChildren(false);
  EXPECT_EQ(stage->targetAt({210, 210}), group.get());
}

TEST(Picking, ClickOverOutAndButtonLooks) {
  auto stage = std::make_shared<Stage>();
  auto up = Box(-40, -20, 80, 40);
  auto over = Box(-40, -20, 80, 40);
  auto down = Box(-40, -20, 80, 40);
  auto button = std::make_shared<Button>(up, over, down, nullptr);
  button->setPosition(100, 100);
  button->setRotation(90);  // now 40 wide and 80 tall on the stage
  stage->addChild(button);
  std::vector<std::string> trace;
  // Declared after trace and so destroyed before it; the listeners hold trace by reference.
  ConnectionList c;
  for (auto type : {EventType::MouseOver, EventType::MouseOut, EventType::MouseDown,
                    EventType::MouseUp, EventType::Click}) {
    c += button->addEventListener(type, [&trace](Event& e) { trace.push_back(EventTypeName(e.type)); });
  }
  EXPECT_EQ(button->getChildAt(0), up);

  // In the button's coordinates this is (35, 0), within the half width of 40; unturned it would be
  // (0, 35), past the half height of 20.
  stage->pointerMove(100, 135);  // inside only because it is turned
  EXPECT_EQ(button->look(), Button::Look::Over);
  EXPECT_EQ(button->getChildAt(0), over);
  stage->pointerDown();
  EXPECT_EQ(button->look(), Button::Look::Down);
  stage->pointerUp();
  EXPECT_EQ(trace, (std::vector<std::string>{"mouseOver", "mouseDown", "mouseUp", "click"}));

  // The pointer is still over the button, so the next press brings no second mouseOver.
  trace.clear();
  stage->pointerDown();
  stage->pointerMove(300, 300);  // dragged off: no click on release elsewhere
  EXPECT_EQ(button->look(), Button::Look::Up);
  stage->pointerUp();
  EXPECT_EQ(trace, (std::vector<std::string>{"mouseDown", "mouseOut"}));

  // Exchanging looks shows the new look at once.
  auto other = Box(-40, -20, 80, 40);
  // The button is back on its up look, so the state replaced is the one on show.
  button->setUpState(other);
  EXPECT_EQ(button->getChildAt(0), other);
  EXPECT_EQ(button->numChildren(), 1u);
}

}  // namespace
}  // namespace rt
