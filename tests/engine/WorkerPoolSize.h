#pragma once
// The worker pool's thread count for one test (0: jobs run on the caller),
// back to the machine's default when the test ends, after atEnd (dropping
// what the test left made ahead).
#include "engine/src/generic/KWorkerPool.h"

#include <functional>
#include <utility>

class WorkerPoolSize {
public:
  explicit WorkerPoolSize(int count, std::function<void()> atEnd = nullptr) : atEnd_(std::move(atEnd)) {
    KWorkerPool::setWorkerCount(count);
  }
  ~WorkerPoolSize() {
    if (atEnd_)
      atEnd_();
    KWorkerPool::setWorkerCount(-1);
  }
  WorkerPoolSize(const WorkerPoolSize &) = delete;
  WorkerPoolSize &operator=(const WorkerPoolSize &) = delete;

private:
  std::function<void()> atEnd_;
};
