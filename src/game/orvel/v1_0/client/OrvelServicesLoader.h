#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/orvel/v1_0/client/OrvelServices.h"

namespace game {

// What a load reports, in the order a classic loader did: on success the module is initialised
// (onInit, with the module, or with none when the service answered but offers no module), then the
// loading completes (onComplete); on failure only onError runs. Each is called at most once, on the
// frame thread, from DeliverResults().
struct OrvelLoadHandlers {
  std::function<void(std::shared_ptr<OrvelServices>)> onInit;
  std::function<void()> onComplete;
  std::function<void()> onError;
};

// Reaches the maker's score service module. The program installs one in
// GameServices::Current().orvelLoader; the client uses whatever is installed at each call.
class OrvelServicesLoader {
 public:
  virtual ~OrvelServicesLoader() = default;

  // Begins reaching the module at `address` and returns at once. False when the request could not
  // even be started; then no handler is ever called.
  virtual bool Load(const std::string& address, OrvelLoadHandlers handlers) = 0;
  // Runs, on the calling thread, every handler and callback whose answer has arrived since the
  // last call. The program calls it once per frame, on the frame thread.
  virtual void DeliverResults() = 0;
};

}  // namespace game
