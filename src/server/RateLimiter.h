#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace server {

// Counts requests per address in fixed one-minute windows. The table of addresses is bounded:
// when it is full, windows that are over are dropped, and if it is still full the newcomer is
// refused, so a flood of forged addresses cannot grow it without end.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  RateLimiter(std::size_t perMinute, std::size_t maxAddresses = 10000);
  // Whether one more request from the address is allowed now (and counts it when it is).
  bool allow(const std::string& address, Clock::time_point now = Clock::now());
  [[nodiscard]] std::size_t tracked() const;

 private:
  struct Window {
    Clock::time_point start;
    std::size_t count = 0;
  };
  std::size_t perMinute_;
  std::size_t maxAddresses_;
  mutable std::mutex mutex_;
  std::map<std::string, Window> windows_;
};

}  // namespace server
