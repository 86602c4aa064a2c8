#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/ReplaySandbox.h"
#include "server/ScoreStore.h"
#include "server/ServerOptions.h"

namespace httplib {
class Server;
}

namespace server {

class ScoreApi;
class VerifyWorker;

// The whole score server: the store, the HTTP interface (plain, or HTTPS with a certificate) and
// the verification workers of this process.
class ScoreServer {
 public:
  // Throws std::runtime_error when the database cannot be opened.
  explicit ScoreServer(ServerOptions options);
  ~ScoreServer();
  ScoreServer(const ScoreServer&) = delete;
  ScoreServer& operator=(const ScoreServer&) = delete;

  // Binds and serves on a thread of its own; false when the address cannot be bound. Port 0 in
  // --listen takes any free port (see port()).
  bool start();
  // Serves until SIGINT or SIGTERM; returns the exit code.
  int run();
  void stop();
  [[nodiscard]] int port() const { return port_; }
  [[nodiscard]] const std::string& verifierVersion() const { return version_; }

 private:
  ServerOptions options_;
  std::unique_ptr<ScoreStore> store_;
  std::unique_ptr<ReplaySandbox> sandbox_;
  std::string version_;
  std::vector<std::unique_ptr<ScoreStore>> workerStores_;
  std::vector<std::unique_ptr<VerifyWorker>> workers_;
  std::unique_ptr<httplib::Server> http_;
  std::unique_ptr<ScoreApi> api_;
  std::thread listener_;
  int port_ = 0;
};

}  // namespace server
