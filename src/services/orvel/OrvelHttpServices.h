#pragma once

#include <memory>
#include <string>

#include "game/orvel/v1_0/client/OrvelServices.h"
#include "services/orvel/OrvelHttpSession.h"
#include "services/orvel/OrvelServiceAddress.h"

namespace services {

// The score service module, spoken to over HTTP(S) with JSON bodies. Paths are under the
// configured address (origin and optional prefix); {id} is the game identifier:
//
//   GET  /v1/status                      -> 200 {"ready": true}  (the loader's check)
//   POST /v1/games/{id}/views            {"gameId": id}
//   POST /v1/games/{id}/scores           {"gameId": id, "name": text, "value": uint32,
//                                         "mode": text, "secondsPlayed": number}
//                                        -> 2xx with an empty body or a JSON object
//   GET  /v1/games/{id}/scores?mode=M    -> 200 {"scores": [{"name": text, "value": int32}, ...]}
//
// Members of a request body are written in that order: the game identifier first, then the
// arguments in the order the client passes them. Answers are read defensively (OrvelAnswer).
// Calls return at once; the work goes to the session's network thread, and its outcome (callbacks,
// debug lines) comes on the frame thread when the session delivers. A call made after the loader
// is gone, or with an identifier of the wrong shape, throws.
class OrvelHttpServices : public game::OrvelServices {
 public:
  OrvelHttpServices(std::weak_ptr<OrvelHttpSession> session, OrvelServiceAddress address);

  void RecordGameView(const std::string& gameID) override;
  void SubmitScore(const std::string& gameID, const std::string& scoreName, uint32_t scoreValue,
                   const std::string& scoreMode, double playedTimeSeconds,
                   game::OrvelCallback startCallback, game::OrvelCallback errorCallback,
                   game::OrvelCallback completeCallback) override;
  // With no view of its own in the game, showing the scores means fetching them: they go to the
  // session's scores handler and stay as its last scores, and a debug line says how many came.
  void ViewScores(const std::string& gameID, const std::string& scoreMode) override;

 private:
  [[nodiscard]] std::shared_ptr<OrvelHttpSession> session(const std::string& gameID) const;
  [[nodiscard]] std::string gamePath(const std::string& gameID) const;

  std::weak_ptr<OrvelHttpSession> session_;
  OrvelServiceAddress address_;
};

}  // namespace services
