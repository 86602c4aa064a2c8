/*
 * Turns raw pointer and key input into events on the display tree. Each pointer operation first
 * finds the target under the pointer again, sending out and over events if it changed, then
 * updates button states and sends its own event. Hover, press and focus are weak pointers, so the
 * stage keeps no object alive, and they are resolved at each use because handlers may change the
 * tree.
 */
#include "runtime/display/Stage.h"

#include "runtime/display/Button.h"
#include "runtime/display/TextLabel.h"

namespace rt {
namespace {

}  // namespace

const char* StageQualityName(StageQuality quality) {
  switch (quality) {
    case StageQuality::Best: return "best";
    case StageQuality::High: return "high";
    case StageQuality::Medium: return "medium";
    case StageQuality::Low: return "low";
  }
  return "high";
}

Stage::Stage() { stage_ = this; }

Stage::~Stage() {
  // Children outlive nothing of ours, but they must not point at a dead stage.
  stage_ = nullptr;
}

void Stage::setFrameRate(double fps) {
  // A rate out of range is ignored, not clamped, and the old one stays; NaN fails the test as
  // well.
  if (fps >= 1 && fps <= 120) frameRate_ = fps;
}

DisplayObject* Stage::focus() const { return lockOrNull(focus_).get(); }
void Stage::setFocus(const std::shared_ptr<DisplayObject>& object) { focus_ = object; }

std::shared_ptr<DisplayObject> Stage::lockOrNull(const std::weak_ptr<DisplayObject>& w) const {
  auto p = w.lock();
  // An object that has left the stage no longer receives pointer or key events.
  if (p && p->stage() != this) return nullptr;
  return p;
}

// The pointer target within `object` shown at `toStage`, or null. Walks the children from the
// top down; a hit on a leaf makes its container the target; objects with mouseEnabled false let
// the pointer through to what lies below.
DisplayObject* Stage::Pick(DisplayObject& object, const Matrix& toStage, Point p) {
  if (!object.visible()) return nullptr;
  if (Button* button = object.asButton()) {
    return button->mouseEnabled() && object.hitShapeWith(toStage, p) ? button : nullptr;
  }
  DisplayObjectContainer* container = object.asContainer();
  if (container == nullptr) {
    if (object.isInteractive() && object.mouseEnabled() && object.hitShapeWith(toStage, p)) {
      return &object;
    }
    return nullptr;
  }
  // A hit area replaces the children entirely: they are not searched, even when the area is
  // missed.
  if (auto area = container->hitArea()) {
    return container->mouseEnabled() && area->hitTestPoint(p.x, p.y, true) ? container : nullptr;
  }
  if (!container->mouseChildren()) {
    return container->mouseEnabled() && container->hitShapeWith(toStage, p) ? container : nullptr;
  }
  const auto& children = container->children();
  for (std::size_t i = children.size(); i-- > 0;) {
    DisplayObject& child = *children[i];
    if (!child.visible()) continue;
    // Maps child to container, then container to stage, so each level of the search extends the
    // same chain.
    const Matrix childToStage = child.localMatrix().then(toStage);
    // A miss inside an interactive child does not end the search; the siblings below it are still
    // tried.
    if (child.isInteractive()) {
      if (DisplayObject* target = Pick(child, childToStage, p)) return target;
    } else if (container->mouseEnabled() && child.hitShapeWith(childToStage, p)) {
      return container;
    }
  }
  return nullptr;
}

DisplayObject* Stage::targetAt(Point p) const {
  auto* self = const_cast<Stage*>(this);
  // The stage itself is no target: a hit on its own leaves goes to the stage as "nothing".
  DisplayObject* target = Pick(*self, Matrix{}, p);
  return target == self ? nullptr : target;
}

void Stage::sendPointerEvent(EventType type, DisplayObject* target) {
  Event event;
  event.type = type;
  event.stageX = pointer_.x;
  event.stageY = pointer_.y;
  DisplayObject* at = target != nullptr ? target : this;
  event.target = at;
  at->dispatchEvent(event);
}

void Stage::updateButtons() {
  auto hover = lockOrNull(hoverTarget_);
  auto press = lockOrNull(pressTarget_);
  if (auto* b = (hover ? hover->asButton() : nullptr)) b->setPointerState(true, pointerDown_ && press == hover);
  // A pressed button that the pointer has left still learns whether the pointer is down.
  if (auto* b = press ? press->asButton() : nullptr; b != nullptr && press != hover) {
    b->setPointerState(false, pointerDown_);
  }
}

void Stage::refreshPointerTarget() {
  DisplayObject* now = targetAt(pointer_);
  auto old = lockOrNull(hoverTarget_);
  if (old.get() == now) {
    updateButtons();
    return;
  }
  std::shared_ptr<DisplayObject> next = now != nullptr ? now->shared_from_this() : nullptr;
  // Stored before any event goes out, so a handler that causes another refresh compares with the
  // new target.
  hoverTarget_ = next;
  // This must come before updateButtons, which sets the pressed state again if the old target is
  // the one being held.
  if (auto* b = (old ? old->asButton() : nullptr)) b->setPointerState(false, false);
  if (old) sendPointerEvent(EventType::MouseOut, old.get());
  updateButtons();
  // A MouseOut handler may have taken the new target off the stage.
  if (next && next->stage() == this) sendPointerEvent(EventType::MouseOver, next.get());
}

void Stage::pointerMove(double stageX, double stageY) {
  pointer_ = {stageX, stageY};
  refreshPointerTarget();
}

void Stage::pointerDown() {
  refreshPointerTarget();
  pointerDown_ = true;
  auto target = lockOrNull(hoverTarget_);
  pressTarget_ = target;
  // Tells a press on the bare stage from a press on an object that has since died; the weak
  // pointer is empty in both cases.
  pressOnStage_ = !target;
  updateButtons();
  sendPointerEvent(EventType::MouseDown, target.get());
}

void Stage::pointerUp() {
  refreshPointerTarget();
  pointerDown_ = false;
  auto target = lockOrNull(hoverTarget_);
  // A plain lock, so that a button taken off the stage while held still gets its state reset
  // below.
  auto press = pressTarget_.lock();
  const bool sameTarget = pressOnStage_ ? !target : (press && press.get() == target.get());
  pressTarget_.reset();
  pressOnStage_ = false;
  updateButtons();
  // updateButtons no longer sees this button, because pressTarget_ was cleared above.
  if (auto* b = press ? press->asButton() : nullptr; b != nullptr && press != target) {
    b->setPointerState(false, false);
  }
  sendPointerEvent(EventType::MouseUp, target.get());
  // Whether this is a click was settled before MouseUp went out, so its handlers cannot change
  // that by altering the tree.
  if (sameTarget) sendPointerEvent(EventType::Click, target.get());
}

void Stage::sendKeyEvent(EventType type, int keyCode, const std::string& text) {
  Event event;
  event.type = type;
  event.keyCode = keyCode;
  event.text = text;
  auto focused = lockOrNull(focus_);
  // A focused object that is off the stage is passed over, but focus_ is kept, so it gets keys
  // again if it returns.
  DisplayObject* at = focused ? focused.get() : this;
  event.target = at;
  at->dispatchEvent(event);
}

void Stage::keyDown(int keyCode) { sendKeyEvent(EventType::KeyDown, keyCode, {}); }
void Stage::keyUp(int keyCode) { sendKeyEvent(EventType::KeyUp, keyCode, {}); }
void Stage::textInput(const std::string& text) { sendKeyEvent(EventType::TextInput, 0, text); }

}  // namespace rt
