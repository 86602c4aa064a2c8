#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "services/orvel/OrvelHttpTypes.h"
#include "services/orvel/OrvelHttpWorker.h"

namespace services {

// The frame thread's side of the score service's network thread: it keeps what to do with each
// reply, so that no game callback ever leaves the frame thread, and runs it when the reply is
// delivered. Every member is for the frame thread only.
class OrvelHttpSession {
 public:
  using ReplyHandler = std::function<void(const OrvelHttpReply&)>;
  using ScoresHandler =
      std::function<void(const std::string& scoreMode, const std::vector<OrvelScoreEntry>& scores)>;

  explicit OrvelHttpSession(OrvelHttpOptions options);

  [[nodiscard]] const OrvelHttpOptions& options() const { return options_; }
  // Sends a job; `onReply` runs from a later deliver().
  void request(OrvelHttpJob job, ReplyHandler onReply);
  // Runs `action` from the next deliver(), for an answer known without asking.
  void defer(std::function<void()> action);
  // Runs the handlers of every reply that has arrived, and the deferred actions, in order.
  void deliver();

  // The scores fetched last, and who is told of each fetch.
  void showScores(const std::string& scoreMode, std::vector<OrvelScoreEntry> scores);
  void setScoresHandler(ScoresHandler handler) { scoresHandler_ = std::move(handler); }
  [[nodiscard]] const std::optional<std::vector<OrvelScoreEntry>>& lastScores() const {
    return lastScores_;
  }

 private:
  const OrvelHttpOptions options_;
  std::unordered_map<uint64_t, ReplyHandler> pending_;
  std::vector<std::function<void()>> deferred_;
  ScoresHandler scoresHandler_;
  std::optional<std::vector<OrvelScoreEntry>> lastScores_;
  OrvelHttpWorker worker_;  // last: destroyed first, so its thread stops before the rest goes
};

}  // namespace services
