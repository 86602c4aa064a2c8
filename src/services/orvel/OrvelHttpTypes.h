#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace services {

// Limits of the score service's HTTP client. The defaults suit the game; tests shorten them.
struct OrvelHttpOptions {
  std::chrono::milliseconds connectTimeout{3000};
  std::chrono::milliseconds readTimeout{5000};
  std::chrono::milliseconds writeTimeout{5000};
  // Answers are outside input: a longer body is cut off and the request counts as failed.
  std::size_t maxBodyBytes = 64 * 1024;
};

// One request for the worker thread: plain data only, so nothing of the game crosses threads.
struct OrvelHttpJob {
  std::string origin;  // "http://host:port" or "https://host:port"
  std::string method;  // "GET" or "POST"
  std::string target;  // path and query
  std::string body;    // JSON text for a POST
};

// What came back for one job.
struct OrvelHttpReply {
  uint64_t ticket = 0;
  bool answered = false;  // a whole answer with a status arrived in time and within the size cap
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
