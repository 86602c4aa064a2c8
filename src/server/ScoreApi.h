#pragma once

#include <functional>
#include <string>

#include "server/RateLimiter.h"
#include "server/ScoreStore.h"
#include "server/ServerOptions.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace server {

// The HTTP interface of the score server (written down in docs/score-service.md): the status,
// game views, score views and score submissions the game's client speaks, and the submission of
// a score with its proof. Every answer is JSON; every error carries its status.
class ScoreApi {
 public:
  ScoreApi(ScoreStore& store, const ServerOptions& options, std::string verifierVersion,
           std::function<void()> onSubmitted);
  // Installs the routes, limits and error answers on the server.
  void install(httplib::Server& server);

 private:
  void status(const httplib::Request& req, httplib::Response& res) const;
  void addView(const httplib::Request& req, httplib::Response& res);
  void listScores(const httplib::Request& req, httplib::Response& res);
  void showScore(const httplib::Request& req, httplib::Response& res);
  void refuseBareScore(const httplib::Request& req, httplib::Response& res) const;
  void submitProof(const httplib::Request& req, httplib::Response& res);
  // Whether the request's game is the one served; answers 404 when not.
  bool servedGame(const httplib::Request& req, httplib::Response& res) const;
  [[nodiscard]] std::string addressOf(const httplib::Request& req) const;

  ScoreStore& store_;
  const ServerOptions& options_;
  std::string verifierVersion_;
  std::function<void()> onSubmitted_;
  RateLimiter requests_;
  RateLimiter submissions_;
};

}  // namespace server
