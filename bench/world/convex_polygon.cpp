// Adding the points of a shape file's polygons one by one: octagons around
// a drawing, as the content tools write them, and a few points each that
// would make them concave (refused). Nothing bare to compare with, so one
// side only. Goal: a shape file's 64 polygons under 1 ms.
#include "world/shapes/ShapeDefConPoly.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

std::vector<std::vector<Point>> fileShapes() {
  std::vector<std::vector<Point>> shapes;
  for (int s = 0; s < 64; ++s) {
    std::vector<Point> points;
    const double rx = 0.3 + 0.002 * s, ry = 0.2 + 0.001 * s, shift = 0.01 * (s % 7);
    for (int i = 0; i < 8; ++i) {
      const double a = i * M_PI / 4;
      points.emplace_back(std::cos(a) * rx + shift, std::sin(a) * ry);
      if (i % 3 == 2)
        points.emplace_back(shift, 0); // the centre: refused
    }
    shapes.push_back(points);
  }
  return shapes;
}

void BM_AddFilePolygonPoints(benchmark::State &state) {
  const std::vector<std::vector<Point>> shapes = fileShapes();
  for (auto _ : state) {
    for (const std::vector<Point> &points : shapes) {
      ShapeDefConPoly poly;
      for (const Point &p : points)
        poly.addVertex(p, true);
      benchmark::DoNotOptimize(poly.getVertexCount());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(shapes.size()));
}

} // namespace

BENCHMARK(BM_AddFilePolygonPoints);
BENCHMARK_MAIN();
