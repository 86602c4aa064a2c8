#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace services {

// Player names are outside input: typed, or read back from a file anyone can edit. These keep
// them to what the board can show.
inline constexpr std::size_t kMaxPlayerNameLength = 16;  // characters, not bytes
inline constexpr const char* kAnonymousPlayerName = "Anonymous";

// Valid UTF-8 without control characters (C0, DEL, C1); invalid bytes are dropped.
[[nodiscard]] std::string StripControlCharacters(std::string_view text);
// The number of characters of valid UTF-8 text.
[[nodiscard]] std::size_t Utf8Length(std::string_view text);
// Removes the last character of valid UTF-8 text (nothing when empty).
void PopLastCharacter(std::string& text);
// The name as it is stored and shown: control characters removed, spaces trimmed at both ends,
// at most kMaxPlayerNameLength characters, and kAnonymousPlayerName when nothing is left.
[[nodiscard]] std::string CleanPlayerName(std::string_view raw);

}  // namespace services
