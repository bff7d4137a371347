/*
 * Runs queued tasks on threads that are started on demand and joined on a stop. One mutex guards
 * the queue, the thread list and the counters, and it is released while a task runs. The static
 * calls of KWorkerPool all go to a single Pool, made on first use.
 */
#include "engine/src/generic/KWorkerPool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

int defaultWorkers() {
  // One core stays with the main thread; a few threads are enough for the
  // handful of files a start-up reads.
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  // Eight cores give 6 and four give 3; hardware_concurrency may answer 0 when it cannot tell, and
  // the resulting -1 is clamped to 0.
  return std::clamp(cores - 1, 0, 6);
}

class Pool {
public:
  ~Pool() { stop(); }

  void push(std::function<void()> task) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wanted_ < 0)
      wanted_ = defaultWorkers();
    if (wanted_ == 0) {
      // Unlocked first, so that the task may itself push without deadlocking.
      lock.unlock();
      task();
      return;
    }
    queue_.push_back(std::move(task));
    // Grows only when queued and running tasks outnumber the threads: with 2 threads, 1 busy and 1
    // queued, the idle one is notified instead. A new thread needs no notify, since its wait tests
    // the queue first.
    if (static_cast<int>(threads_.size()) < wanted_ && threads_.size() < queue_.size() + busy_)
      threads_.emplace_back([this] { run(); });
    else
      ready_.notify_one();
  }

  void stop() {
    std::vector<std::thread> threads;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      // Joining happens outside the lock, because the workers need the mutex to finish.
      threads.swap(threads_);
    }
    ready_.notify_all();
    for (std::thread &thread : threads)
      thread.join();
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
  }

  int count() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (wanted_ < 0)
      wanted_ = defaultWorkers();
    return wanted_;
  }

  void setCount(int count) {
    stop();
    std::lock_guard<std::mutex> lock(mutex_);
    wanted_ = count < 0 ? defaultWorkers() : count;
  }

private:
  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Waking to an empty queue means stopping, so a stop lets the threads drain the queue first.
      if (queue_.empty())
        return;
      std::function<void()> task = std::move(queue_.front());
      queue_.pop_front();
      ++busy_;
      lock.unlock();
      task();
      lock.lock();
      --busy_;
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  std::vector<std::thread> threads_;
  size_t busy_ = 0;
  int wanted_ = -1;
  bool stopping_ = false;
};

Pool &pool() {
  static Pool instance;
  return instance;
}

} // namespace

void KWorkerPool::push(std::function<void()> task) { pool().push(std::move(task)); }
void KWorkerPool::shutDown() { pool().stop(); }
int KWorkerPool::workerCount() { return pool().count(); }
void KWorkerPool::setWorkerCount(int count) { pool().setCount(count); }
