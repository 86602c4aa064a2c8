#pragma once

#include <memory>

#include "runtime/display/DisplayObjectContainer.h"

namespace rt {

// A button, as the classic runtime's SimpleButton: up, over and down looks, and a hit look that
// decides where the pointer hits it. Each look is any display object and can be exchanged at any
// time (toggle buttons swap their up and down looks). The button shows exactly one look as its
// only child; its looks are never pointer targets themselves. Pointer events (over, out, down,
// up, click) are dispatched on the button and bubble. A disabled button keeps its up look and
// still dispatches events, as the classic runtime's does.
class Button : public DisplayObjectContainer {
 public:
  enum class Look { Up, Over, Down };
  using Ptr = std::shared_ptr<DisplayObject>;

  Button() { setMouseChildren(false); }
  Button(Ptr up, Ptr over, Ptr down, Ptr hit);

  [[nodiscard]] Button* asButton() override { return this; }

  [[nodiscard]] const Ptr& upState() const { return up_; }
  [[nodiscard]] const Ptr& overState() const { return over_; }
  [[nodiscard]] const Ptr& downState() const { return down_; }
  [[nodiscard]] const Ptr& hitTestState() const { return hit_; }
  void setUpState(Ptr look);
  void setOverState(Ptr look);
  void setDownState(Ptr look);
  void setHitTestState(Ptr look);

  [[nodiscard]] bool enabled() const { return enabled_; }
  void setEnabled(bool v);
  [[nodiscard]] Look look() const { return look_; }

  // Stage only: the pointer's relation to this button changed.
  void setPointerState(bool over, bool pressed);

 protected:
  // Hits follow the hit look (the up look when there is none), shown under this button.
  bool hitShapeWith(const Matrix& toStage, Point stagePoint) const override;

 private:
  void showLook();
  Ptr up_, over_, down_, hit_;
  Look look_ = Look::Up;
  bool enabled_ = true;
  bool pointerOver_ = false;
  bool pointerPressed_ = false;
};

}  // namespace rt
