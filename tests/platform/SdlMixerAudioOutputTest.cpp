/*
 * Runs the mixer-backed output against SDL's substitute drivers, so the way from a play call to
 * mixed samples is covered without a sound card. The dummy driver works in real time, which is why
 * tests of natural endings poll with a deadline instead of advancing a clock. Volumes are read
 * back in mixer units. The driver is chosen through an environment variable that has to be set
 * before an output is constructed, and tests that overwrite it put the old value back.
 */
#include "runtime/platform/SdlMixerAudioOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <thread>

#include "platform/TestClips.h"
#include "runtime/platform/DebugLog.h"
#include "support/TestRuntime.h"

namespace {

// The test environment selects SDL's dummy audio driver; a run by hand gets it too.
class SdlMixerAudioOutputTest : public testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", /*overwrite=*/0);
    // Built here rather than as a plain member because constructing it opens the device, and the
    // driver variable must be set before that.
    audio_.emplace(&log_);
    ASSERT_TRUE(audio_->hasDevice()) << "dummy driver did not open";
  }

  // The dummy driver consumes sound in real time, on its own thread.
  bool waitUntilStopped(rt::ChannelHandle channel) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (audio_->isPlaying(channel)) {
      // Gives up after five seconds, so that a sound that does not end fails the test instead of
      // hanging it.
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  rt::DebugLog log_;
  // Declared after log_, whose address it is given, so that it is destroyed first.
  std::optional<rt::SdlMixerAudioOutput> audio_;
  std::shared_ptr<const rt::SoundClip> long_ = MakeTestClip("LongTone", 5000);
  std::shared_ptr<const rt::SoundClip> short_ = MakeTestClip("ShortTone", 30);
};

TEST_F(SdlMixerAudioOutputTest, PlaysAndStops) {
  const rt::ChannelHandle channel = audio_->play(long_, 1, 0.5);
  ASSERT_TRUE(channel.valid());
  EXPECT_TRUE(audio_->isPlaying(channel));
  EXPECT_EQ(audio_->mixerVolume(channel), 64);
  audio_->stop(channel);
  EXPECT_FALSE(audio_->isPlaying(channel));
  // No value rather than 0, which would mean a sound playing at no volume.
  EXPECT_EQ(audio_->mixerVolume(channel), std::nullopt);
  audio_->stop(channel);  // stopping twice is harmless
}

TEST_F(SdlMixerAudioOutputTest, MapsClampedVolumesToMixerUnits) {
  struct Case {
    double volume;
    int mixer;
  };
  // The volume is clamped to the range 0 to 1 and then scaled by 128: 0.25 gives 32, while 3.5
  // becomes 1 and gives 128.
  const Case cases[] = {{-1, 0},
                        {0, 0},
                        {0.25, 32},
                        {0.5, 64},
                        {1, 128},
                        {3.5, 128},
                        {std::numeric_limits<double>::quiet_NaN(), 0}};
  const rt::ChannelHandle channel = audio_->play(long_, 2147483647, 1);
  for (const Case& c : cases) {
    audio_->setVolume(channel, c.volume);
    EXPECT_EQ(audio_->mixerVolume(channel), c.mixer) << c.volume;
    audio_->setMasterVolume(c.volume);
    EXPECT_EQ(audio_->mixerMasterVolume(), c.mixer) << c.volume;
    // These volumes fall on whole mixer units, so dividing by 128 gives the clamped value exactly.
    EXPECT_EQ(audio_->masterVolume(), c.mixer / 128.0) << c.volume;
  }
}

TEST_F(SdlMixerAudioOutputTest, AStaleHandleDoesNotTouchTheSoundNowInItsSlot) {
  const rt::ChannelHandle first = audio_->play(long_, 1, 1);
  audio_->stop(first);
  const rt::ChannelHandle second = audio_->play(long_, 1, 0.25);
  ASSERT_EQ(second.slot, first.slot);
  ASSERT_NE(second, first);

  audio_->setVolume(first, 1);
  audio_->stop(first);
  EXPECT_FALSE(audio_->isPlaying(first));
  EXPECT_TRUE(audio_->isPlaying(second));
  EXPECT_EQ(audio_->mixerVolume(second), 32);
}

