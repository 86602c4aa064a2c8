#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "ScenarioSupport.h"
#include "TableSupport.h"
#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/LevelData.h"
#include "game/Entities/Pets/Pet.h"
#include "game/UI/Widgets/LevelWaveTimer.h"
#include "runtime/display/Event.h"

namespace scenario {
namespace {

game::LevelWaveTimer& Waves(Table& table) {
  return *table.level()->WaveTimer();
}

std::size_t WaveCount(Table& table) {
  return table.level()->CurrentLevelData()->levelBugWaves.size();
}

// ---- The end of a day ------------------------------------------------------------------------

TEST(DayScenario, IsWonInTheFrameItsLastWaveEnds) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  Table table(program);
  ASSERT_TRUE(table.StartDayOne());
  table.ClearBugs();
  // Every wave of the day half a second long, the running one too.
  for (auto& wave : table.level()->CurrentLevelData()->levelBugWaves) wave.durationMS = 500;
  Waves(table).waveTimer.durationMS = 500;
  const auto waves = static_cast<int32_t>(WaveCount(table));
  ASSERT_GT(waves, 1);

  int32_t lastIndex = Waves(table).currentWaveIndex;
  int wavesSeen = 0;
  for (int frame = 0; frame < 24 * 10 && TopScreen(program) == "levelplayscreen"; ++frame) {
    table.Step();
    const int32_t index = Waves(table).currentWaveIndex;
    if (index != lastIndex) ++wavesSeen;
    lastIndex = index;
    if (index < waves) {
      EXPECT_EQ(TopScreen(program), "levelplayscreen") << "won during wave " << index;
      EXPECT_FALSE(Waves(table).IsLevelTimeOver());
    }
  }
  const auto dump = program.stateDump();
  EXPECT_EQ(dump["screens"], nlohmann::json::array({"levelplayscreen", "leveloverwinscreen"}));
  EXPECT_EQ(dump["level"]["waveIndex"], waves);
  EXPECT_EQ(dump["level"]["isLevelTimeOver"], true);
  EXPECT_EQ(wavesSeen, waves) << "every wave after the first ran, then the day's time was over";
}

// The last pet's dying clip ends in the very frame in which the last wave's time runs out: the
// loss is tested first, so the day is lost.
TEST(DayScenario, TheLastPetDyingAsTimeRunsOutLosesTheDay) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  Table table(program);
  ASSERT_TRUE(table.StartDayOne());
  table.ClearBugs();
  auto turtle = table.pet("turtle");
  ASSERT_NE(turtle, nullptr);
  // The last wave runs, long enough for the turtle to tire and start dying first.
  auto& waves = Waves(table);
  waves.currentWaveIndex = static_cast<int32_t>(WaveCount(table)) - 1;
  waves.waveTimer.durationMS = 60 * 1000;
  waves.waveTimer.Reset();
  turtle->timersDict.at(game::Pet::PETTIMER_FATIGUE).durationMS = 500;
  turtle->timersDict.at(game::Pet::PETTIMER_DEATH).durationMS = 500;
  // The turtle walks without pause and checks its timers only as a walk ends.
  ASSERT_TRUE(table.StepUntil([&] { return turtle->petState == "fatiguedying"; }, 24 * 12))
      << turtle->petState;
  const auto& dying = turtle->animationBuffers.at(game::Pet::STATE_FATIGUE_DYING);
  ASSERT_GT(dying->totalFrames(), 2);

  // Clips advance before the table's frame step, so the clip is one frame short of its end in the
  // frame before the one in which the turtle dies. Then the wave is made due for that frame.
  ASSERT_TRUE(table.StepUntil([&] { return dying->currentFrame() == dying->totalFrames() - 1; },
                              dying->totalFrames()));
  ASSERT_FALSE(turtle->isDead);
  ASSERT_FALSE(waves.IsLevelTimeOver());
  waves.waveTimer.counterMS = waves.waveTimer.durationMS;
  table.Step();

  ASSERT_TRUE(turtle->isDead) << "the turtle died in this frame";
  ASSERT_TRUE(waves.IsLevelTimeOver()) << "and the day's time ran out in it";
  EXPECT_EQ(program.stateDump()["level"]["isPaused"], true) << "the day ended in that frame";
  for (int frame = 0; frame < 24; ++frame) {
    const auto screens = program.stateDump()["screens"];
    ASSERT_EQ(std::find(screens.begin(), screens.end(), "leveloverwinscreen"), screens.end())
        << "the day was won";
    table.Step();
  }
  EXPECT_EQ(program.stateDump()["screens"],
            nlohmann::json::array({"levelplayscreen", "leveloverlosescreen"}));
}

