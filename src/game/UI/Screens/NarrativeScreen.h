#pragma once

#include <memory>

#include "game/Animation/ClipResource.h"
#include "runtime/display/Connection.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Event.h"
#include "runtime/display/Timeline.h"

namespace game {

// One story or lesson clip of the tutorial days, played over the table. It plays once from frame
// 1 each time it is shown and takes itself off the table at its last frame, while the day goes on.
class NarrativeScreen : public ClipResource {
 public:
  explicit NarrativeScreen(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~NarrativeScreen() override;

  // Adds the clip as the topmost child of `container`.
  void ShowScreen(rt::DisplayObjectContainer& container);
  // The story has no continue button of its own to wait for: nothing to do.
  void onContinueButtonClick(rt::Event& event);

 private:
  void onNarrativeAddedToStage();
  rt::Connection narrativeAddedConnection_;
};

}  // namespace game
