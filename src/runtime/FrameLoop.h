#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/display/InputEvent.h"

namespace rt {

class Clip;
class Stage;
class TimerScheduler;

// One frame of the runtime, in this order (the only place where the order is decided):
//   1. input events queued since the last frame are dispatched to the stage, one at a time, and
//      the pointer target is re-checked (over/out after the tree changed under a still pointer);
//   2. platform timers that are due fire;
//   3. every playing clip on the stage advances its playhead by one frame (past the last frame it
//      goes to frame 1); the clips are listed before any moves, so a clip added during this step
//      waits for the next frame;
//   4. the enter-frame event reaches every listener, so game logic sees each clip's new frame;
//   5. the actions of the frames entered in step 3 run, unless code has since moved that clip to
//      another frame (a goto runs its own frame's action at once);
//   6. the caller renders the tree (not done here: the window or the screenshot writer does it).
// The clock is the caller's too: windowed and headless runs alike advance a virtual clock by
// exactly 1000 / frameRate ms before each frame, so game time is frame time and a stretch of play
// can be played again from its input.
class FrameLoop {
 public:
  // Input that the stage does not take (focus lost, quit) goes to this handler.
  using SystemInputHandler = std::function<void(const InputEvent&)>;
  // Sees every event just before it is dispatched, in dispatch order.
  using InputObserver = std::function<void(const InputEvent&)>;

  FrameLoop(Stage& stage, TimerScheduler& timers);

  void queueInput(InputEvent event);
  void setSystemInputHandler(SystemInputHandler handler) { systemHandler_ = std::move(handler); }
  void setInputObserver(InputObserver observer) { observer_ = std::move(observer); }
  // Runs steps 1 to 5 of one frame.
  void runFrame();
  [[nodiscard]] uint64_t frameCount() const { return frameCount_; }
  // Whether the input of the current frame is being dispatched now.
  [[nodiscard]] bool dispatching() const { return dispatching_; }
  [[nodiscard]] Stage& stage() const { return stage_; }

 private:
  void dispatchInput();
  void advanceClips();
  void runEnteredFrameScripts();
  void deliver(const InputEvent& event);

  Stage& stage_;
  TimerScheduler& timers_;
  std::deque<InputEvent> input_;
  SystemInputHandler systemHandler_;
  InputObserver observer_;
  std::vector<std::shared_ptr<Clip>> playing_;
  std::vector<std::pair<std::weak_ptr<Clip>, int>> entered_;
  uint64_t frameCount_ = 0;
  bool dispatching_ = false;
};

}  // namespace rt
