// One frame of a busy stage: 100 animated clips of four SVG parts each, rotated, scaled and some
// mirrored, flattened and composited at device scales 1 and 2, through SDL on the GPU (SDL's
// offscreen video driver with its GL renderer) and through Cairo.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "OffscreenMain.h"
#include "SdlCompositeBench.h"
#include "runtime/display/Clip.h"
#include "runtime/display/PartGraphic.h"
#include "runtime/display/Stage.h"
#include "runtime/platform/DebugLog.h"
#include "runtime/render/CairoCompositor.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/SdlCompositor.h"
#include "runtime/render/SvgDocument.h"
#include "runtime/render/Window.h"

namespace {

constexpr int kClips = 100;

class BusyStage {
 public:
  BusyStage() {
    rt::DebugLog log;
    doc_ = rt::SvgDocument::Load(
        std::filesystem::path(VANDRELLE_FIXTURES_DIR) / "render" / "parts.svg", log);
    if (!doc_) std::abort();
    for (int i = 0; i < kClips; ++i) {
      auto clip = std::make_shared<rt::Clip>();
      for (const char* part : {"bug-legs", "bug-body", "bug-spots", "bug-head"}) {
        clip->addChild(std::make_shared<rt::PartGraphic>(doc_->part(part, {300, 60})));
      }
      // Bugs of 40 to 60 stage pixels, a 2.25x boss among every ten, every third one mirrored.
      const double size = i % 10 == 0 ? 0.7 * 2.25 : (i % 3 == 0 ? 0.6 : 0.8);
      clip->setScaleX(i % 3 == 1 ? -size : size);
      clip->setScaleY(size);
      stage_.addChild(clip);
      clips_.push_back(clip);
    }
    animate();
  }

  // The next frame: every clip walks, turns, and twitches its legs.
  void animate() {
    ++frame_;
    for (int i = 0; i < kClips; ++i) {
      const double t = frame_ * 0.05 + i * 0.7;
      auto& clip = clips_[static_cast<std::size_t>(i)];
      clip->setPosition(320 + 280 * std::sin(t * 0.9 + i), 240 + 200 * std::cos(t * 0.7 + i * 2));
      clip->setRotation(frame_ * 3 + i * 17);
      clip->getChildAt(0)->setRotation(std::sin(t * 5) * 8);
      clip->getChildAt(3)->setX(std::sin(t * 3));
    }
  }

  [[nodiscard]] const rt::Stage& stage() const { return stage_; }

 private:
  std::shared_ptr<rt::SvgDocument> doc_;
  rt::Stage stage_;
  std::vector<std::shared_ptr<rt::Clip>> clips_;
  int frame_ = 0;
};

void BM_Flatten(benchmark::State& state) {
  const double scale = static_cast<double>(state.range(0));
  BusyStage scene;
  rt::Renderer renderer;
  renderer.flatten(scene.stage(), scale);  // rasterise once; frames then reuse the bitmaps
  const uint64_t rasterised = renderer.rasterizer().count();
  for (auto _ : state) {
    state.PauseTiming();
    scene.animate();
    state.ResumeTiming();
    benchmark::DoNotOptimize(renderer.flatten(scene.stage(), scale).entries.data());
  }
  state.counters["entries"] = static_cast<double>(renderer.drawList().entries.size());
  // Moving clips draw nothing new: this stays 0.
  state.counters["rasterised"] = static_cast<double>(renderer.rasterizer().count() - rasterised);
}

void BM_SdlComposite(benchmark::State& state) {
  BusyStage scene;
  bench::TimeSdlComposite(state, [&scene]() -> const rt::Stage& {
    scene.animate();
    return scene.stage();
  });
}

void BM_CairoComposite(benchmark::State& state) {
  const double scale = static_cast<double>(state.range(0));
  BusyStage scene;
  rt::Renderer renderer;
  rt::CairoCompositor cairo;
  for (auto _ : state) {
    state.PauseTiming();
    scene.animate();
    const rt::DrawList& list = renderer.flatten(scene.stage(), scale);
    state.ResumeTiming();
    cairo.composite(list);
    benchmark::DoNotOptimize(cairo.pixel(0, 0));
  }
}

void Configure(benchmark::internal::Benchmark* b) {
  b->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_Flatten)->Apply(Configure);
BENCHMARK(BM_SdlComposite)->Apply(Configure);
BENCHMARK(BM_CairoComposite)->Apply(Configure);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunOffscreenBenchmarks(argc, argv);
}
