#include "runtime/display/Button.h"

namespace rt {

Button::Button(Ptr up, Ptr over, Ptr down, Ptr hit)
    : up_(std::move(up)), over_(std::move(over)), down_(std::move(down)), hit_(std::move(hit)) {
  setMouseChildren(false);
  showLook();
}

void Button::setUpState(Ptr look) {
  up_ = std::move(look);
  showLook();
}
void Button::setOverState(Ptr look) {
  over_ = std::move(look);
  showLook();
}
void Button::setDownState(Ptr look) {
  down_ = std::move(look);
  showLook();
}
void Button::setHitTestState(Ptr look) { hit_ = std::move(look); }

void Button::setEnabled(bool v) {
  enabled_ = v;
  setPointerState(pointerOver_, pointerPressed_);
}

void Button::setPointerState(bool over, bool pressed) {
  pointerOver_ = over;
  pointerPressed_ = pressed;
  Look next = Look::Up;
  if (enabled_ && over) next = pressed ? Look::Down : Look::Over;
  look_ = next;
  showLook();
}

void Button::showLook() {
  Ptr wanted = up_;
  if (look_ == Look::Over && over_) wanted = over_;
  if (look_ == Look::Down && down_) wanted = down_;
  if (numChildren() == 1 && getChildAt(0) == wanted) return;
  // Swap the shown look; the new one joins before the old one leaves, so a look shared by two
  // states is never taken off the display in between.
  for (std::size_t i = numChildren(); i-- > 0;) {
    if (getChildAt(i) != wanted) removeChildAt(i);
  }
  if (wanted && getChildIndex(wanted.get()) < 0) addChild(wanted);
}

bool Button::hitShapeWith(const Matrix& toStage, Point stagePoint) const {
  const Ptr& area = hit_ ? hit_ : up_;
  if (!area) return false;
  return area->hitShapeWith(area->localMatrix().then(toStage), stagePoint);
}

}  // namespace rt
