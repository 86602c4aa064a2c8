/*
 * Puts the server together and runs its life from start to stop. The constructor opens the store,
 * asks the game binary for its version through the sandbox, and makes the workers only if a
 * version came back. Starting sets the workers going, then binds and listens on a separate thread;
 * a stored submission nudges every worker through the callback given to the API.
 */
#include "server/ScoreServer.h"

#include <httplib.h>
#include <signal.h>

#include <filesystem>
#include <iostream>

#include "server/ScoreApi.h"
#include "server/VerifyWorker.h"

namespace server {
namespace {

std::string DefaultGameBinary() {
  std::error_code ec;
  // The link names the running program's own file on Linux. If it cannot be read, the bare program
  // name is used.
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("vandrelle") : (self.parent_path() / "vandrelle").string();
}

}  // namespace

ScoreServer::ScoreServer(ServerOptions options) : options_(std::move(options)) {
  if (options_.gameBinary.empty()) options_.gameBinary = DefaultGameBinary();
  store_ = ScoreStore::Open(options_.database);
  ReplaySandbox::Limits limits;
  limits.time = std::chrono::seconds(options_.replaySeconds);
  // MiB to bytes: 2048 << 20 is 2147483648.
  limits.memoryBytes = options_.replayMemoryMb << 20;
  sandbox_ = std::make_unique<ReplaySandbox>(options_.gameBinary, limits);
  version_ = sandbox_->gameVersion();
  if (version_.empty()) {
    std::cerr << "vandrelle-scores: " << options_.gameBinary
              << " does not run: scores stay pending until a verifier is there\n";
  }
  // Without a version no worker could claim anything, so none is made; the HTTP side still accepts
  // scores.
  for (int i = 0; i < options_.workers && !version_.empty(); ++i) {
    // Each worker has a store of its own, so its database calls do not wait on the mutex of the
    // store that answers requests.
    workerStores_.push_back(ScoreStore::Open(options_.database));
    workers_.push_back(std::make_unique<VerifyWorker>(
        *workerStores_.back(), *sandbox_, version_,
        "worker-" + std::to_string(::getpid()) + "-" + std::to_string(i)));
  }
}

ScoreServer::~ScoreServer() {
  // The listener must be joined before the members go: destroying a joinable std::thread ends the
  // process.
  stop();
}

bool ScoreServer::start() {
  for (auto& worker : workers_) worker->start();
  // A worker-only process has no HTTP server, so http_ and api_ stay null and port_ stays 0.
  if (options_.workerOnly) return true;
  if (options_.tlsCert.empty()) {
    http_ = std::make_unique<httplib::Server>();
  } else {
    auto secure =
        std::make_unique<httplib::SSLServer>(options_.tlsCert.c_str(), options_.tlsKey.c_str());
    if (!secure->is_valid()) {
      std::cerr << "vandrelle-scores: the certificate or key does not load\n";
      return false;
    }
    http_ = std::move(secure);
  }
  api_ = std::make_unique<ScoreApi>(*store_, options_, version_, [this] {
    for (auto& worker : workers_) worker->nudge();
  });
  // Routes and limits are in place before the listener thread takes its first request.
  api_->install(*http_);
  const auto endpoint = options_.endpoint();
  if (!endpoint) return false;
  // Binding happens on the calling thread so that a failure can be returned. Port 0 lets the
  // system choose, and both ways give -1 on failure.
  port_ = endpoint->port == 0
              ? http_->bind_to_any_port(endpoint->host)
              : (http_->bind_to_port(endpoint->host, endpoint->port) ? endpoint->port : -1);
  if (port_ <= 0) {
    std::cerr << "vandrelle-scores: cannot listen on " << options_.listen << '\n';
    return false;
  }
  listener_ = std::thread([this] { http_->listen_after_bind(); });
  return true;
}

int ScoreServer::run() {
  // The signals are taken by this thread alone, from before any other thread is started.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // New threads inherit this mask. Without it a signal would end the process by default instead of
  // reaching sigwait, and stop would not run.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  if (!start()) return 1;
  std::cerr << "vandrelle-scores: " << (options_.workerOnly ? "verifying" : "serving on ")
            << (options_.workerOnly ? std::string() : options_.listen) << " with "
            << workers_.size() << " worker(s), verifier version "
            << (version_.empty() ? "none" : version_) << '\n';
  int caught = 0;
  sigwait(&signals, &caught);
  stop();
  return 0;
}

// HTTP ends first, so no request can nudge a worker that is stopping. After run the destructor
// calls this again, so every step has to bear repeating.
void ScoreServer::stop() {
  if (http_) http_->stop();
  if (listener_.joinable()) listener_.join();
  for (auto& worker : workers_) worker->stop();
}

}  // namespace server
