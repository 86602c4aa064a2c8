#pragma once

#include <string>

struct ssl_ctx_st;

namespace services {

// The TLS settings of every https:// request: TLS 1.2 or newer, the peer's certificate checked
// against the system's trusted authorities and against the host name asked for. Made once and
// shared by the network threads (OpenSSL allows that for a context that no longer changes).
class OrvelTlsContext {
 public:
  OrvelTlsContext();
  ~OrvelTlsContext();
  OrvelTlsContext(const OrvelTlsContext&) = delete;
  OrvelTlsContext& operator=(const OrvelTlsContext&) = delete;

  // None when OpenSSL could not make one (then https:// requests fail).
  [[nodiscard]] ssl_ctx_st* get() const { return context_; }

 private:
  ssl_ctx_st* context_ = nullptr;
};

}  // namespace services
