#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/display/Clip.h"
#include "runtime/display/Connection.h"
#include "runtime/display/Event.h"
#include "runtime/display/Timeline.h"

namespace game {

// An animated clip of the asset library, as every animation of the game is. Made stopped on
// frame 1. It plays when it enters the display and goes back to frame 1, stopped, when it leaves;
// at its last frame it loops on, or goes back to frame 1 and stops there, and calls doneCallback.
// It starts and stops its own sound (soundKey) as it enters and leaves the display, so no other
// code has to remember to silence a hum.
class ClipResource : public rt::Clip {
 public:
  explicit ClipResource(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~ClipResource() override;

  // Called each time the clip reaches its last frame (after the rewind when not looping). It may
  // replace itself, or remove the clip from the display.
  std::function<void(ClipResource&)> doneCallback;
  // Stop the clip's looping sound when it leaves the display.
  bool shouldAutoStopSound = true;
  // The sound key the clip owns; empty for none.
  std::string soundKey;
  // Go back to frame 1 and stop when it leaves the display.
  bool shouldAutoRewindOnRemoveFromStage = true;
  // Play from the current frame when it enters the display.
  bool shouldAutoPlay = true;
  // Play on past the last frame; when false the clip goes back to frame 1 and stops there.
  bool shouldLoop = true;
  // The sound is a counted loop of the SoundManager rather than a single play.
  bool shouldLoopSound = false;
  // Start the sound when the clip enters the display.
  bool shouldAutoPlaySound = true;

  // A new clip of the asset class; an empty clip when there is no asset library or no such asset,
  // so the game goes on silently without the picture.
  [[nodiscard]] static std::shared_ptr<ClipResource> FromAsset(const std::string& assetClass);

  // The action of the last frame.
  void lastFrameScript();
  void onThisAddedToStage(rt::Event& event);
  void onThisRemovedFromStage(rt::Event& event);

 private:
  void listenForAdded();
  void listenForRemoved();
  rt::Connection stageConnection_;
};

}  // namespace game
