#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "runtime/FrameLoop.h"
#include "runtime/Runtime.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/assets/ClassRegistry.h"
#include "runtime/display/Stage.h"
#include "runtime/platform/Clock.h"
#include "runtime/platform/DebugLog.h"
#include "runtime/platform/LocalStore.h"
#include "runtime/platform/PlatformTimer.h"
#include "runtime/platform/Random.h"
#include "runtime/platform/RecordingAudioOutput.h"
#include "runtime/platform/UrlOpener.h"

namespace testsupport {

// A headless runtime for one test: a virtual clock at 0, a seeded random source, recording audio
// and url opener, a debug log, platform timers, a class registry, local stores in a fresh
// temporary folder (removed at the end), a stage and its frame loop, all installed as the current
// rt::Runtime for the fixture's lifetime. An asset library is optional (loadAssets). Members are
// public so that a test can reach any service directly.
//
//   testsupport::TestRuntime env;
//   env.stage->addChild(clip);
//   env.runFrames(3);  // three frames at the stage's frame rate
class TestRuntime {
  // Declared first so that it is destroyed last: objects that die with the other members may
  // still reach the runtime.
  std::unique_ptr<rt::Runtime> runtime_;

 public:
  // A folder under the system's temporary folder, removed with its contents at the end.
  class TemporaryFolder {
   public:
    TemporaryFolder() {
      std::string pattern =
          (std::filesystem::temp_directory_path() / "vandrelle-runtime-XXXXXX").string();
      if (char* made = ::mkdtemp(pattern.data())) path_ = made;
    }
    ~TemporaryFolder() {
      std::error_code ignored;
      if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

   private:
    std::filesystem::path path_;
  };

  explicit TestRuntime(uint64_t seed = 1) : random(seed) { install(); }
  // The stage is emptied first, while every service still stands, so that objects react to
  // leaving the display (stopping their sounds) as they would in the game.
  ~TestRuntime() { stage->removeChildren(); }
  TestRuntime(const TestRuntime&) = delete;
  TestRuntime& operator=(const TestRuntime&) = delete;

  // Loads every asset of `folder` into a library that makes objects through `classes` (register
  // the game's classes first) and installs it. A template, so that only tests that load assets
  // need the asset library's code.
  template <class Library = rt::AssetLibrary>
  Library& loadAssets(const std::filesystem::path& folder) {
    auto library = std::make_shared<Library>(folder, classes, log);
    library->loadAll();
    assets = library;
    install();
    return *library;
  }

  // Milliseconds of one frame at the stage's frame rate.
  [[nodiscard]] double frameMs() const { return 1000.0 / stage->frameRate(); }

  // Runs whole frames: the clock moves on by one frame, then the frame loop runs its phases
  // (input, timers, playheads, enter frame, frame scripts), then the audio output's time moves on.
  void runFrames(int count = 1) {
    for (int i = 0; i < count; ++i) {
      const double ms = frameMs();
      clock.advance(ms);
      loop.runFrame();
      audio.advanceTime(ms);
    }
  }

  rt::VirtualClock clock;
  rt::Random random;
  rt::RecordingAudioOutput audio;
  rt::DebugLog log;
  rt::TimerScheduler timers{clock};
  rt::RecordingUrlOpener urls;
  rt::ClassRegistry classes;
  std::shared_ptr<rt::AssetLibrary> assets;  // null until loadAssets
  TemporaryFolder storeFolder;
  rt::LocalStores stores{storeFolder.path()};
  std::shared_ptr<rt::Stage> stage = std::make_shared<rt::Stage>();
  rt::FrameLoop loop{*stage, timers};

 private:
  void install() {
    rt::Runtime::Services services;
    services.clock = &clock;
    services.random = &random;
    services.audio = &audio;
    services.timers = &timers;
    services.stores = &stores;
    services.log = &log;
    services.urls = &urls;
    services.assets = assets.get();
    services.classes = &classes;
    services.stage = stage.get();
    // The old runtime goes first, so the new one's "previous" is whatever was current before
    // this fixture.
    runtime_.reset();
    runtime_ = std::make_unique<rt::Runtime>(services);
  }
};

}  // namespace testsupport
