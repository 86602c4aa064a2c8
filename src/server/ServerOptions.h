#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace server {

// What `vandrelle-scores` was asked for on its command line.
struct ServerOptions {
  std::string database = "scores.sqlite3";
  std::string listen = "127.0.0.1:8080";
  std::string gameBinary;  // the game that verifies; by default `vandrelle` beside this program
  std::string gameId = "3f9c2a71-5b8e-4d06-a1c4-e72d90b6f358";
  int workers = 1;
  bool workerOnly = false;
  std::size_t maxBodyBytes = 1u << 20;
  std::size_t maxHeaders = 64;
  std::size_t requestsPerMinute = 120;
  std::size_t submissionsPerMinute = 10;
  std::size_t maxWaiting = 10000;
  int replaySeconds = 120;
  std::size_t replayMemoryMb = 2048;
  bool trustForwardedFor = false;
  std::string tlsCert;
  std::string tlsKey;

  // HOST and PORT of `listen`; nothing when it is not HOST:PORT.
  struct Endpoint {
    std::string host;
    int port = 0;
  };
  [[nodiscard]] std::optional<Endpoint> endpoint() const;
};

// Parses the command line; returns the exit code when the program should stop at once (help, a
// bad flag), or nothing to go on.
std::optional<int> ParseServerCommandLine(int argc, char** argv, ServerOptions& options);

}  // namespace server
