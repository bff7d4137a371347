#pragma once
// Results made ahead on the worker pool, one per key, each handed out once
// to the reader that asks for its key; the rest are dropped together. A job
// that failed (threw) hands out an empty result, and the reader does the
// work itself as if nothing had been made ahead.
#include "engine/src/generic/KWorkerPool.h"

#include <cstddef>
#include <exception>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

template <class Key, class Value> class KFutureMap {
public:
  // Queues make() unless a result for key is waiting already.
  template <class Make> void start(const Key &key, Make make) {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      if (pending_.count(key) != 0)
        return;
    }
    // Submitted unlocked: with no workers the job runs here and now.
    std::future<Value> result = KWorkerPool::submit(std::move(make));
    std::lock_guard<std::mutex> hold(mutex_);
    pending_.emplace(key, std::move(result));
  }

  // The result for key, taken out (waiting while its job runs): nothing
  // when none was started or it was taken already; Value() when the job
  // failed.
  std::optional<Value> take(const Key &key) {
    std::future<Value> result;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      if (pending_.empty())
        return std::nullopt;
      auto found = pending_.find(key);
      if (found == pending_.end())
        return std::nullopt;
      result = std::move(found->second);
      pending_.erase(found);
      ++taken_;
    }
    try {
      return result.get();
    } catch (const std::exception &) {
      // Out of memory on the worker, say: the reader does the work itself.
      return Value();
    }
  }

  // Forgets every result nobody took; with waitForJobs, waits for the jobs
  // still running so that what they made is freed now.
  void dropAll(bool waitForJobs) {
    std::map<Key, std::future<Value>> dropped;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      dropped.swap(pending_);
    }
    if (waitForJobs)
      for (auto &entry : dropped)
        entry.second.wait();
  }

  // Results started and neither taken nor dropped.
  size_t pendingCount() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return pending_.size();
  }

  // Results taken out since the map was made, failed ones too.
  size_t takenCount() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return taken_;
  }

private:
  mutable std::mutex mutex_;
  std::map<Key, std::future<Value>> pending_;
  size_t taken_ = 0;
};
