// Feeds arbitrary bytes as the score service's address setting: the parser takes it or says why
// not, in bounded time and stack, never throwing; an address it takes has a host of the allowed
// length, a port in range and a clean path prefix, and reads back as itself from its parts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/orvel/OrvelServiceAddress.h"

namespace {

using services::OrvelServiceAddress;

bool Plain(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20U || byte == 0x7FU) return false;
  }
  return true;
}

bool Sound(const OrvelServiceAddress& a) {
  const std::string& prefix = a.pathPrefix;
  return !a.host.empty() && a.host.size() <= OrvelServiceAddress::kMaxHostLength && a.port >= 1 &&
         a.port <= 65535 && Plain(a.host) && Plain(prefix) &&
         (prefix.empty() || (prefix.front() == '/' && prefix.back() != '/'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string why;
  const auto address = OrvelServiceAddress::Parse(text, &why);
  if (!address) {
    if (why.empty()) std::abort();  // a refusal always says why (the debug line)
    return 0;
  }
  if (text.size() > OrvelServiceAddress::kMaxLength || !Sound(*address)) std::abort();
  (void)address->isLoopback();
  // The origin always writes the port, which can take an address near the limit past it.
  const std::string rebuilt = address->origin() + address->pathPrefix;
  if (rebuilt.size() > OrvelServiceAddress::kMaxLength) return 0;
  const auto again = OrvelServiceAddress::Parse(rebuilt);
  if (!again || again->secure != address->secure || again->host != address->host ||
      again->port != address->port || again->pathPrefix != address->pathPrefix) {
    std::abort();
  }
  return 0;
}
