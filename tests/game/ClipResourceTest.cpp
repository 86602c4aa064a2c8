/*
 * Checks how a clip plays, stops, calls back and sounds as it enters and leaves the display. Each
 * test makes a clip of a few frames, sets its flags and sound key before adding it to the stage,
 * runs frames, then reads the clip and the recorded audio. Flags and key are set first because
 * entering the display is what starts both playing and sound. Looping sounds are shared by key
 * through SoundManager, so a test that leaves one running has to clear it before the next case.
 */
#include "game/Animation/ClipResource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "game/Utils/SoundManager.h"
#include "game/Vandrelle.h"
#include "runtime/display/DisplayObjectContainer.h"

namespace game {
namespace {

class ClipResourceTest : public gametest::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The last argument is the volume one user gives the key: one clip on "hum" plays at 0.5, two
    // at 1.
    SoundManager::AddSoundLoopKey("hum", gametest::Sound("Hum"), 0.5);
    SoundManager::AddSoundLoopKey("ding", gametest::Sound("Ding"), 1);
  }

  static std::shared_ptr<ClipResource> MakeClip(int frames = 3) {
    return std::make_shared<ClipResource>(gametest::Frames(frames));
  }
};

TEST_F(ClipResourceTest, IsMadeStoppedOnFrameOneWithTheDefaultFlags) {
  auto clip = MakeClip(5);
  EXPECT_EQ(clip->currentFrame(), 1);
  EXPECT_FALSE(clip->isPlaying());
  // The script sits on the last frame, where the later tests see a pass end.
  EXPECT_TRUE(clip->hasFrameScript(5));
  EXPECT_FALSE(clip->doneCallback);
  EXPECT_TRUE(clip->soundKey.empty());
  EXPECT_TRUE(clip->shouldAutoStopSound);
  EXPECT_TRUE(clip->shouldAutoRewindOnRemoveFromStage);
  EXPECT_TRUE(clip->shouldAutoPlay);
  EXPECT_TRUE(clip->shouldLoop);
  EXPECT_FALSE(clip->shouldLoopSound);
  EXPECT_TRUE(clip->shouldAutoPlaySound);
  // Off the display nothing moves it.
  env.runFrames(4);
  EXPECT_EQ(clip->currentFrame(), 1);
}

// One row of the pass table: how long a three-frame clip runs, and how often it has called back,
// where it stands and whether it plays afterwards.
struct PassCase {
  bool shouldLoop;
  int framesRun;
  int expectedCalls;
  int expectedFrame;
  bool expectedPlaying;
};

TEST_F(ClipResourceTest, DoneCallbackRunsOnceWhenStoppingAndAtEveryPassWhenLooping) {
  const PassCase cases[] = {
      {false, 1, 0, 2, true}, {false, 2, 1, 1, false}, {false, 9, 1, 1, false},
      {true, 2, 1, 3, true},  {true, 3, 1, 1, true},   {true, 9, 3, 1, true},
  };
  // Clips start on frame 1, so the last frame is reached after two frames run. A looping clip then
  // calls at 2, 5 and 8, which makes three calls in nine frames and leaves it on frame 1; a
  // stopping clip calls at 2 and stays put.
  for (const PassCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "loop " << c.shouldLoop << ", " << c.framesRun << " frames");
    auto clip = MakeClip(3);
    clip->shouldLoop = c.shouldLoop;
    int calls = 0;
    std::vector<std::string> seen;
    // The callback records the clip's state at the moment of the call, which the final state
    // cannot show. It captures locals of this pass through the loop, so the clip must leave the
    // stage before they go.
    clip->doneCallback = [&](ClipResource& done) {
      ++calls;
      seen.push_back(std::to_string(done.currentFrame()) + (done.isPlaying() ? " playing" : ""));
    };
    env.stage->addChild(clip);
    env.runFrames(c.framesRun);
    EXPECT_EQ(calls, c.expectedCalls);
    EXPECT_EQ(clip->currentFrame(), c.expectedFrame);
    EXPECT_EQ(clip->isPlaying(), c.expectedPlaying);
    // A clip that stops is rewound before it calls back; a looping one calls from its last frame.
    for (const std::string& s : seen) EXPECT_EQ(s, c.shouldLoop ? "3 playing" : "1");
    env.stage->removeChild(clip.get());
  }
}

TEST_F(ClipResourceTest, LeavingTheDisplayRewindsAndComingBackPlaysFromFrameOne) {
  auto clip = MakeClip(4);
  env.stage->addChild(clip);
  env.runFrames(2);
  EXPECT_EQ(clip->currentFrame(), 3);
  env.stage->removeChild(clip.get());
  EXPECT_EQ(clip->currentFrame(), 1);
  EXPECT_FALSE(clip->isPlaying());

  // Playing starts during addChild itself, but the frame does not advance until the next one runs.
  env.stage->addChild(clip);
  EXPECT_TRUE(clip->isPlaying());
  env.runFrames(1);
  EXPECT_EQ(clip->currentFrame(), 2);
}

TEST_F(ClipResourceTest, FlagsCanKeepTheFrameOrKeepItStill) {
  auto kept = MakeClip(4);
  kept->shouldAutoRewindOnRemoveFromStage = false;
  env.stage->addChild(kept);
  env.runFrames(2);
  env.stage->removeChild(kept.get());
  EXPECT_EQ(kept->currentFrame(), 3);

  auto still = MakeClip(4);
  still->shouldAutoPlay = false;
  env.stage->addChild(still);
  env.runFrames(2);
  EXPECT_EQ(still->currentFrame(), 1);
  EXPECT_FALSE(still->isPlaying());
}

