/*
 * Checks how LevelPlayScreen keeps its bugs: where AddBug puts them, and how grabbing, throwing,
 * fleeing, killing, eating and removing change their tags, state, clip and place on the layer. A
 * bug is tracked in level->allBugs under "all" plus tags for its current phase, and these have to
 * move together with bugState. Bugs are made with CreateBug, handed to AddBug and only then passed
 * to the other operations. Kills are also counted on the day's working record.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "LevelTestSupport.h"
#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/Pets/Pet.h"
#include "game/Entities/PlayerData.h"
#include "game/GameClasses.h"
#include "game/UI/Screens/LevelPlayScreen.h"
#include "game/Vandrelle.h"

namespace game {
namespace {

using Tags = std::set<std::string>;

class LevelBugsTest : public gametest::LevelOnStageTest {
 protected:
  // Copied into a set so that a comparison covers the whole tag list in any order: a leftover tag
  // fails as surely as a missing one.
  [[nodiscard]] Tags TagsOf(const std::shared_ptr<Bug>& bug) const {
    const auto& tags = level->allBugs.GetTagsForObj(bug.get());
    return {tags.begin(), tags.end()};
  }
  static bool InBox(const rt::Rect& box, double x, double y) { return box.contains({x, y}); }
};

TEST_F(LevelBugsTest, AddBugPutsEveryBugInAWindowTaggedMovingInItsSpeciesState) {
  int left = 0;
  int right = 0;
  for (int i = 0; i < 200; ++i) {
    auto bug = Bug::CreateBug(i % 2 == 0 ? Bug::BUGTYPE_GOLDENCRICKET : Bug::BUGTYPE_BEE);
    // Far outside both windows, so a position inside one can only come from AddBug.
    bug->setPosition(-500, -500);
    level->AddBug(bug);
    ASSERT_EQ(bug->parentLevel, level.get());
    ASSERT_EQ(bug->parent(), level->bugLayer.get());
    ASSERT_EQ(level->bugLayer->getChildAt(level->bugLayer->numChildren() - 1), bug) << "on top";
    ASSERT_EQ(TagsOf(bug), (Tags{"all", "moving"}));
    ASSERT_EQ(bug->bugState, i % 2 == 0 ? Bug::STATE_IDLE : Bug::STATE_MOVING);
    const bool inLeft = InBox(LevelPlayScreen::WindowLeftBoundBox, bug->x(), bug->y());
    const bool inRight = InBox(LevelPlayScreen::WindowRightBoundBox, bug->x(), bug->y());
    ASSERT_TRUE(inLeft || inRight) << bug->x() << "," << bug->y();
    left += inLeft ? 1 : 0;
    right += inRight ? 1 : 0;
  }
  // If both windows are equally likely, 200 bugs give about 100 each with a standard deviation
  // near 7, so falling to 70 by chance is over four deviations away.
  EXPECT_GT(left, 70);
  EXPECT_GT(right, 70);
}

// One operation and the tags and state it leaves.
struct RetagCase {
  const char* name;
  void (*operation)(LevelPlayScreen&, Bug&);
  Tags tags;
  const char* state;
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LevelRetagTest : public LevelBugsTest, public ::testing::WithParamInterface<RetagCase> {};

TEST_P(LevelRetagTest, LeavesExactlyAllAndTheNewTag) {
  auto bug = Bug::CreateBug(Bug::BUGTYPE_LADYBUG);
  level->AddBug(bug);
  GetParam().operation(*level, *bug);
  EXPECT_EQ(TagsOf(bug), GetParam().tags);
  EXPECT_EQ(bug->bugState, GetParam().state);
  // Looks from the tag's side as well, so the two lookups cannot disagree. No case keeps "moving",
  // so the bug must have left that list each time.
  EXPECT_EQ(level->allBugs.GetDictForTag("moving").contains(bug.get()),
            GetParam().tags.contains("moving"));
}

// The lambda at the end takes the test's suffix from the case name, as in
// LeavesExactlyAllAndTheNewTag/Grab, so names must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Operations, LevelRetagTest,
    ::testing::Values(RetagCase{"Grab",
                                [](LevelPlayScreen& l, Bug& b) { l.GrabBug(b); },
                                {"all", "captured"},
                                Bug::STATE_CAPTURED},
                      RetagCase{"Throw",
                                [](LevelPlayScreen& l, Bug& b) { l.ThrowBug(b); },
                                {"all", "falling"},
                                Bug::STATE_FALLING},
                      RetagCase{"GrabThenThrow",
                                [](LevelPlayScreen& l, Bug& b) {
                                  l.GrabBug(b);
                                  l.ThrowBug(b);
                                },
                                {"all", "falling"},
                                Bug::STATE_FALLING},
                      RetagCase{"Flee",
                                [](LevelPlayScreen& l, Bug& b) { l.FleeBug(b); },
                                {"all", "flee"},
                                Bug::STATE_FLEE},
                      RetagCase{"Kill",
                                [](LevelPlayScreen& l, Bug& b) { l.KillBug(b); },
                                {"all", "deadontable"},
                                Bug::STATE_DEADONTABLE},
                      RetagCase{"KillThenEat",
                                [](LevelPlayScreen& l, Bug& b) {
                                  // Eating adds its tag beside "deadontable" and leaves bugState
                                  // alone, so the body still counts as lying on the table.
                                  l.KillBug(b);
                                  Pet pet;
                                  l.EatBug(b, pet);
                                },
                                {"all", "deadontable", "eaten"},
                                Bug::STATE_DEADONTABLE}),
    [](const ::testing::TestParamInfo<RetagCase>& param) { return std::string(param.param.name); });

TEST_F(LevelBugsTest, GrabHoldsTheBugAtTheHandAndFleeKeepsItsClip) {
  auto held = Bug::CreateBug(Bug::BUGTYPE_FLY);
  level->AddBug(held);
  level->GrabBug(*held);
  const rt::Point hand = level->GetHandPoint();
  EXPECT_DOUBLE_EQ(held->x(), hand.x + LevelPlayScreen::CaptureHandXOffset);
  EXPECT_DOUBLE_EQ(held->y(), hand.y + LevelPlayScreen::CaptureHandYOffset);
  EXPECT_EQ(held->currentAnimation, held->animationBuffers.at(Bug::STATE_CAPTURED));

  auto leaving = Bug::CreateBug(Bug::BUGTYPE_BEE);
  level->AddBug(leaving);
  // Kept before the call so that the pointer comparison shows the clip was not swapped; a grab, in
  // contrast, switches to the captured clip.
  const auto clip = leaving->currentAnimation;
  level->FleeBug(*leaving);
  EXPECT_EQ(leaving->currentAnimation, clip);
  EXPECT_EQ(clip->parent(), leaving.get());
}

TEST_F(LevelBugsTest, EatMarksTheBugAndSetsThePetEating) {
  auto bug = Bug::CreateBug(Bug::BUGTYPE_FLY);
  level->AddBug(bug);
  level->KillBug(*bug);
  Pet pet;
  level->EatBug(*bug, pet);
  EXPECT_TRUE(bug->isEaten);
  EXPECT_EQ(pet.petState, Pet::STATE_EATING);
  EXPECT_EQ(bug->parent(), level->bugLayer.get()) << "stays until the meal removes it";
}

TEST_F(LevelBugsTest, RemoveForgetsTheBugAndTakesItOffTheLayer) {
  auto bug = Bug::CreateBug(Bug::BUGTYPE_FIREFLY);
  level->AddBug(bug);
  // The local shared pointer keeps the bug alive after the level lets go, which lets the checks
  // and the second removal use it.
  level->RemoveBug(*bug);
  EXPECT_TRUE(TagsOf(bug).empty());
  EXPECT_EQ(bug->parentLevel, nullptr);
  EXPECT_EQ(bug->parent(), nullptr);
  // A bug no longer on the layer is only forgotten.
  level->RemoveBug(*bug);
  EXPECT_EQ(level->allBugs.GetDictForTag("all").size(), 0U);
}

TEST_F(LevelBugsTest, KillCountsOneKillOfTheBugsKindOnTheDaysRecord) {
  // The repeated bee separates counting per kind from merely noting a kind: 1 fly, 2 bees and 1
  // cockroach make 4, and the ladybug stays at 0.
  const std::vector<std::string> kinds = {Bug::BUGTYPE_FLY, Bug::BUGTYPE_BEE, Bug::BUGTYPE_BEE,
                                          Bug::BUGTYPE_COCKROACH};
  for (const auto& kind : kinds) {
    auto bug = Bug::CreateBug(kind);
    level->AddBug(bug);
    level->KillBug(*bug);
  }
  const auto& record = level->WorkingPlayerData();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->getKilledBugs(Bug::BUGTYPE_FLY), 1U);
  EXPECT_EQ(record->getKilledBugs(Bug::BUGTYPE_BEE), 2U);
  EXPECT_EQ(record->getKilledBugs(Bug::BUGTYPE_COCKROACH), 1U);
  EXPECT_EQ(record->getKilledBugs(Bug::BUGTYPE_LADYBUG), 0U);
  EXPECT_EQ(record->getTotalKilledBugs(), 4U);
}

}  // namespace
}  // namespace game
