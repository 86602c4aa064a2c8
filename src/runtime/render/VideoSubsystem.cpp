/*
 * Pairs a successful start of SDL's video with one stop at destruction.
 */
#include "runtime/render/VideoSubsystem.h"

#include <SDL.h>

namespace rt {

VideoSubsystem::VideoSubsystem() : started_(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}

VideoSubsystem::~VideoSubsystem() {
  if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace rt
