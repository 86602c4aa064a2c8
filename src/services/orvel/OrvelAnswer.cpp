/*
 * Turns the score service's raw bytes into checked values, and game texts into URL text. An answer
 * goes first through the parser, which gives an object or nothing, then through the score reader,
 * which drops single bad entries rather than the whole list. No state is kept between calls.
 */
#include "services/orvel/OrvelAnswer.h"

#include <cctype>
#include <cstdint>
#include <limits>

#include "runtime/platform/BoundedJson.h"

namespace services {
namespace {

// Cuts a UTF-8 text to at most `bytes` without splitting a character.
std::string CutUtf8(const std::string& text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  // text[end] is the first byte left out; while it is a continuation byte, the cut moves back to
  // the character's lead byte. With 64 bytes allowed and a two-byte character at 63 and 64, 63
  // bytes remain.
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) --end;
  return text.substr(0, end);
}

}  // namespace

std::optional<nlohmann::json> OrvelAnswer::ParseObject(const std::string& body,
                                                       std::size_t maxBytes) {
  if (body.size() > maxBytes) return std::nullopt;
  auto parsed = rt::ParseBoundedJson(body, kMaxDepth);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return parsed;
}

std::optional<std::vector<OrvelScoreEntry>> OrvelAnswer::ReadScores(const nlohmann::json& answer) {
  if (!answer.is_object()) return std::nullopt;
  const auto found = answer.find("scores");
  if (found == answer.end() || !found->is_array()) return std::nullopt;
  std::vector<OrvelScoreEntry> scores;
  for (const nlohmann::json& entry : *found) {
    // Only kept entries count towards the limit; skipped ones do not use it up.
    if (scores.size() >= kMaxScores) break;
    if (!entry.is_object()) continue;
    const auto name = entry.find("name");
    const auto value = entry.find("value");
    if (name == entry.end() || !name->is_string()) continue;
    if (value == entry.end() || !value->is_number_integer()) continue;
    int64_t number = 0;
    if (value->is_number_unsigned()) {
      const auto raw = value->get<uint64_t>();
      // Compared before the cast: 18446744073709551615 would turn into -1 as int64_t and pass the
      // range check below.
      if (raw > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) continue;
      number = static_cast<int64_t>(raw);
    } else {
      number = value->get<int64_t>();
    }
    if (number < std::numeric_limits<int32_t>::min() ||
        number > std::numeric_limits<int32_t>::max()) {
      continue;
    }
    scores.push_back(
        {CutUtf8(name->get<std::string>(), kMaxNameBytes), static_cast<int32_t>(number)});
  }
  return scores;
}

std::string OrvelAnswer::Encode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || c == '-' || c == '_' || c == '.' || c == '~') {
      encoded += c;
    } else {
      encoded += '%';
      // High half first: a slash, 0x2F, becomes %2F. Multi-byte characters are encoded byte by
      // byte.
      encoded += kHex[byte >> 4U];
      encoded += kHex[byte & 0x0FU];
    }
  }
  return encoded;
}

}  // namespace services
