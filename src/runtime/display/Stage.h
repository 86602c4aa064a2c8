#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/RateMeter.h"

namespace rt {

class Button;

enum class StageQuality { Best, High, Medium, Low };
[[nodiscard]] const char* StageQualityName(StageQuality quality);  // "best", "high", ...

// The root of the display tree: the 640 x 480 stage, its frame rate, render quality, keyboard
// focus and pointer. Input reaches the tree through the pointer and key operations here, one at a
// time; the frame loop calls them with its queued input.
//
// Pointer events go to the topmost interactive, mouse-enabled object under the pointer, then
// bubble to the stage. A click is sent when the press and the release land on the same target.
// Over and out are sent when the target under the pointer changes (on moves, presses and releases).
// Key events go to the focused object (the stage when none) and bubble.
class Stage : public DisplayObjectContainer {
 public:
  static constexpr double kWidth = 640;
  static constexpr double kHeight = 480;

  Stage();
  ~Stage() override;

  [[nodiscard]] double frameRate() const { return frameRate_; }
  void setFrameRate(double fps);
  [[nodiscard]] StageQuality quality() const { return quality_; }
  void setQuality(StageQuality q) { quality_ = q; }
  // How often the window shows the stage, which may differ from the frame rate: the window counts
  // each present here. -1 until a second of presents has been counted (and in headless runs).
  void countPresent(int32_t nowMs) { presents_.count(nowMs); }
  [[nodiscard]] int presentsPerSecond() const { return presents_.perSecond(); }
  // How many logic steps the window ran in a second of real time: the game clock advances one
  // step's time a step whatever the real time, so it cannot tell when the game runs slow. -1 as
  // for presents.
  void countStep(int32_t nowMs) { steps_.count(nowMs); }
  [[nodiscard]] int stepsPerSecond() const { return steps_.perSecond(); }

  // What is on the stage may ask the program to end (a quit button); the program ends after the
  // frame in which it was asked.
  void requestQuit() { quitRequested_ = true; }
  [[nodiscard]] bool quitRequested() const { return quitRequested_; }

  [[nodiscard]] DisplayObject* focus() const;
  void setFocus(const std::shared_ptr<DisplayObject>& object);

  [[nodiscard]] Point pointer() const { return pointer_; }
  [[nodiscard]] bool isPointerDown() const { return pointerDown_; }

  void pointerMove(double stageX, double stageY);
  void pointerDown();
  void pointerUp();
  void keyDown(int keyCode);
  void keyUp(int keyCode);
  void textInput(const std::string& text);

  // The object that a press at this point would target, or null (the stage itself is no target).
  [[nodiscard]] DisplayObject* targetAt(Point stagePoint) const;
  // Re-checks what lies under the pointer (after the tree changed) and sends over/out.
  void refreshPointerTarget();

 private:
  static DisplayObject* Pick(DisplayObject& object, const Matrix& toStage, Point p);
  void sendPointerEvent(EventType type, DisplayObject* target);
  void sendKeyEvent(EventType type, int keyCode, const std::string& text);
  void updateButtons();
  std::shared_ptr<DisplayObject> lockOrNull(const std::weak_ptr<DisplayObject>& w) const;

  double frameRate_ = 24;
  StageQuality quality_ = StageQuality::High;
  RateMeter presents_;
  RateMeter steps_;
  std::weak_ptr<DisplayObject> focus_;
  Point pointer_{};
  bool pointerDown_ = false;
  std::weak_ptr<DisplayObject> hoverTarget_;
  std::weak_ptr<DisplayObject> pressTarget_;
  bool pressOnStage_ = false;
  bool quitRequested_ = false;
};

}  // namespace rt
