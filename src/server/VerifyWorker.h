#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "server/ReplaySandbox.h"
#include "server/ScoreStore.h"

namespace server {

// Takes pending scores of its game version from the queue, one at a time, plays each proof
// again in the sandbox and marks the score verified or rejected with the reason.
class VerifyWorker {
 public:
  // A score taken by a worker that has not finished it after this is taken again by another.
  static constexpr std::chrono::seconds kStaleAfter{900};

  VerifyWorker(ScoreStore& store, const ReplaySandbox& sandbox, std::string version,
               std::string name);
  ~VerifyWorker();
  VerifyWorker(const VerifyWorker&) = delete;
  VerifyWorker& operator=(const VerifyWorker&) = delete;

  // Verifies the next waiting score, if there is one; returns whether there was.
  bool verifyOne();
  // Runs verifyOne on a thread of its own until stopped, waking on nudge() or every second.
  void start();
  void nudge();
  void stop();

  // What a replay's result means for a claimed score: {status, reason}.
  static std::pair<std::string, std::string> Judge(const ReplaySandbox::Result& result,
                                                   int64_t claimedValue,
                                                   std::chrono::milliseconds timeLimit);

 private:
  ScoreStore& store_;
  const ReplaySandbox& sandbox_;
  std::string version_;
  std::string name_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool nudged_ = false;
  std::atomic<bool> stopping_{false};
};

}  // namespace server
