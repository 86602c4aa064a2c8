// The windowed loop on SDL's offscreen driver, side by side with the loop it replaced (one present
// per logic frame, then a sleep to the next frame's time): day 14's busiest boss wave played by a
// recorded input (the pointer sweeping the room, grabbing and throwing), at device scales 1, 2
// and 3, with every present made slower by a fixed sleep. Each run reports logic steps and
// presents a second and the CPU the process used. Then the delay from a pointer move to the hand
// drawn there, for the old loop and for the new one with and without interpolation.
//
// Each run lasts VANDRELLE_BENCH_SECONDS (default 4) of real time; its first second is not counted.
// Run it on two cores with
//   taskset -c 0,1 build/bench/bench_frames
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BusyTable.h"
#include "OffscreenMain.h"
#include "app/StageRendering.h"
#include "game/UI/Widgets/NinjaArm.h"
#include "runtime/render/MotionHistory.h"

namespace {

using bench::BusyTable;
using SteadyClock = std::chrono::steady_clock;

enum class Loop { Classic, Interpolated, Stepped };
const char* LoopName(Loop loop) {
  switch (loop) {
    case Loop::Classic:
      return "one present a frame (old)";
    case Loop::Interpolated:
      return "accumulator + interpolation";
    case Loop::Stepped:
      return "accumulator, no interpolation";
  }
  return "";
}

double RunSeconds() {
  const char* asked = std::getenv("VANDRELLE_BENCH_SECONDS");
  const double seconds = asked ? std::atof(asked) : 4;
  return seconds > 0 ? seconds : 4;
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Points the user's settings at the benchmark's own, so that interpolation can be turned off.
void UseSettings(bool interpolation) {
  const auto config = std::filesystem::temp_directory_path() / "vandrelle-bench-config";
  std::filesystem::create_directories(config / "vandrelle");
  std::ofstream(config / "vandrelle" / "settings.json")
      << (interpolation ? R"({"interpolation": true})" : R"({"interpolation": false})");
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
}

// The recorded input: a press held while the pointer sweeps the room in steps, let go and taken
// again every two seconds (a throw), from `first` on for `frames` frames; without `sweeping`
// only the press, held.
app::InputScript RecordedInput(uint64_t first, uint64_t frames, bool sweeping) {
  std::ostringstream text;
  text << first << " move 300 220\n" << first + 1 << " down\n";
  for (uint64_t f = 2; sweeping && f < frames; ++f) {
    const double t = static_cast<double>(f) / 24;
    text << first + f << " move " << std::lround(300 + 200 * std::sin(t * 1.7)) << ' '
         << std::lround(200 + 110 * std::sin(t * 2.3)) << '\n';
    if (f % 48 == 0) text << first + f << " up\n" << first + f + 1 << " down\n";
  }
  std::istringstream in(text.str());
  std::string error;
  auto script = app::InputScript::Parse(in, error);
  if (!script) std::abort();
  return *script;
}

// The loop the window had before: a frame, its present, a sleep until the next frame is due.
void RunOldLoop(app::Program& program, double scale, uint64_t lastFrame, double extraMs,
                const std::function<void(double)>& observer) {
  rt::DebugLog log;
  app::Options options;
  options.scale = scale;
  options.scaleAsked = true;
  app::WindowedRun window(program.stage(), options, false, log);
  if (!window.ok()) std::abort();
  const auto frameTime = std::chrono::duration<double>(1.0 / program.stage().frameRate());
  auto nextFrame = SteadyClock::now();
  while (program.frame() < lastFrame) {
    window.pollEvents([&program](const rt::InputEvent& e) { program.queueInput(e); });
    program.step(1);
    window.present();
    if (extraMs > 0)
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(extraMs));
    if (observer) observer(1);
    nextFrame += std::chrono::duration_cast<SteadyClock::duration>(frameTime);
    const auto now = SteadyClock::now();
    if (nextFrame < now - std::chrono::milliseconds(250)) nextFrame = now;
    std::this_thread::sleep_until(nextFrame);
  }
}

struct Figures {
  double stepsPerSecond = 0;
  double presentsPerSecond = 0;
  double cpu = 0;  // CPU seconds a second, all threads
};

// What the run showed, counted from its first second on: the window's opening and the first
// uploads of every texture are not the loop's pace.
class PresentLog {
 public:
  void note(uint64_t frame) {
    const auto now = SteadyClock::now();
    if (!started_) {
      started_ = true;
      opened_ = now;
    }
    if (!measuring_ && now - opened_ >= std::chrono::seconds(1)) {
      measuring_ = true;
      from_ = now;
      fromFrame_ = frame;
      fromCpu_ = CpuSeconds();
    }
    if (!measuring_) return;
    ++presents_;
    to_ = now;
    toFrame_ = frame;
    toCpu_ = CpuSeconds();
  }
  [[nodiscard]] Figures figures() const {
    Figures f;
    const double seconds = std::chrono::duration<double>(to_ - from_).count();
    if (!(seconds > 0)) return f;
    f.stepsPerSecond = static_cast<double>(toFrame_ - fromFrame_) / seconds;
    f.presentsPerSecond = static_cast<double>(presents_ - 1) / seconds;
    f.cpu = (toCpu_ - fromCpu_) / seconds;
    return f;
  }

