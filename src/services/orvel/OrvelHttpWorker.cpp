/*
 * Runs HTTP jobs on a small pool of threads. post() queues a job under a new ticket; a thread in
 * run() takes it from the front, performs it with the mutex released and stores the reply, which
 * takeReplies() later hands over. One mutex guards the queue, the replies and the start times that
 * decide whether another job may begin.
 */
#include "services/orvel/OrvelHttpWorker.h"

#include <pthread.h>

#include <algorithm>
#include <csignal>
#include <exception>
#include <string>
#include <utility>

#include "services/orvel/OrvelHttpExchange.h"
#include "services/orvel/OrvelTlsContext.h"

namespace services {

OrvelHttpWorker::OrvelHttpWorker(OrvelHttpOptions options)
    : options_(options), tls_(std::make_unique<OrvelTlsContext>()) {
  // Even a setting of 0 or less gives one thread, and a large one gives eight.
  const int count = std::clamp(options_.parallelRequests, 1, 8);
  for (int i = 0; i < count; ++i) threads_.emplace_back([this] { run(); });
}

OrvelHttpWorker::~OrvelHttpWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex: a thread that has just found nothing to do is then either already
    // waiting or yet to look, so it cannot miss the wake-up.
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

uint64_t OrvelHttpWorker::post(OrvelHttpJob job) {
  uint64_t ticket = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ticket = nextTicket_++;
    jobs_.emplace_back(ticket, std::move(job));
  }
  wake_.notify_one();
  return ticket;
}

std::vector<OrvelHttpReply> OrvelHttpWorker::takeReplies() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<OrvelHttpReply> taken;
  taken.swap(replies_);
  return taken;
}

void OrvelHttpWorker::run() {
  // A server that closes while TLS writes would otherwise end the program with SIGPIPE.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // A request that becomes stuck wakes nobody: waiting threads look again now and then.
    while (!stopping_ && !mayStart()) {
      if (jobs_.empty()) {
        wake_.wait(lock);
      } else {
        wake_.wait_for(lock, std::chrono::milliseconds(25));
      }
    }
    if (stopping_) return;
    auto [ticket, job] = std::move(jobs_.front());
    jobs_.pop_front();
    const auto start = std::chrono::steady_clock::now();
    started_.push_back(start);
    lock.unlock();
    OrvelHttpReply reply = performSafely(job);
    reply.ticket = ticket;
    lock.lock();
    // Found by value: if two starts were equal, removing either entry would do.
    started_.erase(std::find(started_.begin(), started_.end(), start));
    if (stopping_) return;
    replies_.push_back(std::move(reply));
    // With this start time gone, the job at the front may be free to go.
    wake_.notify_one();
  }
}

bool OrvelHttpWorker::mayStart() const {
  if (jobs_.empty()) return false;
  const auto now = std::chrono::steady_clock::now();
  // Nothing in flight also passes. With 1000 ms, jobs started at 0 and 1000 ms and both still
  // unanswered hold the third until 2000 ms.
  return std::all_of(started_.begin(), started_.end(),
                     [&](const auto& start) { return now - start >= options_.stuckAfter; });
}

OrvelHttpReply OrvelHttpWorker::performSafely(const OrvelHttpJob& job) {
  try {
    return OrvelHttpExchange::Run(job, options_, tls_->get(), stopping_);
  } catch (const std::exception& e) {
    OrvelHttpReply reply;
    reply.failure = std::string("client error: ") + e.what();
    return reply;
  } catch (...) {
    OrvelHttpReply reply;
    reply.failure = "client error";
    return reply;
  }
}

}  // namespace services