// Escape, a long wait, Escape: the wave runs on from the time it had left at the pause.
TEST(DayScenario, PauseAndResumeKeepTheWavesTime) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  Table table(program);
  ASSERT_TRUE(table.StartDayOne());
  auto& waves = Waves(table);
  ASSERT_TRUE(table.StepUntil([&] { return waves.currentWaveIndex == 1; }, 24 * 5));
  table.Step(100);

  table.Key(rt::keys::kEscape);
  table.Step();
  ASSERT_EQ(TopScreen(program), "levelpausescreen");
  const uint32_t leftMS = waves.waveTimer.durationMS - waves.waveTimer.counterMS;
  ASSERT_GT(leftMS, 4000u);
  // Longer than any wave of the day.
  table.Step(24 * 40);
  EXPECT_EQ(waves.currentWaveIndex, 1);
  EXPECT_EQ(waves.waveTimer.durationMS - waves.waveTimer.counterMS, leftMS)
      << "no time counted while paused";
  table.Key(rt::keys::kEscape);
  table.Step();
  ASSERT_EQ(program.stateDump()["screens"], nlohmann::json::array({"levelplayscreen"}));

  int frames = 0;
  while (waves.currentWaveIndex == 1 && frames < 24 * 20) {
    table.Step();
    ++frames;
  }
  EXPECT_EQ(waves.currentWaveIndex, 2);
  // The resume frame itself counts nothing: the timer starts from the clock as that frame runs.
  const double expected = leftMS / (1000.0 / 24);
  EXPECT_NEAR(frames, expected, 1.0) << "the wave ended when its remaining time had run";
}

// ---- Day 1 by play ---------------------------------------------------------------------------

// A small player for day 1. Each frame it looks at the table and decides: strike a cookie lying
// on the table; else catch a live bug with the normal stick, carry it over the table in front of
// the turtle, hold still and let go, so that it dies where the turtle walks and is eaten.
class TurtleKeeper {
 public:
  explicit TurtleKeeper(Table& table) : table_(table) {}

  // Decides this frame's input, then runs the frame.
  void Play() {
    switch (phase_) {
      case Phase::Looking:
        Look();
        break;
      case Phase::Grabbing:
        if (held_ && held_->bugState == game::Bug::STATE_CAPTURED) {
          phase_ = Phase::Carrying;
          carried_ = 0;
          // The bug hangs at the sticks' hold offset from the hand.
          table_.MoveTo(dropX_, kHandY);
        } else {
          table_.Release();
          phase_ = Phase::Looking;
        }
        break;
      case Phase::Carrying:
        // Held still for a few frames, so that the bug drops straight down.
        if (++carried_ >= kCarryFrames) {
          table_.Release();
          phase_ = Phase::Looking;
        }
        break;
      case Phase::Striking:
        table_.Release();
        phase_ = Phase::Looking;
        break;
    }
    table_.Step();
  }

 private:
  enum class Phase { Looking, Grabbing, Carrying, Striking };
  // The hand's height while carrying; the bug hangs 26.5 pixels higher.
  static constexpr double kHandY = 326.5;
  static constexpr int kCarryFrames = 8;

  void Look() {
    auto level = table_.level();
    for (const auto& object : level->allCookies.GetDictForTag("ontable").snapshot()) {
      table_.MoveTo(std::round(object->x()), 420);
      table_.Press();
      phase_ = Phase::Striking;
      return;
    }
    auto turtle = table_.pet("turtle");
    if (!turtle) return;
    std::shared_ptr<game::Bug> best;
    double bestDistance = 0;
    for (const auto& object : level->allBugs.GetDictForTag("moving").snapshot()) {
      auto bug = std::dynamic_pointer_cast<game::Bug>(object);
      if (!bug || bug->isBoss || bug->x() >= 560 || bug->y() >= 360) continue;
      const double distance = std::abs(bug->x() - turtle->x());
      if (!best || distance < bestDistance) {
        best = bug;
        bestDistance = distance;
      }
    }
    if (!best) return;
    held_ = best;
    // The hand goes ahead of the turtle, so the bug lands under its hit box.
    dropX_ = std::round(std::clamp(turtle->x() + (turtle->facingLeft ? -70.0 : 70.0), 60.0, 540.0));
    // Whole pixels, so that the recorded script replays the very same presses.
    table_.MoveTo(std::round(best->x()), std::round(best->y()));
    table_.Press();
    phase_ = Phase::Grabbing;
  }

  Table& table_;
  Phase phase_ = Phase::Looking;
  std::shared_ptr<game::Bug> held_;
  double dropX_ = 0;
  int carried_ = 0;
};

uint32_t KillsIn(const nlohmann::json& record) {
  uint32_t kills = 0;
  for (const auto& [kind, count] : record["bugsKilled"].items()) kills += count.get<uint32_t>();
  return kills;
}

