#include "runtime/render/Window.h"

#include <SDL.h>
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runtime/display/Stage.h"
#include "runtime/render/Bitmap.h"
#include "runtime/render/CairoCompositor.h"
#include "runtime/render/SdlCompositor.h"
#include "runtime/render/SdlKeyCodes.h"

namespace rt {
namespace {

// Bars around the stage: a shade darker than its background.
constexpr Uint8 kBar[3] = {0x10, 0x0B, 0x08};

// The accelerated GL drivers first: SDL's software renderer cannot blend premultiplied
// textures and does not filter rotated quads. A driver named in SDL_RENDER_DRIVER goes first.
SDL_Renderer* MakeRenderer(SDL_Window* window, Uint32 vsync) {
  if (const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER); named && *named) {
    if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync)) {
      return r;
    }
  }
  for (const char* wanted : {"opengl", "opengles2"}) {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
      SDL_RendererInfo info{};
      if (SDL_GetRenderDriverInfo(i, &info) != 0 || SDL_strcmp(info.name, wanted) != 0) continue;
      if (SDL_Renderer* r = SDL_CreateRenderer(window, i, SDL_RENDERER_ACCELERATED | vsync)) {
        return r;
      }
    }
  }
  if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsync)) return r;
  return SDL_CreateRenderer(window, -1, vsync);
}

}  // namespace

unsigned Window::SoftwareRasterThreadsFor(int width, int height, unsigned cores) {
  const double pixels = std::max(0.0, static_cast<double>(width) * height);
  const auto wanted =
      static_cast<unsigned>(std::ceil(pixels / (2 * Stage::kWidth * Stage::kHeight)));
  return std::clamp(wanted, 1u, std::max(1u, cores));
}

void Window::PrepareEnvironment(int width, int height, bool fullscreen) {
  // Only when the user has not chosen.
  if (std::getenv("LP_NUM_THREADS") != nullptr) return;
  // The cores this process may run on (taskset narrows them), not all the machine has.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  const int usable = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 0;
  const unsigned cores = usable > 0 ? static_cast<unsigned>(usable)
                                    : std::max(1u, std::thread::hardware_concurrency());
  // Fullscreen takes the desktop, which is only known once the video has started: started here
  // and again for the window, it would connect to the display twice (a tenth of a second). Every
  // core is what a desktop of 1920 x 1080 or more would get on a machine of up to four of them.
  const unsigned threads = fullscreen ? cores : SoftwareRasterThreadsFor(width, height, cores);
  setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 0);
}

void Window::SetDesktopIdentity(const std::string& windowClass, const std::string& appName) {
  // SDL 2.26 reads the class from the environment when its video starts, not from a hint.
  setenv("SDL_VIDEO_X11_WMCLASS", windowClass.c_str(), 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", windowClass.c_str(), 0);
  SDL_SetHint(SDL_HINT_APP_NAME, appName.c_str());
}

Window::Window(const std::string& title, int width, int height, bool fullscreen, bool vsync) {
  if (width < 1 || height < 1) {
    width = static_cast<int>(Stage::kWidth);
    height = static_cast<int>(Stage::kHeight);
  }
  windowedSize_ = {width, height};
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw std::runtime_error(std::string("cannot start SDL video: ") + SDL_GetError());
  }
  // The compositor keeps its own state straight, so SDL may batch its commands.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // Hidden until it is first drawn in: it never shows blank while its renderer starts.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Before the window: the GL driver starts with it.
  PrepareEnvironment(width, height, fullscreen);
  // Pictures are drawn in order, with no depth or stencil test; and Mesa's software rasteriser
  // takes its span path for upright quads only in a window without those buffers.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, flags);
  if (!window_) {
    const std::string error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("cannot open the window: " + error);
  }
  SDL_SetWindowMinimumSize(window_, 160, 120);
  sdlRenderer_ = MakeRenderer(window_, vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  if (!sdlRenderer_) {
    const std::string error = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw std::runtime_error("cannot draw in the window: " + error);
  }
  fullscreen_ = fullscreen;
  SDL_RendererInfo info{};
  vsync_ = vsync && SDL_GetRendererInfo(sdlRenderer_, &info) == 0 &&
           (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  compositor_ = std::make_unique<SdlCompositor>(sdlRenderer_);
  compositor_->warmUp();
  SDL_StartTextInput();
}

Window::~Window() {
  holdPointer(false);
  compositor_.reset();
  SDL_DestroyRenderer(sdlRenderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string Window::rendererName() const {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(sdlRenderer_, &info) != 0 || !info.name) return "";
  return info.name;
}

Window::Viewport Window::viewport() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
  Viewport v;
  v.scale = std::min(w / Stage::kWidth, h / Stage::kHeight);
  if (!(v.scale > 0)) v.scale = 1;
  v.width = static_cast<int>(std::lround(Stage::kWidth * v.scale));
  v.height = static_cast<int>(std::lround(Stage::kHeight * v.scale));
  v.x = (w - v.width) / 2;
  v.y = (h - v.height) / 2;
  return v;
}

Point Window::toStage(double windowX, double windowY) const {
  // Window units may be fewer than pixels (high-DPI screens).
  int ww = 0, wh = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(sdlRenderer_, &pw, &ph);
  const double kx = ww > 0 ? static_cast<double>(pw) / ww : 1;
  const double ky = wh > 0 ? static_cast<double>(ph) / wh : 1;
  const Viewport v = viewport();
  return {(windowX * kx - v.x) / v.scale, (windowY * ky - v.y) / v.scale};
}

void Window::emitPointer(const std::function<void(const InputEvent&)>& sink, InputEvent::Kind kind,
                         int windowX, int windowY) {
  const Point p = toStage(windowX, windowY);
  if (kind != InputEvent::Kind::Move && p != lastPointer_) {
    emitPointer(sink, InputEvent::Kind::Move, windowX, windowY);
  }
  if (kind == InputEvent::Kind::Move) lastPointer_ = p;
  InputEvent e;
  e.kind = kind;
  e.x = p.x;
  e.y = p.y;
  sink(e);
}

void Window::pollEvents(const std::function<void(const InputEvent&)>& sink) {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    InputEvent out;
    switch (ev.type) {
      case SDL_QUIT:
        out.kind = InputEvent::Kind::Quit;
        sink(out);
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          holdPointer(false);
          out.kind = InputEvent::Kind::FocusLost;
          sink(out);
        } else if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !fullscreen_) {
          windowedSize_ = {ev.window.data1, ev.window.data2};
        }
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
        emitPointer(sink, InputEvent::Kind::Move, ev.motion.x, ev.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Only the primary button plays; the others do nothing (and show no menu).
        if (ev.button.button != SDL_BUTTON_LEFT) break;
        holdPointer(ev.type == SDL_MOUSEBUTTONDOWN);
        emitPointer(sink,
                    ev.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::Down : InputEvent::Kind::Up,
                    ev.button.x, ev.button.y);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const SDL_Keycode key = ev.key.keysym.sym;
        const bool alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
        const bool fullscreenKey =
            key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER));
        if (fullscreenKey && handlesFullscreenKeys_) {
          if (ev.type == SDL_KEYDOWN && !ev.key.repeat) toggleFullscreen();
          break;
        }
        const int code = ClassicKeyCode(key);
        if (code == 0) break;
        out.kind = ev.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        out.keyCode = code;
        sink(out);
        break;
      }
      case SDL_TEXTINPUT:
        out.kind = InputEvent::Kind::Text;
        out.text = ev.text.text;
        sink(out);
        break;
      default:
        break;
    }
  }
}

