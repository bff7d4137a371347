#include "engine/src/generic/KWorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

struct PoolSize {
  explicit PoolSize(int count) { KWorkerPool::setWorkerCount(count); }
  ~PoolSize() { KWorkerPool::setWorkerCount(-1); }
};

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

} // namespace
