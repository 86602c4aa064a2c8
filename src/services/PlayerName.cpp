/*
 * Turns text from outside into names fit to store and show. CleanPlayerName strips first, and
 * DecodeAt decides there which bytes survive; the steps after it tell characters apart by their
 * lead bytes alone, which works only on valid UTF-8. No state is kept between calls.
 */
#include "services/PlayerName.h"

#include <cstdint>

namespace services {
namespace {

// The length of the UTF-8 sequence that starts at `text[at]` and its code point, or 0 when the
// bytes there are no well-formed sequence (overlong forms and surrogates included).
std::size_t DecodeAt(std::string_view text, std::size_t at, uint32_t& codePoint) {
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(at);
  std::size_t length = 0;
  uint32_t min = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    length = 2, codePoint = lead & 0x1Fu, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, codePoint = lead & 0x0Fu, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, codePoint = lead & 0x07u, min = 0x10000;
  } else {
    return 0;
  }
  // Checked before the loop, so that a sequence cut off by the end of the text is never read past
  // it.
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (byte(at + i) & 0x3Fu);
  }
  // `min` catches overlong forms: C0 AF decodes to 0x2F, below the 0x80 that two bytes must reach.
  if (codePoint < min || codePoint > 0x10FFFF) return 0;
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return 0;
  return length;
}

bool IsControl(uint32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

}  // namespace

std::string StripControlCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    uint32_t codePoint = 0;
    const std::size_t length = DecodeAt(text, at, codePoint);
    if (length == 0) {
      // Skips one byte, not the length its lead announced, so C3 41 loses C3 but keeps the "A".
      ++at;
      continue;
    }
    if (!IsControl(codePoint)) out.append(text.substr(at, length));
    at += length;
  }
  return out;
}

std::size_t Utf8Length(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) {
    if ((static_cast<uint8_t>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

void PopLastCharacter(std::string& text) {
  while (!text.empty()) {
    const bool continuation = (static_cast<uint8_t>(text.back()) & 0xC0) == 0x80;
    text.pop_back();
    if (!continuation) return;
  }
}

std::string CleanPlayerName(std::string_view raw) {
  std::string name = StripControlCharacters(raw);
  const auto trim = [](std::string& s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) {
      s.clear();
      return;
    }
    // The tail goes first: erasing the front would shift the text and make the other position
    // wrong.
    s.erase(s.find_last_not_of(' ') + 1);
    s.erase(0, first);
  };
  trim(name);
  // Cut at the start of the first character past the limit (the text is valid UTF-8 here).
  std::size_t characters = 0;
  for (std::size_t at = 0; at < name.size(); ++at) {
    if ((static_cast<uint8_t>(name[at]) & 0xC0) == 0x80) continue;
    if (++characters > kMaxPlayerNameLength) {
      name.erase(at);
      break;
    }
  }
  // The cut can expose a space: 15 letters, a space and more letters leave that space as the
  // sixteenth character.
  trim(name);
  if (name.empty()) name = kAnonymousPlayerName;
  return name;
}

}  // namespace services
