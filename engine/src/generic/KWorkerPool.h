#pragma once
// A few background threads for pure computation over data the caller hands
// over: decoding a picture, parsing a file's text. A job must not touch SDL,
// the log or any game state; the main thread collects what it made through
// the future. With no second core the job runs at once on the caller.
#include <functional>
#include <future>
#include <memory>
#include <utility>

class KWorkerPool {
public:
  template <class F> static auto submit(F job) -> std::future<decltype(job())> {
    using Result = decltype(job());
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(job));
    std::future<Result> result = task->get_future();
    push([task] { (*task)(); });
    return result;
  }

  // Runs every queued job, then joins the threads. A later submit starts
  // them again.
  static void shutDown();
  // Threads a submit would use; 0 where jobs run on the caller.
  static int workerCount();
  // For tests: how many threads to use from now on (0: run on the caller;
  // below 0: the machine's default).
  static void setWorkerCount(int count);

private:
  static void push(std::function<void()> task);
};
