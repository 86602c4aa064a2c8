/*
 * Puts an error dialog on screen through SDL.
 */
#include "runtime/render/MessageBox.h"

#include <SDL.h>

namespace rt {

bool ShowErrorMessageBox(const std::string& title, const std::string& message) {
  // Null parent: no window need exist yet.
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) ==
         0;
}

}  // namespace rt
