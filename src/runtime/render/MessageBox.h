#pragma once

#include <string>

namespace rt {

// A message in a small window of its own, for what must be said before (or instead of) the game's
// window: it waits for the player's OK. False when no window can be shown.
bool ShowErrorMessageBox(const std::string& title, const std::string& message);

}  // namespace rt
