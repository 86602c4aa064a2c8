/*
 * Checks which sounds a headless program really plays, on which channel and how loudly, using the
 * recording audio output in place of a device. The tests compare two views: the state dump, which
 * lists sounds by the game's own keys, and the recorder, which lists channels and play events by
 * asset name. Sounding answers what is audible now, while PlaysOf answers what was started since
 * clearEvents. A test that counts starts therefore has to clear the events first.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "ScenarioSupport.h"
#include "TableSupport.h"
#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/Cookies/Cookie.h"
#include "game/UI/Widgets/LevelWaveTimer.h"
#include "runtime/platform/RecordingAudioOutput.h"

namespace scenario {
namespace {

using Audio = rt::RecordingAudioOutput;

// Returns the program's audio output as the recorder. If it is some other output, the failure is
// recorded without stopping the test, and the caller gets an empty stand-alone recorder so that
// the reference stays usable.
Audio& AudioOf(app::Program& program) {
  auto* audio = dynamic_cast<Audio*>(&program.audio());
  if (audio == nullptr) ADD_FAILURE() << "a headless program records its sound";
  static Audio none;
  return audio != nullptr ? *audio : none;
}

// The channels of the sound asset sounding now.
std::vector<Audio::Channel> Sounding(app::Program& program, const std::string& asset) {
  // The channels are collected by value, so a result taken earlier can be compared with the state
  // many frames later.
  std::vector<Audio::Channel> found;
  for (const auto& channel : AudioOf(program).playingChannels()) {
    if (channel.clipClassName == asset) found.push_back(channel);
  }
  return found;
}

// The accepted plays of the asset recorded since the events were last cleared.
std::vector<Audio::Event> PlaysOf(app::Program& program, const std::string& asset) {
  std::vector<Audio::Event> plays;
  for (const auto& event : AudioOf(program).events()) {
    // A play request that got no channel is left out, so the counts below are of sounds that
    // really started.
    if (event.kind == Audio::EventKind::kPlay && event.clipClassName == asset &&
        event.channel.valid()) {
      plays.push_back(event);
    }
  }
  return plays;
}

// ---- Music -----------------------------------------------------------------------------------

TEST(SoundScenario, TheLevelMusicLoopsWhileTheTableIsOnDisplay) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  program.start();
  ASSERT_TRUE(StepUntilScreen(program, "mainmenuscreen"));
  ASSERT_TRUE(ClickButton(program, "playbutton", "mainmenuscreen"));
  EXPECT_TRUE(Sounding(program, "LevelMusic").empty()) << "not during the day's transition";
  ASSERT_TRUE(StepUntilScreen(program, "levelplayscreen", 200));

  const auto music = Sounding(program, "LevelMusic");
  ASSERT_EQ(music.size(), 1U);
  EXPECT_DOUBLE_EQ(music[0].volume, 0.25);
  EXPECT_TRUE(rt::AudioOutput::playsForever(music[0].timesToPlay)) << music[0].timesToPlay;
  EXPECT_EQ(program.stateDump()["sounds"]["loops"]["levelmusic"], 1);
  // At 24 frames a second this is three seconds of play.
  program.step(24 * 3);
  ASSERT_EQ(Sounding(program, "LevelMusic").size(), 1U) << "it goes on";
  // The same handle shows that the loop was neither stopped nor restarted in between. A size of
  // one alone would not tell.
  EXPECT_EQ(Sounding(program, "LevelMusic")[0].handle, music[0].handle) << "on one channel";

  ASSERT_TRUE(ClickButton(program, "pausebutton", "levelplayscreen"));
  ASSERT_TRUE(ClickButton(program, "quitbutton", "levelpausescreen"));
  ASSERT_TRUE(StepUntilScreen(program, "mainmenuscreen", 50));
  EXPECT_TRUE(Sounding(program, "LevelMusic").empty()) << "stopped as the table left";
  // Asked by handle as well, so the very channel that started the music is known to have ended.
  EXPECT_FALSE(AudioOf(program).isPlaying(music[0].handle));
  EXPECT_FALSE(program.stateDump()["sounds"]["loops"].contains("levelmusic"));
}

// ---- Buzz ------------------------------------------------------------------------------------

// However many ladybugs fly, their buzz is one channel: 0.5 for one, 1 for two or more.
TEST(SoundScenario, ASpeciesBuzzIsOneChannelWhoseVolumeFollowsItsBugs) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  Table table(program);
  ASSERT_TRUE(table.StartOnAnEmptyTable());
  ASSERT_TRUE(Sounding(program, "LadyBugBuzzSound").empty());
  // The count of starts at the end of the test begins here.
  AudioOf(program).clearEvents();

  std::vector<std::shared_ptr<game::Bug>> bugs;
  struct Expect {
    std::size_t flying;
    double volume;
  };
  for (const Expect e : {Expect{1, 0.5}, Expect{2, 1}, Expect{3, 1}}) {
    // The new bug's place comes from the number already there, so the three stand at x 150, 270
    // and 390, far enough apart to be caught one at a time.
    bugs.push_back(table.PlaceBug(game::Bug::BUGTYPE_LADYBUG,
                                  150 + 120 * static_cast<double>(bugs.size()), 150));
    table.Step();
    const auto buzz = Sounding(program, "LadyBugBuzzSound");
    ASSERT_EQ(buzz.size(), 1U) << e.flying << " ladybugs";
    EXPECT_DOUBLE_EQ(buzz[0].volume, e.volume) << e.flying << " ladybugs";
    // The dump counts the bugs behind the loop and has no cap: three ladybugs give 3 here while
    // the volume stays at 1.
    EXPECT_EQ(program.stateDump()["sounds"]["loops"]["ladybugbuzz"], static_cast<double>(e.flying));
  }
  const auto channel = Sounding(program, "LadyBugBuzzSound")[0].handle;

  // Caught ones hang silent in the sticks: the buzz follows those still flying.
  const Expect afterCatch[] = {{2, 1}, {1, 0.5}};
  for (std::size_t caught = 0; caught < 2; ++caught) {
    const Expect e = afterCatch[caught];
    const auto& bug = bugs[caught];
    // Frames have run since the bug was placed, so the press goes to where it is now.
    table.PressAt(bug->x(), bug->y());
    ASSERT_EQ(bug->bugState, game::Bug::STATE_CAPTURED);
    const auto buzz = Sounding(program, "LadyBugBuzzSound");
    ASSERT_EQ(buzz.size(), 1U) << e.flying << " flying";
    EXPECT_EQ(buzz[0].handle, channel) << "the same channel all along";
    EXPECT_DOUBLE_EQ(buzz[0].volume, e.volume) << e.flying << " flying";
    // The sticks must let go before the next press. A thrown bug is not flying, so it does not
    // join the buzz again.
    table.Release();
    table.Step();
  }
  // Three ladybugs came and two were caught, yet the recorder holds a single start: volume changes
  // are made on the running channel.
  EXPECT_EQ(PlaysOf(program, "LadyBugBuzzSound").size(), 1U) << "started once";

  // The last one caught: the buzz stops.
  table.PressAt(bugs[2]->x(), bugs[2]->y());
  EXPECT_TRUE(Sounding(program, "LadyBugBuzzSound").empty());
  EXPECT_FALSE(AudioOf(program).isPlaying(channel));
  table.Release();
  table.Step();
}

// ---- Single plays ----------------------------------------------------------------------------

struct SinglePlay {
  const char* key;
  const char* asset;
  double volume;
};

// A short stretch of day 1 in which a ladybug is caught and thrown, a press misses, and a coin
// cookie drops, settles and is struck: each of those sounds plays once at a time, at its volume.
TEST(SoundScenario, TheSoundsOfPlayComeAtTheirRegisteredVolumes) {
  DataDir dir;
  app::Program program(GameOptions(dir));
  Table table(program);
  ASSERT_TRUE(table.StartOnAnEmptyTable());
  auto& audio = AudioOf(program);
  audio.clearEvents();
  std::vector<std::string> singles;
  // Reading the singles empties them, so they are gathered here after each stage and judged
  // together at the end.
  auto take = [&] {
    for (const auto& key : table.Singles()) singles.push_back(key);
  };

  auto bug = table.PlaceBug(game::Bug::BUGTYPE_LADYBUG, 250, 150);
  table.Step();
  table.PressAt(250, 150);
  ASSERT_EQ(bug->bugState, game::Bug::STATE_CAPTURED);
  table.Release();
  ASSERT_TRUE(
      table.StepUntil([&] { return bug->bugState == game::Bug::STATE_DEADONTABLE; }, 24 * 4));
  take();

  table.PressAt(480, 80);  // nothing there
  table.Release();
  table.Step();
  take();

  auto cookie = game::Cookie::CreateCookie(game::Cookie::COOKIETYPE_COIN, "", 5);
  cookie->setPosition(420, 300);
  table.level()->AddPoop(cookie);
  ASSERT_TRUE(
      table.StepUntil([&] { return cookie->cookieState == game::Cookie::STATE_ONTABLE; }, 24 * 4));
  table.PressAt(cookie->x(), 420);
  table.Release();
  // The cookie loses its level when it is taken off the table. The wait is on that, not on a fixed
  // number of frames.
  ASSERT_TRUE(table.StepUntil([&] { return cookie->parentLevel == nullptr; }, 24 * 4));
  // Another second, so that sounds which come late in the break are gathered too.
  table.Step(24);
  take();

  const std::vector<SinglePlay> expected = {
      {"normalstickhit", "NormalStickHitSound", 1},
      {"normalstickmiss", "NormalStickMissSound", 1},
      // Registered at 1.5: no volume goes past 1.
      {"bugbounce", "BugBounceSound", 1},
      {"petpoop", "PoopSound", 1},
      {"cookiebounce", "CookieBounceSound", 0.05},
      {"tablestrike", "TableStrikeSound", 0.75},
      {"cookiebreak", "CookieBreakSound", 1},
      {"cookiecoins", "CoinsSound", 1},
  };
  // Each sound is checked twice: its key was asked for by the game, and its asset got a channel at
  // the right volume. Bounces may come more than once, so every play is checked and no number is
  // demanded.
  for (const SinglePlay& c : expected) {
    EXPECT_TRUE(Table::Has(singles, c.key)) << c.key << " was asked for";
    const auto plays = PlaysOf(program, c.asset);
    EXPECT_FALSE(plays.empty()) << c.asset << " played";
    for (const auto& play : plays) {
      EXPECT_DOUBLE_EQ(play.volume, c.volume) << c.asset;
      EXPECT_EQ(play.timesToPlay, 1) << c.asset << " plays once";
    }
  }
  // One catch, one miss, one cookie broken.
  EXPECT_EQ(PlaysOf(program, "NormalStickHitSound").size(), 1U);
  EXPECT_EQ(PlaysOf(program, "NormalStickMissSound").size(), 1U);
  EXPECT_EQ(PlaysOf(program, "CookieBreakSound").size(), 1U);
}

}  // namespace
}  // namespace scenario
