/*
 * Starts the score service by asking for its status, and hands the game a module if the service
 * says it is ready. The loader owns the session; modules and reply handlers hold it weakly, so it
 * ends with the loader. Results, early errors included, wait in the session until they are
 * delivered.
 */
#include "services/orvel/OrvelHttpLoader.h"

#include <utility>

#include "runtime/Runtime.h"
#include "runtime/platform/DebugLog.h"
#include "services/orvel/OrvelAnswer.h"
#include "services/orvel/OrvelHttpServices.h"
#include "services/orvel/OrvelServiceAddress.h"

namespace services {

OrvelHttpLoader::OrvelHttpLoader(OrvelHttpOptions options)
    : session_(std::make_shared<OrvelHttpSession>(options)) {}

bool OrvelHttpLoader::Load(const std::string& address, game::OrvelLoadHandlers handlers) {
  std::string why;
  std::optional<OrvelServiceAddress> parsed = OrvelServiceAddress::Parse(address, &why);
  // Plain HTTP passes for a loopback address or when the options allow it. Clearing `parsed` sends
  // a refused address down the same path as an unreadable one.
  if (parsed && !parsed->secure && !parsed->isLoopback() && !session_->options().allowPlainHttp) {
    why = "plain http:// is only for this machine; use https://";
    parsed.reset();
  }
  if (!parsed) {
    // The address itself is not repeated: it may be anything, of any length.
    rt::Runtime::current().log().write("OrvelServices: the service address is not usable (" + why +
                                       ")");
    // Deferred, so that onError does not run inside Load but from a later DeliverResults, as it
    // does for a network failure.
    session_->defer([onError = std::move(handlers.onError)] {
      if (onError) onError();
    });
    // True even for an unusable address: the handlers, not the return value, tell how the load
    // went.
    return true;
  }
  // The session stores the handler, so a strong pointer in it would make the session keep itself
  // alive.
  const std::weak_ptr<OrvelHttpSession> weak = session_;
  session_->request(
      {*parsed, "GET", parsed->pathPrefix + "/v1/status", {}},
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
        // "ready" must be a true boolean: 1 or "true" counts as not ready, which is still a
        // completed load, without a module.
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
