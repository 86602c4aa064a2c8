#include "app/StageRendering.h"

#include <stdexcept>

#include "runtime/Runtime.h"
#include "runtime/assets/AssetLibrary.h"
#include "runtime/display/Stage.h"
#include "runtime/platform/DebugLog.h"
#include "runtime/platform/LocalStore.h"
#include "runtime/render/Bitmap.h"
#include "runtime/render/CairoCompositor.h"
#include "runtime/render/IconArt.h"
#include "runtime/render/Window.h"

namespace app {
namespace {

constexpr const char* kWindowStore = "window";
// The window's icon, from the same drawing as the desktop's icons, at a size window managers
// scale down well.
constexpr const char* kIconFile = "icon/vandrelle.svg";
constexpr int kWindowIconSize = 128;

int StoredSize(const rt::LocalStore& store, const char* key, int fallback) {
  const auto value = store.get(key);
  if (!value || !value->is_number_integer()) return fallback;
  const auto v = value->get<int64_t>();
  // A size from a strange settings file is ignored rather than trusted.
  return v >= 160 && v <= 16384 ? static_cast<int>(v) : fallback;
}

}  // namespace

bool WriteStageScreenshot(const rt::Stage& stage, double scale, const std::filesystem::path& path,
                          rt::DebugLog& log) {
  const bool ok = rt::WriteStagePng(stage, scale, path);
  if (!ok) log.write("screenshot: could not write " + path.string());
  return ok;
}

WindowedRun::WindowedRun(const rt::Stage& stage, double scale, bool fullscreen, rt::DebugLog& log)
    : stage_(stage) {
  rt::LocalStore& store = rt::Runtime::current().stores().store(kWindowStore);
  const int width = StoredSize(store, "width", static_cast<int>(640 * scale));
  const int height = StoredSize(store, "height", static_cast<int>(480 * scale));
  // The desktop entry's StartupWMClass names this class, so the desktop groups the window with it.
  rt::Window::SetDesktopIdentity(VANDRELLE_DESKTOP_ID, "Vandrelle");
  try {
    window_ = std::make_unique<rt::Window>("Vandrelle", width, height, fullscreen);
    log.write("window: " + window_->rendererName());
    showIcon(log);
  } catch (const std::exception& e) {
    log.write(std::string("window: ") + e.what());
    window_.reset();
  }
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
  store.flush();
}

void WindowedRun::pollEvents(const std::function<void(const rt::InputEvent&)>& sink) {
  if (window_) window_->pollEvents(sink);
}

void WindowedRun::present() {
  if (window_) window_->present(stage_);
}

}  // namespace app
