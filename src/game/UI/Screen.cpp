#include "game/UI/Screen.h"

#include "game/Utils/SoundManager.h"

namespace game {
namespace {

void RewindAndRemove(ClipResource& clip) {
  clip.gotoAndStop(1);
  if (auto* parent = clip.parent()) parent->removeChild(&clip);
}

}  // namespace

Screen::Screen(std::shared_ptr<const rt::Timeline> timeline) : rt::Clip(std::move(timeline)) {
  addedConnection_ = addEventListener(rt::EventType::AddedToStage,
                                      [this](rt::Event& event) { onScreenAddedToStage(event); });
  removedConnection_ = addEventListener(rt::EventType::RemovedFromStage, [this](rt::Event& event) {
    onScreenRemovedFromStage(event);
  });
}

Screen::~Screen() = default;

void Screen::SetIncomingAnimation(std::shared_ptr<ClipResource> clip) {
  incomingAnimation = std::move(clip);
  if (!incomingAnimation) return;
  incomingAnimation->shouldLoop = false;
  incomingAnimation->doneCallback =
      [this, alive = std::weak_ptr<int>(lifeToken_)](ClipResource& finished) {
        if (!alive.expired()) onIncomingAnimationComplete(&finished);
      };
}

void Screen::SetOutgoingAnimation(std::shared_ptr<ClipResource> clip) {
  outgoingAnimation = std::move(clip);
  if (!outgoingAnimation) return;
  outgoingAnimation->shouldLoop = false;
  outgoingAnimation->doneCallback =
      [this, alive = std::weak_ptr<int>(lifeToken_)](ClipResource& finished) {
        if (!alive.expired()) onOutgoingAnimationComplete(&finished);
      };
}

void Screen::ShowScreen(rt::DisplayObjectContainer& parent) {
  screenParent =
      std::static_pointer_cast<rt::DisplayObjectContainer>(parent.weak_from_this().lock());
  incomingDone = false;
  outgoingDone = false;
  if (incomingAnimation) {
    // It plays by itself on joining the display and calls back at its last frame.
    parent.addChild(incomingAnimation);
  } else {
    onIncomingAnimationComplete();
  }
}

void Screen::onIncomingAnimationComplete(ClipResource* /*clip*/) {
  auto keepAlive = weak_from_this().lock();
  if (incomingAnimation) RewindAndRemove(*incomingAnimation);
  incomingDone = true;
  // Only now does the screen join the display, and its sound start.
  auto parent = screenParent.lock();
  if (parent && keepAlive) parent->addChild(keepAlive);
}

void Screen::HideScreen(std::shared_ptr<Screen> replacement) {
  // Leaving the parent may drop the last owner of this screen.
  auto keepAlive = weak_from_this().lock();
  replaceWithOnHide = std::move(replacement);
  if (auto* current = parent()) current->removeChild(this);
  auto container = screenParent.lock();
  if (outgoingAnimation && container) {
    container->addChild(outgoingAnimation);
  } else {
    onOutgoingAnimationComplete();
  }
}

void Screen::onOutgoingAnimationComplete(ClipResource* /*clip*/) {
  auto keepAlive = weak_from_this().lock();
  if (outgoingAnimation) RewindAndRemove(*outgoingAnimation);
  // Dropped once shown, so two screens that replace each other do not hold each other forever.
  if (auto next = std::move(replaceWithOnHide)) {
    replaceWithOnHide = nullptr;
    if (auto container = screenParent.lock()) next->ShowScreen(*container);
  }
  outgoingDone = true;
}

void Screen::onScreenAddedToStage(rt::Event& /*event*/) {
  if (soundKey.empty() || !shouldAutoPlaySound) return;
  if (shouldLoopSound) {
    SoundManager::AddSoundLoopPlay(soundKey);
  } else {
    SoundManager::PlaySingle(soundKey);
  }
}

void Screen::onScreenRemovedFromStage(rt::Event& /*event*/) {
  // A single play is never cut short.
  if (!soundKey.empty() && shouldAutoStopSound && shouldLoopSound) {
    SoundManager::SubtractSoundLoopPlay(soundKey);
  }
}

}  // namespace game
