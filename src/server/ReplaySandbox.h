#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace server {

// Runs the game's `--verify` on one proof in a child process held to limits: a wall-clock time
// (the process group is killed past it), CPU time, address space, file size and open files (by
// rlimits), no network (a network namespace of its own: unshare(CLONE_NEWNET), or a user and
// network namespace where the server is not root; when neither is allowed the replay still
// runs, and the result says so), an environment cleared to a few variables, and a temporary
// folder of its own as home, data folder and working folder, removed afterwards.
class ReplaySandbox {
 public:
  struct Limits {
    std::chrono::milliseconds time{120000};
    std::size_t memoryBytes = std::size_t{2} << 30;
    std::size_t outputBytes = 256u * 1024u;
  };
  struct Result {
    bool started = false;  // false: the child could not be made (failure says why)
    bool timedOut = false;
    bool exited = false;  // exited by itself (exitCode), not by a signal
    int exitCode = -1;
    int signal = 0;
    bool networkIsolated = false;
    std::string output;  // what it printed, cut at the output limit
    std::string failure;
  };

  ReplaySandbox(std::string gameBinary, Limits limits);
  // Plays the proof (bytes as submitted) again.
  [[nodiscard]] Result verify(const std::string& proof) const;
  // The game version the binary reports ("0.1.0"), or "" when it does not run.
  [[nodiscard]] std::string gameVersion() const;
  [[nodiscard]] const Limits& limits() const { return limits_; }

 private:
  [[nodiscard]] Result run(const std::string& folder, const std::string& argument) const;
  std::string gameBinary_;
  Limits limits_;
};

}  // namespace server
