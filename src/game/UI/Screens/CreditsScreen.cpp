/*
 * Wires the back button, the Escape key and the logo of the credits scroll, and writes the save
 * folder into its label. The folder is read once, at construction, and shortened for display only.
 */
#include "game/UI/Screens/CreditsScreen.h"

#include <cstdlib>
#include <string>

#include "game/Vandrelle.h"
#include "runtime/Runtime.h"
#include "runtime/display/TextLabel.h"
#include "runtime/platform/LocalStore.h"

namespace game {
namespace {

constexpr const char* kSaveFolderLabel = "savefolder";

// The folder of the saves as a player would type it: the home folder as "~".
std::string ShownFolder(const std::string& folder) {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return folder;
  const std::string prefix(home);
  // The size test rules out the home folder itself and makes the index on the next line valid; the
  // slash test keeps a sibling folder whole. With HOME as /home/player, /home/player/saves becomes
  // ~/saves, while /home/player2/saves stays as it is.
  if (folder.size() > prefix.size() && folder.compare(0, prefix.size(), prefix) == 0 &&
      folder[prefix.size()] == '/') {
    return "~" + folder.substr(prefix.size());
  }
  return folder;
}

}  // namespace

CreditsScreen::CreditsScreen(std::shared_ptr<const rt::Timeline> timeline)
    : Screen(std::move(timeline)) {
  buttons_.on("backbutton", [this](rt::Event& event) { onBackClicked(event); });
  buttons_.on("OrvelLink", [this](rt::Event& event) { onOrvelLinkClicked(event); });
  // Escape closes the scroll as its back button does.
  buttons_.onKey(rt::keys::kEscape, [this](rt::Event& event) { onBackClicked(event); });
  // installed() is tested before current() is used. If the label, the runtime or its stores are
  // absent, the label keeps the text it came with.
  if (auto label = std::dynamic_pointer_cast<rt::TextLabel>(findDescendantByName(kSaveFolderLabel));
      label && rt::Runtime::installed() && rt::Runtime::current().services().stores != nullptr) {
    const auto folder = rt::Runtime::current().stores().directory().lexically_normal().string();
    label->setText("Your progress is kept in " + ShownFolder(folder));
  }
}

CreditsScreen::~CreditsScreen() = default;

void CreditsScreen::onBackClicked(rt::Event& /*event*/) {
  // Detached before hiding, so a second click or Escape cannot hide the screen twice; the next
  // joining of the stage attaches the handlers again.
  buttons_.detachAll();
  HideScreen();
}

void CreditsScreen::onOrvelLinkClicked(rt::Event& /*event*/) {
  Vandrelle::GoToOrvel();
}

}  // namespace game
