#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "ScenarioSupport.h"
#include "TableSupport.h"
#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/Pets/Pet.h"
#include "game/UI/Widgets/CoinCounter.h"
#include "game/UI/Widgets/LevelWaveTimer.h"
#include "runtime/display/Clip.h"

namespace scenario {
namespace {

// The pet token clip's frame for the kind, as the table shows it.
int TokenFrame(Table& table, const std::string& kind) {
  auto* token = dynamic_cast<rt::Clip*>(table.level()->findDescendantByName(kind + "token").get());
  return token != nullptr ? token->currentFrame() : -1;
}

// The dump's entry for the pet of that kind on the table.
nlohmann::json PetEntry(const nlohmann::json& dump, const std::string& kind) {
  for (const auto& pet : dump["level"]["pets"]) {
    if (pet["type"] == kind) return pet;
  }
  return nullptr;
}

// A stage x that lies `ahead` pixels in front of the pet, on the side it faces.
double InFrontOf(const game::Pet& pet, double ahead) {
  return pet.x() + (pet.facingLeft ? -ahead : ahead);
}

// Whether the bug is still one of the table's.
bool OnTable(Table& table, const game::Bug& bug) {
  return table.level()->allBugs.Has(&bug, game::LevelPlayScreen::Registry::ALL_TAG);
}

// Presses on the bug with the normal stick and carries it so that it is held at (x, y): the hand
// sits at that point less the sticks' hold offset.
void GrabAndCarry(Table& table, const game::Bug& bug, double x, double y) {
  table.PressAt(bug.x(), bug.y());
  ASSERT_EQ(bug.bugState, game::Bug::STATE_CAPTURED) << "the stick took the bug";
  table.MoveTo(x - game::LevelPlayScreen::CaptureHandXOffset,
               y - game::LevelPlayScreen::CaptureHandYOffset);
  // The arm reaches the point over a few frames; the bug must hang still when let go so that it
  // drops straight down.
  table.Step(8);
}

struct Feeding {
  const char* pet;
  uint32_t petLevel;
  const char* bug;
  // max(1, floor(tastiness x appetite)) for the pet at that level.
  uint32_t coins;
};

class PetFeeding : public ::testing::TestWithParam<Feeding> {};

// Fed by play, the pet drops one coin cookie; struck in the break zone it pays its worth.
TEST_P(PetFeeding, DropsACookieWorthItsMeal) {
  const Feeding& c = GetParam();
  DataDir dir;
  app::Program program(GameOptions(dir));
  Table table(program);
  ASSERT_TRUE(table.StartDayOne());
  table.HoldTheWave();
  table.ClearBugs();
  table.ClearPets();
  auto pet = table.AddPet(c.pet, 300, c.petLevel);
  ASSERT_NE(pet, nullptr);
  table.Step();
  auto bug = table.PlaceBug(c.bug, 200, 150);
  table.Step();

  const std::string kind = c.pet;
  if (kind == "frog") {
    // Held in the sticks inside the frog's zone, in front of it and above it.
    GrabAndCarry(table, *bug, InFrontOf(*pet, 55), 333.5);
    ASSERT_TRUE(table.StepUntil([&] { return !OnTable(table, *bug); }, 24 * 4))
        << "the frog ate the bug from the sticks";
    table.Release();
    table.Step();
  } else if (kind == "fish") {
    // Let go high above the bowl: it falls onto the rim.
    GrabAndCarry(table, *bug, pet->x(), 250);
    table.Release();
    ASSERT_TRUE(table.StepUntil([&] { return bug->isClaimed; }, 24));
    EXPECT_EQ(bug->y(), pet->y() - 60) << "the bug stops on the rim, dead";
  } else {
    // Let go over the table just in front of the pet: it dies there and is eaten.
    GrabAndCarry(table, *bug, InFrontOf(*pet, 45), 280);
    table.Release();
    ASSERT_TRUE(
        table.StepUntil([&] { return bug->bugState == game::Bug::STATE_DEADONTABLE; }, 24 * 2));
  }
  if (HasFatalFailure()) return;
  ASSERT_TRUE(table.StepUntil([&] { return !OnTable(table, *bug); }, 24 * 8))
      << c.pet << " ate the " << c.bug;

  const uint32_t bankBefore = table.record().GetCurrentCoins();
  const uint32_t dayBefore = table.record().GetCurrentLevelCoins();
  // The cookie comes one poop duration after the meal, falls and settles on the table.
  nlohmann::json cookie;
  ASSERT_TRUE(table.StepUntil(
      [&] {
        const auto cookies = program.stateDump()["level"]["cookies"];
        if (cookies.size() != 1 || cookies[0]["state"] != "ontable") return false;
        cookie = cookies[0];
        return true;
      },
      24 * 40))
      << c.pet << " dropped no cookie";
  EXPECT_EQ(cookie["type"], "coin");
  EXPECT_EQ(table.record().GetCurrentCoins(), bankBefore) << "nothing is paid before the strike";

  // A strike in the break zone under the cookie.
  table.MoveTo(cookie["x"].get<double>(), 420);
  table.Press();
  table.Step();
  table.Release();
  ASSERT_TRUE(table.StepUntil(
      [&] {
        const auto level = program.stateDump()["level"];
        return level["cookies"].empty() && level["coins"] == 0;
      },
      24 * 6))
      << "the cookie broke and its coins burst";
  EXPECT_EQ(table.record().GetCurrentCoins(), bankBefore + c.coins);
  EXPECT_EQ(table.record().GetCurrentLevelCoins(), dayBefore + c.coins);
  EXPECT_EQ(program.stateDump()["level"]["playerData"]["currentCoinBank"], bankBefore + c.coins);
  auto* counter =
      dynamic_cast<game::CoinCounter*>(table.level()->findDescendantByName("coincounter").get());
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->GetCoins(), bankBefore + c.coins) << "the counter shows the coins";
}

// Tastiness: fly 3, bee 2, dragonfly 4. Appetite: turtle 1.2 (level 1), mantis 1 (level 1),
// frog 1.6 (level 3), fish 2.5 (level 2).
INSTANTIATE_TEST_SUITE_P(
    Pets, PetFeeding,
    ::testing::Values(Feeding{"turtle", 1, "fly", 3}, Feeding{"mantis", 1, "dragonfly", 4},
                      Feeding{"frog", 3, "bee", 3}, Feeding{"fish", 2, "fly", 7}),
    [](const ::testing::TestParamInfo<Feeding>& param) { return std::string(param.param.pet); });

// Unfed, the turtle tires (Feed_Me over it, token frame 3), then dies (token frame 4) and lies
// dead on the table; the fish beside it keeps the day going.
TEST(PetScenario, AnUnfedPetTiresThenDies) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  Table table(program);
  ASSERT_TRUE(table.StartDayOne());
  table.HoldTheWave();
  table.ClearBugs();
  auto turtle = table.pet("turtle");
  ASSERT_NE(turtle, nullptr);
  table.AddPet("fish", 500);
  // A short life for the turtle: one second to tire, two more to die.
  turtle->timersDict.at(game::Pet::PETTIMER_FATIGUE).durationMS = 1000;
  turtle->timersDict.at(game::Pet::PETTIMER_DEATH).durationMS = 2000;
  table.Step();
  EXPECT_EQ(TokenFrame(table, "turtle"), 1);
  EXPECT_EQ(TokenFrame(table, "fish"), 1);
  EXPECT_NE(turtle->fatigueIndicator->parent(), turtle.get()) << "no Feed_Me on a fed pet";

