#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "runtime/display/InputEvent.h"

namespace rt {
class DebugLog;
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
  WindowedRun(const rt::Stage& stage, const Options& options, rt::DebugLog& log);
  ~WindowedRun();
  [[nodiscard]] bool ok() const { return window_ != nullptr; }
  void pollEvents(const std::function<void(const rt::InputEvent&)>& sink);
  void present();

 private:
  void showIcon(rt::DebugLog& log);
  const rt::Stage& stage_;
  std::unique_ptr<rt::Window> window_;
};

}  // namespace app
