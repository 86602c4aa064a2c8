/*
 * Exercises the sound manager's keyed sounds through its static calls, judging results from a
 * recording audio output instead of real playback. A key is first registered with a sound, a
 * volume per play and a maximum. Loop users are then added and subtracted, and they share one
 * channel, while single plays get channels of their own. Each check looks at one of three places:
 * the channels still playing, the recorded events, or the entry that FindEntry returns. Since
 * events pile up, tests that count them clear the record after their setup.
 */
#include "game/Utils/SoundManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "GameTestSupport.h"

namespace game {
namespace {

using Kind = rt::RecordingAudioOutput::EventKind;

class SoundManagerTest : public gametest::GameTest {};

// The expected volume is volumePerPlay times users, cut to maxVolume: 0.25 with three users gives
// 0.75, while 0.5 with three users would be 1.5 and is held at 0.7 when that is the maximum.
struct LoopVolumeCase {
  double volumePerPlay;
  double maxVolume;
  uint32_t users;
  double expected;
};

TEST_F(SoundManagerTest, LoopUsersShareOneChannelWhoseVolumeFollowsTheirNumber) {
  const LoopVolumeCase cases[] = {
      {0.5, 1, 1, 0.5},   {0.5, 1, 2, 1},   {0.5, 1, 3, 1},
      {0.25, 1, 3, 0.75}, {0.1, 1, 1, 0.1}, {0.5, 0.7, 3, 0.7},
  };
  for (const LoopVolumeCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.volumePerPlay << " x " << c.users << " max " << c.maxVolume);
    SoundManager::AddSoundLoopKey("buzz", gametest::Sound("Buzz"), c.volumePerPlay, c.maxVolume);
    for (uint32_t i = 0; i < c.users; ++i) SoundManager::AddSoundLoopPlay("buzz");
    const auto playing = Playing("Buzz");
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_DOUBLE_EQ(playing[0].volume, c.expected);
    // A loop is a play with the largest int32 repeat count, which tells it apart from a single
    // play, whose count is 1.
    EXPECT_EQ(playing[0].timesToPlay, std::numeric_limits<int32_t>::max());
    // The users are still counted here, so this also shows that removal silences a loop without
    // each user leaving first. The next case then registers the key afresh.
    SoundManager::RemoveSoundLoopKey("buzz");
    EXPECT_TRUE(Playing("Buzz").empty());
  }
}

TEST_F(SoundManagerTest, TheLastUserLeavingStopsTheChannel) {
  SoundManager::AddSoundLoopKey("buzz", gametest::Sound("Buzz"), 0.5);
  // The second argument adds two users in one call, so the volume goes to 1.0 and falls back to
  // 0.5 when one of them leaves.
  SoundManager::AddSoundLoopPlay("buzz", 2);
  SoundManager::SubtractSoundLoopPlay("buzz");
  auto playing = Playing("Buzz");
  ASSERT_EQ(playing.size(), 1u);
  EXPECT_DOUBLE_EQ(playing[0].volume, 0.5);

  SoundManager::SubtractSoundLoopPlay("buzz");
  EXPECT_TRUE(Playing("Buzz").empty());
  // The registration outlives its last user. Just the channel and the counter are reset, so the
  // key can be played again without registering it anew.
  const SoundEntry* entry = SoundManager::FindEntry("buzz");
  ASSERT_NE(entry, nullptr);
  EXPECT_FALSE(entry->channel.has_value());
  EXPECT_EQ(entry->playCounter, 0);
}

TEST_F(SoundManagerTest, SubtractingPastZeroStaysAtZeroAndTheNextUserRestartsTheSound) {
  SoundManager::AddSoundLoopKey("buzz", gametest::Sound("Buzz"), 0.5);
  SoundManager::AddSoundLoopPlay("buzz");
  // One user minus five must give 0, not -4. With a negative counter the next user would not bring
  // the count up to one, and the sound would stay silent.
  SoundManager::SubtractSoundLoopPlay("buzz", 5);
  EXPECT_EQ(SoundManager::FindEntry("buzz")->playCounter, 0);
  EXPECT_TRUE(Playing("Buzz").empty());

  // Without this the first play above would be counted too, and the restart could not be told from
  // it.
  env.audio.clearEvents();
  SoundManager::AddSoundLoopPlay("buzz");
  // A fresh play from the start of the sound, at one user's volume.
  EXPECT_EQ(env.audio.playCount("Buzz"), 1u);
  ASSERT_EQ(Playing("Buzz").size(), 1u);
  EXPECT_DOUBLE_EQ(Playing("Buzz")[0].volume, 0.5);
}

TEST_F(SoundManagerTest, UnregisteredKeysDoNothing) {
  SoundManager::AddSoundLoopKey("buzz", gametest::Sound("Buzz"));
  env.audio.clearEvents();
  SoundManager::AddSoundLoopPlay("frogidle");
  SoundManager::SubtractSoundLoopPlay("frogidle");
  SoundManager::PlaySingle("frogidle");
  SoundManager::PlaySingle("");
  SoundManager::RemoveSoundLoopKey("frogidle");
  EXPECT_TRUE(env.audio.events().empty());
  EXPECT_EQ(SoundManager::FindEntry("frogidle"), nullptr);
}

TEST_F(SoundManagerTest, SinglesWaitingForADumpAreBounded) {
  (void)SoundManager::TakeSinglesPlayed();
  // A windowed run never dumps its state: hours of single plays must not pile up.
  for (int i = 0; i < 100000; ++i) SoundManager::PlaySingle("hit" + std::to_string(i % 7));
  SoundManager::PlaySingle("last");
  // Taking the list also empties it, as the last check shows. The size may lie anywhere from half
  // the limit up to the limit, which leaves room to drop old names in batches, but the newest must
  // survive in order: "last", and before it "hit4", as 99999 % 7 is 4. None of these keys is
  // registered here, and their names are kept all the same.
  const std::vector<std::string> kept = SoundManager::TakeSinglesPlayed();
  EXPECT_LE(kept.size(), SoundManager::kMaxSinglesKept);
  EXPECT_GE(kept.size(), SoundManager::kMaxSinglesKept / 2);
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.back(), "last");
  EXPECT_EQ(kept[kept.size() - 2], "hit" + std::to_string(99999 % 7));
  EXPECT_TRUE(SoundManager::TakeSinglesPlayed().empty());
}

