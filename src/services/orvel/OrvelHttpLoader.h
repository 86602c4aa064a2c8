#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/orvel/v1_0/client/OrvelServicesLoader.h"
#include "services/orvel/OrvelHttpSession.h"
#include "services/orvel/OrvelHttpTypes.h"

namespace services {

// Reaches the maker's score service over HTTP(S): "loading the module" is a GET of
// {address}/v1/status on the network thread (see OrvelHttpServices for every path).
//   200 with a JSON object {"ready": true}  -> onInit(an OrvelHttpServices), then onComplete
//   200 with any other JSON object          -> onInit(none), then onComplete
//   anything else (refused, timed out, another status, not JSON, too long) -> onError
// An address that does not parse (OrvelServiceAddress), or a plain http:// one for another machine
// when the options do not allow it, is a load error too, found without any network use: one debug
// line says why.
// Results come only from DeliverResults(), on the frame thread. Destroying the loader stops its
// network thread (a request in flight is cut off) and makes its modules refuse further calls.
class OrvelHttpLoader : public game::OrvelServicesLoader {
 public:
  explicit OrvelHttpLoader(OrvelHttpOptions options = {});

  bool Load(const std::string& address, game::OrvelLoadHandlers handlers) override;
  void DeliverResults() override;

  // Who is told of the scores each ViewScores fetched, and the last ones fetched.
  void setScoresHandler(OrvelHttpSession::ScoresHandler handler);
  [[nodiscard]] const std::optional<std::vector<OrvelScoreEntry>>& lastScores() const;

 private:
  std::shared_ptr<OrvelHttpSession> session_;
};

}  // namespace services
