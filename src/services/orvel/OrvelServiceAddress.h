#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace services {

// The configured address of the score service, split for the HTTP client: only http:// and
// https:// addresses of a host (a name, a dotted IPv4 address or a bracketed IPv6 one), with an
// optional port and path prefix, are taken. The address is a setting, so outside input: it is
// read in one pass with a bounded length and never throws.
struct OrvelServiceAddress {
  static constexpr std::size_t kMaxLength = 2048;
  static constexpr std::size_t kMaxHostLength = 253;

  bool secure = false;     // https
  std::string host;        // as written, IPv6 without its brackets
  int port = 0;            // 1 to 65535; 80 or 443 when none is written
  std::string pathPrefix;  // "" or "/prefix", without a trailing slash

  // "http://host:port" or "https://[v6]:port", for messages and tests.
  [[nodiscard]] std::string origin() const;
  // Whether the host is this machine: "localhost", 127.0.0.0/8 or ::1.
  [[nodiscard]] bool isLoopback() const;

  // None for any other scheme, user information, a query or fragment, blanks or control
  // characters, a port out of range, a host that is empty or not of the forms above, or an
  // address longer than kMaxLength. `why`, when given, says which.
  [[nodiscard]] static std::optional<OrvelServiceAddress> Parse(const std::string& address,
                                                                std::string* why = nullptr);
};

}  // namespace services
