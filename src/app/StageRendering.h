#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "runtime/display/InputEvent.h"

namespace rt {
class DebugLog;
class MotionHistory;
class Stage;
class Window;
}  // namespace rt

namespace app {

struct Options;

// Writes the stage as a PNG of 640 x 480 times `scale`. False when the file cannot be written.
bool WriteStageScreenshot(const rt::Stage& stage, double scale, const std::filesystem::path& path,
                          rt::DebugLog& log);

// The window of a windowed run: opens it, turns its events into input and shows the stage.
// The window's size and whether it fills the screen are remembered in the local store "window"
// between runs; --scale and --fullscreen win over what was remembered (WindowPlacement).
class WindowedRun {
 public:
  // With `vsync`, presents wait for the display's refresh. `meanwhile`, when given, runs on
  // another thread while the window and its renderer are made, and has ended when this returns
  // (what it throws is thrown here): it may use the stage, the game and the runtime's services,
  // which the window leaves alone until then.
  WindowedRun(const rt::Stage& stage, const Options& options, bool vsync, rt::DebugLog& log,
              const std::function<void()>& meanwhile = {});
  ~WindowedRun();
  [[nodiscard]] bool ok() const { return window_ != nullptr; }
  void pollEvents(const std::function<void(const rt::InputEvent&)>& sink);
  void present();
  // Draws between the last two logic steps (see rt::Window::present).
  void present(const rt::MotionHistory& motion, double t);
  // The most presents a second worth drawing: a little over the display's refresh rate (60 Hz
  // when unknown), for displays that do not wait for their refresh.
  [[nodiscard]] double presentRateLimit() const;

 private:
  void showIcon(rt::DebugLog& log);
  const rt::Stage& stage_;
  std::unique_ptr<rt::Window> window_;
};

}  // namespace app