  ASSERT_TRUE(table.StepUntil([&] { return turtle->isFatigued; }, 24 * 2));
  auto dump = program.stateDump();
  const std::string tired = PetEntry(dump, "turtle")["state"];
  EXPECT_TRUE(tired == "fatigueidle" || tired == "fatiguewalking") << tired;
  EXPECT_EQ(turtle->fatigueIndicator->parent(), turtle.get()) << "Feed_Me is shown";
  EXPECT_TRUE(turtle->fatigueIndicator->visible());
  EXPECT_EQ(TokenFrame(table, "turtle"), 3);
  EXPECT_EQ(dump["sounds"]["loops"].value("petfatigued", 0), 1);

  ASSERT_TRUE(table.StepUntil([&] { return turtle->petState == "fatiguedying"; }, 24 * 3));
  EXPECT_EQ(TokenFrame(table, "turtle"), 4) << "a dying pet's token";
  EXPECT_NE(turtle->fatigueIndicator->parent(), turtle.get());
  EXPECT_TRUE(Table::Has(table.Singles(), "petdeath"));

  ASSERT_TRUE(table.StepUntil([&] { return turtle->isDead; }, 24 * 10));
  table.Step();
  dump = program.stateDump();
  EXPECT_EQ(PetEntry(dump, "turtle")["state"], "deadontable");
  EXPECT_EQ(PetEntry(dump, "turtle")["tags"], nlohmann::json::array({"all", "deadontable"}));
  EXPECT_EQ(PetEntry(dump, "fish")["tags"], nlohmann::json::array({"all", "moving"}));
  EXPECT_EQ(TokenFrame(table, "turtle"), 4);
  EXPECT_EQ(TokenFrame(table, "fish"), 1) << "the fish is still well";
  EXPECT_FALSE(dump["sounds"]["loops"].contains("petfatigued"));
  table.Step(24);
  EXPECT_EQ(program.stateDump()["screens"], nlohmann::json::array({"levelplayscreen"}))
      << "the fish is alive: the day goes on";
  EXPECT_EQ(turtle->petState, "deadontable") << "the body stays";
}

}  // namespace
}  // namespace scenario
