/*
 * Decides each request under one mutex by finding or opening its address's window and counting
 * only the requests it lets through.
 */
#include "server/RateLimiter.h"

namespace server {

RateLimiter::RateLimiter(std::size_t perMinute, std::size_t maxAddresses)
    : perMinute_(perMinute), maxAddresses_(maxAddresses) {}

bool RateLimiter::allow(const std::string& address, Clock::time_point now) {
  constexpr auto kWindow = std::chrono::minutes(1);
  std::lock_guard lock(mutex_);
  auto found = windows_.find(address);
  if (found == windows_.end()) {
    if (windows_.size() >= maxAddresses_) {
      // The sweep walks the whole map, so it runs only when a new address meets a full table.
      std::erase_if(windows_,
                    [&](const auto& entry) { return now - entry.second.start >= kWindow; });
      if (windows_.size() >= maxAddresses_) return false;
    }
    found = windows_.emplace(address, Window{now, 0}).first;
  }
  Window& window = found->second;
  if (now - window.start >= kWindow) window = Window{now, 0};
  // With perMinute_ 3, the fourth request in a window is refused; one arriving 60 seconds after
  // the window's start counts as the first again.
  if (window.count >= perMinute_) return false;
  ++window.count;
  return true;
}

std::size_t RateLimiter::tracked() const {
  std::lock_guard lock(mutex_);
  return windows_.size();
}

}  // namespace server
