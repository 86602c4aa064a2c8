#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

#include "services/orvel/OrvelServiceAddress.h"

struct ssl_st;
struct ssl_ctx_st;

namespace services {

// One TCP connection to the score service, TLS over it for https://, on a non-blocking socket:
// every wait is a poll of at most a few tens of milliseconds that also watches the request's
// overall deadline and the network thread's stop flag, so no peer can hold a call past either.
// Calls return false (or -1) with `failure()` set; nothing throws.
class OrvelHttpConnection {
 public:
  using Clock = std::chrono::steady_clock;

  OrvelHttpConnection(const std::atomic<bool>& stopping, Clock::time_point deadline);
  ~OrvelHttpConnection();
  OrvelHttpConnection(const OrvelHttpConnection&) = delete;
  OrvelHttpConnection& operator=(const OrvelHttpConnection&) = delete;

  // Resolves the host, connects within `timeout`, and for https:// makes the TLS handshake with
  // `tls`, checking the certificate for the host.
  bool open(const OrvelServiceAddress& address, std::chrono::milliseconds timeout, ssl_ctx_st* tls);
  // Writes all of `bytes`, each wait for the socket at most `idle`.
  bool sendAll(const std::string& bytes, std::chrono::milliseconds idle);
  // Reads what has come, waiting at most `idle`: the count, 0 when the server closed, -1 on a
  // failure or a timeout.
  long receive(char* buffer, std::size_t size, std::chrono::milliseconds idle);

  [[nodiscard]] const std::string& failure() const { return failure_; }

 private:
  enum class Wait { Ready, TimedOut, Failed };
  // Polls for `events` until `until` (cut to the overall deadline), in short slices.
  Wait wait(short events, Clock::time_point until);
  bool connectTo(const OrvelServiceAddress& address, Clock::time_point until);
  bool handshake(const OrvelServiceAddress& address, ssl_ctx_st* tls, Clock::time_point until);
  // After a TLS call that did not complete: waits as OpenSSL asks, false when it cannot go on.
  bool waitForTls(int result, Clock::time_point until);
  bool setFailure(std::string why);
  [[nodiscard]] Clock::time_point limit(std::chrono::milliseconds span) const;

  const std::atomic<bool>& stopping_;
  const Clock::time_point deadline_;
  int socket_ = -1;
  ssl_st* ssl_ = nullptr;
  std::string failure_;
};

}  // namespace services
