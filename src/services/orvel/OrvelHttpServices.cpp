/*
 * Turns the game's score calls into HTTP jobs and judges the replies. Each call first gets hold of
 * the live session, which also checks the game identifier, then queues a job with a handler that
 * runs at a later delivery. Bad arguments and a closed service therefore show at once as
 * exceptions, while network and server failures reach the game only through callbacks or debug
 * lines.
 */
#include "services/orvel/OrvelHttpServices.h"

#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "game/orvel/v1_0/client/OrvelClient.h"
#include "runtime/Runtime.h"
#include "runtime/platform/DebugLog.h"
#include "services/orvel/OrvelAnswer.h"

namespace services {
namespace {

void Trace(const std::string& line) {
  rt::Runtime::current().log().write(line);
}

// Texts from the game may hold broken UTF-8; they are sent with replacement characters rather
// than failing the call.
std::string Dump(const nlohmann::ordered_json& body) {
  // The first arguments ask for compact output on one line, with non-ASCII characters left as
  // UTF-8.
  return body.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool IsSuccess(const OrvelHttpReply& reply) {
  return reply.status >= 200 && reply.status < 300;
}

// Gives the connection's or reader's reason if no answer came, otherwise the status, such as
// "status 503".
std::string Reason(const OrvelHttpReply& reply) {
  if (!reply.answered) return reply.failure;
  return "status " + std::to_string(reply.status);
}

}  // namespace

OrvelHttpServices::OrvelHttpServices(std::weak_ptr<OrvelHttpSession> session,
                                     OrvelServiceAddress address)
    : session_(std::move(session)), address_(std::move(address)) {}

void OrvelHttpServices::RecordGameView(const std::string& gameID) {
  // Throws before anything is queued if the identifier is malformed or the session is gone.
  const std::shared_ptr<OrvelHttpSession> live = session(gameID);
  nlohmann::ordered_json body;
  body["gameId"] = gameID;
  live->request({address_, "POST", gamePath(gameID) + "/views", Dump(body)},
                [](const OrvelHttpReply& reply) {
                  if (!reply.answered || !IsSuccess(reply)) {
                    Trace("OrvelServices: RecordGameView failed (" + Reason(reply) + ")");
                  }
                });
}

void OrvelHttpServices::SubmitScore(const std::string& gameID, const std::string& scoreName,
                                    uint32_t scoreValue, const std::string& scoreMode,
                                    double playedTimeSeconds, game::OrvelCallback startCallback,
                                    game::OrvelCallback errorCallback,
                                    game::OrvelCallback completeCallback) {
  const std::shared_ptr<OrvelHttpSession> live = session(gameID);
  nlohmann::ordered_json body;
  body["gameId"] = gameID;
  body["name"] = scoreName;
  body["value"] = scoreValue;
  body["mode"] = scoreMode;
  body["secondsPlayed"] = playedTimeSeconds;
  // Copied into the handler, which then needs no access to the session when the reply comes.
  const std::size_t maxBytes = live->options().maxBodyBytes;
  live->request({address_, "POST", gamePath(gameID) + "/scores", Dump(body)},
                [maxBytes, onError = std::move(errorCallback),
                 onComplete = std::move(completeCallback)](const OrvelHttpReply& reply) {
                  bool accepted = reply.answered && IsSuccess(reply);
                  std::string reason = Reason(reply);
                  // An empty body is a valid acceptance, such as a 204. One that is not empty must
                  // be a JSON object, or the score counts as not accepted despite its 2xx status.
                  if (accepted && !reply.body.empty() &&
                      !OrvelAnswer::ParseObject(reply.body, maxBytes).has_value()) {
                    accepted = false;
                    reason = "unreadable answer";
                  }
                  if (accepted) {
                    if (onComplete) onComplete();
                  } else {
                    Trace("OrvelServices: SubmitScore failed (" + reason + ")");
                    if (onError) onError();
                  }
                });
  // Runs before this call returns and after the job is queued. The other two callbacks wait for a
  // delivery, so the start is normally reported first. If the session check throws, none of the
  // three runs.
  if (startCallback) startCallback();
}

void OrvelHttpServices::ViewScores(const std::string& gameID, const std::string& scoreMode) {
  const std::shared_ptr<OrvelHttpSession> live = session(gameID);
  // The mode is free text, so it is encoded: "a&b" is sent as "a%26b" and cannot add a second
  // query parameter.
  const std::string target = gamePath(gameID) + "/scores?mode=" + OrvelAnswer::Encode(scoreMode);
  // The handler is kept inside the session it needs, so it holds it weakly to avoid a cycle.
  const std::weak_ptr<OrvelHttpSession> weak = live;
  live->request({address_, "GET", target, {}}, [weak, scoreMode](const OrvelHttpReply& reply) {
    const std::shared_ptr<OrvelHttpSession> owner = weak.lock();
    if (!owner) return;
    std::optional<std::vector<OrvelScoreEntry>> scores;
    if (reply.answered && IsSuccess(reply)) {
      if (const auto answer = OrvelAnswer::ParseObject(reply.body, owner->options().maxBodyBytes)) {
        scores = OrvelAnswer::ReadScores(*answer);
      }
    }
    // Also reached when a 2xx answer has no "scores" array. Returning here leaves the session's
    // last scores as they were; an empty array is a success and replaces them.
    if (!scores) {
      const std::string reason =
          reply.answered && IsSuccess(reply) ? "unreadable answer" : Reason(reply);
      Trace("OrvelServices: ViewScores(" + scoreMode + ") failed (" + reason + ")");
      return;
    }
    Trace("OrvelServices: ViewScores(" + scoreMode + ") " + std::to_string(scores->size()) +
          " scores");
    owner->showScores(scoreMode, std::move(*scores));
  });
}

std::shared_ptr<OrvelHttpSession> OrvelHttpServices::session(const std::string& gameID) const {
  if (!game::OrvelClient::IsValidGameID(gameID)) {
    throw std::invalid_argument("bad game identifier");
  }
  // The returned pointer keeps the session alive until the calling method is done with it.
  std::shared_ptr<OrvelHttpSession> live = session_.lock();
  if (!live) throw std::runtime_error("the score service is closed");
  return live;
}

std::string OrvelHttpServices::gamePath(const std::string& gameID) const {
  // The prefix is joined as it stands: "/api" gives "/api/v1/games/" and then the encoded
  // identifier.
  return address_.pathPrefix + "/v1/games/" + OrvelAnswer::Encode(gameID);
}

}  // namespace services
