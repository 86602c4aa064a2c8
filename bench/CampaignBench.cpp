// A whole campaign played headless by the built-in player: the game's logic and the player's
// decisions for every frame from the splash to the score submitted, with nothing drawn. Loading
// the assets is left out of the time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/Program.h"

namespace {

namespace fs = std::filesystem;

void BM_AutoplayCampaign(benchmark::State& state) {
  // Saves go to memory where it can: the disk's flushes at every save are no part of the play.
  const fs::path base =
      fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  const fs::path dir = base / ("vandrelle-bench-" + std::to_string(std::random_device{}()));
  uint64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dir);
    fs::create_directories(dir);
    app::Options options;
    options.headless = true;
    options.autoplay = true;
    options.seed = static_cast<uint64_t>(state.range(0));
    options.dataDir = dir.string();
    options.assetsDir = VANDRELLE_TEST_ASSETS_DIR;
    auto program = std::make_unique<app::Program>(options);
    program->start();
    state.ResumeTiming();
    while (program->autoplay()->Playing() && program->frame() < 100000) program->step(1);
    state.PauseTiming();
    frames = program->frame();
    if (program->autoplay()->Player().State() != app::autoplay::Autoplayer::Outcome::Complete) {
      state.SkipWithError("the campaign was not completed");
    }
    // Tearing the program down is not part of the campaign.
    program.reset();
    state.ResumeTiming();
  }
  fs::remove_all(dir);
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(frames) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutoplayCampaign)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
