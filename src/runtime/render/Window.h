#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/display/Geometry2D.h"
#include "runtime/display/InputEvent.h"
#include "runtime/render/Renderer.h"

struct SDL_Window;
struct SDL_Renderer;

namespace rt {

class Bitmap;
class MotionHistory;
class SdlCompositor;
class Stage;

// The game's window: the 4:3 stage letterboxed into a resizable SDL window (dark bars), drawn
// on the GPU through SdlCompositor at the window's real pixel size, so art is rasterised at the
// scale it is shown and stays sharp at any size. F11 and Alt+Enter toggle desktop fullscreen.
// Renders with SDL's opengl or opengles2 driver when it can (anything SDL offers otherwise);
// works with SDL_VIDEODRIVER=offscreen, without a display, for tests and benchmarks.
//
// SDL's video subsystem is started by the constructor and stopped by the destructor.
class Window {
 public:
  // Where the stage lies in the window's pixels, and how many pixels a stage pixel spans.
  struct Viewport {
    double scale = 1;
    int x = 0;
    int y = 0;
    int width = 640;
    int height = 480;
  };

  // Names the program to the desktop (the X11 window class and the Wayland app id, which the
  // desktop entry's StartupWMClass matches) and to SDL. Call before the first window opens; a
  // class the user set in SDL_VIDEO_X11_WMCLASS or SDL_VIDEO_WAYLAND_WMCLASS is kept.
  static void SetDesktopIdentity(const std::string& windowClass, const std::string& appName);
  // How many threads Mesa's software rasteriser gets for a window of that many pixels when the
  // user has not set LP_NUM_THREADS: it starts one a core, which at the stage's sizes mostly spin;
  // one for every two stage-sized areas draws as fast (at scale 2, 2 threads gave the same frame
  // rate for two thirds of the CPU), at least one, at most the cores.
  [[nodiscard]] static unsigned SoftwareRasterThreadsFor(int width, int height, unsigned cores);

  // Sets what the GL driver reads from the environment as a window of that size opens unless the
  // user set it: the rasteriser's threads (fullscreen: one a core). The constructor does it too;
  // since setenv is not safe while other threads read the environment, a window opened beside
  // other threads has it done before they start.
  static void PrepareEnvironment(int width, int height, bool fullscreen);

  // The window shows from its first drawing on.
  // Throws std::runtime_error when SDL can make no window or renderer. Sizes below 1 mean the
  // stage's own size. With `vsync`, presents wait for the display's refresh.
  Window(const std::string& title, int width, int height, bool fullscreen, bool vsync = false);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Hands every pending SDL event, as stage input, to `sink`: pointer moves and primary-button
  // presses mapped through the letterbox to stage coordinates (a press or release elsewhere
  // than the last move is preceded by a move), keys with classic key codes, typed text, focus
  // loss, quit. F11 and Alt+Enter toggle fullscreen here and are not passed on, unless
  // setHandlesFullscreenKeys(false).
  void pollEvents(const std::function<void(const InputEvent&)>& sink);
  // Draws the stage and shows it.
  void present(const Stage& stage);
  // Draws the stage `t` of the way from the logic step before the last one to now, and shows it.
  void present(const Stage& stage, const MotionHistory& motion, double t);
  // Whether presents wait for the display (vsync was asked for and the renderer does it).
  [[nodiscard]] bool vsync() const { return vsync_; }
  // The display's refresh rate in Hz, or 0 when SDL does not know it.
  [[nodiscard]] int refreshRate() const;
  // Draws the stage without showing it, and reads the drawn frame back (the window's whole
  // pixel area, 0xAARRGGBB), for tests and captures.
  void draw(const Stage& stage);
  void draw(const Stage& stage, const MotionHistory& motion, double t);
  bool readPixels(std::vector<uint32_t>& out, int& width, int& height) const;
  void toggleFullscreen();
  // The icon the desktop shows for this window (a premultiplied bitmap, as the rasteriser makes).
  void setIcon(const Bitmap& icon);
  // The window cannot be made smaller than this, in window units.
  void setMinimumSize(int width, int height);
  // The part of the main display that windows may use (without panels), when SDL knows it.
  [[nodiscard]] static std::optional<std::pair<int, int>> UsableDesktopSize();
  [[nodiscard]] bool isFullscreen() const { return fullscreen_; }
  void setHandlesFullscreenKeys(bool handles) { handlesFullscreenKeys_ = handles; }
  // The size of the window when last windowed, in window units (for the settings to remember).
  [[nodiscard]] std::pair<int, int> windowedSize() const { return windowedSize_; }

  [[nodiscard]] Viewport viewport() const;
  // A point in SDL's window coordinates, on the stage.
  [[nodiscard]] Point toStage(double windowX, double windowY) const;
  [[nodiscard]] std::string rendererName() const;
  [[nodiscard]] SDL_Window* sdlWindow() const { return window_; }
  [[nodiscard]] SDL_Renderer* sdlRenderer() const { return sdlRenderer_; }
  [[nodiscard]] Renderer& renderer() { return renderer_; }
  [[nodiscard]] const SdlCompositor& compositor() const { return *compositor_; }

 private:
  void drawList(const Stage& stage, const MotionHistory* motion, double t);
  void emitPointer(const std::function<void(const InputEvent&)>& sink, InputEvent::Kind kind,
                   int windowX, int windowY);
  void holdPointer(bool held);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<SdlCompositor> compositor_;
  Renderer renderer_;

  bool fullscreen_ = false;
  bool shown_ = false;
  bool pointerHeld_ = false;
  bool vsync_ = false;
  bool handlesFullscreenKeys_ = true;
  std::pair<int, int> windowedSize_;
  Point lastPointer_{-1e9, -1e9};
  int lastScaleQuality_ = -1;
};

}  // namespace rt