 private:
  bool started_ = false;
  bool measuring_ = false;
  SteadyClock::time_point opened_, from_, to_;
  uint64_t fromFrame_ = 0, toFrame_ = 0, presents_ = 0;
  double fromCpu_ = 0, toCpu_ = 0;
};

// Plays the table in a window with `loop` for the benchmark's time.
Figures Play(BusyTable& table, Loop loop, double scale, double extraMs, bool sweeping = true,
             const std::function<void(double)>& observer = nullptr) {
  app::Program& program = table.program();
  const auto frames = static_cast<uint64_t>(RunSeconds() * 24);
  const uint64_t first = program.frame() + 1;
  program.setInputScript(RecordedInput(first, frames, sweeping));
  PresentLog log;
  auto watch = [&](double t) {
    log.note(program.frame());
    if (observer) observer(t);
  };
  if (loop == Loop::Classic) {
    RunOldLoop(program, scale, first + frames, extraMs, watch);
  } else {
    program.setFrameLimit(first + frames);
    program.setExtraPresentTime(extraMs);
    program.setPresentObserver(watch);
    program.runWindowed();
    program.setPresentObserver(nullptr);
  }
  return log.figures();
}

// args: loop, scale, extra ms per present.
void BM_WindowedLoop(benchmark::State& state) {
  const auto loop = static_cast<Loop>(state.range(0));
  const auto scale = static_cast<double>(state.range(1));
  const auto extraMs = static_cast<double>(state.range(2));
  UseSettings(loop != Loop::Stepped);
  BusyTable table(true, scale);
  table.Arrange();
  Figures f;
  for (auto _ : state) f = Play(table, loop, scale, extraMs);
  state.counters["steps/s"] = f.stepsPerSecond;
  state.counters["presents/s"] = f.presentsPerSecond;
  state.counters["cpu%"] = f.cpu * 100;
  state.SetLabel(LoopName(loop));
}

// The stage point where the hand is drawn at a present `t` of the way between the last two steps:
// blended level by level as the renderer does, unless it or what holds it is drawn as it is now
// (or `pinnedCounts` is false, to see what blending the hand would show).
rt::Point DrawnHand(const rt::DisplayObject& hand, const rt::MotionHistory& motion, double t,
                    bool pinnedCounts) {
  bool pinned = false;
  for (const rt::DisplayObject* o = &hand; o != nullptr; o = o->parent()) {
    pinned = pinned || !o->interpolated();
  }
  rt::Matrix toStage;
  for (const rt::DisplayObject* o = &hand; o != nullptr && o->parent() != nullptr;
       o = o->parent()) {
    rt::Matrix local = o->localMatrix();
    double alpha = 1;
    if (!(pinned && pinnedCounts)) motion.between(*o, t, local, alpha);
    toStage = toStage.then(local);
  }
  return toStage.apply({0, 0});
}

const game::NinjaArm* FindArm(const rt::DisplayObject& object) {
  if (const auto* arm = dynamic_cast<const game::NinjaArm*>(&object)) return arm;
  if (const auto* container = object.asContainer()) {
    for (const auto& child : container->children()) {
      if (const auto* arm = child ? FindArm(*child) : nullptr) return arm;
    }
  }
  return nullptr;
}

// Moves the pointer (pressed) between two points of the room at random moments, as SDL events,
// and times each move to the first present that draws the hand there.
void BM_PointerToHand(benchmark::State& state) {
  const auto loop = static_cast<Loop>(state.range(0));
  const bool blendTheHand = state.range(1) != 0;
  UseSettings(loop != Loop::Stepped);
  BusyTable table(true, 1);
  table.Arrange();
  const game::NinjaArm* arm = FindArm(table.level());
  if (arm == nullptr) std::abort();
  const rt::DisplayObject& hand = *arm->handPlaceholder;

  std::mutex lock;
  std::vector<double> delays;
  rt::Point target{-1, -1};
  auto movedAt = SteadyClock::now();
  bool waiting = false;
  std::atomic<bool> running{true};
  std::thread mover([&] {
    std::mt19937 random(7);
    // Less than a jump apart, so that a blended hand would be blended.
    const rt::Point points[2] = {{260, 190}, {330, 240}};
    int next = 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    while (running) {
      {
        std::lock_guard<std::mutex> held(lock);
        target = points[next];
        movedAt = SteadyClock::now();
        waiting = true;
      }
      SDL_Event e{};
      e.type = SDL_MOUSEMOTION;
      e.motion.x = static_cast<int>(points[next].x);
      e.motion.y = static_cast<int>(points[next].y);
      e.motion.state = SDL_BUTTON_LMASK;
      SDL_PushEvent(&e);
      next = 1 - next;
      std::this_thread::sleep_for(
          std::chrono::microseconds(std::uniform_int_distribution<int>(150000, 300000)(random)));
    }
  });
  const app::Program& program = table.program();
  auto observer = [&](double t) {
    const rt::Point drawn = DrawnHand(hand, program.motion(), t, !blendTheHand);
    std::lock_guard<std::mutex> held(lock);
    if (waiting && std::hypot(drawn.x - target.x, drawn.y - target.y) < 0.5) {
      delays.push_back(
          std::chrono::duration<double, std::milli>(SteadyClock::now() - movedAt).count());
      waiting = false;
    }
  };
  for (auto _ : state) Play(table, loop, 1, 0, false, observer);
  running = false;
  mover.join();
  double sum = 0, worst = 0;
  for (double d : delays) {
    sum += d;
    worst = std::max(worst, d);
  }
  state.counters["moves"] = static_cast<double>(delays.size());
  state.counters["mean ms"] = delays.empty() ? 0 : sum / static_cast<double>(delays.size());
  state.counters["max ms"] = worst;
  state.SetLabel(std::string(LoopName(loop)) + (blendTheHand ? ", hand blended too" : ""));
}

void LoopCases(benchmark::internal::Benchmark* b) {
  for (int scale : {1, 2, 3}) {
    for (int extraMs : {0, 60}) {
      for (Loop loop : {Loop::Classic, Loop::Interpolated}) {
        b->Args({static_cast<int64_t>(loop), scale, extraMs});
      }
    }
  }
  b->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
}

BENCHMARK(BM_WindowedLoop)->Apply(LoopCases);
BENCHMARK(BM_PointerToHand)
    ->Args({static_cast<int64_t>(Loop::Classic), 0})
    ->Args({static_cast<int64_t>(Loop::Stepped), 0})
    ->Args({static_cast<int64_t>(Loop::Interpolated), 0})
    ->Args({static_cast<int64_t>(Loop::Interpolated), 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench::RunOffscreenBenchmarks(argc, argv);
}
