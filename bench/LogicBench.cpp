// One frame's logic without rendering: timelines advancing, enter-frame listeners running and a
// pointer event dispatched, for a stage of 1,000 animated clips.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "runtime/FrameLoop.h"
#include "runtime/display/Clip.h"
#include "runtime/display/Shape.h"
#include "runtime/display/Stage.h"
#include "runtime/platform/Clock.h"
#include "runtime/platform/PlatformTimer.h"

namespace {

// Builds the one timeline that every clip in the benchmark shares: three layers, each holding a
// state for all eight frames.
std::shared_ptr<const rt::Timeline> WingBeat() {
  auto t = std::make_shared<rt::Timeline>();
  t->className = "Bench_Bug";
  t->totalFrames = 8;
  for (int layer = 0; layer < 3; ++layer) {
    rt::TimelineLayer l;
    // A factory and not a finished shape: each call returns a new Shape, so clips sharing the
    // timeline need not share display objects.
    l.make = [] {
      auto s = std::make_shared<rt::Shape>();
      s->graphics().beginFill(0xCC3322);
      s->graphics().drawEllipse(-10, -6, 20, 12);
      return s;
    };
    for (int f = 0; f < t->totalFrames; ++f) {
      rt::TimelineFrameState s;
      // Layer 0 stays still while the other two turn in opposite directions, 5 degrees a frame: at
      // f = 7 they stand at 35 and -35.
      s.rotation = layer == 0 ? 0 : (layer == 1 ? 1 : -1) * 5.0 * f;
      s.y = layer * 3;
      l.frames.push_back(s);
    }
    t->layers.push_back(std::move(l));
  }
  return t;
}

void BM_LogicFrame1000Clips(benchmark::State& state) {
  rt::VirtualClock clock;
  rt::TimerScheduler timers(clock);
  auto stage = std::make_shared<rt::Stage>();
  rt::FrameLoop loop(*stage, timers);
  auto timeline = WingBeat();
  std::vector<rt::Connection> listeners;
  std::vector<std::shared_ptr<rt::Clip>> clips;
  double sink = 0;
  for (int i = 0; i < 1000; ++i) {
    auto clip = std::make_shared<rt::Clip>(timeline);
    // A grid of 40 columns and 25 rows: clip 999 lands at (624, 456).
    clip->setPosition(i % 40 * 16, i / 40 * 19);
    stage->addChild(clip);
    clip->play();
    // Each clip's game logic reads its frame and moves it, as a bug does every frame.
    listeners.push_back(
        clip->addEventListener(rt::EventType::EnterFrame, [c = clip.get(), &sink](rt::Event&) {
          // The raw pointer keeps the listener from owning its own clip; the clips vector holds it
          // through the run.
          c->setRotation(c->rotation() + 3);
          sink += c->currentFrame();
        }));
    clips.push_back(clip);
  }
  double x = 0;
  for (auto _ : state) {
    // Steps from 0 to 602 by 7, then starts again at 0, so the pointer moves on every iteration.
    x = x > 600 ? 0 : x + 7;
    loop.queueInput({rt::InputEvent::Kind::Move, x, 240, 0, {}});
    // Virtual time moves on by one frame at 24 a second, about 41.67 ms, without any waiting.
    clock.advance(1000.0 / 24);
    loop.runFrame();
  }
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_LogicFrame1000Clips)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