// The expected volume is the product of the two factors, capped at 1: 0.5 times 3 gives 1.5 and
// plays at 1. A multiplier of 0 still has to produce a play event, at volume 0.
struct SingleCase {
  double volumePerPlay;
  double multiplier;
  double expected;
};

TEST_F(SoundManagerTest, PlaySingleScalesTheVolumeAndCapsIt) {
  const SingleCase cases[] = {
      {1, 0.5, 0.5}, {0.5, 3, 1}, {0.25, 1, 0.25}, {1.5, 1, 1}, {0.75, 1, 0.75}, {1, 0, 0},
  };
  for (const SingleCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.volumePerPlay << " x " << c.multiplier);
    SoundManager::AddSoundLoopKey("hit", gametest::Sound("Hit"), c.volumePerPlay);
    env.audio.clearEvents();
    SoundManager::PlaySingle("hit", c.multiplier);
    ASSERT_EQ(env.audio.events().size(), 1u);
    const auto& play = env.audio.events()[0];
    EXPECT_EQ(play.kind, Kind::kPlay);
    EXPECT_EQ(play.timesToPlay, 1);
    EXPECT_DOUBLE_EQ(play.volume, c.expected);
  }
}

TEST_F(SoundManagerTest, SinglePlaysOverlapEachOtherAndTheLoop) {
  SoundManager::AddSoundLoopKey("hum", gametest::Sound("Hum"), 0.5);
  SoundManager::AddSoundLoopPlay("hum");
  SoundManager::PlaySingle("hum");
  SoundManager::PlaySingle("hum");
  // One channel for the loop and one for each single play. When the loop's user leaves, the two
  // singles must go on sounding.
  EXPECT_EQ(Playing("Hum").size(), 3u);
  // The loop's channel is still the one counted.
  SoundManager::SubtractSoundLoopPlay("hum");
  EXPECT_EQ(Playing("Hum").size(), 2u);
}

struct ClampCase {
  double volumePerPlay;
  double maxVolume;
  double stored;
};

