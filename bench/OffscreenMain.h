#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace bench {

// The main of a benchmark of the window path: no display and no sound card needed (SDL's
// offscreen driver renders with GL over EGL, its dummy driver plays to nothing).
inline int RunOffscreenBenchmarks(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
