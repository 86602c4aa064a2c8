#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/Utils/SoundManager.h"
#include "runtime/display/Timeline.h"
#include "runtime/platform/RecordingAudioOutput.h"
#include "runtime/platform/SoundClip.h"
#include "support/TestRuntime.h"

namespace gametest {

// A timeline of `frames` empty frames.
inline std::shared_ptr<const rt::Timeline> Frames(int frames, std::string className = "TestClip") {
  auto timeline = std::make_shared<rt::Timeline>();
  timeline->className = std::move(className);
  timeline->totalFrames = frames;
  return timeline;
}

// A short sound (a tenth of a second of quiet samples) that the recording output accepts.
inline std::shared_ptr<const rt::SoundClip> Sound(const std::string& className) {
  auto clip = std::make_shared<rt::SoundClip>();
  clip->className = className;
  clip->samples.assign(rt::SoundClip::kSampleRate / 10 * rt::SoundClip::kChannels, 1);
  return clip;
}

// A headless runtime and an empty sound registry for every test; the stage is emptied before the
// registry is dropped, so nothing reaches a dead entry.
class GameTest : public ::testing::Test {
 protected:
  void SetUp() override { game::SoundManager::ForgetAllSounds(); }
  void TearDown() override {
    env.stage->removeChildren();
    game::SoundManager::ForgetAllSounds();
  }

  // The channels sounding now, whose clip class is `className`.
  std::vector<rt::RecordingAudioOutput::Channel> Playing(const std::string& className) const {
    std::vector<rt::RecordingAudioOutput::Channel> found;
    for (const auto& channel : env.audio.playingChannels()) {
      if (channel.clipClassName == className) found.push_back(channel);
    }
    return found;
  }

  testsupport::TestRuntime env;
};

}  // namespace gametest
