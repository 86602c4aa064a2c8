// The table at its busiest: day 14's biggest boss wave in flight (a boss and a dozen and more
// bugs), a few bodies on the table, the four pets, cookies and coin particles. One frame's logic,
// the flattening of that frame into a draw list, its compositing at device scale 2 through SDL,
// and the logic's growth with the number of bugs.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BusyTable.h"
#include "OffscreenMain.h"
#include "SdlCompositeBench.h"
#include "app/Program.h"
#include "game/Entities/Bugs/Bug.h"
#include "game/Entities/Chopsticks/ChopStick.h"
#include "game/Entities/Cookies/CoinBreak.h"
#include "game/Entities/Cookies/Cookie.h"
#include "game/Entities/LevelData.h"
#include "game/Entities/Pets/Pet.h"
#include "game/Entities/PlayerData.h"
#include "game/UI/Screens/LevelPlayScreen.h"
#include "game/UI/Widgets/LevelWaveTimer.h"
#include "game/Vandrelle.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/SdlCompositor.h"
#include "runtime/render/Window.h"

namespace {

using bench::BusyTable;
using game::LevelPlayScreen;

std::unique_ptr<BusyTable>& Shared() {
  static std::unique_ptr<BusyTable> table;
  if (!table) table = std::make_unique<BusyTable>();
  return table;
}

// Keeps the crowd between frames; the top-up is not part of the frame.
void KeepCrowded(benchmark::State& state, BusyTable& table) {
  if (!table.Thinned()) return;
  state.PauseTiming();
  table.TopUp();
  state.ResumeTiming();
}

void BM_TableFrameLogic(benchmark::State& state) {
  BusyTable& table = *Shared();
  table.Arrange();
  for (auto _ : state) {
    table.Step();
    KeepCrowded(state, table);
  }
  state.counters["bugs"] = static_cast<double>(table.bugCount());
}

void BM_TableFlatten(benchmark::State& state) {
  const double scale = static_cast<double>(state.range(0));
  BusyTable& table = *Shared();
  table.Arrange();
  rt::Renderer renderer;
  renderer.flatten(table.stage(), scale);
  for (auto _ : state) {
    state.PauseTiming();
    table.Step();
    table.TopUp();
    state.ResumeTiming();
    benchmark::DoNotOptimize(renderer.flatten(table.stage(), scale).entries.data());
  }
  state.counters["entries"] = static_cast<double>(renderer.drawList().entries.size());
}

void BM_TableSdlComposite(benchmark::State& state) {
  BusyTable& table = *Shared();
  table.Arrange();
  bench::TimeSdlComposite(state, [&table]() -> const rt::Stage& {
    table.Step();
    table.TopUp();
    return table.stage();
  });
}

void BM_TableFrameLogicByBugs(benchmark::State& state) {
  BusyTable& table = *Shared();
  table.Arrange(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    table.Step();
    KeepCrowded(state, table);
  }
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_TableFrameLogic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableFlatten)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
// On real time: a software rasteriser draws on threads of its own.
BENCHMARK(BM_TableSdlComposite)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableFrameLogicByBugs)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
  const int exitCode = bench::RunOffscreenBenchmarks(argc, argv);
  Shared().reset();
  return exitCode;
}
