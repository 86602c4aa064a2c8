// Every day of the campaign played headless by a random player, with the table's invariants
// checked after every frame. VANDRELLE_SOAK_FRAMES sets how many frames of each day are played: a
// count, or "full" for every day to its end. Without it each day plays its first 1,200 frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "ScenarioSupport.h"
#include "TableInvariants.h"
#include "TableSupport.h"
#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/Chopsticks/ChopStick.h"
#include "game/Entities/Cookies/CoinBreak.h"
#include "game/Entities/Cookies/Cookie.h"
#include "game/Entities/LevelData.h"
#include "game/Entities/Pets/Pet.h"
#include "game/Entities/PlayerData.h"
#include "game/UI/Screens/LevelPlayScreen.h"
#include "game/UI/Screens/NarrativeScreen.h"
#include "game/UI/Widgets/NinjaArm.h"
#include "game/Utils/FPSCounter.h"
#include "game/Vandrelle.h"
#include "runtime/display/Event.h"

namespace scenario {
namespace {

using game::Bug;
using game::LevelPlayScreen;
using TagSet = LevelPlayScreen::Registry::TagSet;

constexpr int kDefaultFramesPerDay = 1200;
constexpr const char* kPetKinds[] = {game::Pet::PETTYPE_TURTLE, game::Pet::PETTYPE_MANTIS,
                                     game::Pet::PETTYPE_FROG, game::Pet::PETTYPE_FISH};
constexpr const char* kStickKinds[] = {
    game::ChopStick::STICKTYPE_NORMAL, game::ChopStick::STICKTYPE_SHOCKSTICK,
    game::ChopStick::STICKTYPE_BOOMSTICK, game::ChopStick::STICKTYPE_STICKYSTICK,
    game::ChopStick::STICKTYPE_DIMMAKSTICK};
constexpr int kPlayerKeys[] = {rt::keys::kDigit1,      rt::keys::kDigit1 + 1, rt::keys::kDigit1 + 2,
                               rt::keys::kDigit1 + 3,  rt::keys::kDigit1 + 4, rt::keys::kNumpad1,
                               rt::keys::kNumpad1 + 3, rt::keys::kQ,          rt::keys::kF};

// The frames to play of each day; nullopt plays every day to its end.
std::optional<int> FramesPerDay() {
  const char* asked = std::getenv("VANDRELLE_SOAK_FRAMES");
  if (asked == nullptr || *asked == '\0') return kDefaultFramesPerDay;
  const std::string text(asked);
  if (text == "full") return std::nullopt;
  const int frames = std::atoi(asked);
  return frames > 0 ? frames : kDefaultFramesPerDay;
}

// The frames a whole day may take: its waves (a boss wave has its own length) and some spare for
// the end-of-day screens to come up.
int FullDayFrames(const game::LevelData& day) {
  double ms = 0;
  for (const auto& wave : day.levelBugWaves) ms += wave.HasBoss() ? 15000 : wave.durationMS;
  return static_cast<int>(ms * 24 / 1000) + 24 * 10;
}

struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
  [[nodiscard]] bool Contains(double px, double py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
};

// A player who presses, drags, strikes and picks sticks at random, and often aims at a live bug
// and drops it over the table so that the pets have something to eat.
class RandomPlayer {
 public:
  RandomPlayer(Table& table, uint32_t seed, Rect avoid)
      : table_(table), random_(seed), avoid_(avoid) {}

  // Queues this frame's input.
  void Act() {
    if (waitFrames_ > 0) {
      --waitFrames_;
      return;
    }
    if (holdFrames_ > 0) {
      --holdFrames_;
      MoveToward(dragTarget_);
      if (holdFrames_ == 0) table_.Release();
      return;
    }
    const double roll = Uniform(0, 1);
    if (roll < 0.40) {
      AimAtABug();
    } else if (roll < 0.55) {
      PressSomewhere();
    } else if (roll < 0.70) {
      StrikeACookie();
    } else if (roll < 0.78) {
      table_.Key(kPlayerKeys[Index(std::size(kPlayerKeys))]);
    } else if (roll < 0.90) {
      Move(Uniform(0, 640), Uniform(0, 480));
    }
    waitFrames_ = static_cast<int>(Index(4));
  }

  int presses = 0;

 private:
  double Uniform(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }
  std::size_t Index(std::size_t count) {
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
  }
  void Move(double x, double y) {
    // The pause button would stop the day: the player never touches it.
    if (avoid_.Contains(x, y)) y = avoid_.y + avoid_.height + 1;
    x_ = x;
    y_ = y;
    table_.MoveTo(x, y);
  }
  void MoveToward(rt::Point target) {
    Move(x_ + (target.x - x_) * 0.4, y_ + (target.y - y_) * 0.4);
  }
  void Hold(int frames, rt::Point target) {
    table_.Press();
    ++presses;
    holdFrames_ = frames;
    dragTarget_ = target;
  }

