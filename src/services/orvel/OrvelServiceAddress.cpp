/*
 * Splits an address text into scheme, host, port and path prefix, and answers questions about the
 * result. Parse() first checks the text as a whole, then finds the slash that ends the host and
 * port, and cuts the parts out between those positions. Each refusal goes through Refuse(), so a
 * caller gets a reason along with the empty result.
 */
#include "services/orvel/OrvelServiceAddress.h"

#include <algorithm>
#include <cctype>

namespace services {
namespace {

bool IsNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.';
}

bool IsIpv6Character(char c) {
  return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '.';
}

std::optional<OrvelServiceAddress> Refuse(std::string* why, const char* reason) {
  if (why != nullptr) *why = reason;
  return std::nullopt;
}

// A dotted IPv4 address "a.b.c.d" with every part 0..255, or none.
bool ReadIpv4(const std::string& host, int& first) {
  int parts = 0;
  int value = -1;
  for (const char c : host) {
    if (c == '.') {
      // A negative value means no digit since the last dot, so "1..2.3" fails here, as does a
      // fourth dot.
      if (value < 0 || ++parts > 3) return false;
      if (parts == 1) first = value;
      value = -1;
    } else if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
      // Checked after each digit, so value never passes 2559 and a long run of digits cannot
      // overflow it.
      if (value > 255) return false;
    } else {
      return false;
    }
  }
  // The last part has no dot after it, so it is checked here: "127.0.0." leaves value at -1 and
  // fails.
  return parts == 3 && value >= 0;
}

}  // namespace

std::string OrvelServiceAddress::origin() const {
  const bool v6 = host.find(':') != std::string::npos;
  // The brackets keep the colons of an IPv6 host apart from the one before the port.
  return std::string(secure ? "https://" : "http://") + (v6 ? "[" + host + "]" : host) + ":" +
         std::to_string(port);
}

bool OrvelServiceAddress::isLoopback() const {
  std::string lower = host;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  if (lower == "localhost" || lower == "::1" || lower == "0:0:0:0:0:0:0:1") return true;
  int first = -1;
  // The whole text must be an IPv4 address, so a name such as "127.example" is not taken for this
  // machine.
  return ReadIpv4(lower, first) && first == 127;
}

std::optional<OrvelServiceAddress> OrvelServiceAddress::Parse(const std::string& address,
                                                              std::string* why) {
  if (address.size() > kMaxLength) return Refuse(why, "too long");
  OrvelServiceAddress out;
  std::size_t at = 0;
  if (address.compare(0, 7, "http://") == 0) {
    at = 7;
  } else if (address.compare(0, 8, "https://") == 0) {
    out.secure = true;
    at = 8;
  } else {
    return Refuse(why, "not an http:// or https:// address");
  }
  const bool printable = std::all_of(address.begin(), address.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // This also refuses bytes from 0x7F up, so a host name outside ASCII does not pass.
    return byte > 0x20U && byte < 0x7FU;
  });
  if (!printable) return Refuse(why, "blanks or control characters");
  if (address.find_first_of("?#@\\", at) != std::string::npos) {
    return Refuse(why, "user information, a query or a fragment");
  }

  const std::size_t slash = std::min(address.find('/', at), address.size());
  std::size_t hostEnd = slash;
  if (at < slash && address[at] == '[') {
    const std::size_t close = address.find(']', at);
    // A bracket closed after the slash belongs to the path, not to the host.
    if (close == std::string::npos || close > slash) return Refuse(why, "an unclosed [");
    out.host = address.substr(at + 1, close - at - 1);
    if (out.host.empty() || !std::all_of(out.host.begin(), out.host.end(), IsIpv6Character) ||
        out.host.find(':') == std::string::npos) {
      return Refuse(why, "not an IPv6 address in the brackets");
    }
    hostEnd = close + 1;
    if (hostEnd < slash && address[hostEnd] != ':') return Refuse(why, "text after the ]");
  } else {
    hostEnd = std::min(address.find(':', at), slash);
    out.host = address.substr(at, hostEnd - at);
    if (out.host.empty() || !std::all_of(out.host.begin(), out.host.end(), IsNameCharacter) ||
        out.host.front() == '.' || out.host.front() == '-') {
      return Refuse(why, "no host name");
    }
  }
  if (out.host.size() > kMaxHostLength) return Refuse(why, "a host name that is too long");

  out.port = out.secure ? 443 : 80;
  if (hostEnd < slash) {
    // ":" then 1 to 5 digits, 1..65535.
    const std::size_t digits = slash - hostEnd - 1;
    // Five digits reach 99999 at most, so port cannot overflow before its range is checked.
    if (digits == 0 || digits > 5) return Refuse(why, "a port out of range");
    int port = 0;
    for (std::size_t i = hostEnd + 1; i < slash; ++i) {
      if (std::isdigit(static_cast<unsigned char>(address[i])) == 0) {
        return Refuse(why, "a port that is not a number");
      }
      port = port * 10 + (address[i] - '0');
    }
    if (port < 1 || port > 65535) return Refuse(why, "a port out of range");
    out.port = port;
  }

  out.pathPrefix = address.substr(slash);
  while (!out.pathPrefix.empty() && out.pathPrefix.back() == '/') out.pathPrefix.pop_back();
  return out;
}

}  // namespace services
