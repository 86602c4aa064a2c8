#pragma once

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "runtime/display/Stage.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/SdlCompositor.h"
#include "runtime/render/Window.h"

namespace bench {

// Times compositing a frame through SDL_Renderer at the state's device scale (its first
// argument), as the window draws one: a clear to the stage's colour, then the entries. Between
// the timed parts, `nextFrame` moves the scene on and gives the stage to draw; flattening is not
// timed.
inline void TimeSdlComposite(benchmark::State& state,
                             const std::function<const rt::Stage&()>& nextFrame) {
  const double scale = static_cast<double>(state.range(0));
  rt::Renderer renderer;
  rt::Window window("bench", static_cast<int>(640 * scale), static_cast<int>(480 * scale), false);
  rt::SdlCompositor gpu(window.sdlRenderer());
  std::vector<uint32_t> pixel;
  gpu.composite(renderer.flatten(nextFrame(), scale));
  for (auto _ : state) {
    state.PauseTiming();
    const rt::DrawList& list = renderer.flatten(nextFrame(), scale);
    state.ResumeTiming();
    SDL_SetRenderDrawColor(window.sdlRenderer(), 0x2B, 0x1D, 0x14, 255);
    SDL_RenderClear(window.sdlRenderer());
    gpu.composite(list, 0, 0, false);
    // Reading a pixel back waits until the GPU (here Mesa's software GL) has drawn the frame.
    gpu.readPixels(0, 0, 1, 1, pixel);
  }
  state.counters["drawCalls"] = gpu.lastDrawCalls();
  state.counters["quads"] = gpu.lastQuadCount();
  state.counters["hidden px"] = static_cast<double>(gpu.lastHiddenPixelCount());
  state.SetLabel(window.rendererName());
}

}  // namespace bench