  void AimAtABug() {
    const auto bugs = table_.level()->allBugs.GetDictForTag(LevelPlayScreen::TAG_MOVING).snapshot();
    if (bugs.empty()) return PressSomewhere();
    const auto& bug = bugs[Index(bugs.size())];
    const rt::Point at = bug->parent() != nullptr
                             ? bug->parent()->localToGlobal({bug->x(), bug->y()})
                             : rt::Point{bug->x(), bug->y()};
    Move(at.x, at.y);
    // Carried to a point over the table, and let go there.
    Hold(static_cast<int>(3 + Index(10)), {Uniform(60, 540), Uniform(220, 350)});
  }

  void PressSomewhere() {
    Move(Uniform(0, 640), Uniform(0, 480));
    Hold(static_cast<int>(1 + Index(20)), {Uniform(0, 640), Uniform(0, 480)});
  }

  void StrikeACookie() {
    const auto cookies =
        table_.level()->allCookies.GetDictForTag(LevelPlayScreen::TAG_ON_TABLE).snapshot();
    const double x = cookies.empty() ? Uniform(0, 580) : cookies[Index(cookies.size())]->x();
    Move(x, Uniform(380, 470));
    Hold(1, {x, 420});
  }

  Table& table_;
  std::mt19937 random_;
  Rect avoid_;
  double x_ = 320, y_ = 240;
  int waitFrames_ = 0;
  int holdFrames_ = 0;
  rt::Point dragTarget_{320, 240};
};

enum class Ending { Won, Lost, OutOfFrames, Broken };

struct DayReport {
  Ending ending = Ending::OutOfFrames;
  int frames = 0;
  int presses = 0;
  int resumes = 0;
  uint32_t kills = 0;
  uint32_t coins = 0;
};

// The day's record as a player who got this far would hold it: every pet, at its best, and a
// stock of every stick.
void PrepareRecord(uint32_t day) {
  game::Vandrelle::GenerateNewPlayerData();
  auto& record = *game::Vandrelle::playerData;
  record.currentLevelIndex = day;
  record.atShop = false;
  for (const char* kind : kPetKinds) {
    record.addPetType(kind, static_cast<int32_t>(game::Pet::MAX_PET_LEVEL));
  }
  for (const char* kind : kStickKinds) record.addStickType(kind, 1, 20);
}

DayReport PlayDay(app::Program& program, uint32_t day, std::optional<int> budget) {
  DayReport report;
  PrepareRecord(day);
  game::Vandrelle::PlayCurrentLevel();
  if (!StepUntilScreen(program, game::Vandrelle::LEVEL_PLAY_SCREEN, 400)) {
    ADD_FAILURE() << "day " << day + 1 << " never reached the table";
    report.ending = Ending::Broken;
    return report;
  }
  Table table(program);
  auto level = table.level();
  for (const auto& [kind, pet] : table.record().petInventory) {
    EXPECT_EQ(pet->petLevel, game::Pet::MAX_PET_LEVEL) << "day " << day + 1 << " " << kind;
  }
  Rect pause;
  if (const auto button = FindButton(program.stateDump(), "pausebutton", "levelplayscreen")) {
    pause = {(*button)["x"].get<double>(), (*button)["y"].get<double>(),
             (*button)["width"].get<double>(), (*button)["height"].get<double>()};
  }
  RandomPlayer player(table, 1000 + day, pause);
  TableInvariants invariants(*level);
  const int frames = budget.value_or(FullDayFrames(*game::Vandrelle::levelsData.at(day)));
  for (report.frames = 0; report.frames < frames; ++report.frames) {
    player.Act();
    table.Step();
    if (table.level() != level) {
      ADD_FAILURE() << "day " << day + 1 << " frame " << report.frames << ": the table changed";
      report.ending = Ending::Broken;
      break;
    }
    const auto problems = invariants.Check();
    if (!problems.empty()) {
      std::string all;
      for (const auto& p : problems) all += "\n  " + p;
      ADD_FAILURE() << "day " << day + 1 << " frame " << report.frames << ":" << all;
      report.ending = Ending::Broken;
      break;
    }
    if (!level->IsPaused()) continue;
    // The day-over screens come in through their transition.
    std::string top = TopScreen(program);
    for (int wait = 0; wait < 200 && top == game::Vandrelle::LEVEL_PLAY_SCREEN; ++wait) {
      table.Step();
      top = TopScreen(program);
    }
    if (top == game::Vandrelle::LEVEL_OVER_WIN_SCREEN) {
      report.ending = Ending::Won;
      break;
    }
    if (top == game::Vandrelle::LEVEL_OVER_LOSE_SCREEN) {
      report.ending = Ending::Lost;
      break;
    }
    // Paused some other way: play on.
    ++report.resumes;
    if (!ClickButton(program, "resumebutton", game::Vandrelle::LEVEL_PAUSE_SCREEN)) {
      ADD_FAILURE() << "day " << day + 1 << " paused under " << top << " and cannot resume";
      report.ending = Ending::Broken;
      break;
    }
  }
  report.presses = player.presses;
  report.kills = table.record().getTotalKilledBugs();
  report.coins = table.record().GetCurrentLevelCoins();
  game::Vandrelle::ShowMainMenuScreen();
  EXPECT_TRUE(StepUntilScreen(program, game::Vandrelle::MAIN_MENU_SCREEN, 100));
  return report;
}

const char* Name(Ending ending) {
  switch (ending) {
    case Ending::Won:
      return "won";
    case Ending::Lost:
      return "lost";
    case Ending::OutOfFrames:
      return "played";
    case Ending::Broken:
      return "BROKEN";
  }
  return "";
}

// The frame-rate counter and the narratives are the game's for the whole run; the table that showed
// them is made anew for the next day and the old one discarded, which must not leave them holding
// on to it.
TEST(Soak, TheCounterAndTheNarrativesLeaveADiscardedTable) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  Table table(program);
  ASSERT_TRUE(table.StartDayOne());
  const auto& counter = game::Vandrelle::fpsCounter();
  table.Key(rt::keys::kF);
  table.Step();
  std::weak_ptr<LevelPlayScreen> first = table.level();
  ASSERT_EQ(counter->parent(), first.lock().get()) << "F shows the counter on the table";

