/*
 * Plays a shared, read-only timeline on children that belong to this clip alone. The constructor
 * makes one child per layer, and showFrame then applies the stored state of a frame to them. Jumps
 * run the target's script at once, while advancePlayhead only moves and returns the frame entered,
 * leaving its script to a later runFrameScriptIfStillOn.
 */
#include "runtime/display/Clip.h"

#include <algorithm>

namespace rt {
namespace {

// className returns a reference, so the empty name needs storage that outlives the call.
const std::string kNoClassName;

}  // namespace

Clip::Clip(std::shared_ptr<const Timeline> timeline) : timeline_(std::move(timeline)) {
  if (!timeline_) return;
  totalFrames_ = std::max(1, timeline_->totalFrames);
  layerChildren_.reserve(timeline_->layers.size());
  for (const TimelineLayer& layer : timeline_->layers) {
    std::shared_ptr<DisplayObject> child = layer.make ? layer.make() : nullptr;
    // Null is stored too, because showFrame pairs children and layers by index.
    layerChildren_.push_back(child);
    if (!child) continue;
    if (!layer.name.empty()) child->setName(layer.name);
    addChild(child);
  }
  showFrame(1);
}

const std::string& Clip::className() const {
  return timeline_ ? timeline_->className : kNoClassName;
}

int Clip::clampFrame(int frame) const { return std::clamp(frame, 1, totalFrames_); }

void Clip::showFrame(int frame) {
  currentFrame_ = frame;
  if (!timeline_) return;
  const auto index = static_cast<std::size_t>(frame - 1);
  for (std::size_t i = 0; i < layerChildren_.size(); ++i) {
    DisplayObject* child = layerChildren_[i].get();
    // Frames count from 1 and states from 0; a layer with fewer states than the clip has frames
    // keeps its last applied one.
    const TimelineLayer& layer = timeline_->layers[i];
    // Code that moved a placed child takes it over from the timeline, as in the classic runtime.
    if (child == nullptr || child->movedByCode() || index >= layer.frames.size()) continue;
    const TimelineFrameState& s = layer.frames[index];
    child->setTransformFromTimeline(s.x, s.y, s.rotation, s.scaleX, s.scaleY, s.alpha, s.visible);
  }
}

void Clip::runFrameScript(int frame) {
  auto it = frameScripts_.find(frame);
  if (it == frameScripts_.end() || !it->second) return;
  // Copy: the action may replace itself.
  auto action = it->second;
  action();
}

void Clip::gotoAndStop(int frame) {
  // Set before the script runs, so a script that calls gotoAndPlay has the last word. A jump to
  // the current frame changes only this flag and does not rerun the script.
  playing_ = false;
  const int target = clampFrame(frame);
  if (target == currentFrame_) return;
  showFrame(target);
  runFrameScript(target);
}

void Clip::gotoAndPlay(int frame) {
  playing_ = true;
  const int target = clampFrame(frame);
  if (target == currentFrame_) return;
  showFrame(target);
  runFrameScript(target);
}

void Clip::gotoAndStop(const std::string& label) {
  if (!timeline_) return;
  auto it = timeline_->labels.find(label);
  if (it != timeline_->labels.end()) gotoAndStop(it->second);
}

void Clip::gotoAndPlay(const std::string& label) {
  if (!timeline_) return;
  auto it = timeline_->labels.find(label);
  if (it != timeline_->labels.end()) gotoAndPlay(it->second);
}

// On the last frame the clamp gives the same frame back, so this just stops the clip.
void Clip::nextFrame() { gotoAndStop(currentFrame_ + 1); }
void Clip::prevFrame() { gotoAndStop(currentFrame_ - 1); }

void Clip::addFrameScript(int frame, std::function<void()> action) {
  // Stored under the clamped frame, whereas hasFrameScript looks up the number as given: a script
  // added for frame 0 is found under 1.
  const int f = clampFrame(frame);
  if (action) {
    frameScripts_[f] = std::move(action);
  } else {
    frameScripts_.erase(f);
  }
}

bool Clip::hasFrameScript(int frame) const { return frameScripts_.contains(frame); }

int Clip::advancePlayhead() {
  // 0 means that the playhead did not move. Otherwise it wraps: in a clip of 10 frames, 10 is
  // followed by 1.
  if (!playing_ || totalFrames_ <= 1) return 0;
  const int next = currentFrame_ >= totalFrames_ ? 1 : currentFrame_ + 1;
  showFrame(next);
  return next;
}

void Clip::runFrameScriptIfStillOn(int frame) {
  // Another script may have moved this clip since it advanced; the script of the frame it left is
  // then skipped.
  if (currentFrame_ == frame) runFrameScript(frame);
}

}  // namespace rt
