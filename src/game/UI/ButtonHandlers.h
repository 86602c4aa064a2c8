#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/display/Connection.h"
#include "runtime/display/DisplayObjectContainer.h"
#include "runtime/display/Event.h"

namespace game {

// The click handlers of a screen's named buttons: attached each time the screen enters the
// display and detached when it leaves, as every screen does with its buttons. A button that ends
// the screen's purpose calls detachAll() first, so a second click does nothing.
class ButtonHandlers {
 public:
  using Handler = std::function<void(rt::Event&)>;

  // `owner` must outlive this object (make it a member of the owner).
  explicit ButtonHandlers(rt::DisplayObjectContainer& owner);

  // A handler for clicks on the descendant named `childName` (skipped when there is none).
  void on(std::string childName, Handler handler);
  // A handler for releases of that key on the stage while the owner is on the display.
  void onKey(int keyCode, Handler handler);
  void attachAll();
  void detachAll() { attached_.clear(); }

 private:
  rt::DisplayObjectContainer& owner_;
  std::vector<std::pair<std::string, Handler>> handlers_;
  std::vector<std::pair<int, Handler>> keyHandlers_;
  rt::ConnectionList attached_;
  rt::Connection added_;
  rt::Connection removed_;
};

}  // namespace game
