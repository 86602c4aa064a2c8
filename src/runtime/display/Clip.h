#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Timeline.h"

namespace rt {

// An animated clip, as the classic runtime's MovieClip: frames numbered from 1, a playhead that
// advances once per frame while playing (past the last frame it goes to frame 1), named children
// placed by its timeline, and an action on any frame.
//
// Frame actions: when the frame loop advances the playhead, the action of the frame entered runs
// in the frame's script phase (after enter-frame listeners). A goto from code to another frame
// runs that frame's action at once, at the end of the goto. A goto to the frame already shown
// runs nothing. Frame numbers outside 1..totalFrames are clamped.
class Clip : public DisplayObjectContainer {
 public:
  explicit Clip(std::shared_ptr<const Timeline> timeline = nullptr);

  [[nodiscard]] Clip* asClip() override { return this; }
  [[nodiscard]] const Clip* asClip() const override { return this; }

  [[nodiscard]] int currentFrame() const { return currentFrame_; }
  [[nodiscard]] int totalFrames() const { return totalFrames_; }
  [[nodiscard]] bool isPlaying() const { return playing_; }
  [[nodiscard]] const std::string& className() const;
  [[nodiscard]] const std::shared_ptr<const Timeline>& timeline() const { return timeline_; }

  void play() { playing_ = true; }
  void stop() { playing_ = false; }
  void gotoAndStop(int frame);
  void gotoAndPlay(int frame);
  // Labels that the asset does not have leave the playhead where it is.
  void gotoAndStop(const std::string& label);
  void gotoAndPlay(const std::string& label);
  void nextFrame();
  void prevFrame();

  // Sets (or, with an empty function, clears) the action of a frame; one action per frame.
  void addFrameScript(int frame, std::function<void()> action);
  [[nodiscard]] bool hasFrameScript(int frame) const;

  // Frame loop only: moves a playing clip on by one frame. Returns the frame entered, or 0 when
  // the playhead did not move (stopped, or a clip of one frame).
  int advancePlayhead();
  // Frame loop only: runs the action of `frame` if the playhead is still there.
  void runFrameScriptIfStillOn(int frame);

 private:
  int clampFrame(int frame) const;
  void showFrame(int frame);
  void runFrameScript(int frame);
  std::shared_ptr<const Timeline> timeline_;
  std::vector<std::shared_ptr<DisplayObject>> layerChildren_;
  std::map<int, std::function<void()>> frameScripts_;
  int totalFrames_ = 1;
  int currentFrame_ = 1;
  bool playing_ = true;
};

}  // namespace rt
