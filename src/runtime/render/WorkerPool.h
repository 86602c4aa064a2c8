#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace rt {

// A few threads that share out numbered tasks: run(n, job) calls job(0) .. job(n - 1), each
// once, on the pool's threads and the caller's, and returns when all are done. Tasks must not
// touch shared state without their own care. With one thread (or none to spare) everything runs
// on the caller.
class WorkerPool {
 public:
  // threads: how many threads work, the caller's included (0: one per core, up to 8).
  explicit WorkerPool(int threads = 0);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void run(int tasks, const std::function<void(int)>& job);
  [[nodiscard]] int threads() const { return static_cast<int>(workers_.size()) + 1; }

 private:
  void work();
  void drain();

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  const std::function<void(int)>* job_ = nullptr;
  int tasks_ = 0;
  int next_ = 0;
  int unfinished_ = 0;
  uint64_t generation_ = 0;
  bool stopping_ = false;
};

}  // namespace rt
