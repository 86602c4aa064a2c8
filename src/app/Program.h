#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameRoot.h"
#include "app/InputScript.h"
#include "app/Options.h"
#include "app/StateDump.h"
#include "app/autoplay/AutoplayDriver.h"
#include "app/proof/ProofRecorder.h"
#include "app/WindowedLoop.h"
#include "runtime/FrameLoop.h"
#include "runtime/Runtime.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/assets/ClassRegistry.h"
#include "runtime/display/Stage.h"
#include "runtime/platform/AudioOutput.h"
#include "runtime/platform/Clock.h"
#include "runtime/platform/DebugLog.h"
#include "runtime/platform/LocalStore.h"
#include "runtime/platform/PlatformTimer.h"
#include "runtime/platform/Random.h"
#include "runtime/platform/Settings.h"
#include "runtime/platform/UrlOpener.h"
#include "runtime/render/MotionHistory.h"

namespace services {
class LocalServices;
class OnlineScoreBoard;
class OrvelHttpLoader;
}  // namespace services

namespace app {

class WindowedRun;

// The whole program: the platform services, the stage, the frame loop and the game on it, and
// the three ways of running them (a window, a headless run of N frames, a headless run driven
// from standard input). Tests make one to run the real game in process.
class Program {
 public:
  explicit Program(Options options);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Runs as the options say; returns the exit code.
  int run();
  // Opens the window and plays in it until quit or the frame limit (run() does it for a run
  // without --headless; benchmarks and tests call it after setting the game up).
  int runWindowed();
  // Plays `script` from now on, as --input does (its frames count from the run's start).
  void setInputScript(InputScript script) { script_ = std::move(script); }
  // Stops once this many frames have run in all, as --frames does.
  void setFrameLimit(uint64_t frames) { options_.frames = frames; }
  // Makes every present of the window take this much longer: a slow renderer, for benchmarks
  // and tests of the windowed loop.
  void setExtraPresentTime(double ms) { extraPresentMs_ = ms; }
  // Called after every present of the window with how far between the last two steps it drew
  // (benchmarks measure what was shown when).
  void setPresentObserver(std::function<void(double t)> observer) {
    presentObserver_ = std::move(observer);
  }

  // Loads the assets and starts the game (run() does it; tests may call it and then step).
  void start();
  // Runs the frames in which the game is still starting (the preloader handing over), so that a
  // window opens on the game's first screen. runWindowed runs it on another thread while the
  // window opens.
  void runUntilFirstScreen();
  // Headless: queues the input script's events of each frame, advances the virtual clock by one
  // frame's time and runs the frame.
  void step(uint64_t frames = 1);
  void queueInput(const rt::InputEvent& event);
  // The state dump now; it takes the single sounds played since the previous dump.
  [[nodiscard]] nlohmann::json stateDump();
  bool writeScreenshot(const std::filesystem::path& path);

  [[nodiscard]] rt::Stage& stage() { return *stage_; }
  [[nodiscard]] rt::AudioOutput& audio() { return *audio_; }
  [[nodiscard]] rt::DebugLog& log() { return log_; }
  [[nodiscard]] uint64_t frame() const { return loop_->frameCount(); }
  [[nodiscard]] const Options& options() const { return options_; }
  // The built-in player of an --autoplay run (null otherwise, or once a person took over).
  [[nodiscard]] autoplay::AutoplayDriver* autoplay() { return autoplay_.get(); }
  // The game clock: virtual in every run, one frame's time per frame.
  [[nodiscard]] rt::VirtualClock& virtualClock() { return *virtualClock_; }
  [[nodiscard]] rt::Random& random() { return random_; }
  // The proof of the campaign being played; null when the run keeps none.
  [[nodiscard]] const ProofRecorder* proofRecorder() const { return proofRecorder_.get(); }
  // The score server's board; null when no server is set.
  [[nodiscard]] const services::OnlineScoreBoard* onlineBoard() const { return onlineBoard_.get(); }
  // Runs one frame as it is, without moving the clock, with what the network brought since the
  // last one handed over first.
  void runFrame();
  // Where every object stood at the last two steps (recorded while interpolation is on).
  [[nodiscard]] const rt::MotionHistory& motion() const { return motion_; }
  // Steps, presents and time of the last windowed run.
  [[nodiscard]] const WindowedLoop::Counts& windowedCounts() const { return windowedCounts_; }

 private:
  int runHeadless();
  int runControlled();
  [[nodiscard]] WindowedLoop::Hooks windowedHooks(WindowedRun& window);
  void finishRun();
  void startAutoplay();
  void handleSystemInput(const rt::InputEvent& event);
  void handleDesktopKeys(const rt::InputEvent& event);
  void record(const rt::InputEvent& event);
  static std::filesystem::path DefaultDataDir();

 public:
  // The data folder a run with these options uses.
  [[nodiscard]] static std::filesystem::path DataDirFor(const Options& options);

 private:
  // The assets folder (see AssetsLocation); throws std::runtime_error saying where it looked.
  static std::filesystem::path FindAssetsDir(const std::string& asked);

  Options options_;
  std::unique_ptr<rt::Clock> clock_;
  rt::VirtualClock* virtualClock_ = nullptr;  // the clock_ itself
  rt::Random random_;
  rt::DebugLog log_;
  std::unique_ptr<rt::AudioOutput> audio_;
  std::unique_ptr<rt::TimerScheduler> timers_;
  std::unique_ptr<rt::LocalStores> stores_;
  std::unique_ptr<rt::UrlOpener> urls_;
  rt::Settings settings_;
  rt::ClassRegistry classes_;
  std::unique_ptr<rt::AssetLibrary> assets_;
  std::shared_ptr<rt::Stage> stage_;
  std::unique_ptr<rt::FrameLoop> loop_;
  std::unique_ptr<rt::Runtime> runtime_;
  std::unique_ptr<services::LocalServices> localServices_;
  std::unique_ptr<services::OrvelHttpLoader> orvelLoader_;
  std::unique_ptr<services::OnlineScoreBoard> onlineBoard_;
  std::unique_ptr<ProofRecorder> proofRecorder_;
  std::unique_ptr<GameRoot> game_;
  std::unique_ptr<autoplay::AutoplayDriver> autoplay_;
  std::optional<InputScript> script_;
  std::ofstream recording_;
  StateDump dump_;
  rt::MotionHistory motion_;
  WindowedLoop::Counts windowedCounts_;
  bool started_ = false;
  bool quit_ = false;
  bool interpolate_ = true;  // the window draws between steps
  double extraPresentMs_ = 0;
  std::function<void(double t)> presentObserver_;
};

}  // namespace app
