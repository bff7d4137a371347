#pragma once
// Benchmarks that compare the game's way of doing a piece of work with bare
// libraries doing the same work. Both sides run in one benchmark,
// interleaved (engine then bare, then bare then engine, ...), each timed on
// the thread's CPU clock, so that other work on the machine slows both
// alike; the benchmark repeats and reports the ratio's min, median and max.
// Run under valgrind (tools/bench-instructions.sh), the program counts each
// side's instructions instead: the same binary and inputs give the same
// counts on any machine, however busy.
//
// A program adds its pairs with sidepair::add() and ends main with
// sidepair::run(argc, argv); it checks beforehand that both sides do the
// same work (pixels, bodies, bytes).
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sidepair {

struct Pair {
  std::string name;                   // e.g. "blit/turned"
  double goal;                        // engine / bare should stay within this
  std::function<void()> engine, bare; // one unit of the same work each
  // Run before each side, outside the timing and the counts (keeping a
  // scene fresh, putting back state the other side changed); may be empty.
  std::function<void()> untimed;
  // Rounds (one run of each side) per repetition; 0 lets the library choose.
  int rounds = 0;
  // Runs of each side counted under callgrind.
  int countedRuns = 5;
};

inline std::vector<Pair> &pairs() {
  static std::vector<Pair> all;
  return all;
}

inline Pair &add(std::string name, double goal, std::function<void()> engine, std::function<void()> bare,
                 std::function<void()> untimed = {}) {
  pairs().push_back({std::move(name), goal, std::move(engine), std::move(bare), std::move(untimed)});
  return pairs().back();
}

inline double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline void runInterleaved(benchmark::State &state, const Pair &pair) {
  double spent[2] = {0, 0};
  bool engineFirst = true;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      const int side = (k == 0) == engineFirst ? 0 : 1;
      if (pair.untimed)
        pair.untimed();
      const double start = threadSeconds();
      (side == 0 ? pair.engine : pair.bare)();
      spent[side] += threadSeconds() - start;
    }
    engineFirst = !engineFirst;
  }
  const double n = double(state.iterations());
  state.counters["engine_us"] = spent[0] / n * 1e6;
  state.counters["bare_us"] = spent[1] / n * 1e6;
  state.counters["ratio"] = spent[1] > 0 ? spent[0] / spent[1] : 0;
}

// Keeps the aggregates of the ratio and of each side's time for the
// summary.
class Reporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs) {
      if (run.run_type != Run::RT_Aggregate)
        continue;
      for (const char *counter : {"ratio", "engine_us", "bare_us"}) {
        auto found = run.counters.find(counter);
        if (found != run.counters.end())
          stats[run.run_name.function_name][std::string(counter) + "/" + run.aggregate_name] = found->second.value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, std::map<std::string, double>> stats;
};

// What the last run measured: name -> "ratio/median", "engine_us/min", ...
inline std::map<std::string, std::map<std::string, double>> &results() {
  static std::map<std::string, std::map<std::string, double>> all;
  return all;
}

inline bool wanted(const std::string &name, int argc, char **argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--only=", 7) == 0 && name.find(argv[i] + 7) == std::string::npos)
      return false;
  return true;
}

// Under callgrind (started with --collect-atstart=no) each side is warmed
// once, then counted over its countedRuns runs into a dump of its own, named
// "pair <name> engine|bare". Pair names hold no spaces.
inline void countInstructions(int argc, char **argv) {
  for (const Pair &pair : pairs()) {
    if (!wanted(pair.name, argc, argv))
      continue;
    const char *sides[2] = {"engine", "bare"};
    for (int side = 0; side < 2; ++side) {
      if (pair.untimed)
        pair.untimed();
      (side == 0 ? pair.engine : pair.bare)();
    }
    for (int side = 0; side < 2; ++side) {
      CALLGRIND_ZERO_STATS;
      for (int i = 0; i < pair.countedRuns; ++i) {
        if (pair.untimed)
          pair.untimed();
        CALLGRIND_TOGGLE_COLLECT;
        (side == 0 ? pair.engine : pair.bare)();
        CALLGRIND_TOGGLE_COLLECT;
      }
      const std::string label = "pair " + pair.name + " " + sides[side];
      CALLGRIND_DUMP_STATS_AT(label.c_str());
    }
    std::printf("counted %s (goal %.2f; %d runs a side)\n", pair.name.c_str(), pair.goal,
                pair.countedRuns);
  }
}

inline int run(int argc, char **argv) {
  if (RUNNING_ON_VALGRIND) {
    countInstructions(argc, argv);
    return 0;
  }
  bool repetitionsGiven = false;
  for (int i = 1; i < argc; ++i)
    repetitionsGiven |= std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
  for (const Pair &pair : pairs()) {
    if (!wanted(pair.name, argc, argv))
      continue;
    auto *b = benchmark::RegisterBenchmark(pair.name.c_str(), [&pair](benchmark::State &s) { runInterleaved(s, pair); });
    b->Unit(benchmark::kMicrosecond)->ReportAggregatesOnly(true);
    b->ComputeStatistics("min", [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); });
    b->ComputeStatistics("max", [](const std::vector<double> &v) { return *std::max_element(v.begin(), v.end()); });
    if (!repetitionsGiven)
      b->Repetitions(5);
    if (pair.rounds > 0)
      b->Iterations(pair.rounds);
  }
  std::vector<char *> args;
  for (int i = 0; i < argc; ++i)
    if (std::strncmp(argv[i], "--only=", 7) != 0)
      args.push_back(argv[i]);
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const Pair &pair : pairs()) {
    auto found = reporter.stats.find(pair.name);
    if (found == reporter.stats.end())
      continue;
    auto &s = found->second;
    std::printf("%s: engine / bare = %.3f median (min %.3f, max %.3f); goal %.2f; engine %.1f us, bare %.1f us "
                "(medians)\n",
                pair.name.c_str(), s["ratio/median"], s["ratio/min"], s["ratio/max"], pair.goal, s["engine_us/median"],
                s["bare_us/median"]);
  }
  results() = reporter.stats;
  return 0;
}

} // namespace sidepair
