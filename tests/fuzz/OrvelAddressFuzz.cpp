// Feeds arbitrary bytes to the score service address parser: an address is taken or refused with
// a reason, in one bounded pass, never a throw or a crash; one that is taken reads back the same
// from its own origin and prefix.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/orvel/OrvelServiceAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string why;
  const auto address = services::OrvelServiceAddress::Parse(text, &why);
  if (!address) {
    if (why.empty()) std::abort();
    return 0;
  }
  if (address->port < 1 || address->port > 65535 || address->host.empty() ||
      address->host.size() > services::OrvelServiceAddress::kMaxHostLength) {
    std::abort();
  }
  (void)address->isLoopback();
  const auto again = services::OrvelServiceAddress::Parse(address->origin() + address->pathPrefix);
  if (!again || again->host != address->host || again->port != address->port ||
      again->secure != address->secure || again->pathPrefix != address->pathPrefix) {
    std::abort();
  }
  return 0;
}
