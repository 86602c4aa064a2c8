#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "services/orvel/OrvelServiceAddress.h"

namespace services {

// Limits of the score service's HTTP client. The defaults suit the game; tests shorten them.
struct OrvelHttpOptions {
  std::chrono::milliseconds connectTimeout{3000};
  // The longest wait for the next bytes, in either direction.
  std::chrono::milliseconds readTimeout{5000};
  std::chrono::milliseconds writeTimeout{5000};
  // The longest a whole request may take, from the lookup to the last byte of the answer, however
  // the server drips its bytes.
  std::chrono::milliseconds requestDeadline{10000};
  // Answers are outside input: a longer body, or headers past these limits, fail the request.
  std::size_t maxBodyBytes = 64 * 1024;
  std::size_t maxHeaderBytes = 16 * 1024;
  std::size_t maxHeaders = 64;
  // Requests go out one after the other, in the order posted; one that has had no answer after
  // `stuckAfter` no longer holds the next, which starts beside it, up to `parallelRequests` at
  // once.
  std::chrono::milliseconds stuckAfter{1000};
  int parallelRequests = 3;
  // Plain http:// is taken only for a score service on this machine unless this allows it; any
  // other address must be https://, its certificate checked.
  bool allowPlainHttp = false;
};

// One request for a network thread: plain data only, so nothing of the game crosses threads.
struct OrvelHttpJob {
  OrvelServiceAddress address;  // where: scheme, host and port (its path prefix is in target)
  std::string method;           // "GET" or "POST"
  std::string target;           // path and query
  std::string body;             // JSON text for a POST
  std::string contentType = "application/json";  // of the body
};

// What came back for one job.
struct OrvelHttpReply {
  uint64_t ticket = 0;
  bool answered = false;  // a whole answer with a status arrived in time and within the limits
  int status = 0;
  std::string body;
  std::string failure;  // why not answered
};

// One line of a score table.
struct OrvelScoreEntry {
  std::string name;
  int32_t value = 0;
};

}  // namespace services
