// Bezier paths: sampling at load and the per-tick queries of path followers.
// Nothing bare to compare with, so one side only. Goals: a follower's query
// (position and angle, or the nearest fraction) under 1 us; a 200-point
// path sampled under 5 ms at load.
#include "gui/util/BezierPath.h"

#include <benchmark/benchmark.h>

namespace {

// A winding path of `points` control points, 200 units apart.
BezierPath windingPath(int points) {
  BezierPath path;
  for (int i = 0; i < points; ++i) {
    BezierPoint p;
    p.position = Point(200.0 * i, (i % 2) ? 150.0 : -150.0);
    p.inTangent = Point(-80.0, 0.0);
    p.outTangent = Point(80.0, 0.0);
    path.addPoint(p);
  }
  path.rebuild();
  return path;
}

void BM_Rebuild(benchmark::State &state) {
  BezierPath path = windingPath(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    path.rebuild();
    benchmark::DoNotOptimize(path.getLength());
  }
  state.counters["samples"] = static_cast<double>(path.getSamples().size());
}
BENCHMARK(BM_Rebuild)->Arg(2)->Arg(20)->Arg(200);

void BM_PositionAndAngle(benchmark::State &state) {
  BezierPath path = windingPath(50);
  double f = 0.0;
  for (auto _ : state) {
    f += 0.000731;
    if (f > 1.0)
      f -= 1.0;
    benchmark::DoNotOptimize(path.getPositionAt(f));
    benchmark::DoNotOptimize(path.getAngleAt(f));
  }
}
BENCHMARK(BM_PositionAndAngle);

void BM_NearestFraction(benchmark::State &state) {
  BezierPath path = windingPath(static_cast<int>(state.range(0)));
  double x = 0.0;
  for (auto _ : state) {
    x += 7.3;
    if (x > 200.0 * static_cast<double>(state.range(0)))
      x = 0.0;
    benchmark::DoNotOptimize(path.findNearestFraction(x, 40.0, false));
  }
}
BENCHMARK(BM_NearestFraction)->Arg(5)->Arg(50)->Arg(500);

} // namespace

BENCHMARK_MAIN();
