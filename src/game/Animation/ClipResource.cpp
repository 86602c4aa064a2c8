/*
 * Ties a clip's playback and sound to its time on the display. Entering the display starts the
 * clip and its sound and arms the leaving listener; leaving rewinds, takes a looping sound back
 * and arms the entering listener again. stageConnection_ therefore holds the connection for the
 * next change only. The script on the last frame works apart from both, deciding on the rewind and
 * calling doneCallback.
 */
#include "game/Animation/ClipResource.h"

#include "runtime/Runtime.h"
#include "runtime/assets/AssetLibrary.h"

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
  // The rewind comes before the callback, so a frame or a play() chosen by the callback is not
  // undone here.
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
    // The subtract goes to the key held now, so soundKey must not change while the clip is
    // displayed.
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

std::shared_ptr<ClipResource> ClipResource::FromAsset(const std::string& assetClass) {
  const auto& services = rt::Runtime::current().services();
  std::shared_ptr<ClipResource> clip;
  if (services.assets != nullptr) clip = services.assets->createAs<ClipResource>(assetClass);
  // A missing library and a failed creation end alike, so callers get a non-null clip.
  return clip ? clip : std::make_shared<ClipResource>();
}

}  // namespace game
