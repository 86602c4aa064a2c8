/*
 * Checks how KeyframeTrack::Bake turns a sparse list of keys into one full state per frame.
 * Cases() builds the keys and the expected state, and the parameterised test bakes each list and
 * compares a single frame of it. A separate test covers a length of zero.
 */
#include "runtime/assets/KeyframeTrack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rt {
namespace {

// Sets the frame alone. Fields a case does not assign stay unset, and Bake has to carry or default
// them.
Keyframe Key(int frame) {
  Keyframe k;
  k.frame = frame;
  return k;
}

struct Case {
  std::string name;
  std::vector<Keyframe> keys;
  int frames;
  int frame;  // the frame looked at, from 1
  TimelineFrameState expected;
};

// The defaults describe an untouched layer. The braces fill the state by position, so the order
// here must follow its fields.
TimelineFrameState State(double x, double y, double rotation = 0, double scaleX = 1,
                         double scaleY = 1, double alpha = 1, bool visible = true) {
  return {x, y, rotation, scaleX, scaleY, alpha, visible};
}

std::vector<Case> Cases() {
  // Four steps lie between these keys: frame 3 is 2/4 of the way, x 20 and rotation 180. Frame 4
  // gives 270, so 360 is not reduced to 0.
  Keyframe a = Key(1), b = Key(5);
  a.x = 0;
  a.rotation = 0;
  b.x = 40;
  b.rotation = 360;
  // With tweening, frame 4 would have x 30; the hold keeps it at 0.
  Keyframe hold = Key(1), after = Key(5);
  hold.x = 0;
  hold.tween = false;
  after.x = 40;
  Keyframe late = Key(3), later = Key(5);
  late.y = 10;
  later.y = 30;
  // Frame 3 carries x 0, so frame 4 lies halfway to 8, at 4. Tweening from frame 1 directly would
  // give 6.
  Keyframe hide = Key(1), show = Key(3), partial = Key(5);
  hide.visible = false;
  hide.alpha = 0;
  show.alpha = 1;
  partial.x = 8;
  partial.visible = true;
  Keyframe scale1 = Key(1), scale2 = Key(3);
  scale1.scaleX = -1;
  scale2.scaleX = 1;
  scale2.scaleY = 3;
  Keyframe first = Key(2), dup = Key(2);
  first.x = 5;
  dup.x = 7;
  return {
      {"no keys give the defaults", {}, 3, 2, State(0, 0)},
      {"the first frame is the first key", {a, b}, 5, 1, State(0, 0)},
      {"halfway between keys", {a, b}, 5, 3, State(20, 0, 180)},
      {"a quarter of the way", {a, b}, 5, 2, State(10, 0, 90)},
      {"rotation does not wrap", {a, b}, 5, 4, State(30, 0, 270)},
      {"the last key holds after it", {a, b}, 8, 8, State(40, 0, 360)},
      {"tween false holds until the next key", {hold, after}, 5, 4, State(0, 0)},
      {"the next key after a hold applies on its frame", {hold, after}, 5, 5, State(40, 0)},
      {"before the first key its values apply", {late, later}, 5, 1, State(0, 10)},
      {"keys in any order", {later, late}, 5, 4, State(0, 20)},
      {"visible holds from the key that sets it",
       {hide, show, partial},
       5,
       4,
       State(4, 0, 0, 1, 1, 1, false)},
      {"visible changes on the key that sets it",
       {hide, show, partial},
       5,
       5,
       State(8, 0, 0, 1, 1, 1, true)},
      {"a value a key leaves out is carried",
       {hide, show, partial},
       5,
       2,
       State(0, 0, 0, 1, 1, 0.5, false)},
      {"negative scale interpolates through zero", {scale1, scale2}, 3, 2, State(0, 0, 0, 0, 2)},
      {"of two keys on one frame the later wins", {first, dup}, 3, 3, State(7, 0)},
  };
}

class KeyframeTrackCases : public ::testing::TestWithParam<Case> {};

TEST_P(KeyframeTrackCases, BakesTheFrame) {
  const Case& c = GetParam();
  const std::vector<TimelineFrameState> frames = KeyframeTrack::Bake(c.keys, c.frames);
  // A fatal check, because the next line indexes into the result.
  ASSERT_EQ(frames.size(), static_cast<std::size_t>(c.frames));
  const TimelineFrameState& s = frames[static_cast<std::size_t>(c.frame - 1)];
  EXPECT_DOUBLE_EQ(s.x, c.expected.x);
  EXPECT_DOUBLE_EQ(s.y, c.expected.y);
  EXPECT_DOUBLE_EQ(s.rotation, c.expected.rotation);
  EXPECT_DOUBLE_EQ(s.scaleX, c.expected.scaleX);
  EXPECT_DOUBLE_EQ(s.scaleY, c.expected.scaleY);
  EXPECT_DOUBLE_EQ(s.alpha, c.expected.alpha);
  EXPECT_EQ(s.visible, c.expected.visible);
}

INSTANTIATE_TEST_SUITE_P(Table, KeyframeTrackCases, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& param) {
                           // GoogleTest allows only letters, digits and underscores here, and
                           // names must stay unique after the replacement.
                           std::string n = param.param.name;
                           for (char& ch : n) {
                             // isalnum is undefined for negative values, hence the cast.
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return n;
                         });

TEST(KeyframeTrack, ZeroFramesStillGiveOneState) {
  EXPECT_EQ(KeyframeTrack::Bake({}, 0).size(), 1u);
}

}  // namespace
}  // namespace rt
