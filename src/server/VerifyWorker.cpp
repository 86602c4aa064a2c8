/*
 * Drains the queue of waiting scores on one background thread: claim a score, replay its proof in
 * the sandbox, judge the result, store the verdict. When nothing was claimed the thread sleeps
 * until a nudge or for a second. The mutex guards only the nudge flag, so it is never held during
 * a replay.
 */
#include "server/VerifyWorker.h"

#include <iostream>

namespace server {
namespace {

constexpr std::size_t kMaxReasonBytes = 300;

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string LastLine(const std::string& text) {
  // Trailing newlines go first, so a text ending in a newline yields its last written line and not
  // an empty one.
  std::string trimmed = text;
  while (!trimmed.empty() && trimmed.back() == '\n') trimmed.pop_back();
  const auto newline = trimmed.rfind('\n');
  return newline == std::string::npos ? trimmed : trimmed.substr(newline + 1);
}

std::string Cut(std::string text) {
  if (text.size() > kMaxReasonBytes) text.resize(kMaxReasonBytes);
  return text;
}

}  // namespace

VerifyWorker::VerifyWorker(ScoreStore& store, const ReplaySandbox& sandbox, std::string version,
                           std::string name)
    : store_(store), sandbox_(sandbox), version_(std::move(version)), name_(std::move(name)) {}

VerifyWorker::~VerifyWorker() {
  stop();
}

std::pair<std::string, std::string> VerifyWorker::Judge(const ReplaySandbox::Result& result,
                                                        int64_t claimedValue,
                                                        std::chrono::milliseconds timeLimit) {
  const std::string rejected = ScoreStore::kRejected;
  // The time limit is tested before the signal, so a replay that ran out of time is reported as
  // such even if it did not exit by itself.
  if (result.timedOut) {
    return {rejected,
            "its replay ran past the limit of " + std::to_string(timeLimit.count() / 1000) + " s"};
  }
  if (!result.exited) {
    return {rejected, "its replay stopped on signal " + std::to_string(result.signal) +
                          " (a limit of the sandbox)"};
  }
  const std::string last = LastLine(result.output);
  const std::string verifiedPrefix = "proof: verified, score ";
  // rfind with position 0 only matches at the start, so this asks whether the line begins with the
  // prefix.
  if (result.exitCode == 0 && last.rfind(verifiedPrefix, 0) == 0) {
    const std::string score = last.substr(verifiedPrefix.size());
    // The texts must match exactly: for a claim of 120, neither 0120 nor 120 with anything after
    // it is verified.
    if (score == std::to_string(claimedValue)) return {ScoreStore::kVerified, ""};
    return {rejected, "the proof ends with the score " + Cut(score) + ", not the " +
                          std::to_string(claimedValue) + " claimed"};
  }
  for (const std::string prefix : {"proof: rejected: ", "proof: unreadable: "}) {
    if (last.rfind(prefix, 0) == 0) return {rejected, Cut(last.substr(prefix.size()))};
  }
  return {rejected, "its replay failed (exit " + std::to_string(result.exitCode) + ")"};
}

bool VerifyWorker::verifyOne() {
  const int64_t now = Now();
  const auto job = store_.claim(version_, name_, now, now - kStaleAfter.count());
  if (!job) return false;
  const ReplaySandbox::Result result = sandbox_.verify(job->proof);
  if (!result.started) {
    // The server's own trouble, not the proof's: another try comes when the claim goes stale.
    std::cerr << "vandrelle-scores: score " << job->id << " not verified: " << result.failure
              << '\n';
    // True although no verdict was stored, so the loop goes on to the next claim without sleeping.
    return true;
  }
  const auto [status, reason] = Judge(result, job->value, sandbox_.limits().time);
  store_.finish(job->id, status, reason);
  return true;
}

void VerifyWorker::start() {
  thread_ = std::thread([this] {
    while (!stopping_) {
      bool worked = false;
      // An exception leaving a thread function would end the process. After one, worked stays
      // false, so the loop pauses before it tries again.
      try {
        worked = verifyOne();
      } catch (const std::exception& e) {
        std::cerr << "vandrelle-scores: worker " << name_ << ": " << e.what() << '\n';
      }
      if (worked) continue;
      std::unique_lock lock(mutex_);
      // The predicate is checked before sleeping, so a nudge that came during verifyOne is not
      // lost.
      wake_.wait_for(lock, std::chrono::seconds(1), [this] { return nudged_ || stopping_; });
      nudged_ = false;
    }
  });
}

void VerifyWorker::nudge() {
  {
    std::lock_guard lock(mutex_);
    nudged_ = true;
  }
  wake_.notify_one();
}

void VerifyWorker::stop() {
  // The flag is set before the nudge so that the woken thread sees it. A replay already running is
  // finished first, and a second call finds nothing to join.
  stopping_ = true;
  nudge();
  if (thread_.joinable()) thread_.join();
}

}  // namespace server
