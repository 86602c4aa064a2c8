#include "services/orvel/OrvelHttpLoader.h"

#include <utility>

#include "services/orvel/OrvelAnswer.h"
#include "services/orvel/OrvelHttpServices.h"
#include "services/orvel/OrvelServiceAddress.h"

namespace services {

OrvelHttpLoader::OrvelHttpLoader(OrvelHttpOptions options)
    : session_(std::make_shared<OrvelHttpSession>(options)) {}

bool OrvelHttpLoader::Load(const std::string& address, game::OrvelLoadHandlers handlers) {
  const std::optional<OrvelServiceAddress> parsed = OrvelServiceAddress::Parse(address);
  if (!parsed) {
    session_->defer([onError = std::move(handlers.onError)] {
      if (onError) onError();
    });
    return true;
  }
  const std::weak_ptr<OrvelHttpSession> weak = session_;
  session_->request(
      {parsed->origin, "GET", parsed->pathPrefix + "/v1/status", {}},
      [weak, where = *parsed, handlers = std::move(handlers)](const OrvelHttpReply& reply) {
        const std::shared_ptr<OrvelHttpSession> owner = weak.lock();
        std::optional<nlohmann::json> answer;
        if (owner && reply.answered && reply.status == 200) {
          answer = OrvelAnswer::ParseObject(reply.body, owner->options().maxBodyBytes);
        }
        if (!answer) {
          if (handlers.onError) handlers.onError();
          return;
        }
        const auto ready = answer->find("ready");
        const bool offered = ready != answer->end() && ready->is_boolean() && ready->get<bool>();
        std::shared_ptr<game::OrvelServices> module;
        if (offered) module = std::make_shared<OrvelHttpServices>(weak, where);
        // As a classic loader: initialised first, then complete.
        if (handlers.onInit) handlers.onInit(std::move(module));
        if (handlers.onComplete) handlers.onComplete();
      });
  return true;
}

void OrvelHttpLoader::DeliverResults() {
  // The session stays alive through the delivery even if a callback drops the last module.
  const std::shared_ptr<OrvelHttpSession> session = session_;
  session->deliver();
}

void OrvelHttpLoader::setScoresHandler(OrvelHttpSession::ScoresHandler handler) {
  session_->setScoresHandler(std::move(handler));
}

const std::optional<std::vector<OrvelScoreEntry>>& OrvelHttpLoader::lastScores() const {
  return session_->lastScores();
}

}  // namespace services
