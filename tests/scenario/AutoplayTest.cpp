// The built-in player (--autoplay) plays through the real input path: whole campaigns, single
// days from a prepared save, and a soak of campaigns with the table's invariants checked after
// every frame. VANDRELLE_AUTOPLAY_SOAK sets how many campaigns the soak plays (3 by default).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ScenarioSupport.h"
#include "TableInvariants.h"
#include "app/VandrelleGame.h"
#include "app/autoplay/AutoplayDriver.h"
#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/Chopsticks/ChopStick.h"
#include "game/Entities/PlayerData.h"
#include "game/Services/GameServices.h"
#include "game/UI/Screens/LevelPlayScreen.h"
#include "game/Vandrelle.h"
#include "runtime/Runtime.h"
#include "runtime/assets/AssetLibrary.h"
#include "services/LocalLeaderboard.h"
#include "services/SqliteLeaderboard.h"

namespace scenario {
namespace {

using app::autoplay::AutoplayDriver;
using app::autoplay::Autoplayer;
using app::autoplay::CampaignReport;

// More than a campaign needs, with a day or two lost and played again.
constexpr uint64_t kCampaignFrames = 60000;

app::Options AutoplayOptions(const DataDir& dir, uint64_t seed) {
  app::Options options = GameOptions(dir);
  options.autoplay = true;
  options.seed = seed;
  return options;
}

std::string TopScreen() {
  const auto screens = app::VandrelleGame::ScreenKeysOnDisplay();
  return screens.empty() ? std::string() : screens.back();
}

// The table on display, if a day is being played.
std::shared_ptr<game::LevelPlayScreen> Table() {
  const auto found = game::Vandrelle::screens.find(game::Vandrelle::LEVEL_PLAY_SCREEN);
  if (found == game::Vandrelle::screens.end()) return nullptr;
  auto level = std::dynamic_pointer_cast<game::LevelPlayScreen>(found->second);
  return level && level->stage() != nullptr ? level : nullptr;
}

// The scores of the day lines and the total of the last line, as printed.
struct Printed {
  std::vector<uint64_t> dayScores;
  std::optional<uint64_t> total;
};

Printed ReadPrinted(const std::string& text) {
  Printed printed;
  static const std::regex kWonDay(R"(^day +\d+  won .*, score (\d+),)");
  static const std::regex kTotal(R"(^total score (\d+) )");
  std::istringstream lines(text);
  std::string line;
  std::smatch match;
  while (std::getline(lines, line)) {
    if (std::regex_search(line, match, kWonDay)) printed.dayScores.push_back(std::stoull(match[1]));
    if (std::regex_search(line, match, kTotal)) printed.total = std::stoull(match[1]);
  }
  return printed;
}

TEST(Autoplay, WinsTheWholeCampaignAndSubmitsItsScore) {
  DataDir dir;
  app::Program program(AutoplayOptions(dir, 3));
  program.start();
  AutoplayDriver* autoplay = program.autoplay();
  ASSERT_NE(autoplay, nullptr);
  bool sawComplete = false;
  while (autoplay->Playing() && program.frame() < kCampaignFrames) {
    program.step(1);
    sawComplete = sawComplete || TopScreen() == game::Vandrelle::GAME_COMPLETE_SCREEN;
  }
  const Autoplayer& player = autoplay->Player();
  ASSERT_EQ(player.State(), Autoplayer::Outcome::Complete) << player.Failure();
  EXPECT_TRUE(sawComplete) << "the game complete screen came up";

  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(autoplay->Finish(out, err, program.frame(), false), 0) << err.str();
  const Printed printed = ReadPrinted(out.str());
  EXPECT_EQ(printed.dayScores.size(), 14u) << out.str();
  ASSERT_TRUE(printed.total) << out.str();
  EXPECT_EQ(std::accumulate(printed.dayScores.begin(), printed.dayScores.end(), uint64_t{0}),
            *printed.total);
  EXPECT_EQ(player.Report().FinalTotal(), *printed.total)
      << "the game complete screen's total is the sum of the days";

  const auto dump = program.stateDump();
  EXPECT_EQ(dump["screens"], nlohmann::json::array({game::Vandrelle::MAIN_MENU_SCREEN}));
  EXPECT_EQ(dump["hasFinishedTutorial"], true);
  ASSERT_TRUE(dump["saved"].is_object());
  EXPECT_EQ(dump["saved"]["currentLevelIndex"], 0) << "the saved game is a new one";
  EXPECT_EQ(dump["saved"]["atShop"], false);
  EXPECT_EQ(dump["saved"]["totalScore"], 0);

  // The board as the game keeps it, through its own connection to the scores file.
  auto* board =
      dynamic_cast<services::LocalLeaderboard*>(game::GameServices::Current().leaderboard);
  ASSERT_NE(board, nullptr);
  EXPECT_FALSE(board->scores().inMemory()) << "the scores are kept in the data dir";
  const auto entries = board->scores().top(game::Vandrelle::BoardIdentifier());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "Autoplay");
  EXPECT_EQ(entries[0].score, *printed.total);
}

// Everything the player does goes through the input path: its recorded input, played again with no
// player, gives the same game, frame for frame.
TEST(Autoplay, ItsRecordedInputReplaysToTheSameGame) {
  constexpr uint64_t kFrames = 3600;  // day 1, its shop and part of day 2
  DataDir played;
  DataDir replayed;
  const fs::path recording = played.path / "input.txt";
  nlohmann::json first;
  {
    app::Options options = AutoplayOptions(played, 5);
    options.recordPath = recording.string();
    app::Program program(options);
    program.step(kFrames);
    ASSERT_GE(program.autoplay()->Player().Report().Days().size(), 1u);
    first = program.stateDump();
  }
  nlohmann::json second;
  {
    app::Options options = GameOptions(replayed);
    options.seed = 5;
    options.inputScript = recording.string();
    options.frames = kFrames;
    app::Program program(options);
    ASSERT_EQ(program.run(), 0);
    second = program.stateDump();
  }
  EXPECT_EQ(second["frame"], kFrames);
  EXPECT_EQ(first["screens"], second["screens"]);
  EXPECT_EQ(first["playerData"], second["playerData"]);
  EXPECT_EQ(first["level"], second["level"]);
}

// A person's hand on the mouse or the keyboard takes the game back; the window's report of where
// the pointer rests does not.
TEST(Autoplay, APersonTakesOverWithARealMoveOrAKey) {
  std::vector<rt::InputEvent> sent;
  const auto makeDriver = [&sent] {
    return std::make_unique<AutoplayDriver>(
        app::autoplay::AutoplaySettings{}, [&sent](const rt::InputEvent& e) { sent.push_back(e); },
        nullptr);
  };
  using Kind = rt::InputEvent::Kind;
  auto driver = makeDriver();
  EXPECT_FALSE(driver->IsPersonTakingOver({Kind::Move, 200, 100, 0, {}}))
      << "where the pointer rests as the window opens";
  EXPECT_FALSE(driver->IsPersonTakingOver({Kind::Move, 201, 100, 0, {}})) << "a tremble";
  EXPECT_FALSE(driver->IsPersonTakingOver({Kind::FocusLost, 0, 0, 0, {}}));
  EXPECT_TRUE(driver->IsPersonTakingOver({Kind::Move, 240, 130, 0, {}}));
  for (const auto kind : {Kind::KeyDown, Kind::KeyUp, Kind::Down, Kind::Text}) {
    EXPECT_TRUE(makeDriver()->IsPersonTakingOver({kind, 0, 0, 65, "a"}));
  }
}

// The same in a real window: SDL's own mouse motion and key events, as a person's hand makes
// them, reach the windowed loop and stop the player; with none, or with only the one report of
// where the pointer rests, it plays on.
TEST(Autoplay, InAWindowARealMouseMoveOrKeyHandsTheGameBack) {
  const auto motion = [](int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
  };
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_a;
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    bool handedBack;
    std::optional<rt::Point> personsPointer;  // where the person leaves the pointer, if it moved
  };
  const std::vector<Case> cases = {
      {"nothing from the person", {}, false, {}},
      {"where the pointer rests", {motion(200, 100)}, false, {}},
      {"a move of the mouse", {motion(200, 100), motion(300, 180)}, true, rt::Point{300, 180}},
      {"a key", {key}, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataDir dir;
    UserSettings user(dir, "{}");
    app::Options options = AutoplayOptions(dir, 1);
    options.headless = false;
    options.mute = true;
    app::Program program(options);
    program.start();
    ASSERT_NE(program.autoplay(), nullptr);
    // On to the main menu, where the player's hand is about to go for the play button.
    while (TopScreen() != game::Vandrelle::MAIN_MENU_SCREEN && program.frame() < 400) {
      program.step(1);
    }
    ASSERT_EQ(TopScreen(), game::Vandrelle::MAIN_MENU_SCREEN);
    // The window's run: the events come at its first frames, and the player would have moved
    // the pointer before its end.
    const uint64_t events = program.frame() + 1;
    const uint64_t last = program.frame() + 16;
    const rt::Point atStart = program.stage().pointer();
    std::optional<uint64_t> pushedAt;
    std::optional<bool> playingAfterFirstStep;
    std::optional<rt::Point> pointerThen;
    program.setPresentObserver([&](double) {
      if (!pushedAt && program.frame() >= events) {
        pushedAt = program.frame();
        for (SDL_Event e : c.events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        return;
      }
      // The loop reads the window's events before it steps, so the first step after the push
      // already belongs to the person (a loaded machine may run several steps in one turn).
      if (pushedAt && !playingAfterFirstStep && program.frame() > *pushedAt) {
        playingAfterFirstStep = program.autoplay() != nullptr;
        pointerThen = program.stage().pointer();
      }
    });
    program.setFrameLimit(last);
    ASSERT_EQ(program.runWindowed(), 0);
    EXPECT_EQ(program.frame(), last);
    const rt::Point atEnd = program.stage().pointer();
    if (!c.handedBack) {
      EXPECT_NE(program.autoplay(), nullptr) << "the player plays on";
      const rt::Point resting{200, 100};
      EXPECT_TRUE(atEnd != atStart && atEnd != resting) << "its hand went for the play button";
      continue;
    }
    ASSERT_TRUE(playingAfterFirstStep.has_value());
    EXPECT_FALSE(*playingAfterFirstStep) << "the player stopped at the first step after the event";
    // From then on the pointer is the person's: the player moves it no more.
    EXPECT_EQ(atEnd, c.personsPointer.value_or(*pointerThen));
    EXPECT_EQ(TopScreen(), game::Vandrelle::MAIN_MENU_SCREEN) << "nothing was clicked";
  }
}

// ---- Single days from a prepared save --------------------------------------------------------

struct DayCase {
  uint32_t day;  // from 1
  uint64_t seed;
};

class AutoplayDay : public ::testing::TestWithParam<DayCase> {};

// The save of a player who got to the day: the pets and sticks such a player would hold by then,
// and any more sticks asked for.
void PrepareSave(const DataDir& dir, uint32_t day, const nlohmann::json& moreSticks = {}) {
  EditFirstSave(dir, [day, &moreSticks](nlohmann::json& record) {
    record["currentLevelIndex"] = day - 1;
    record["atShop"] = false;
    const uint32_t level = std::min<uint32_t>(1 + day / 3, 10);
    nlohmann::json pets = {{"turtle", {{"petLevel", level}}}};
    if (day >= 2) pets["mantis"] = {{"petLevel", level}};
    if (day >= 4) pets["frog"] = {{"petLevel", level}};
    if (day >= 5) pets["fish"] = {{"petLevel", level}};
    record["pets"] = pets;
    if (day >= 6) {
      record["sticks"]["dimmak"] = {{"stickCharge", 1.0}, {"stickQuantity", 3}};
      record["sticks"]["shockstick"] = {{"stickCharge", 1.0}, {"stickQuantity", 2}};
    }
    for (const auto& [kind, quantity] : moreSticks.items()) {
      record["sticks"][kind] = {{"stickCharge", 1.0}, {"stickQuantity", quantity}};
    }
  });
}

// Plays the day of a prepared save to its end, calling `eachFrame` after every frame; what the
// player reported of it (empty if the day never ended).
std::vector<CampaignReport::Day> PlaySavedDay(const DayCase& c, const nlohmann::json& moreSticks,
                                              const std::function<void()>& eachFrame) {
  DataDir dir;
  PrepareSave(dir, c.day, moreSticks);
  app::Program program(AutoplayOptions(dir, c.seed));
  program.start();
  AutoplayDriver* autoplay = program.autoplay();
  if (autoplay == nullptr) return {};
  autoplay->Player().ContinueSavedGame();
  const auto& days = autoplay->Player().Report().Days();
  while (autoplay->Playing() && days.empty() && program.frame() < kCampaignFrames) {
    program.step(1);
    if (eachFrame) eachFrame();
  }
  if (days.empty()) ADD_FAILURE() << autoplay->Player().Failure();
  return days;
}

TEST_P(AutoplayDay, IsWonFromAPreparedSave) {
  const DayCase c = GetParam();
  const auto days = PlaySavedDay(c, {}, {});
  ASSERT_FALSE(days.empty());
  EXPECT_EQ(days[0].day, c.day);
  EXPECT_TRUE(days[0].won) << CampaignReport::Line(days[0]);
  EXPECT_GT(days[0].results.coins, 0u) << CampaignReport::Line(days[0]);
  if (c.day >= 6) {
    EXPECT_GT(days[0].results.bossesKilled, 0u) << CampaignReport::Line(days[0]);
  }
}

INSTANTIATE_TEST_SUITE_P(Days, AutoplayDay,
                         ::testing::Values(DayCase{1, 1}, DayCase{1, 7}, DayCase{1, 12},
                                           DayCase{6, 2}, DayCase{6, 9}, DayCase{6, 15},
                                           DayCase{14, 4}, DayCase{14, 11}, DayCase{14, 18}),
                         [](const ::testing::TestParamInfo<DayCase>& param) {
                           return "Day" + std::to_string(param.param.day) + "Seed" +
                                  std::to_string(param.param.seed);
                         });

// ---- Special sticks on crowds and bosses -----------------------------------------------------

// What the player did with its sticks over one day, as the table showed it frame by frame.
struct StickUse {
  // Times the stick in hand became the kind (a key from 1 to 5, or the game's own fallback).
  std::map<std::string, int> picks;
  // Fuel spent, by kind, in the stick's own units: boom clicks, frames in which a sticky, shock
  // or dim mak stick touched a bug.
  std::map<std::string, double> spent;
  // Boss health lost, by the stick in hand in the frame it was lost.
  std::map<std::string, double> bossDamage;
};

double FuelHeld(const game::LevelPlayScreen& level, const std::string& kind) {
  const auto& record = level.WorkingPlayerData();
  if (!record) return 0;
  const auto found = record->chopstickInventory.find(kind);
  if (found == record->chopstickInventory.end() || !found->second) return 0;
  const game::ChopStick& stick = *found->second;
  return (stick.stickQuantity - 1) * stick.fuelTotal + stick.fuelCurrent;
}

class AutoplaySticks : public ::testing::TestWithParam<DayCase> {};

// On a day whose waves bring crowds of good bugs, the player blasts some with the boom stick and
// gathers some with the sticky stick, and it still fights the bosses with dim mak or shock.
TEST_P(AutoplaySticks, BoomAndStickyGoToCrowdsAndBossesGetDimmakOrShock) {
  const DayCase c = GetParam();
  const std::vector<std::string> kinds = {
      game::ChopStick::STICKTYPE_BOOMSTICK, game::ChopStick::STICKTYPE_STICKYSTICK,
      game::ChopStick::STICKTYPE_SHOCKSTICK, game::ChopStick::STICKTYPE_DIMMAKSTICK};
  StickUse use;
  std::string inHand;
  std::map<std::string, double> fuel;
  std::map<const game::Bug*, double> bossHealth;
  const auto days = PlaySavedDay(c, {{"boomstick", 1}, {"stickystick", 2}}, [&] {
    const auto level = Table();
    if (!level) return;
    if (level->currentStickType != inHand) {
      inHand = level->currentStickType;
      ++use.picks[inHand];
    }
    for (const auto& kind : kinds) {
      const double held = FuelHeld(*level, kind);
      if (fuel.contains(kind) && held < fuel[kind]) use.spent[kind] += fuel[kind] - held;
      fuel[kind] = held;
    }
    for (const auto& object :
         level->allBugs.GetDictForTag(game::LevelPlayScreen::Registry::ALL_TAG).snapshot()) {
      const auto* bug = dynamic_cast<const game::Bug*>(object.get());
      if (bug == nullptr || !bug->isBoss) continue;
      const auto seen = bossHealth.find(bug);
      if (seen != bossHealth.end() && bug->bossHealthCurrent < seen->second) {
        use.bossDamage[inHand] += seen->second - bug->bossHealthCurrent;
      }
      bossHealth[bug] = bug->bossHealthCurrent;
    }
  });
  ASSERT_FALSE(days.empty());
  EXPECT_TRUE(days[0].won) << CampaignReport::Line(days[0]);
  std::ostringstream told;
  for (const auto& [kind, n] : use.picks) told << kind << " picked " << n << "; ";
  for (const auto& [kind, n] : use.spent) told << kind << " spent " << n << "; ";
  for (const auto& [kind, n] : use.bossDamage)
    told << "boss hurt under " << kind << " " << n << "; ";
  const std::string boom = game::ChopStick::STICKTYPE_BOOMSTICK;
  const std::string sticky = game::ChopStick::STICKTYPE_STICKYSTICK;
  EXPECT_GE(use.picks[boom], 1) << told.str();
  EXPECT_GE(use.spent[boom], 1) << "a blast went off: " << told.str();
  EXPECT_GE(use.picks[sticky], 1) << told.str();
  EXPECT_GE(use.spent[sticky], 2) << "sticky strokes caught bugs: " << told.str();
  double bossHurt = 0;
  for (const auto& [kind, damage] : use.bossDamage) bossHurt += damage;
  const double bySpecial = use.bossDamage[game::ChopStick::STICKTYPE_DIMMAKSTICK] +
                           use.bossDamage[game::ChopStick::STICKTYPE_SHOCKSTICK];
  EXPECT_GT(bossHurt, 0) << told.str();
  EXPECT_GE(bySpecial, 0.75 * bossHurt)
      << "the bosses were fought with dim mak or shock: " << told.str();
  EXPECT_GE(days[0].results.bossesKilled, 2u) << CampaignReport::Line(days[0]);
}

INSTANTIATE_TEST_SUITE_P(CrowdedDays, AutoplaySticks,
                         ::testing::Values(DayCase{7, 4}, DayCase{8, 1}),
                         [](const ::testing::TestParamInfo<DayCase>& param) {
                           return "Day" + std::to_string(param.param.day) + "Seed" +
                                  std::to_string(param.param.seed);
                         });

// ---- The soak --------------------------------------------------------------------------------

int SoakCampaigns() {
  const char* asked = std::getenv("VANDRELLE_AUTOPLAY_SOAK");
  const int campaigns = asked != nullptr ? std::atoi(asked) : 0;
  return campaigns > 0 ? campaigns : 3;
}

TEST(Autoplay, SoakOfWholeCampaignsKeepsTheTableConsistent) {
  const int campaigns = SoakCampaigns();
  for (int run = 0; run < campaigns; ++run) {
    const uint64_t seed = 101 + static_cast<uint64_t>(run) * 37;
    SCOPED_TRACE("seed " + std::to_string(seed));
    DataDir dir;
    app::Program program(AutoplayOptions(dir, seed));
    program.start();
    AutoplayDriver* autoplay = program.autoplay();
    ASSERT_NE(autoplay, nullptr);
    uint64_t checked = 0;
    while (autoplay->Playing() && program.frame() < kCampaignFrames) {
      program.step(1);
      const auto level = Table();
      if (!level) continue;
      const auto problems = TableInvariants(*level).Check();
      ++checked;
      if (!problems.empty()) {
        std::string all;
        for (const auto& p : problems) all += "\n  " + p;
        FAIL() << "frame " << program.frame() << " on day " << autoplay->Player().Day() << ":"
               << all;
      }
    }
    const Autoplayer& player = autoplay->Player();
    EXPECT_EQ(player.State(), Autoplayer::Outcome::Complete) << player.Failure();
    std::cout << "[ autoplay ] seed " << seed << ": " << player.Report().Days().size()
              << " days played, total " << player.Report().SumOfDayScores() << ", " << checked
              << " frames checked\n";
  }
}

}  // namespace
}  // namespace scenario