TEST(DayScenario, DayOneIsWonByPlayAndItsGainsAreSaved) {
  DataDir dir;
  app::Options options = GameOptions(dir);
  const fs::path recording = dir.path / "day1-win.txt";
  options.recordPath = recording.string();
  app::Program program(options);
  Table table(program);
  ASSERT_TRUE(table.StartDayOne());
  const auto atStart = program.stateDump()["saved"];
  ASSERT_TRUE(atStart.is_object());

  TurtleKeeper keeper(table);
  for (int frame = 0; frame < 24 * 70 && TopScreen(program) == "levelplayscreen"; ++frame) {
    keeper.Play();
  }
  ASSERT_EQ(TopScreen(program), "leveloverwinscreen") << "the turtle was kept fed all day";
  const auto won = program.stateDump();
  const auto day = won["level"]["playerData"];
  EXPECT_EQ(won["saved"], atStart) << "nothing is saved before the day-won screen is left";
  EXPECT_GT(day["currentLevelCoinBank"].get<uint32_t>(), 0u) << "cookies were struck";
  EXPECT_GT(KillsIn(day), 0u);
  ASSERT_TRUE(table.pet("turtle"));
  EXPECT_NE(table.pet("turtle")->petState, "deadontable");

  ASSERT_TRUE(ClickButton(program, "continuebutton", "leveloverwinscreen"));
  ASSERT_TRUE(StepUntilScreen(program, "shopscreen", 50));
  const auto atShop = program.stateDump();
  const auto saved = atShop["saved"];
  EXPECT_EQ(saved, atShop["playerData"]) << "the shop starts from a save";
  EXPECT_EQ(saved["currentCoinBank"], atStart["currentCoinBank"].get<uint32_t>() +
                                          day["currentLevelCoinBank"].get<uint32_t>())
      << "the day's coins were added";
  EXPECT_EQ(saved["currentCoinBank"], day["currentCoinBank"]);
  EXPECT_EQ(saved["bugsKilled"], day["bugsKilled"]) << "the day's kills were counted";
  EXPECT_EQ(saved["pets"], day["pets"]) << "the turtle is still owned";
  EXPECT_EQ(saved["atShop"], true);

  // The fixture that the replay below plays through the program binary is this run's input.
  if (std::getenv("VANDRELLE_WRITE_FIXTURES") != nullptr) {
    fs::create_directories(kDayOneWinScript.parent_path());
    std::ifstream in(recording);
    std::ofstream out(kDayOneWinScript);
    out << "# Day 1 won from a first start with seed 3 by the turtle keeper of DayScenarioTest.\n"
        << "# Written again by that test when VANDRELLE_WRITE_FIXTURES is set.\n"
        << in.rdbuf();
  }
}

TEST(DayScenario, LosingDayOneLeavesTheSavedRecordAsItWas) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  Table table(program);
  ASSERT_TRUE(table.StartDayOne());
  const auto atStart = program.stateDump();
  ASSERT_TRUE(atStart["saved"].is_object());
  const fs::path store = dir.path / "playerData.json";
  std::string storedText;
  if (fs::exists(store)) {
    std::ifstream in(store);
    storedText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  ASSERT_TRUE(StepUntilScreen(program, "leveloverlosescreen", 24 * 60));
  const auto lost = program.stateDump();
  EXPECT_EQ(lost["saved"], atStart["saved"]);
  EXPECT_EQ(lost["playerData"], atStart["playerData"]) << "the game's record is untouched";
  if (!storedText.empty()) {
    std::ifstream in(store);
    const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(now, storedText) << "the store on disk is as it was";
  }
}

// The recorded win, played through the program binary as a player's script would be.
TEST(DayScenario, TheRecordedDayOneWinReplaysThroughTheProgram) {
  ASSERT_TRUE(fs::exists(kDayOneWinScript)) << kDayOneWinScript;
  std::ifstream script(kDayOneWinScript);
  uint64_t lastFrame = 0;
  for (std::string line; std::getline(script, line);) {
    std::istringstream words(line);
    uint64_t frame = 0;
    if (words >> frame) lastFrame = std::max(lastFrame, frame);
  }
  ASSERT_GT(lastFrame, 24u * 50) << "a whole day's input";

  DataDir dir;
  const fs::path state = dir.path / "state.json";
  const fs::path output = dir.path / "output.txt";
  const std::string command = std::string(VANDRELLE_BINARY) + " --headless --seed 3 --data-dir " +
                              (dir.path / "data").string() + " --assets " +
                              VANDRELLE_TEST_ASSETS_DIR + " --input " + kDayOneWinScript.string() +
                              " --frames " + std::to_string(lastFrame + 60) + " --state " +
                              state.string() + " >" + output.string() + " 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  std::ifstream in(state);
  const auto dump = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(dump.is_object()) << "no state written";
  EXPECT_EQ(dump["screens"].back(), "shopscreen") << dump["screens"].dump();
  const auto& saved = dump["saved"];
  ASSERT_TRUE(saved.is_object());
  EXPECT_EQ(saved["atShop"], true) << "day 1 was won and the record moved on";
  EXPECT_EQ(saved["currentLevelIndex"], 0);
  EXPECT_GT(saved["currentCoinBank"].get<uint32_t>(), 15u) << "with the coins of the day";
  EXPECT_TRUE(saved["pets"].contains("turtle")) << saved.dump();
}

}  // namespace
}  // namespace scenario
