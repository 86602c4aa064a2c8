/*
 * Matches replies from the network worker to the handlers waiting for them, by ticket number.
 * Requests and deferred actions are only recorded when made; a delivery runs the deferred actions
 * first, then the handlers of replies that have come in.
 */
#include "services/orvel/OrvelHttpSession.h"

#include <utility>

namespace services {

OrvelHttpSession::OrvelHttpSession(OrvelHttpOptions options)
    : options_(options), worker_(options) {}

void OrvelHttpSession::request(OrvelHttpJob job, ReplyHandler onReply) {
  const uint64_t ticket = worker_.post(std::move(job));
  // Storing the handler after posting loses no reply, since replies are taken only in deliver(),
  // on this same thread.
  pending_.emplace(ticket, std::move(onReply));
}

void OrvelHttpSession::defer(std::function<void()> action) {
  deferred_.push_back(std::move(action));
}

void OrvelHttpSession::deliver() {
  // Handlers may send or defer more; those wait for the next delivery.
  std::vector<std::function<void()>> actions;
  actions.swap(deferred_);
  for (const std::function<void()>& action : actions) {
    if (action) action();
  }
  for (const OrvelHttpReply& reply : worker_.takeReplies()) {
    const auto found = pending_.find(reply.ticket);
    if (found == pending_.end()) continue;
    // Taken out of the map before it runs: the handler may send a new request, and that changes
    // the map.
    ReplyHandler handler = std::move(found->second);
    pending_.erase(found);
    if (handler) handler(reply);
  }
}

void OrvelHttpSession::showScores(const std::string& scoreMode,
                                  std::vector<OrvelScoreEntry> scores) {
  lastScores_ = std::move(scores);
  if (scoresHandler_) {
    // A copy is called, so that a handler may replace itself through setScoresHandler while it
    // runs.
    const ScoresHandler handler = scoresHandler_;
    handler(scoreMode, *lastScores_);
  }
}

}  // namespace services