TEST_F(ClipResourceTest, EnteringInsideAContainerCountsAsEntering) {
  auto holder = std::make_shared<rt::DisplayObjectContainer>();
  auto clip = MakeClip(3);
  clip->soundKey = "hum";
  clip->shouldLoopSound = true;
  // The holder is still off the stage here, so the clip enters only when its holder does.
  holder->addChild(clip);
  env.stage->addChild(holder);
  EXPECT_TRUE(clip->isPlaying());
  EXPECT_EQ(Playing("Hum").size(), 1u);
  env.stage->removeChild(holder.get());
  EXPECT_TRUE(Playing("Hum").empty());
  EXPECT_EQ(clip->currentFrame(), 1);
}

TEST_F(ClipResourceTest, TwoClipsOfOneLoopingKeyShareOneChannel) {
  auto first = MakeClip();
  auto second = MakeClip();
  for (const auto& clip : {first, second}) {
    clip->soundKey = "hum";
    clip->shouldLoopSound = true;
    // The second clip finds the key already sounding and raises its volume instead of opening
    // another channel.
    env.stage->addChild(clip);
  }
  auto playing = Playing("Hum");
  ASSERT_EQ(playing.size(), 1u);
  EXPECT_DOUBLE_EQ(playing[0].volume, 1);  // min(1, 2 x 0.5)

  // The channel outlives the first clip because the second still uses it; the volume falls back to
  // one share, and the last leaver silences it.
  env.stage->removeChild(first.get());
  playing = Playing("Hum");
  ASSERT_EQ(playing.size(), 1u);
  EXPECT_DOUBLE_EQ(playing[0].volume, 0.5);

  env.stage->removeChild(second.get());
  EXPECT_TRUE(Playing("Hum").empty());
}

TEST_F(ClipResourceTest, ComingBackStartsTheSoundAgain) {
  auto clip = MakeClip();
  clip->soundKey = "hum";
  clip->shouldLoopSound = true;
  env.stage->addChild(clip);
  env.stage->removeChild(clip.get());
  // Forgetting the first start leaves the play count to the return alone.
  env.audio.clearEvents();
  env.stage->addChild(clip);
  EXPECT_EQ(env.audio.playCount("Hum"), 1u);
  EXPECT_EQ(Playing("Hum").size(), 1u);
}

// One row of the sound table: the clip's key and flags, the audio events expected as it enters,
// and the channels still sounding once it has left.
struct SoundFlagCase {
  const char* name;
  std::string key;
  bool loop;
  bool autoPlaySound;
  bool autoStopSound;
  std::size_t playsOnEntering;
  std::size_t soundingAfterLeaving;
};

TEST_F(ClipResourceTest, SoundRulesFollowTheFlags) {
  // Auto-stop matters for looping sounds only: the single "ding" plays on after the clip leaves
  // although the flag is set, while a looping "hum" needs the flag cleared to survive.
  const SoundFlagCase cases[] = {
      {"looping", "hum", true, true, true, 1, 0},
      {"looping, not auto-stopped", "hum", true, true, false, 1, 1},
      {"single play, never cut short", "ding", false, true, true, 1, 1},
      {"not auto-played", "hum", true, false, true, 0, 0},
      {"no key", "", true, true, true, 0, 0},
      {"the frog's idle key", Vandrelle::SOUND_PET_FROG_IDLE, true, true, true, 0, 0},
  };
  for (const SoundFlagCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = MakeClip();
    clip->soundKey = c.key;
    clip->shouldLoopSound = c.loop;
    clip->shouldAutoPlaySound = c.autoPlaySound;
    clip->shouldAutoStopSound = c.autoStopSound;
    env.audio.clearEvents();
    env.stage->addChild(clip);
    EXPECT_EQ(env.audio.events().size(), c.playsOnEntering);
    env.stage->removeChild(clip.get());
    EXPECT_EQ(env.audio.playingChannels().size(), c.soundingAfterLeaving);
    // Start the next case from silence.
    SoundManager::RemoveSoundLoopKey("hum");
    // Removing the key drops any user left by the case that does not auto-stop, and adding it
    // again makes it usable for the next one.
    SoundManager::AddSoundLoopKey("hum", gametest::Sound("Hum"), 0.5);
    for (const auto& channel : env.audio.playingChannels()) env.audio.stop(channel.handle);
  }
}

TEST_F(ClipResourceTest, ACallbackMayRemoveTheClipAndDropItsLastOwner) {
  auto holder = std::make_shared<rt::DisplayObjectContainer>();
  env.stage->addChild(holder);
  std::weak_ptr<ClipResource> watch;
  int calls = 0;
  {
    auto clip = MakeClip(2);
    clip->shouldLoop = false;
    clip->soundKey = "hum";
    clip->shouldLoopSound = true;
    clip->doneCallback = [&calls](ClipResource& done) {
      ++calls;
      done.parent()->removeChild(&done);
    };
    holder->addChild(clip);
    // When this scope closes the holder has the last owning pointer, so the removal inside the
    // callback destroys the clip while it is still handling its last frame. The weak pointer shows
    // that it really went.
    watch = clip;
  }
  env.runFrames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(Playing("Hum").empty());
}

TEST_F(ClipResourceTest, ACallbackMayReplaceItself) {
  auto clip = MakeClip(2);
  std::vector<std::string> trace;
  clip->doneCallback = [&trace](ClipResource& done) {
    trace.push_back("first");
    // The assignment comes last because it replaces the callback being run.
    done.doneCallback = [&trace](ClipResource&) { trace.push_back("second"); };
  };
  env.stage->addChild(clip);
  // A two-frame looping clip ends a pass at the first and third frame run, so four frames give one
  // call to each callback.
  env.runFrames(4);
  EXPECT_EQ(trace, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
}  // namespace game
