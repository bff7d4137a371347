#pragma once
// What the benchmarks that compare the game with bare libraries share: a
// reporter that keeps each benchmark's CPU time per iteration (the machine
// may be busy with other work; wall time would count its waits), and the
// pixels of a renderer's target for checking that both sides drew alike.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace benchreport {

class RatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs)
      if (run.run_type == Run::RT_Iteration)
        times[run.benchmark_name()] = run.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // The time of the benchmark whose name starts with the prefix (names
  // carry their arguments and settings after a slash), or 0.
  double timeOf(const std::string &prefix) const {
    for (const auto &entry : times)
      if (entry.first.compare(0, prefix.size(), prefix) == 0)
        return entry.second;
    return 0;
  }
  std::map<std::string, double> times;
};

// The target's pixels as ARGB8888.
inline std::vector<uint32_t> readPixels(SDL_Renderer *renderer, int width, int height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4);
  return pixels;
}

inline size_t differingPixels(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b) {
  size_t differ = a.size() == b.size() ? 0 : a.size() + b.size();
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    differ += a[i] != b[i];
  return differ;
}

} // namespace benchreport
