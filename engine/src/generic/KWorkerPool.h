#pragma once
// A few background threads for pure computation over data the caller hands
// over: decoding a picture, parsing a file's text. A job must not touch SDL,
// the log or any game state; the main thread collects what it made through
// the future. With no second core the job runs at once on the caller.
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

class KWorkerPool {
public:
  class JobState;
  template <class T> class Job;

private:
  // A job's result type, whichever way it is called.
  template <class F>
  using ResultOf = std::conditional_t<std::is_invocable_v<F &, const JobState &>,
                                      std::invoke_result<F &, const JobState &>, std::invoke_result<F &>>;

public:
  template <class F> static auto submit(F job) -> std::future<decltype(job())> {
    using Result = decltype(job());
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(job));
    std::future<Result> result = task->get_future();
    push([task] { (*task)(); });
    return result;
  }

  // What a cancellable job may ask while it runs.
  class JobState {
  public:
    // The caller dropped the job: what it makes now goes unseen, so a long
    // job may stop early.
    bool dropped() const { return phase_.load() == kDropped; }

  private:
    friend class KWorkerPool;
    template <class T> friend class Job;
    enum { kQueued, kRunning, kTakenBack, kDropped };
    bool start() {
      int queued = kQueued;
      return phase_.compare_exchange_strong(queued, kRunning);
    }
    bool takeBack() {
      int queued = kQueued;
      return phase_.compare_exchange_strong(queued, kTakenBack);
    }
    void drop() { phase_.store(kDropped); }
    std::atomic<int> phase_{kQueued};
  };

  // A job the caller may take back while no worker has started it, when
  // doing the work itself is quicker than waiting behind other jobs.
  template <class T> class Job {
  public:
    Job() = default;
    // A job submitted and neither taken back, collected nor dropped.
    bool valid() const { return result_.valid(); }
    // True when no worker had started the job: it never runs, and the
    // caller does the work itself. False when it has started or finished
    // (or ran on the caller): get() then waits for its result.
    bool takeBack() {
      if (!state_ || !state_->takeBack())
        return false;
      *this = Job();
      return true;
    }
    // The job's result, waiting while it runs; rethrows what the job threw.
    T get() {
      state_.reset();
      return result_.get();
    }
    // Nobody wants the result: a queued job never starts, a running one
    // sees dropped(). Does not wait.
    void drop() {
      if (state_)
        state_->drop();
      *this = Job();
    }

  private:
    friend class KWorkerPool;
    std::shared_ptr<JobState> state_;
    std::future<T> result_;
  };

  // As submit, but the job can be taken back or dropped while queued (a
  // job not collected runs all the same). The job is called with no
  // argument or with its const JobState &.
  template <class F> static auto submitCancellable(F job) -> Job<typename ResultOf<F>::type> {
    using Result = typename ResultOf<F>::type;
    auto state = std::make_shared<JobState>();
    auto task = std::make_shared<std::packaged_task<Result()>>(
        [job = std::move(job), &control = *state]() mutable -> Result {
          if constexpr (std::is_invocable_v<F &, const JobState &>)
            return job(static_cast<const JobState &>(control));
          else
            return job();
        });
    Job<Result> handle;
    handle.state_ = state;
    handle.result_ = task->get_future();
    // The queue's copy keeps the state alive for the job; one taken back or
    // dropped before its turn is skipped.
    push([state, task] {
      if (state->start())
        (*task)();
    });
    return handle;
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
