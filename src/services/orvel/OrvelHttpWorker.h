#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "services/orvel/OrvelHttpTypes.h"

namespace httplib {
class Client;
}

namespace services {

// The score service's network thread: runs HTTP jobs one at a time, in the order posted, and keeps
// the replies until the frame thread takes them. Only plain data crosses between the threads.
// Destruction stops the thread: a request in flight is cut off, so it waits at most about one
// connect timeout.
class OrvelHttpWorker {
 public:
  explicit OrvelHttpWorker(OrvelHttpOptions options);
  ~OrvelHttpWorker();
  OrvelHttpWorker(const OrvelHttpWorker&) = delete;
  OrvelHttpWorker& operator=(const OrvelHttpWorker&) = delete;

  // Queues a job and returns its ticket (never 0); its reply carries the same ticket.
  uint64_t post(OrvelHttpJob job);
  // The replies that arrived since the last call, oldest first. Never blocks for long.
  [[nodiscard]] std::vector<OrvelHttpReply> takeReplies();

 private:
  void run();
  OrvelHttpReply perform(const OrvelHttpJob& job);

  const OrvelHttpOptions options_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<uint64_t, OrvelHttpJob>> jobs_;
  std::vector<OrvelHttpReply> replies_;
  uint64_t nextTicket_ = 1;
  bool stopping_ = false;
  httplib::Client* inFlight_ = nullptr;  // guarded by mutex_, so that shutdown can cut it off
  std::thread thread_;                   // last: it starts once everything above exists
};

}  // namespace services
