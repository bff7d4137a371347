#include "engine/src/generic/KFutureMap.h"
#include "engine/src/generic/KWorkerPool.h"
#include "tests/engine/WorkerPoolSize.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using PoolSize = WorkerPoolSize;

using Results = KFutureMap<std::string, std::unique_ptr<int>>;

class KFutureMapTest : public ::testing::TestWithParam<int> {};

// Each key's result reaches the one reader that asks for it; a key started
// again while its result waits makes no second job.
TEST_P(KFutureMapTest, EachResultIsHandedOutOnce) {
  PoolSize size(GetParam());
  Results results;
  std::atomic<int> jobs{0};
  for (int i = 0; i < 20; ++i)
    for (int twice = 0; twice < 2; ++twice)
      results.start(std::to_string(i), [i, &jobs] {
        ++jobs;
        return std::make_unique<int>(i * i);
      });
  EXPECT_EQ(results.pendingCount(), 20u);
  EXPECT_FALSE(results.take("none").has_value());
  for (int i = 19; i >= 0; --i) {
    std::optional<std::unique_ptr<int>> taken = results.take(std::to_string(i));
    ASSERT_TRUE(taken && *taken) << i;
    EXPECT_EQ(**taken, i * i);
    EXPECT_FALSE(results.take(std::to_string(i)).has_value()) << "taken once";
  }
  EXPECT_EQ(results.pendingCount(), 0u);
  EXPECT_EQ(results.takenCount(), 20u);
  KWorkerPool::shutDown();
  EXPECT_EQ(jobs.load(), 20);
}

// A job that threw hands out an empty result, counted as taken: the reader
// then does the work itself.
TEST_P(KFutureMapTest, AFailedJobHandsOutAnEmptyResult) {
  PoolSize size(GetParam());
  Results results;
  const struct {
    const char *key;
    std::function<std::unique_ptr<int>()> make;
  } cases[] = {
      {"out of memory", []() -> std::unique_ptr<int> { throw std::bad_alloc(); }},
      {"other failure", []() -> std::unique_ptr<int> { throw std::runtime_error("bad"); }},
      {"made nothing", [] { return std::unique_ptr<int>(); }},
  };
  for (const auto &c : cases)
    results.start(c.key, c.make);
  for (const auto &c : cases) {
    std::optional<std::unique_ptr<int>> taken = results.take(c.key);
    ASSERT_TRUE(taken.has_value()) << c.key;
    EXPECT_EQ(*taken, nullptr) << c.key;
  }
  EXPECT_EQ(results.takenCount(), 3u);
}

// Dropping forgets what nobody took, waiting for running jobs when asked;
// a key dropped can be started again. The sanitizer build reports any
// result that leaks.
TEST_P(KFutureMapTest, DroppedResultsAreForgotten) {
  PoolSize size(GetParam());
  Results results;
  for (bool wait : {true, false}) {
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    auto made = std::make_shared<std::atomic<int>>(0);
    for (int i = 0; i < 8; ++i)
      results.start(std::to_string(i), [i, made, opened, blocks = GetParam() > 0 && i == 0] {
        if (blocks)
          opened.wait();
        ++*made;
        return std::make_unique<int>(i);
      });
    if (wait)
      gate.set_value();
    results.dropAll(wait);
    EXPECT_EQ(results.pendingCount(), 0u);
    if (wait)
      EXPECT_EQ(made->load(), 8) << "every job was waited for";
    else
      gate.set_value();
    EXPECT_FALSE(results.take("3").has_value());
    results.start("3", [] { return std::make_unique<int>(33); });
    EXPECT_EQ(**results.take("3"), 33);
    KWorkerPool::shutDown();
    EXPECT_EQ(made->load(), 8);
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, KFutureMapTest, ::testing::Values(0, 1, 4));

} // namespace
