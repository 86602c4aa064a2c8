// Preloaded into the game by vandrelle_start_clock: at the first present to a window it prints
// how long that took since the clock started the program, and ends the process. The game is not
// changed for it, so any build can be timed the same way.
//
//   VANDRELLE_START_NS   CLOCK_MONOTONIC nanoseconds when the program was started (set by the
//   clock) VANDRELLE_FIRST_BMP  if set, the first frame is also written there as BMP, to see what
//   it was
#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

double MsSinceStart() {
  const char* start = std::getenv("VANDRELLE_START_NS");
  if (start == nullptr) return -1;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const long long nowNs = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
  return static_cast<double>(nowNs - std::atoll(start)) / 1e6;
}

// Read before the present: afterwards the back buffer's content is undefined.
SDL_Surface* ReadFrame(SDL_Renderer* renderer) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) return nullptr;
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (frame != nullptr && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                               frame->pixels, frame->pitch) != 0) {
    SDL_FreeSurface(frame);
    return nullptr;
  }
  return frame;
}

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  using Present = void (*)(SDL_Renderer*);
  static const auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  const char* bmp = std::getenv("VANDRELLE_FIRST_BMP");
  SDL_Surface* frame = bmp != nullptr ? ReadFrame(renderer) : nullptr;
  real(renderer);
  const double ms = MsSinceStart();
  std::fprintf(stderr, "first present %.1f ms\n", ms);
  if (frame != nullptr) {
    SDL_SaveBMP(frame, bmp);
    SDL_FreeSurface(frame);
  }
  std::fflush(stderr);
  _exit(0);
}
