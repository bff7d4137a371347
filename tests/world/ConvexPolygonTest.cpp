// Adding points to a convex polygon gives, point by point, exactly what the
// first way of doing it gave (kept here as the reference): the same points
// kept, in the same order, to the bit, with the same log lines.
#include "engine/platform/KRandom.h"
#include "engine/src/generic/KEngine.h"
#include "gui/util/Point.h"
#include "tests/engine/EngineLogCapture.h"
#include "world/shapes/ShapeDefConPoly.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// The reference: a sort by atan2 around the centroid and a full convexity
// check of a fresh copy at every point.
namespace reference {

// Y is negated before the angle is taken, so (0, 1) comes out at -90 degrees and (0, -1) at 90.
// The sort below negates y in the same way, which is why a sorted convex ring has positive turns
// in isConvex.
double angleOf(const Point &v) { return atan2Degrees(-v.y, v.x); }

// Orders the points by falling angle around their mean, which is worked out anew from the whole
// list. For the square (0, 0), (10, 0), (10, 10), (0, 10) the mean is (5, 5) and the angles are
// 135, 45, -45 and -135, so the order stays.
void sortAroundCentroid(std::vector<Point> &points) {
  if (points.empty())
    return;
  double cx = 0, cy = 0;
  for (const Point &p : points) {
    cx += p.x;
    cy += p.y;
  }
  cx /= points.size();
  cy /= points.size();
  using Keyed = std::pair<double, Point>;
  auto keyOf = [cx, cy](const Point &p) {
    double key = atan2Degrees(-(p.y - cy), p.x - cx);
    // A NaN key would break the strict ordering that the sort needs. One NaN coordinate makes the
    // mean NaN and with it each key, so all get the same lowest value and the list keeps its
    // order.
    return std::isnan(key) ? -DBL_MAX : key;
  };
  std::vector<Keyed> keyed;
  for (const Point &p : points)
    keyed.emplace_back(keyOf(p), p);
  // Stable, so points at one angle, such as (1, 1) and (3, 3) seen from (0, 0), stay in the order
  // they came.
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const Keyed &a, const Keyed &b) { return a.first > b.first; });
  for (size_t i = 0; i < points.size(); ++i)
    points[i] = keyed[i].second;
}

// Two checks are needed: a five-pointed star drawn in one stroke turns the same way at each
// corner, and only the crossing test rejects it.
bool isConvex(const std::vector<Point> &points) {
  size_t n = points.size();
  if (n < 3)
    return false;
  for (size_t i = 0; i < n; ++i) {
    const Point &a = points[i], &b = points[(i + 1) % n];
    for (size_t j = i + 2; j < n; ++j) {
      // Edge 0 and the last edge share vertex 0 and would count as crossing. Starting j at i + 2
      // leaves out the other neighbour, so a triangle has no pair to test.
      if (i == 0 && j == n - 1)
        continue;
      const Point &c = points[j], &d = points[(j + 1) % n];
      if (segmentsIntersect(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y))
        return false;
    }
  }
  bool allPositive = true, allNonPositive = true;
  for (size_t i = 0; i < n; ++i) {
    const Point &b = points[(i + n - 1) % n], &c = points[i], &d = points[(i + 1) % n];
    // The angle from the previous edge to the next one, brought into (-180, 180]. Directions of
    // 170 and -170 differ by 340, which becomes -20. A straight run gives 180, so it counts as a
    // positive turn.
    double t = angleOf(Point(d.x - c.x, d.y - c.y)) - angleOf(Point(b.x - c.x, b.y - c.y));
    if (t <= -180)
      t += 360;
    else if (t > 180)
      t -= 360;
    // Zero goes with the negative turns. A NaN fails both comparisons and reaches the last branch,
    // which makes the polygon not convex.
    if (t > 0)
      allNonPositive = false;
    else if (t <= 0)
      allPositive = false;
    else
      allPositive = allNonPositive = false;
  }
  return allPositive || allNonPositive;
}

