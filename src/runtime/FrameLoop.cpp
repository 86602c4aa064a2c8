/*
 * Moves the game on by one frame for each runFrame call, from queued input to the scripts of newly
 * entered frames. advanceClips hands its result to runEnteredFrameScripts through entered_, so
 * enter-frame listeners run between a playhead's move and its script. Clips are held strongly in
 * playing_ while they are moved, and only weakly in entered_ after that.
 */
#include "runtime/FrameLoop.h"

#include "runtime/display/Clip.h"
#include "runtime/display/Stage.h"
#include "runtime/platform/PlatformTimer.h"

namespace rt {
namespace {

// Lists a parent before its children. A stopped clip is still searched, since clips inside it may
// be playing.
void CollectPlayingClips(const DisplayObjectContainer& container,
                         std::vector<std::shared_ptr<Clip>>& out) {
  for (const auto& child : container.children()) {
    DisplayObjectContainer* inner = child->asContainer();
    if (inner == nullptr) continue;
    if (Clip* clip = child->asClip(); clip != nullptr && clip->isPlaying()) {
      out.push_back(std::static_pointer_cast<Clip>(child));
    }
    CollectPlayingClips(*inner, out);
  }
}

}  // namespace

FrameLoop::FrameLoop(Stage& stage, TimerScheduler& timers) : stage_(stage), timers_(timers) {}

void FrameLoop::queueInput(InputEvent event) { input_.push_back(std::move(event)); }

void FrameLoop::runFrame() {
  ++frameCount_;
  dispatchInput();
  timers_.fireDueTimers();
  advanceClips();
  EventDispatcher::BroadcastEnterFrame();
  runEnteredFrameScripts();
}

void FrameLoop::deliver(const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::Move: stage_.pointerMove(event.x, event.y); break;
    case InputEvent::Kind::Down: stage_.pointerDown(); break;
    case InputEvent::Kind::Up: stage_.pointerUp(); break;
    case InputEvent::Kind::Click:
      // The press and release carry no position, so the pointer must be moved first.
      stage_.pointerMove(event.x, event.y);
      stage_.pointerDown();
      stage_.pointerUp();
      break;
    case InputEvent::Kind::KeyDown: stage_.keyDown(event.keyCode); break;
    case InputEvent::Kind::KeyUp: stage_.keyUp(event.keyCode); break;
    case InputEvent::Kind::Text: stage_.textInput(event.text); break;
    case InputEvent::Kind::FocusLost:
      // The release of a button held as the focus went will never come: it counts as made now.
      if (stage_.isPointerDown()) stage_.pointerUp();
      if (systemHandler_) systemHandler_(event);
      break;
    case InputEvent::Kind::Quit:
      if (systemHandler_) systemHandler_(event);
      break;
  }
}

void FrameLoop::dispatchInput() {
  // Events queued by the handlers themselves wait for the next frame.
  std::deque<InputEvent> now;
  now.swap(input_);
  dispatching_ = true;
  for (const InputEvent& event : now) {
    if (observer_) observer_(event);
    deliver(event);
  }
  dispatching_ = false;
  stage_.refreshPointerTarget();
}

void FrameLoop::advanceClips() {
  playing_.clear();
  CollectPlayingClips(stage_, playing_);
  entered_.clear();
  for (const auto& clip : playing_) {
    // A clip stopped or taken off the stage by an earlier clip's move stays where it is.
    if (!clip->isPlaying() || clip->stage() != &stage_) continue;
    // A result of 0 records nothing; any other value is kept as the frame whose script may run
    // after the broadcast.
    if (const int frame = clip->advancePlayhead(); frame != 0) entered_.emplace_back(clip, frame);
  }
  // Dropping the strong references lets a clip discarded by enter-frame code be destroyed before
  // its script's turn.
  playing_.clear();
}

void FrameLoop::runEnteredFrameScripts() {
  for (const auto& [weakClip, frame] : entered_) {
    // The lock fails for a clip destroyed since it moved, and its script is skipped.
    if (auto clip = weakClip.lock()) clip->runFrameScriptIfStillOn(frame);
  }
  entered_.clear();
}

}  // namespace rt
