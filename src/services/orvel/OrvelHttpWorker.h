#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "services/orvel/OrvelHttpTypes.h"

namespace services {

class OrvelTlsContext;

// The score service's network threads: the posted jobs are sent in order, one at a time while the
// server answers; one without an answer after the options' stuckAfter lets the next start beside
// it on another thread (up to parallelRequests), and each is cut off at the options' deadline, so
// a server that hangs never holds later requests for long. The replies wait until the frame
// thread takes them. Only plain data crosses between the threads.
// Destruction stops the threads: a request in flight is cut off within a few tens of
// milliseconds (a name lookup under way is the exception: the system resolver bounds it).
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
  // Whether a thread may start the next job now: there is one, and every request in flight has
  // been waiting longer than stuckAfter. Under mutex_.
  [[nodiscard]] bool mayStart() const;
  // The request, with anything thrown turned into a failed reply: nothing leaves the thread.
  OrvelHttpReply performSafely(const OrvelHttpJob& job);

  const OrvelHttpOptions options_;
  std::unique_ptr<OrvelTlsContext> tls_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<uint64_t, OrvelHttpJob>> jobs_;
  std::vector<OrvelHttpReply> replies_;
  uint64_t nextTicket_ = 1;
  std::vector<std::chrono::steady_clock::time_point> started_;  // of the requests in flight
  std::atomic<bool> stopping_{false};
  std::vector<std::thread> threads_;  // last: they start once everything above exists
};

}  // namespace services