TEST_F(SdlMixerAudioOutputTest, ASinglePlayEndsByItselfAndFreesItsSlot) {
  const rt::ChannelHandle channel = audio_->play(short_, 1, 1);
  ASSERT_TRUE(channel.valid());
  ASSERT_TRUE(waitUntilStopped(channel));
  const rt::ChannelHandle next = audio_->play(long_, 1, 1);
  // No call stopped the first sound; the output has to notice its natural end before it can hand
  // the slot out again.
  EXPECT_EQ(next.slot, channel.slot);
  EXPECT_TRUE(audio_->isPlaying(next));
}

TEST_F(SdlMixerAudioOutputTest, ALoopKeepsPlayingUntilStopped) {
  const rt::ChannelHandle counted = audio_->play(short_, 3, 1);
  const rt::ChannelHandle loop = audio_->play(short_, 2147483647, 1);
  // Both sounds use the same clip, so a loop mistaken for a single play would be over by the time
  // three rounds have ended. The extra wait leaves room for more rounds.
  ASSERT_TRUE(waitUntilStopped(counted));
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_TRUE(audio_->isPlaying(loop));
  audio_->stop(loop);
  EXPECT_FALSE(audio_->isPlaying(loop));
}

TEST_F(SdlMixerAudioOutputTest, HasAFixedNumberOfChannels) {
  // Each play uses the long clip, so that no channel falls free by itself while they are being
  // filled.
  for (int i = 0; i < rt::AudioOutput::kChannelCount; ++i) {
    ASSERT_TRUE(audio_->play(long_, 1, 1).valid()) << i;
  }
  EXPECT_FALSE(audio_->play(long_, 1, 1).valid());
}

TEST_F(SdlMixerAudioOutputTest, RefusesNullAndEmptyClips) {
  EXPECT_FALSE(audio_->play(nullptr, 1, 1).valid());
  EXPECT_FALSE(audio_->play(std::make_shared<rt::SoundClip>(), 1, 1).valid());
  EXPECT_FALSE(audio_->isPlaying(rt::ChannelHandle{}));
  EXPECT_FALSE(audio_->isPlaying(rt::ChannelHandle{99, 1}));
}

TEST_F(SdlMixerAudioOutputTest, PlaysClipsFromTheirOwnSamplesAndASoundOutlivesItsClipObject) {
  auto other = MakeTestClip("OtherTone", 5000);
  audio_->stop(audio_->play(long_, 1, 1));
  const rt::ChannelHandle sounding = audio_->play(other, 1, 1);
  // The device takes the clips as they are: no copy of either is kept.
  EXPECT_EQ(audio_->cachedClipCount(), 0u);

  // The sound keeps the samples it reads alive until it ends.
  const std::weak_ptr<const rt::SoundClip> watched = other;
  // Drops the test's own reference. watched does not keep the clip alive, so while it is unexpired
  // the output must be holding the clip.
  other.reset();
  EXPECT_FALSE(watched.expired());
  EXPECT_TRUE(audio_->isPlaying(sounding));
  audio_->stop(sounding);
  // Let go of at the next play.
  EXPECT_TRUE(audio_->play(long_, 1, 1).valid());
  EXPECT_TRUE(watched.expired());
}