// Keeps p only if the list with p added and sorted is still convex. With the square of side 10,
// the point (5, 5) sorts between (10, 0) and (10, 10) and turns by -90 there while the corners
// turn positive, so it is dropped.
void addVertex(std::vector<Point> &vertices, const Point &p, bool limitToEight) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
    KEngine::log("Polygon point (%g, %g) is not a number; ignored", p.x, p.y);
    return;
  }
  // Two points can't pass isConvex, so the first two go in unchecked, even when they are equal.
  if (vertices.size() < 2) {
    vertices.push_back(p);
    sortAroundCentroid(vertices);
    return;
  }
  // A full list drops further points without a log line, but the check for finite numbers above
  // still logs first.
  if (limitToEight && vertices.size() >= 8)
    return;
  // Sorting may reorder the points already kept, so it works on a copy; a rejected point leaves
  // both contents and order untouched.
  std::vector<Point> trial = vertices;
  trial.push_back(p);
  sortAroundCentroid(trial);
  if (isConvex(trial))
    vertices.swap(trial);
}

} // namespace reference

// Compares bytes because == would take 0.0 and -0.0 as equal and a NaN as different from itself.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string describe(const std::vector<Point> &points) {
  std::string out;
  char text[80];
  for (const Point &p : points) {
    // Hexadecimal floats show each bit, so values that differ only in the last place don't print
    // alike.
    std::snprintf(text, sizeof text, " (%a, %a)", p.x, p.y);
    out += text;
  }
  return out;
}

std::vector<Point> verticesOf(const ShapeDefConPoly &poly) {
  std::vector<Point> out;
  for (int i = 0; i < poly.getVertexCount(); ++i)
    out.push_back(poly.getVertex(i));
  return out;
}

::testing::AssertionResult sameList(const std::vector<Point> &expected,
                                    const std::vector<Point> &actual) {
  // The sizes come first, since the loop indexes both lists by the expected size.
  bool same = expected.size() == actual.size();
  for (size_t i = 0; same && i < expected.size(); ++i)
    same = sameBits(expected[i].x, actual[i].x) && sameBits(expected[i].y, actual[i].y);
  if (same)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected" << describe(expected) << "\n  got"
                                       << describe(actual);
}

// Every point of the case added both ways; the lists compared after each.
void expectSameAsReference(const std::vector<Point> &points, bool limitToEight) {
  std::vector<Point> expected;
  ShapeDefConPoly poly;
  for (size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i) + describe({points[i]}));
    std::vector<std::string> lines[2];
    {
      // Each capture lives in its own block, so the first has ended before the other way of adding
      // starts.
      LogCapture logged;
      reference::addVertex(expected, points[i], limitToEight);
      lines[0] = logged.lines;
    }
    {
      LogCapture logged;
      poly.addVertex(points[i], limitToEight);
      lines[1] = logged.lines;
    }
    // Stops at the first difference, because later points build on the lists left here. It only
    // leaves this function, so a caller with more cases has to check for the failure itself.
    ASSERT_TRUE(sameList(expected, verticesOf(poly)));
    EXPECT_EQ(lines[0], lines[1]);
  }
  // The two helpers on the raw list, unsorted and sorted.
  std::vector<Point> sortedRef = points, sorted = points;
  // The raw list still holds the NaN and infinite points that addVertex turns away, so the NaN
  // keys are reached here.
  reference::sortAroundCentroid(sortedRef);
  ShapeDefConPoly::sortAroundCentroid(sorted);
  EXPECT_TRUE(sameList(sortedRef, sorted));
  EXPECT_EQ(reference::isConvex(points), ShapeDefConPoly::isConvex(points));
  EXPECT_EQ(reference::isConvex(sortedRef), ShapeDefConPoly::isConvex(sortedRef));
}

std::vector<Point> ring(int count, double radius, double cx = 0, double cy = 0) {
  std::vector<Point> out;
  for (int i = 0; i < count; ++i) {
    const double a = i * 2 * M_PI / count;
    out.emplace_back(cx + std::cos(a) * radius, cy + std::sin(a) * radius);
  }
  return out;
}

