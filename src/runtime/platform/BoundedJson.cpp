/*
 * Counts bracket depth in the raw text first, so that the recursive parser never starts on text
 * that is too deep. The scan does not check that brackets match in kind or are all closed: "[}"
 * passes it and fails in the parser.
 */
#include "runtime/platform/BoundedJson.h"

namespace rt {

bool JsonNestingWithin(std::string_view text, int maxNesting) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) {
        // The character after a backslash is skipped, so \" does not end the string.
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxNesting) return false;
    } else if (c == ']' || c == '}') {
      // A close with nothing open is never JSON; refusing it here keeps the count honest.
      if (--depth < 0) return false;
    }
  }
  return true;
}

std::optional<nlohmann::json> ParseBoundedJson(std::string_view text, int maxNesting) {
  if (!JsonNestingWithin(text, maxNesting)) return std::nullopt;
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  // With exceptions off, a syntax error comes back as a discarded value.
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

}  // namespace rt
