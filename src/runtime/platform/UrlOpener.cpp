#include "runtime/platform/UrlOpener.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <string_view>

namespace rt {

namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

bool IsHostCharacter(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) != 0 || c == '-' || c == '.' || c == '_' || c == '~' || c == '%' ||
         c == '[' || c == ']' || c == ':';
}

}  // namespace

bool UrlOpener::isWebAddress(const std::string& url) {
  // Control characters, spaces and DEL never belong in an address; refusing them keeps anything
  // that a desktop handler could split or misread away from it.
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  std::string_view rest(url);
  if (StartsWithIgnoringCase(rest, "https://")) {
    rest.remove_prefix(8);
  } else if (StartsWithIgnoringCase(rest, "http://")) {
    rest.remove_prefix(7);
  } else {
    return false;
  }
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // user:password@ before the host is legal but names nothing we open; skip over it.
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  if (authority.empty()) return false;
  if (!std::all_of(authority.begin(), authority.end(), IsHostCharacter)) return false;
  // The host is what comes before the port; it needs at least one letter or digit.
  std::string_view host = authority;
  if (host.front() == '[') {
    const auto close = host.find(']');
    if (close == std::string_view::npos) return false;
    host = host.substr(1, close - 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  return std::any_of(host.begin(), host.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

bool SystemUrlOpener::open(const std::string& url) {
  if (!isWebAddress(url)) return false;
  return SDL_OpenURL(url.c_str()) == 0;
}

bool RecordingUrlOpener::open(const std::string& url) {
  if (!isWebAddress(url)) return false;
  opened_.push_back(url);
  return true;
}

}  // namespace rt