TEST(ConvexPolygon, AddingPointsKeepsWhatTheReferenceKeeps) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Two of the big values add up to more than a double can hold, giving an infinite mean; tiny is
  // the smallest denormal, where halves and averages round away.
  const double big = 1e308, tiny = 4.9e-324;
  const struct {
    const char *what;
    std::vector<Point> points;
  } cases[] = {
      {"square and its centre", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}}},
      {"triangle file shape", {{0.39, 0}, {-0.2, 0.17}, {-0.2, -0.17}}},
      {"collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}}},
      {"collinear on an edge", {{0, 0}, {2, 0}, {2, 2}, {1, 0}, {0, 2}, {1, 2}}},
      {"nearly collinear", {{0, 0}, {1, 1e-17}, {2, 0}, {1, -1e-17}, {1, 1e-300}}},
      {"duplicates", {{0, 0}, {0, 0}, {0, 0}, {1, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 1}}},
      {"first two the same", {{3, 3}, {3, 3}, {4, 3}, {3, 4}}},
      {"not numbers", {{0, 0}, {nan, 1}, {1, inf}, {1, 0}, {-inf, 0}, {0, 1}, {nan, nan}}},
      {"huge", {{big, big}, {-big, big}, {big, -big}, {-big, -big}, {0, big}}},
      {"huge sum overflows", {{big, 0}, {big, 1}, {big, -1}, {0, 0}, {big, big}}},
      {"denormal", {{0, 0}, {tiny, 0}, {0, tiny}, {tiny, tiny}, {2 * tiny, tiny}}},
      {"signed zeros", {{0.0, -0.0}, {-0.0, 0.0}, {-0.0, -0.0}, {1, 0}, {0, 1}, {-1, -0.0}}},
      {"one angle from the centre", {{-1, -1}, {-3, -3}, {1, 1}, {3, 3}, {1, -1}, {-1, 1},
                                     {2, -2}, {-2, 2}, {0, 0}}},
      {"far off the origin", ring(7, 1e-3, 1e6, -1e6)},
      {"circle of twelve", ring(12, 10)},
      {"circle of twenty", ring(20, 5)},
      {"circle of forty", ring(40, 5)},
      {"concave star", {{0, -10}, {2, -2}, {10, 0}, {2, 2}, {0, 10}, {-2, 2}, {-10, 0}, {-2, -2}}},
  };
  for (const auto &c : cases) {
    // Without the limit the rings of twelve, twenty and forty can grow past eight points, which
    // the limited run never reaches.
    for (bool limit : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (limit ? " (at most eight)" : ""));
      expectSameAsReference(c.points, limit);
    }
  }
}

// Clouds of points on a small grid (ties, repeats, collinear runs) and of
// any value, in every order they come.
TEST(ConvexPolygon, RandomCloudsKeepWhatTheReferenceKeeps) {
  // A fixed seed gives the same clouds on each run, so the cloud number in a failure is enough to
  // find it again.
  KRandom::seed(2323);
  for (int cloud = 0; cloud < 400; ++cloud) {
    const bool grid = cloud % 2 == 0;
    const int count = 3 + KRandom::next() % 22;
    std::vector<Point> points;
    for (int i = 0; i < count; ++i) {
      if (grid)
        points.emplace_back(KRandom::next() % 5 - 2, KRandom::next() % 5 - 2);
      else
        points.emplace_back((KRandom::next() - 16384) / 1024.0, (KRandom::next() - 16384) / 97.0);
    }
    SCOPED_TRACE("cloud " + std::to_string(cloud));
    // Grid clouds go by twos and the unlimited ones by threes, so both kinds of cloud are run with
    // and without the limit.
    expectSameAsReference(points, cloud % 3 != 0);
    // The fatal failure ended only the helper; without this the remaining clouds would still run.
    if (::testing::Test::HasFatalFailure())
      return;
  }
}

} // namespace
