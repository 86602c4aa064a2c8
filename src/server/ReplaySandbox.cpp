/*
 * Runs the game binary in a forked child with limited resources, its own folder and, where the
 * kernel permits, its own network namespace. verify() writes the proof to a file for the child to
 * replay, while gameVersion() asks for the version; both go through run(). The parent collects the
 * child's output through a pipe until it ends or the deadline passes, then reaps the child and
 * translates its status into a Result.
 */
#include "server/ReplaySandbox.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "runtime/platform/ScratchFolder.h"

namespace server {
namespace {

// The child writes these with literal lengths, 13 and 11, which must change along with the text.
constexpr const char* kNetIsolated = "net:isolated\n";
constexpr const char* kNetShared = "net:shared\n";

// The hard limit equals the soft one, so an unprivileged child cannot raise it again.
void Limit(int resource, rlim_t value) {
  const rlimit limit{value, value};
  setrlimit(resource, &limit);
}

ReplaySandbox::Result Failed(const std::string& why) {
  ReplaySandbox::Result result;
  result.failure = why;
  return result;
}

// A new network namespace alone needs privileges; creating a user namespace with it can grant them
// to an ordinary user. If both fail, the child still runs and reports the shared network.
bool IsolateNetwork() {
  if (unshare(CLONE_NEWNET) == 0) return true;
  return unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0;
}

}  // namespace

ReplaySandbox::ReplaySandbox(std::string gameBinary, Limits limits)
    : gameBinary_(std::move(gameBinary)), limits_(limits) {}

ReplaySandbox::Result ReplaySandbox::verify(const std::string& proof) const {
  // A folder of the replay's own under the server's temporary folder, removed with it.
  const rt::ScratchFolder folder("vandrelle-verify");
  if (folder.path().empty()) return Failed("no temporary folder");
  const std::string file = (folder.path() / "proof.zst").string();
  {
    // The inner block closes the stream, so buffered bytes are written out before the child opens
    // the file.
    std::ofstream out(file, std::ios::binary);
    out.write(proof.data(), static_cast<std::streamsize>(proof.size()));
    if (!out) return Failed("the proof could not be written");
  }
  return run(folder.path().string(), file);
}

std::string ReplaySandbox::gameVersion() const {
  const rt::ScratchFolder folder("vandrelle-verify");
  if (folder.path().empty()) return {};
  const Result result = run(folder.path().string(), {});
  // "vandrelle 0.1.0"
  const auto space = result.output.find(' ');
  if (!result.exited || result.exitCode != 0 || space == std::string::npos) return {};
  std::string version = result.output.substr(space + 1);
  while (!version.empty() && (version.back() == '\n' || version.back() == '\r')) version.pop_back();
  return version;
}

ReplaySandbox::Result ReplaySandbox::run(const std::string& folder,
                                         const std::string& proofFile) const {
  Result result;
  // Everything the child needs is made before fork: after it, in a threaded server, only
  // async-signal-safe calls are allowed.
  const std::vector<std::string> env = {"PATH=/usr/bin:/bin",   "HOME=" + folder,
                                        "TMPDIR=" + folder,     "XDG_DATA_HOME=" + folder,
                                        "LANG=C.UTF-8",         "SDL_VIDEODRIVER=offscreen",
                                        "SDL_AUDIODRIVER=dummy"};
  std::vector<std::string> args = {gameBinary_};
  if (proofFile.empty()) {
    args.emplace_back("--version");
  } else {
    args.insert(args.end(), {"--headless", "--verify", proofFile});
  }
  // These pointers refer into args, and envp's into envCopy, so neither vector may change before
  // execve. Both arrays must end in a null pointer.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envCopy = env;
  std::vector<char*> envp;
  for (auto& e : envCopy) envp.push_back(e.data());
  envp.push_back(nullptr);
  // A count of 30000 gives 32 seconds of CPU time, a little beyond the wall-clock deadline.
  const auto seconds = static_cast<rlim_t>(limits_.time.count() / 1000 + 2);

  int pipeFds[2];
  // Close-on-exec keeps a child forked by another thread from holding the write end past its exec,
  // which would delay end of file here.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    result.failure = "no pipe";
    return result;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    result.failure = "no child process";
    return result;
  }
  if (pid == 0) {
    // Parent and child both set the group, so it exists whichever runs first and kill(-pid) can
    // reach the child's descendants in it.
    setpgid(0, 0);
    const bool isolated = IsolateNetwork();
    const char* marker = isolated ? kNetIsolated : kNetShared;
    (void)!write(pipeFds[1], marker, isolated ? 13 : 11);
    // The duplicate does not inherit close-on-exec, so standard output survives execve while the
    // original descriptor is closed below.
    dup2(pipeFds[1], STDOUT_FILENO);
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, STDIN_FILENO);
      dup2(null, STDERR_FILENO);
    }
    close_range(3, ~0U, 0);
    Limit(RLIMIT_AS, limits_.memoryBytes);
    Limit(RLIMIT_CPU, seconds);
    Limit(RLIMIT_FSIZE, rlim_t{256} << 20);
    Limit(RLIMIT_NOFILE, 256);
    Limit(RLIMIT_CORE, 0);
    // _exit skips exit handlers and stdio buffers copied from the server. Codes 126 and 127 reach
    // the caller as exitCode.
    if (chdir(folder.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // While the parent held a write end, read() would never report end of file.
  close(pipeFds[1]);
  setpgid(pid, pid);
  const auto deadline = std::chrono::steady_clock::now() + limits_.time;
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      break;
    }
    pollfd watch{pipeFds[0], POLLIN, 0};
    const int ready = poll(&watch, 1, static_cast<int>(std::min<int64_t>(left.count(), 1000)));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    // Output past the cap is still read but dropped, so the child does not block on a full pipe.
    // With a cap of 100 and 90 stored, a read of 50 adds 10.
    if (result.output.size() < limits_.outputBytes) {
      result.output.append(buffer,
                           std::min<std::size_t>(static_cast<std::size_t>(got),
                                                 limits_.outputBytes - result.output.size()));
    }
  }
  close(pipeFds[0]);
  // A child that closed its output may still be running: it gets the rest of its time.
  int status = 0;
  // Checks every 10 ms until the deadline; after a timeout the group is killed and the child
  // reaped with a blocking wait, so no zombie remains.
  for (;;) {
    if (!result.timedOut) {
      const pid_t done = waitpid(pid, &status, WNOHANG);
      if (done == pid || (done < 0 && errno != EINTR)) break;
      if (std::chrono::steady_clock::now() < deadline) {
        usleep(10000);
        continue;
      }
      result.timedOut = true;
    }
    kill(-pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    break;
  }
  // Means only that fork succeeded; a failed execve shows up as exit code 127.
  result.started = true;
  if (WIFEXITED(status)) {
    result.exited = true;
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  // Removes the child's own first line, leaving the game's output for callers such as
  // gameVersion(), which searches it for a space.
  for (const std::string marker : {kNetIsolated, kNetShared}) {
    if (result.output.rfind(marker, 0) == 0) {
      result.networkIsolated = marker == kNetIsolated;
      result.output.erase(0, marker.size());
    }
  }
  return result;
}

}  // namespace server