void Window::holdPointer(bool held) {
  // While the button is down the window keeps the pointer, so that a release outside it still
  // comes here and ends the press.
  if (held == pointerHeld_) return;
  pointerHeld_ = held;
  SDL_CaptureMouse(held ? SDL_TRUE : SDL_FALSE);
}

void Window::setMinimumSize(int width, int height) {
  SDL_SetWindowMinimumSize(window_, width, height);
}

std::optional<std::pair<int, int>> Window::UsableDesktopSize() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::nullopt;
  SDL_Rect usable{};
  std::optional<std::pair<int, int>> size;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    size = std::make_pair(usable.w, usable.h);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return size;
}

void Window::toggleFullscreen() {
  const bool want = !fullscreen_;
  if (SDL_SetWindowFullscreen(window_, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
    fullscreen_ = want;
  }
}

void Window::setIcon(const Bitmap& icon) {
  std::vector<uint32_t> pixels = icon.straightPixels();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      pixels.data(), icon.width(), icon.height(), 32, icon.width() * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  SDL_SetWindowIcon(window_, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
}

int Window::refreshRate() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

void Window::present(const Stage& stage) {
  draw(stage);
  SDL_RenderPresent(sdlRenderer_);
}

void Window::present(const Stage& stage, const MotionHistory& motion, double t) {
  draw(stage, motion, t);
  SDL_RenderPresent(sdlRenderer_);
}

bool Window::readPixels(std::vector<uint32_t>& out, int& width, int& height) const {
  SDL_GetRendererOutputSize(sdlRenderer_, &width, &height);
  return compositor_->readPixels(0, 0, width, height, out);
}

void Window::draw(const Stage& stage) {
  drawList(stage, nullptr, 1);
}

void Window::draw(const Stage& stage, const MotionHistory& motion, double t) {
  drawList(stage, &motion, t);
}

void Window::drawList(const Stage& stage, const MotionHistory* motion, double t) {
  if (!shown_) {
    SDL_ShowWindow(window_);
    shown_ = true;
  }
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
  if (w <= 0 || h <= 0) return;  // minimised
  const int scaleQuality = stage.quality() == StageQuality::Low ? 0 : 1;
  if (scaleQuality != lastScaleQuality_) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, scaleQuality ? "1" : "0");
    lastScaleQuality_ = scaleQuality;
  }
  const Viewport v = viewport();
  const DrawList& list =
      motion ? renderer_.flatten(stage, v.scale, *motion, t) : renderer_.flatten(stage, v.scale);
  // Clearing to the stage's colour is far cheaper than filling it; the bars are filled after.
  constexpr uint32_t bg = CairoCompositor::kBackground;
  SDL_SetRenderDrawColor(sdlRenderer_, (bg >> 16) & 0xFF, (bg >> 8) & 0xFF, bg & 0xFF, 255);
  SDL_RenderClear(sdlRenderer_);
  SDL_SetRenderDrawBlendMode(sdlRenderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdlRenderer_, kBar[0], kBar[1], kBar[2], 255);
  const SDL_Rect bars[4] = {{0, 0, v.x, h},
                            {v.x + v.width, 0, w - v.x - v.width, h},
                            {0, 0, w, v.y},
                            {0, v.y + v.height, w, h - v.y - v.height}};
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(sdlRenderer_, &bar);
  }
  compositor_->composite(list, v.x, v.y, false);
}

}  // namespace rt
