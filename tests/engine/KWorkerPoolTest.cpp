#include "engine/src/generic/KWorkerPool.h"
#include "tests/engine/WorkerPoolSize.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using PoolSize = WorkerPoolSize;

class KWorkerPoolTest : public ::testing::TestWithParam<int> {};

// Every job runs once and hands back its own result, whatever the number of
// threads (0: on the caller), also after the pool was shut down in between.
TEST_P(KWorkerPoolTest, EveryJobRunsOnceAndReturnsItsResult) {
  PoolSize size(GetParam());
  for (int round = 0; round < 2; ++round) {
    std::atomic<int> runs{0};
    std::vector<std::future<long>> results;
    for (long i = 0; i < 200; ++i)
      results.push_back(KWorkerPool::submit([i, &runs] {
        ++runs;
        long sum = 0;
        for (long k = 0; k <= i; ++k)
          sum += k;
        return sum;
      }));
    for (long i = 0; i < 200; ++i)
      EXPECT_EQ(results[static_cast<size_t>(i)].get(), i * (i + 1) / 2);
    EXPECT_EQ(runs.load(), 200);
    KWorkerPool::shutDown();
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, KWorkerPoolTest, ::testing::Values(0, 1, 4));

TEST(KWorkerPool, WithoutWorkersJobsRunOnTheCaller) {
  PoolSize size(0);
  EXPECT_EQ(KWorkerPool::workerCount(), 0);
  const std::thread::id caller = std::this_thread::get_id();
  EXPECT_EQ(KWorkerPool::submit([] { return std::this_thread::get_id(); }).get(), caller);
}

TEST(KWorkerPool, AJobsExceptionReachesItsFutureOnly) {
  PoolSize size(2);
  auto failing = KWorkerPool::submit([]() -> int { throw std::runtime_error("bad file"); });
  auto fine = KWorkerPool::submit([] { return 7; });
  EXPECT_THROW(failing.get(), std::runtime_error);
  EXPECT_EQ(fine.get(), 7);
}

// Shutting down finishes what was queued: nothing is lost or left running.
TEST(KWorkerPool, ShutDownRunsQueuedJobs) {
  PoolSize size(1);
  std::atomic<int> done{0};
  std::vector<std::future<void>> results;
  for (int i = 0; i < 50; ++i)
    results.push_back(KWorkerPool::submit([&done] {
      std::this_thread::yield();
      ++done;
    }));
  KWorkerPool::shutDown();
  EXPECT_EQ(done.load(), 50);
  for (auto &result : results)
    EXPECT_EQ(result.wait_for(std::chrono::seconds(0)), std::future_status::ready);
}

// ---------------------------------------------------------------- take back

// A gate that holds the pool's only worker until opened, and tells when
// the worker got there.
class BusyWorker {
public:
  BusyWorker() {
    blocker_ = KWorkerPool::submit([this, opened = gate_.get_future().share()] {
      arrived_.set_value();
      opened.wait();
    });
    arrived_.get_future().wait();
  }
  ~BusyWorker() { open(); }
  void open() {
    if (!opened_) {
      opened_ = true;
      gate_.set_value();
      blocker_.get();
    }
  }

private:
  std::promise<void> gate_, arrived_;
  std::future<void> blocker_;
  bool opened_ = false;
};

// Taking back races the workers starting the jobs: whatever the outcome,
// each job either runs exactly once and hands its result to get(), or is
// taken back and never runs, also across a shut-down in between.
TEST_P(KWorkerPoolTest, ATakenBackJobNeverRunsAndTheOthersRunOnce) {
  PoolSize size(GetParam());
  for (int round = 0; round < 3; ++round) {
    constexpr int kJobs = 300;
    auto runs = std::make_shared<std::vector<std::atomic<int>>>(kJobs);
    std::vector<KWorkerPool::Job<long>> jobs;
    for (int i = 0; i < kJobs; ++i)
      jobs.push_back(KWorkerPool::submitCancellable([i, runs] {
        ++(*runs)[static_cast<size_t>(i)];
        long sum = 0;
        for (long k = 0; k <= i * 50; ++k)
          sum += k;
        return sum;
      }));
    std::vector<bool> takenBack(kJobs);
    for (int i = 0; i < kJobs; i += 2)
      takenBack[static_cast<size_t>(i)] = jobs[static_cast<size_t>(i)].takeBack();
    for (int i = 0; i < kJobs; ++i) {
      const size_t at = static_cast<size_t>(i);
      KWorkerPool::Job<long> &job = jobs[at];
      EXPECT_EQ(job.valid(), !takenBack[at]) << "job " << i;
      if (i % 2 == 0 && !takenBack[at])
        EXPECT_FALSE(job.takeBack()) << "job " << i << " started: it stays started";
      if (!takenBack[at]) {
        const long n = i * 50L;
        EXPECT_EQ(job.get(), n * (n + 1) / 2) << "job " << i;
      }
    }
    KWorkerPool::shutDown();
    int takenBackCount = 0;
    for (int i = 0; i < kJobs; ++i) {
      const size_t at = static_cast<size_t>(i);
      takenBackCount += takenBack[at];
      EXPECT_EQ((*runs)[at].load(), takenBack[at] ? 0 : 1) << "job " << i;
    }
    if (GetParam() == 0)
      EXPECT_EQ(takenBackCount, 0) << "jobs run on the caller are done before they can be taken back";
  }
}

TEST(KWorkerPoolTakeBack, AQueuedJobIsTakenBackARunningOneIsWaitedFor) {
  PoolSize size(1);
  std::atomic<bool> behindRan{false};
  {
    BusyWorker busy;
    auto behind = KWorkerPool::submitCancellable([&behindRan] {
      behindRan = true;
      return 2;
    });
    EXPECT_TRUE(behind.takeBack());
    EXPECT_FALSE(behind.valid());
    EXPECT_FALSE(behind.takeBack()) << "once only";
  }

  std::promise<void> started, finish;
  auto running = KWorkerPool::submitCancellable([&started, done = finish.get_future().share()] {
    started.set_value();
    done.wait();
    return 3;
  });
  started.get_future().wait();
  EXPECT_FALSE(running.takeBack());
  EXPECT_TRUE(running.valid());
  finish.set_value();
  EXPECT_EQ(running.get(), 3);
  KWorkerPool::shutDown();
  EXPECT_FALSE(behindRan.load()) << "the job taken back never ran, shut-down included";
}

// Without workers the job has run by the time submit returns: nothing is
// left to take back, and the caller collects the result.
TEST(KWorkerPoolTakeBack, WithoutWorkersTheJobHasAlreadyRun) {
  PoolSize size(0);
  const std::thread::id caller = std::this_thread::get_id();
  auto job = KWorkerPool::submitCancellable([] { return std::this_thread::get_id(); });
  EXPECT_FALSE(job.takeBack());
  EXPECT_EQ(job.get(), caller);
  auto failing = KWorkerPool::submitCancellable([]() -> int { throw std::runtime_error("bad file"); });
  EXPECT_FALSE(failing.takeBack());
  EXPECT_THROW(failing.get(), std::runtime_error);
}

// A job's exception reaches get() only; one taken back never throws.
TEST(KWorkerPoolTakeBack, ExceptionsReachGetOnly) {
  PoolSize size(1);
  std::atomic<int> thrown{0};
  auto failing = KWorkerPool::submitCancellable([&thrown]() -> int {
    ++thrown;
    throw std::runtime_error("out of memory");
  });
  EXPECT_THROW(failing.get(), std::runtime_error);
  {
    BusyWorker busy;
    auto behind = KWorkerPool::submitCancellable([&thrown]() -> int {
      ++thrown;
      throw std::runtime_error("never");
    });
    EXPECT_TRUE(behind.takeBack());
  }
  auto fine = KWorkerPool::submitCancellable([] { return 7; });
  EXPECT_EQ(fine.get(), 7);
  KWorkerPool::shutDown();
  EXPECT_EQ(thrown.load(), 1);
}

// Shutting down runs the queued jobs nobody took back, collected or not,
// and skips the ones taken back or dropped; a dropped job that is running
// sees it and may stop early.
TEST(KWorkerPoolTakeBack, ShutDownRunsWhatIsLeftQueued) {
  PoolSize size(1);
  auto ran = std::make_shared<std::vector<std::atomic<bool>>>(4);
  auto mark = [ran](size_t i) { return [ran, i] { (*ran)[i] = true; }; };
  KWorkerPool::Job<void> collected, takenBack, dropped;
  {
    BusyWorker busy;
    collected = KWorkerPool::submitCancellable(mark(0));
    takenBack = KWorkerPool::submitCancellable(mark(1));
    dropped = KWorkerPool::submitCancellable(mark(2));
    KWorkerPool::submitCancellable(mark(3)); // handle let go at once
    EXPECT_TRUE(takenBack.takeBack());
    dropped.drop();
    EXPECT_FALSE(dropped.valid());
    busy.open();
    KWorkerPool::shutDown();
  }
  EXPECT_TRUE((*ran)[0]);
  EXPECT_FALSE((*ran)[1]);
  EXPECT_FALSE((*ran)[2]);
  EXPECT_TRUE((*ran)[3]);
  ASSERT_TRUE(collected.valid());
  collected.get();

  std::promise<void> started, finish;
  auto sawDrop = std::make_shared<std::atomic<int>>(-1);
  auto running = KWorkerPool::submitCancellable(
      [&started, done = finish.get_future().share(), sawDrop](const KWorkerPool::JobState &job) {
        const bool before = job.dropped();
        started.set_value();
        done.wait();
        *sawDrop = !before && job.dropped();
      });
  started.get_future().wait();
  running.drop();
  finish.set_value();
  KWorkerPool::shutDown();
  EXPECT_EQ(sawDrop->load(), 1);
}

} // namespace