// SDL's disk driver writes the mixed stream to a file, in real time: what the device is sent.
TEST(SdlMixerAudioOutputDiskTest, EverySoundGoesIntoTheMixAtTheHeadroomAndComesOutAtItsLevel) {
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  // Copied because a later setenv may invalidate the pointer from getenv. After that, previous
  // serves just as a null test, which tells an unset variable from an empty one.
  const std::string saved = previous != nullptr ? previous : "";
  testsupport::TestRuntime::TemporaryFolder folder;
  const auto stream = folder.path() / "mixed.raw";
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", stream.c_str(), 1);
  // A steady level well below the limiter's knee: it comes out as it went in, unless the headroom
  // is missed (the mix would bend it towards full scale) or taken twice (an eighth of it).
  constexpr int16_t kLevel = 8000;
  auto clip = std::make_shared<rt::SoundClip>();
  // With a constant level, a change of gain, a fade or any bending turns up as values other than
  // 8000.
  clip->samples.assign(4410 * rt::SoundClip::kChannels, kLevel);
  {
    // The inner block destroys the output before the driver variable changes and before the file
    // is read back.
    rt::DebugLog log;
    rt::SdlMixerAudioOutput audio(&log);
    ASSERT_TRUE(audio.hasDevice());
    // Twice on the same channel: the second sound gets the same treatment as the first.
    for (int i = 0; i < 2; ++i) {
      const rt::ChannelHandle channel = audio.play(clip, 1, 1);
      ASSERT_TRUE(channel.valid());
      EXPECT_EQ(channel.slot, 0);
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (audio.isPlaying(channel) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      ASSERT_FALSE(audio.isPlaying(channel));
    }
    // Played from the clip's own samples: nothing copied.
    EXPECT_EQ(audio.cachedClipCount(), 0u);
  }
  if (previous != nullptr) {
    ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  } else {
    ::unsetenv("SDL_AUDIODRIVER");
  }
  std::ifstream in(stream, std::ios::binary);
  std::vector<int16_t> mixed;
  int16_t sample = 0;
  while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) mixed.push_back(sample);
  const auto atLevel = std::count(mixed.begin(), mixed.end(), kLevel);
  const auto silent = std::count(mixed.begin(), mixed.end(), int16_t{0});
  // Two plays must yield each sample of the clip twice at 8000. The check after this one allows
  // nothing but silence besides: a headroom taken twice would give 1000, which is in neither
  // count.
  EXPECT_EQ(atLevel, static_cast<std::ptrdiff_t>(2 * clip->samples.size()));
  EXPECT_EQ(atLevel + silent, static_cast<std::ptrdiff_t>(mixed.size()));
}

TEST(SdlMixerAudioOutputSilentTest, WithoutADeviceItIsSilentAndSaysSoOnce) {
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = previous != nullptr ? previous : "";
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  rt::DebugLog log;
  {
    // Lives in a block so that its destruction, too, happens before the log lines are counted.
    rt::SdlMixerAudioOutput audio(&log);
    EXPECT_FALSE(audio.hasDevice());
    const rt::ChannelHandle channel = audio.play(MakeTestClip("Tone", 100), 1, 1);
    EXPECT_FALSE(channel.valid());
    EXPECT_FALSE(audio.isPlaying(channel));
    audio.setVolume(channel, 0.5);
    audio.stop(channel);
    audio.setMasterVolume(0.5);
    // The level is kept even with no device, so a caller reads back what it set.
    EXPECT_EQ(audio.masterVolume(), 0.5);
    EXPECT_EQ(audio.cachedClipCount(), 0u);
  }
  if (previous != nullptr) {
    ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  } else {
    ::unsetenv("SDL_AUDIODRIVER");
  }
  ASSERT_EQ(log.recentLines().size(), 1u);
  EXPECT_NE(log.recentLines()[0].find("Sound is off"), std::string::npos);
}

TEST(SdlMixerAudioOutputSilentTest, ASecondOutputStaysSilentWhileTheFirstHoldsTheMixer) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  rt::DebugLog log;
  rt::SdlMixerAudioOutput first(&log);
  ASSERT_TRUE(first.hasDevice());
  {
    rt::SdlMixerAudioOutput second(&log);
    EXPECT_FALSE(second.hasDevice());
    EXPECT_FALSE(second.play(MakeTestClip("Tone", 100), 1, 1).valid());
  }
  // The second one going away leaves the first one's device alone.
  const rt::ChannelHandle channel = first.play(MakeTestClip("Tone", 5000), 1, 1);
  EXPECT_TRUE(first.isPlaying(channel));
  EXPECT_EQ(log.recentLines().size(), 1u);
}

}  // namespace
