/*
 * Gives a test a scriptable peer: one thread accepts connections and hands each to a new thread
 * that runs the test's callback. The callback gets the socket and a stop flag, which the
 * destructor raises before it joins both kinds of thread.
 */
#pragma once

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/LoopbackPort.h"

namespace testsupport {

// A TCP server on 127.0.0.1 at a free port that runs `behave` on each connection, on a thread of
// its own, until the test ends.
class RawServer {
 public:
  using Behaviour = std::function<void(int fd, const std::atomic<bool>& stop)>;

  explicit RawServer(Behaviour behave) : behave_(std::move(behave)) {
    listener_ = testsupport::ListenOnLoopback(port_);
    if (listener_ >= 0) acceptor_ = std::thread([this] { acceptLoop(); });
  }
  // The acceptor is joined before `handlers_` is walked, since it alone appends to that vector. A
  // behaviour that neither returns nor watches `stop` keeps the destructor waiting.
  ~RawServer() {
    stop_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    for (std::thread& t : handlers_) t.join();
    if (listener_ >= 0) ::close(listener_);
  }
  [[nodiscard]] int port() const { return port_; }
  [[nodiscard]] std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
  [[nodiscard]] int connections() const { return connections_; }

 private:
  void acceptLoop() {
    while (!stop_) {
      pollfd entry{listener_, POLLIN, 0};
      // Waits at most 20 ms, so that a raised `stop_` is noticed even when nobody connects.
      if (::poll(&entry, 1, 20) <= 0) continue;
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      ++connections_;
      handlers_.emplace_back([this, fd] {
        behave_(fd, stop_);
        ::close(fd);
      });
    }
  }

  Behaviour behave_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread acceptor_;
  std::vector<std::thread> handlers_;
};

}  // namespace testsupport
