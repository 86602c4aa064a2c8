#pragma once

namespace rt {

// The classic runtime's key code for an SDL keycode (SDL_Keycode), or 0 when it has none:
// letters 65-90, digits 48-57, keypad 0-9 96-105, F1-F12 112-123, Escape 27, Enter 13,
// Backspace 8, Tab 9, Space 32, arrows 37-40, and the modifiers and editing keys.
[[nodiscard]] int ClassicKeyCode(int sdlKeycode);

}  // namespace rt
