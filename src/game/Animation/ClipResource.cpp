#include "game/Animation/ClipResource.h"

#include "game/Utils/SoundManager.h"

namespace game {

ClipResource::ClipResource(std::shared_ptr<const rt::Timeline> timeline)
    : rt::Clip(std::move(timeline)) {
  gotoAndStop(1);
  addFrameScript(totalFrames(), [this] { lastFrameScript(); });
  listenForAdded();
}

ClipResource::~ClipResource() = default;

void ClipResource::lastFrameScript() {
  if (!shouldLoop) gotoAndStop(1);
  if (!doneCallback) return;
  // The callback may drop the last owner of this clip or replace itself: keep both alive.
  auto keepAlive = weak_from_this().lock();
  auto callback = doneCallback;
  callback(*this);
}

void ClipResource::onThisAddedToStage(rt::Event& /*event*/) {
  if (shouldAutoPlay) play();
  if (!soundKey.empty() && shouldAutoPlaySound) {
    if (shouldLoopSound) {
      SoundManager::AddSoundLoopPlay(soundKey);
    } else {
      SoundManager::PlaySingle(soundKey);
    }
  }
  listenForRemoved();
}

void ClipResource::onThisRemovedFromStage(rt::Event& /*event*/) {
  if (shouldAutoRewindOnRemoveFromStage) gotoAndStop(1);
  // A single play is never cut short.
  if (!soundKey.empty() && shouldAutoStopSound && shouldLoopSound) {
    SoundManager::SubtractSoundLoopPlay(soundKey);
  }
  listenForAdded();
}

void ClipResource::listenForAdded() {
  stageConnection_ = addEventListener(rt::EventType::AddedToStage,
                                      [this](rt::Event& event) { onThisAddedToStage(event); });
}

void ClipResource::listenForRemoved() {
  stageConnection_ = addEventListener(rt::EventType::RemovedFromStage,
                                      [this](rt::Event& event) { onThisRemovedFromStage(event); });
}

}  // namespace game
