#pragma once
// What the benchmarks that compare the game with bare libraries share: a
// reporter that keeps each benchmark's CPU time per iteration (the machine
// may be busy with other work; wall time would count its waits), and the
// pixels of a renderer's target for checking that both sides drew alike.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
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

// Pixels further off than a pixel's shift: a channel more than
// kShiftSlack outside its range over bare's pixel and its neighbours. A
// picture cut by the clip and drawn from its whole kept copy may sit up to
// half a pixel off SDL's own cut.
constexpr int kShiftSlack = 8;
// A few such pixels may stand at a sharp peak of a picture; more are a
// fault.
constexpr size_t kFewOff = 100;

inline size_t offByMoreThanAShift(const std::vector<uint32_t> &ours,
                                  const std::vector<uint32_t> &bare, int width, int height) {
  size_t off = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t p = ours[size_t(y) * size_t(width) + size_t(x)];
      if (p == bare[size_t(y) * size_t(width) + size_t(x)])
        continue;
      bool far = false;
      for (int shift = 0; shift < 24 && !far; shift += 8) {
        int low = 255, high = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = std::clamp(x + dx, 0, width - 1), ny = std::clamp(y + dy, 0, height - 1);
            const int c = int((bare[size_t(ny) * size_t(width) + size_t(nx)] >> shift) & 0xFF);
            low = std::min(low, c);
            high = std::max(high, c);
          }
        const int c = int((p >> shift) & 0xFF);
        far = c < low - kShiftSlack || c > high + kShiftSlack;
      }
      off += far;
    }
  return off;
}

} // namespace benchreport
