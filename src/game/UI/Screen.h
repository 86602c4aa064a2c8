#pragma once

#include <memory>
#include <string>

#include "game/Animation/ClipResource.h"
#include "runtime/display/Clip.h"
#include "runtime/display/Connection.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Event.h"
#include "runtime/display/Timeline.h"

namespace game {

// The base of every screen: its editor-made content is a one-frame clip. A screen is shown into a
// container, after an optional incoming animation played there first, and hidden, through an
// optional outgoing animation played in the same container, possibly to be replaced by another
// screen. It owns a sound or music that starts whenever it joins the display and, when looping,
// stops whenever it leaves.
//
// Lifecycle: hidden -> ShowScreen -> incoming (its animation in the container, the screen not yet
// in the tree) -> shown (in the tree) -> HideScreen -> outgoing (removed; its outgoing animation
// in the container) -> hidden, then the replacement's show. Without animations the incoming and
// outgoing steps take no time. The same animation objects serve every show and hide.
class Screen : public rt::Clip {
 public:
  explicit Screen(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~Screen() override;

  // Stores the clip, makes it play once and calls back onIncomingAnimationComplete at its end.
  void SetIncomingAnimation(std::shared_ptr<ClipResource> clip);
  // Stores the clip, makes it play once and calls back onOutgoingAnimationComplete at its end.
  void SetOutgoingAnimation(std::shared_ptr<ClipResource> clip);

  // Shows the screen into `parent` (a display object held by a shared_ptr, as all are).
  // Overrides may prepare the incoming animation and then call this.
  virtual void ShowScreen(rt::DisplayObjectContainer& parent);
  // Hides a shown screen; `replacement`, if any, is shown into the same container once the hide
  // has finished.
  virtual void HideScreen(std::shared_ptr<Screen> replacement = nullptr);

  // The completion steps; the finished clip is ignored, and each may run without an animation.
  virtual void onIncomingAnimationComplete(ClipResource* clip = nullptr);
  virtual void onOutgoingAnimationComplete(ClipResource* clip = nullptr);

  void onScreenAddedToStage(rt::Event& event);
  void onScreenRemovedFromStage(rt::Event& event);

  // As for ClipResource.
  bool shouldAutoStopSound = true;
  // The screen's sound or music; empty for none.
  std::string soundKey;
  bool shouldLoopSound = false;
  bool shouldAutoPlaySound = true;

  [[nodiscard]] bool isIncomingDone() const { return incomingDone; }
  [[nodiscard]] bool isOutgoingDone() const { return outgoingDone; }

 protected:
  // The incoming step of the current show has finished.
  bool incomingDone = false;
  // The outgoing step of the current hide has finished.
  bool outgoingDone = false;
  // The container the screen was last shown into (watched, not owned).
  std::weak_ptr<rt::DisplayObjectContainer> screenParent;
  std::shared_ptr<ClipResource> incomingAnimation;
  std::shared_ptr<ClipResource> outgoingAnimation;
  // Shown into screenParent once the hide has finished; dropped once shown.
  std::shared_ptr<Screen> replaceWithOnHide;

 private:
  // Animation callbacks check this before reaching the screen: an animation may outlive it.
  std::shared_ptr<int> lifeToken_ = std::make_shared<int>(0);
  rt::Connection addedConnection_;
  rt::Connection removedConnection_;
};

}  // namespace game
