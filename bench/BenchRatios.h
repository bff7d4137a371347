#pragma once
// The console reporter of the benchmark programs that compare the game's
// way of doing something with the bare way: it also keeps each benchmark's
// real time per iteration, so the program can print their ratio at the end.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs)
      if (run.run_type == Run::RT_Iteration)
        times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // a's time over b's; 0 when either did not run.
  double ratio(const std::string &a, const std::string &b) const {
    auto ta = times.find(a), tb = times.find(b);
    if (ta == times.end() || tb == times.end() || !(ta->second > 0) || !(tb->second > 0))
      return 0.0;
    return ta->second / tb->second;
  }
  std::map<std::string, double> times;
};