// The volume per play is clamped once, at registration, so -0.5 is stored as 0 and 0.8 under a
// maximum of 0.6 as 0.6. The maximum itself is stored as given.
TEST_F(SoundManagerTest, RegistrationHoldsTheVolumeWithinZeroAndTheMaximum) {
  const ClampCase cases[] = {{-0.5, 1, 0}, {1.5, 1, 1}, {0.8, 0.6, 0.6}, {0.3, 1, 0.3}};
  for (const ClampCase& c : cases) {
    SoundManager::AddSoundLoopKey("k", gametest::Sound("K"), c.volumePerPlay, c.maxVolume);
    const SoundEntry* entry = SoundManager::FindEntry("k");
    ASSERT_NE(entry, nullptr);
    EXPECT_DOUBLE_EQ(entry->volumePerPlay, c.stored) << c.volumePerPlay;
    EXPECT_DOUBLE_EQ(entry->maxVolume, c.maxVolume);
  }
}

TEST_F(SoundManagerTest, ReRegisteringAPlayingKeyStopsItAndStartsOverSilent) {
  SoundManager::AddSoundLoopKey("music", gametest::Sound("OldMusic"));
  SoundManager::AddSoundLoopPlay("music", 2);
  // Registering again drops the two users along with the old channel. The new sound stays silent
  // until somebody adds a play, and starts then at one user's volume, 0.25.
  SoundManager::AddSoundLoopKey("music", gametest::Sound("NewMusic"), 0.25);
  EXPECT_TRUE(Playing("OldMusic").empty());
  EXPECT_TRUE(Playing("NewMusic").empty());
  EXPECT_EQ(SoundManager::FindEntry("music")->playCounter, 0);

  SoundManager::AddSoundLoopPlay("music");
  ASSERT_EQ(Playing("NewMusic").size(), 1u);
  EXPECT_DOUBLE_EQ(Playing("NewMusic")[0].volume, 0.25);
}

// Removal depends on the key being in use: one with no loop playing keeps its entry, while a
// looping one is stopped and erased.
TEST_F(SoundManagerTest, RemovingForgetsOnlyALoopingKey) {
  SoundManager::AddSoundLoopKey("silent", gametest::Sound("Silent"));
  SoundManager::RemoveSoundLoopKey("silent");
  EXPECT_NE(SoundManager::FindEntry("silent"), nullptr);

  SoundManager::AddSoundLoopKey("looping", gametest::Sound("Looping"));
  SoundManager::AddSoundLoopPlay("looping");
  SoundManager::RemoveSoundLoopKey("looping");
  EXPECT_EQ(SoundManager::FindEntry("looping"), nullptr);
  EXPECT_TRUE(Playing("Looping").empty());
}

TEST_F(SoundManagerTest, AMissingSoundLeavesTheKeyUnregistered) {
  SoundManager::AddSoundLoopKey("gone", gametest::Sound("Gone"));
  // A null sound does more than fail to register: it also takes away the entry made under the same
  // key one line above.
  SoundManager::AddSoundLoopKey("gone", nullptr);
  EXPECT_EQ(SoundManager::FindEntry("gone"), nullptr);
  env.audio.clearEvents();
  SoundManager::AddSoundLoopPlay("gone");
  EXPECT_TRUE(env.audio.events().empty());
}

TEST_F(SoundManagerTest, ASoundStillRenderingIsAskedForWhenItFirstPlaysAndOnce) {
  int asked = 0;
  // The callback counts its own calls. Three plays follow, two single and one loop, and the count
  // must stay at one, so the rendered sound has to be kept after the first request.
  SoundManager::AddSoundLoopKey("later", rt::SoundSource::WhenRendered([&asked] {
                                  ++asked;
                                  return gametest::Sound("Later");
                                }));
  EXPECT_EQ(asked, 0) << "registering does not wait for the render";
  ASSERT_NE(SoundManager::FindEntry("later"), nullptr);
  SoundManager::PlaySingle("later");
  SoundManager::PlaySingle("later");
  SoundManager::AddSoundLoopPlay("later");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Playing("Later").size(), 3u);
}

TEST_F(SoundManagerTest, ASoundThatFailedToRenderStaysSilent) {
  SoundManager::AddSoundLoopKey("failed", rt::SoundSource::WhenRendered([] { return nullptr; }));
  env.audio.clearEvents();
  SoundManager::PlaySingle("failed");
  SoundManager::AddSoundLoopPlay("failed");
  EXPECT_TRUE(Playing("Failed").empty());
  // Events may still be recorded for a sound that came out null, so the test does not ask for an
  // empty record but that no event holds a valid channel.
  for (const auto& e : env.audio.events()) EXPECT_FALSE(e.channel.valid()) << "nothing sounds";
}

}  // namespace
}  // namespace game
