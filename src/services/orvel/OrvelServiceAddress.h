#pragma once

#include <optional>
#include <string>

namespace services {

// The configured address of the score service, split for the HTTP client: only http:// and
// https:// addresses of a host (with an optional port and path prefix) are taken.
struct OrvelServiceAddress {
  std::string origin;      // "http://host:port", as the client connects to it
  std::string pathPrefix;  // "" or "/prefix", without a trailing slash

  // None for any other scheme, user information, a query or fragment, blanks or control
  // characters.
  [[nodiscard]] static std::optional<OrvelServiceAddress> Parse(const std::string& address);
};

}  // namespace services