  // Day 1 opens with a narrative, the controller's too, shown on the table's narrative layer.
  std::vector<const game::NarrativeScreen*> lent;
  for (const auto& narrative : game::Vandrelle::narratives) {
    if (narrative && narrative->parent() == first.lock()->narrativeLayer.get()) {
      lent.push_back(narrative.get());
    }
  }
  ASSERT_FALSE(lent.empty()) << "a narrative on the first table";

  ASSERT_TRUE(ClickButton(program, "pausebutton", game::Vandrelle::LEVEL_PLAY_SCREEN));
  ASSERT_TRUE(ClickButton(program, "quitbutton", game::Vandrelle::LEVEL_PAUSE_SCREEN));
  ASSERT_TRUE(StepUntilScreen(program, game::Vandrelle::MAIN_MENU_SCREEN, 100));
  game::Vandrelle::PlayCurrentLevel();
  ASSERT_TRUE(StepUntilScreen(program, game::Vandrelle::LEVEL_PLAY_SCREEN, 400));
  ASSERT_NE(table.level(), first.lock()) << "a new table for the new day";
  EXPECT_EQ(counter->parent(), nullptr) << "the counter left the discarded table";
  // Only compared, never followed: a parent left behind would be gone.
  for (const auto* narrative : lent) {
    EXPECT_TRUE(narrative->parent() == nullptr ||
                narrative->parent() == table.level()->narrativeLayer.get())
        << "a narrative left the discarded table";
  }

  table.Key(rt::keys::kF);
  table.Step();
  EXPECT_EQ(counter->parent(), table.level().get());
  EXPECT_NE(counter->stage(), nullptr);
  table.Key(rt::keys::kF);
  table.Step();
  EXPECT_EQ(counter->parent(), nullptr);
}

TEST(Soak, EveryDayPlayedAtRandomKeepsTheTableConsistent) {
  const std::optional<int> budget = FramesPerDay();
  DataDir dir;
  app::Program program(GameOptions(dir));
  program.start();
  ASSERT_TRUE(StepUntilScreen(program, game::Vandrelle::MAIN_MENU_SCREEN));
  const std::size_t days = game::Vandrelle::levelsData.size();
  ASSERT_EQ(days, 14u) << "the campaign's days";

  int lost = 0;
  int frames = 0;
  for (uint32_t day = 0; day < days; ++day) {
    const DayReport report = PlayDay(program, day, budget);
    frames += report.frames;
    if (report.ending == Ending::Lost) ++lost;
    std::cout << "[ soak     ] day " << day + 1 << ": " << Name(report.ending) << " after "
              << report.frames << " frames, " << report.presses << " presses, " << report.kills
              << " kills, " << report.coins << " coins" << (report.resumes ? ", resumed " : "")
              << (report.resumes ? std::to_string(report.resumes) : "") << "\n";
    EXPECT_NE(report.ending, Ending::Broken) << "day " << day + 1;
    // Without frames to spare a day may still be running; with them it must have ended.
    if (!budget) {
      EXPECT_NE(report.ending, Ending::OutOfFrames) << "day " << day + 1;
    }
  }
  std::cout << "[ soak     ] " << days << " days, " << frames << " frames, " << lost << " lost\n";
  ::testing::Test::RecordProperty("daysLost", lost);
  ::testing::Test::RecordProperty("frames", frames);
}

}  // namespace
}  // namespace scenario
