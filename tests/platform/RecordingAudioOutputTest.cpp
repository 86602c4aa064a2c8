/*
 * Exercises an audio output that keeps books on its calls: they are logged as events, and a table
 * of channels tells what would be sounding. A sound ends when a test stops it or moves time on
 * with advanceTime, so results do not depend on real time. A play returns a handle that later
 * calls present; the tests show how long it stays good and what happens to refused plays and
 * outdated handles.
 */
#include "runtime/platform/RecordingAudioOutput.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/TestClips.h"

namespace {

using Kind = rt::RecordingAudioOutput::EventKind;

class RecordingAudioOutputTest : public testing::Test {
 protected:
  std::vector<std::string> playingNames() const {
    std::vector<std::string> names;
    for (const auto& channel : audio_.playingChannels()) names.push_back(channel.clipClassName);
    return names;
  }

  rt::RecordingAudioOutput audio_;
  std::shared_ptr<const rt::SoundClip> click_ = MakeTestClip("ClickSound", 100);
  std::shared_ptr<const rt::SoundClip> music_ = MakeTestClip("MenuMusic", 1000);
};

TEST_F(RecordingAudioOutputTest, RecordsEveryCallInOrder) {
  const rt::ChannelHandle music = audio_.play(music_, 2147483647, 0.5);
  audio_.setVolume(music, 0.75);
  audio_.setMasterVolume(0);
  audio_.stop(music);

  const auto& events = audio_.events();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, Kind::kPlay);
  EXPECT_EQ(events[0].clipClassName, "MenuMusic");
  EXPECT_EQ(events[0].timesToPlay, 2147483647);
  EXPECT_EQ(events[0].volume, 0.5);
  EXPECT_EQ(events[0].channel, music);
  EXPECT_EQ(events[1].kind, Kind::kSetVolume);
  EXPECT_EQ(events[1].volume, 0.75);
  EXPECT_EQ(events[1].channel, music);
  // The call passed just a handle, so the name comes from the sound on that channel.
  EXPECT_EQ(events[1].clipClassName, "MenuMusic");
  EXPECT_EQ(events[2].kind, Kind::kSetMasterVolume);
  EXPECT_EQ(events[2].volume, 0.0);
  EXPECT_EQ(events[3].kind, Kind::kStop);
  EXPECT_EQ(events[3].channel, music);

  audio_.clearEvents();
  EXPECT_TRUE(audio_.events().empty());
}

TEST_F(RecordingAudioOutputTest, KeepsTheStateOfEachChannel) {
  const rt::ChannelHandle music = audio_.play(music_, 2147483647, 0.25);
  const rt::ChannelHandle click = audio_.play(click_, 1, 1.0);
  ASSERT_TRUE(music.valid());
  ASSERT_TRUE(click.valid());
  EXPECT_NE(music, click);
  audio_.setVolume(music, 0.5);

  const auto playing = audio_.playingChannels();
  ASSERT_EQ(playing.size(), 2u);
  EXPECT_EQ(playing[0].clipClassName, "MenuMusic");
  EXPECT_EQ(playing[0].volume, 0.5);
  EXPECT_EQ(playing[0].timesToPlay, 2147483647);
  // Compares pointers: the channel refers to the very clip that was passed, not to an equal copy.
  EXPECT_EQ(playing[0].clip, music_);
  EXPECT_EQ(playing[1].clipClassName, "ClickSound");
  EXPECT_EQ(playing[1].volume, 1.0);

  audio_.stop(music);
  EXPECT_FALSE(audio_.isPlaying(music));
  EXPECT_TRUE(audio_.isPlaying(click));
  EXPECT_EQ(playingNames(), (std::vector<std::string>{"ClickSound"}));
}

TEST_F(RecordingAudioOutputTest, ASinglePlayEndsAfterItsDurationAndALoopDoesNot) {
  const rt::ChannelHandle click = audio_.play(click_, 1, 1);
  const rt::ChannelHandle thrice = audio_.play(click_, 3, 1);
  const rt::ChannelHandle loop = audio_.play(music_, 2147483647, 1);
  // One unit short of the click's length of 100, so it must still sound. The three plays end at
  // 300, reached with the 200 added further down.
  audio_.advanceTime(99);
  EXPECT_TRUE(audio_.isPlaying(click));
  audio_.advanceTime(1);
  EXPECT_FALSE(audio_.isPlaying(click));
  EXPECT_TRUE(audio_.isPlaying(thrice));
  audio_.advanceTime(200);
  EXPECT_FALSE(audio_.isPlaying(thrice));
  audio_.advanceTime(1e9);
  EXPECT_TRUE(audio_.isPlaying(loop));
  EXPECT_EQ(playingNames(), (std::vector<std::string>{"MenuMusic"}));
}

TEST_F(RecordingAudioOutputTest, TimesToPlayFromTheForeverLimitLoops) {
  // One below the limit is still a count and ends after 65534 rounds of 100. From 65535 on the
  // number means forever, which is why 2147483647 loops too.
  const rt::ChannelHandle counted = audio_.play(click_, 65534, 1);
  const rt::ChannelHandle forever = audio_.play(click_, 65535, 1);
  audio_.advanceTime(100.0 * 65534);
  EXPECT_FALSE(audio_.isPlaying(counted));
  EXPECT_TRUE(audio_.isPlaying(forever));
}

