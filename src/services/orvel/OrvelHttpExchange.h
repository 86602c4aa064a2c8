#pragma once

#include <atomic>
#include <string>

#include "services/orvel/OrvelHttpTypes.h"

struct ssl_ctx_st;

namespace services {

// One HTTP/1.1 request and its answer, on a connection of its own that is closed afterwards:
// within the options' timeouts, overall deadline and size limits, whatever the server does.
// Redirects are not followed (a 3xx is an answer like any other). Never throws.
class OrvelHttpExchange {
 public:
  OrvelHttpExchange() = delete;

  [[nodiscard]] static OrvelHttpReply Run(const OrvelHttpJob& job, const OrvelHttpOptions& options,
                                          ssl_ctx_st* tls, const std::atomic<bool>& stopping);
  // The request's bytes: request line, headers, body.
  [[nodiscard]] static std::string RequestText(const OrvelHttpJob& job);
};

}  // namespace services
