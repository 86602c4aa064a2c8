/*
 * Sends the played report from the constructor of a single, lazily made Tracker, through the
 * audience client that GameServices holds at that moment. A client installed later is not picked
 * up by the existing instance.
 */
#include "game/Branding/Tracker.h"

#include <memory>
#include <utility>

#include "game/Services/AudienceTracker.h"
#include "game/Services/GameServices.h"
#include "runtime/Runtime.h"
#include "runtime/platform/Settings.h"

namespace game {

namespace {

std::unique_ptr<Tracker>& Instance() {
  static std::unique_ptr<Tracker> instance;
  return instance;
}

}  // namespace

Tracker::Tracker(rt::DisplayObjectContainer* container, std::string title, std::string videoId)
    : container_(container),
      publisherId_(rt::Runtime::current().settings().getString("audiencePublisherId")),
      media_("game"),
      title_(std::move(title)),
      videoId_(std::move(videoId)),
      qc_(GameServices::Current().audienceTracker) {
  // One report per run; whatever the service answers stays with it.
  if (qc_) qc_->reportPlayed(publisherId_, media_, title_, videoId_);
}

Tracker& Tracker::GetInstance(rt::DisplayObjectContainer* container, const std::string& title,
                              const std::string& videoId) {
  std::unique_ptr<Tracker>& instance = Instance();
  // Plain new is used because the constructor is private and std::make_unique could not reach it.
  if (!instance) instance.reset(new Tracker(container, title, videoId));
  return *instance;
}

bool Tracker::HasInstance() {
  return Instance() != nullptr;
}

// References handed out earlier dangle after this, and the next GetInstance call makes a new
// tracker and reports again.
void Tracker::Reset() {
  Instance().reset();
}

}  // namespace game