TEST_F(RecordingAudioOutputTest, ClampsVolumes) {
  struct Case {
    double requested;
    double clamped;
  };
  // NaN fails every ordered comparison, so a plain clamp could let it through; here it has to come
  // out as 0, while infinity becomes 1.
  const Case cases[] = {{-1, 0},
                        {0, 0},
                        {0.3, 0.3},
                        {1, 1},
                        {2.5, 1},
                        {std::numeric_limits<double>::quiet_NaN(), 0},
                        {std::numeric_limits<double>::infinity(), 1}};
  for (const Case& c : cases) {
    const rt::ChannelHandle channel = audio_.play(music_, 2147483647, c.requested);
    EXPECT_EQ(audio_.channel(channel)->volume, c.clamped) << c.requested;
    // Moves the volume away from what play left, so that the next check proves setVolume clamps by
    // itself.
    audio_.setVolume(channel, 0.5);
    audio_.setVolume(channel, c.requested);
    EXPECT_EQ(audio_.channel(channel)->volume, c.clamped) << c.requested;
    audio_.setMasterVolume(c.requested);
    EXPECT_EQ(audio_.masterVolume(), c.clamped) << c.requested;
    audio_.stop(channel);
  }
}

TEST_F(RecordingAudioOutputTest, AStaleHandleDoesNotTouchTheSoundNowInItsSlot) {
  const rt::ChannelHandle first = audio_.play(music_, 2147483647, 0.5);
  audio_.stop(first);
  const rt::ChannelHandle second = audio_.play(click_, 1, 0.5);
  // Same slot, different handle: the slot alone cannot tell the two sounds apart. Without this
  // match the stale calls below would be aimed at an empty slot and prove nothing.
  ASSERT_EQ(second.slot, first.slot);
  ASSERT_NE(second, first);

  audio_.setVolume(first, 1.0);
  audio_.stop(first);
  EXPECT_TRUE(audio_.isPlaying(second));
  EXPECT_EQ(audio_.channel(second)->volume, 0.5);
  EXPECT_FALSE(audio_.isPlaying(first));
  EXPECT_EQ(audio_.channel(first), nullptr);
}

TEST_F(RecordingAudioOutputTest, RefusesNullAndEmptyClipsAndPlaysPastTheChannelCount) {
  EXPECT_FALSE(audio_.play(nullptr, 1, 1).valid());
  EXPECT_FALSE(audio_.play(std::make_shared<rt::SoundClip>(), 1, 1).valid());
  for (int i = 0; i < rt::AudioOutput::kChannelCount; ++i) {
    ASSERT_TRUE(audio_.play(music_, 2147483647, 1).valid()) << i;
  }
  // With the channels full a play is refused, and the sounds already playing go on. The call is
  // still logged, with an invalid channel, but playCount leaves it out, so the log and the count
  // differ.
  const rt::ChannelHandle refused = audio_.play(click_, 1, 1);
  EXPECT_FALSE(refused.valid());
  EXPECT_EQ(audio_.events().back().kind, Kind::kPlay);
  EXPECT_FALSE(audio_.events().back().channel.valid());
  EXPECT_EQ(audio_.playCount("ClickSound"), 0u);
  EXPECT_EQ(audio_.playCount("MenuMusic"),
            static_cast<std::size_t>(rt::AudioOutput::kChannelCount));
  EXPECT_EQ(audio_.playingCount("MenuMusic"),
            static_cast<std::size_t>(rt::AudioOutput::kChannelCount));
}

TEST_F(RecordingAudioOutputTest, OperationsOnInvalidHandlesAreRecordedAndHarmless) {
  const rt::ChannelHandle music = audio_.play(music_, 2147483647, 0.5);
  audio_.stop(rt::ChannelHandle{});
  // No play returned this pair, so it must match nothing. The three events are the play, the stop
  // and this call; the last two are logged although they change nothing.
  audio_.setVolume(rt::ChannelHandle{7, 999}, 1);
  EXPECT_TRUE(audio_.isPlaying(music));
  EXPECT_EQ(audio_.channel(music)->volume, 0.5);
  EXPECT_EQ(audio_.events().size(), 3u);
  EXPECT_FALSE(audio_.isPlaying(rt::ChannelHandle{}));
}

}  // namespace

namespace {

TEST_F(RecordingAudioOutputTest, AMillionCallsKeepOnlyTheLatestEventsButCountEveryPlay) {
  constexpr std::size_t kPlays = 1000000;
  for (std::size_t i = 0; i < kPlays; ++i) {
    // Stopping at once frees the channel; otherwise later plays would be refused and left out of
    // playCount. Each round logs two events, so with the master volume call the run makes 2000001,
    // and the older ones have to be dropped.
    audio_.stop(audio_.play(click_, 1, 1));
  }
  audio_.setMasterVolume(0.5);
  EXPECT_EQ(audio_.events().size(), rt::RecordingAudioOutput::kMaxEvents);
  EXPECT_EQ(audio_.events().back().kind, Kind::kSetMasterVolume);
  // Counted apart from the event list, which has lost the early plays by now; clearEvents still
  // brings it back to 0.
  EXPECT_EQ(audio_.playCount("ClickSound"), kPlays);
  audio_.clearEvents();
  EXPECT_EQ(audio_.playCount("ClickSound"), 0u);
}

}  // namespace
