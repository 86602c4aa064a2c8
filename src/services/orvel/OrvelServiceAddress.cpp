#include "services/orvel/OrvelServiceAddress.h"

#include <algorithm>

namespace services {

std::optional<OrvelServiceAddress> OrvelServiceAddress::Parse(const std::string& address) {
  std::string scheme;
  for (const char* candidate : {"http://", "https://"}) {
    const std::string prefix = candidate;
    if (address.compare(0, prefix.size(), prefix) == 0) scheme = prefix;
  }
  if (scheme.empty()) return std::nullopt;
  const bool printable = std::all_of(address.begin(), address.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte > 0x20U && byte < 0x7FU;
  });
  if (!printable || address.find_first_of("?#@\\") != std::string::npos) return std::nullopt;

  const std::string rest = address.substr(scheme.size());
  const std::size_t slash = rest.find('/');
  const std::string authority = rest.substr(0, slash);
  if (authority.empty()) return std::nullopt;
  std::string path = slash == std::string::npos ? std::string() : rest.substr(slash);
  while (!path.empty() && path.back() == '/') path.pop_back();
  return OrvelServiceAddress{scheme + authority, path};
}

}  // namespace services
