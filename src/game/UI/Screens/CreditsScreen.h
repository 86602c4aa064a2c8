#pragma once

#include <memory>

#include "game/UI/ButtonHandlers.h"
#include "game/UI/Screen.h"
#include "runtime/display/Event.h"
#include "runtime/display/Timeline.h"

namespace game {

// Who made the game, on a scroll over the main menu (made once, shown at every visit). The maker's
// logo opens the maker's site.
class CreditsScreen : public Screen {
 public:
  explicit CreditsScreen(std::shared_ptr<const rt::Timeline> timeline = nullptr);
  ~CreditsScreen() override;

  void onBackClicked(rt::Event& event);
  void onOrvelLinkClicked(rt::Event& event);

 private:
  ButtonHandlers buttons_{*this};
};

}  // namespace game
