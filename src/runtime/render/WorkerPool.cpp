/*
 * Wakes sleeping threads for a numbered batch and lets them and the caller take task numbers from
 * one counter until none are left. run() publishes the batch under the mutex, works through
 * drain() itself, then waits for tasks still running elsewhere. The batch is single shared state,
 * so one run() must return before another starts.
 */
#include "runtime/render/WorkerPool.h"

#include <algorithm>

namespace rt {

WorkerPool::WorkerPool(int threads) {
  if (threads <= 0) {
    threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
  }
  for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void WorkerPool::run(int tasks, const std::function<void(int)>& job) {
  if (tasks <= 0) return;
  if (workers_.empty() || tasks == 1) {
    for (int i = 0; i < tasks; ++i) job(i);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    job_ = &job;
    tasks_ = tasks;
    next_ = 0;
    unfinished_ = tasks;
    ++generation_;
  }
  wake_.notify_all();
  drain();
  std::unique_lock lock(mutex_);
  // The job belongs to the caller, so it has to outlive the tasks other threads still run.
  done_.wait(lock, [this] { return unfinished_ == 0; });
  job_ = nullptr;
}

// Takes tasks until none are left.
void WorkerPool::drain() {
  for (;;) {
    int task;
    const std::function<void(int)>* job;
    {
      std::lock_guard lock(mutex_);
      if (!job_ || next_ >= tasks_) return;
      task = next_++;
      job = job_;
    }
    (*job)(task);
    std::lock_guard lock(mutex_);
    if (--unfinished_ == 0) done_.notify_all();
  }
}

void WorkerPool::work() {
  uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      // job_ stays set until the last task ends; the generation check keeps a thread that found
      // nothing left from looping meanwhile.
      wake_.wait(lock, [&] { return stopping_ || (generation_ != seen && job_); });
      if (stopping_) return;
      seen = generation_;
    }
    drain();
  }
}

}  // namespace rt
