#pragma once

#include <mutex>

struct ssl_ctx_st;

namespace services {

// The TLS settings of every https:// request: TLS 1.2 or newer, the peer's certificate checked
// against the system's trusted authorities and against the host name asked for. Made once and
// shared by the network threads (OpenSSL allows that for a context that no longer changes). It is
// made on the first request, not with the game: reading the system's trusted authorities takes
// tens of milliseconds that a game without a score server would spend at every start.
class OrvelTlsContext {
 public:
  OrvelTlsContext();
  ~OrvelTlsContext();
  OrvelTlsContext(const OrvelTlsContext&) = delete;
  OrvelTlsContext& operator=(const OrvelTlsContext&) = delete;

  // None when OpenSSL could not make one (then https:// requests fail). Any thread may ask.
  [[nodiscard]] ssl_ctx_st* get() const;

 private:
  mutable std::once_flag made_;
  mutable ssl_ctx_st* context_ = nullptr;
};

}  // namespace services
