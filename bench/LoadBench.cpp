// Load to first frame: the asset library loads every manifest, SVG and sound recipe, the
// demonstration stage is built from it, one frame runs and is drawn (rasterising every part on
// first use). What a player waits for between starting the program and seeing the stage.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/Program.h"
#include "runtime/render/CairoCompositor.h"
#include "runtime/render/Renderer.h"

namespace {

void BM_LoadToFirstFrame(benchmark::State& state) {
  const auto dataDir = std::filesystem::temp_directory_path() / "vandrelle-bench-load";
  for (auto _ : state) {
    app::Options options;
    options.headless = true;
    options.dataDir = dataDir.string();
    options.assetsDir = VANDRELLE_TEST_ASSETS_DIR;
    app::Program program(options);
    program.start();
    program.step(1);
    rt::Renderer renderer;
    rt::CairoCompositor compositor;
    compositor.composite(renderer.flatten(program.stage(), 1));
    benchmark::DoNotOptimize(compositor.pixel(320, 240));
  }
  std::filesystem::remove_all(dataDir);
}
BENCHMARK(BM_LoadToFirstFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
