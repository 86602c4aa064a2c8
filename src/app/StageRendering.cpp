#include "app/StageRendering.h"

#include <future>
#include <optional>
#include <stdexcept>

#include "app/Options.h"
#include "app/WindowPlacement.h"

#include "runtime/Runtime.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/display/Stage.h"
#include "runtime/platform/DebugLog.h"
#include "runtime/platform/LocalStore.h"
#include "runtime/platform/ThreadNumbers.h"
#include "runtime/render/Bitmap.h"
#include "runtime/render/CairoCompositor.h"
#include "runtime/render/IconArt.h"
#include "runtime/render/VideoSubsystem.h"
#include "runtime/render/Window.h"

namespace app {
namespace {

constexpr const char* kWindowStore = "window";
// The window's icon, from the same drawing as the desktop's icons, at a size window managers
// scale down well.
constexpr const char* kIconFile = "icon/vandrelle.svg";
constexpr int kWindowIconSize = 128;

constexpr int kLargestSide = 16384;

// One side of the remembered size; a strange value is ignored rather than trusted.
std::optional<int> StoredSide(const rt::LocalStore& store, const char* key) {
  const auto value = store.get(key);
  if (!value || !value->is_number_integer()) return std::nullopt;
  const auto v = value->get<int64_t>();
  if (v < 1 || v > kLargestSide) return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace

bool WriteStageScreenshot(const rt::Stage& stage, double scale, const std::filesystem::path& path,
                          rt::DebugLog& log) {
  const bool ok = rt::WriteStagePng(stage, scale, path);
  if (!ok) log.write("screenshot: could not write " + path.string());
  return ok;
}

WindowedRun::WindowedRun(const rt::Stage& stage, const Options& options, bool vsync,
                         rt::DebugLog& log, const std::function<void()>& meanwhile)
    : stage_(stage) {
  // The desktop entry's StartupWMClass names this class, so the desktop groups the window with it.
  rt::Window::SetDesktopIdentity(VANDRELLE_DESKTOP_ID, "Vandrelle");
  rt::LocalStore& store = rt::Runtime::current().stores().store(kWindowStore);
  WindowPlacement::Wishes wishes;
  if (options.scaleAsked) wishes.askedScale = options.scale;
  wishes.askedFullscreen = options.fullscreen;
  const auto width = StoredSide(store, "width");
  const auto height = StoredSide(store, "height");
  if (width && height) wishes.remembered = WindowPlacement::Size{*width, *height};
  const auto fullscreen = store.get("fullscreen");
  wishes.rememberedFullscreen = fullscreen && fullscreen->is_boolean() && fullscreen->get<bool>();
  // The environment is set for the GL driver before `meanwhile` runs beside, for the size asked
  // for: the desktop's, which may only make it smaller, is known once the video has started.
  const WindowPlacement asked = WindowPlacement::Choose(wishes);
  rt::Window::PrepareEnvironment(asked.width, asked.height, asked.fullscreen);
  std::future<void> done;
  if (meanwhile) {
    done = std::async(std::launch::async, [&meanwhile] {
      const rt::CNumbersInThisThread cNumbers;
      meanwhile();
    });
  }
  // Started once for the desktop's size and the window, while the game loads. Starting it sets
  // the process's locale to the user's for a moment (SDL opens the input method under it), which
  // the loading threads do not follow.
  const rt::VideoSubsystem video;
  if (const auto desktop = rt::Window::UsableDesktopSize()) {
    wishes.desktop = WindowPlacement::Size{desktop->first, desktop->second};
  }
  const WindowPlacement placement = WindowPlacement::Choose(wishes);
  std::string failure;
  try {
    window_ = std::make_unique<rt::Window>("Vandrelle", placement.width, placement.height,
                                           placement.fullscreen, vsync);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (done.valid()) done.get();
  if (!window_) {
    log.write("window: " + failure);
    return;
  }
  window_->setMinimumSize(WindowPlacement::kMinWidth, WindowPlacement::kMinHeight);
  log.write("window: " + window_->rendererName() + (window_->vsync() ? ", vsync" : ""));
  showIcon(log);
}

void WindowedRun::showIcon(rt::DebugLog& log) {
  std::string error;
  const auto art =
      rt::IconArt::Load(rt::Runtime::current().assets().directory() / kIconFile, error);
  const auto icon = art ? art->render(kWindowIconSize) : nullptr;
  if (icon) {
    window_->setIcon(*icon);
  } else {
    log.write("window: no icon: " + (art ? std::string("cannot render it") : error));
  }
}

WindowedRun::~WindowedRun() {
  if (!window_) return;
  // The window's size is remembered for the next run.
  const auto [width, height] = window_->windowedSize();
  rt::LocalStore& store = rt::Runtime::current().stores().store(kWindowStore);
  store.set("width", width);
  store.set("height", height);
  store.set("fullscreen", window_->isFullscreen());
  store.flush();
}

void WindowedRun::pollEvents(const std::function<void(const rt::InputEvent&)>& sink) {
  if (window_) window_->pollEvents(sink);
}

void WindowedRun::present() {
  if (window_) window_->present(stage_);
}

void WindowedRun::present(const rt::MotionHistory& motion, double t) {
  if (window_) window_->present(stage_, motion, t);
}

double WindowedRun::presentRateLimit() const {
  const int hz = window_ ? window_->refreshRate() : 0;
  return (hz > 0 ? hz : 60) * 1.1;
}

}  // namespace app
