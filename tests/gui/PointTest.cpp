/*
 * Checks the 2D vector, angle and line-segment helpers against hand-worked values, with angles in
 * degrees and y growing downwards. Most checks run over small tables or single vectors built on
 * the spot, so the tests can run in any order. Vectors are changed in place, and several checks in
 * a row reuse the result of the step before. Only the random-angle test touches shared state, the
 * generator's seed.
 */
#include "gui/util/Point.h"

#include "engine/platform/KRandom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kTol = 1e-9;

TEST(Point, PolarAndRotationFollowTheScreenConvention) {
  // y points down: 90 degrees is up (negative y), 270 is down.
  struct Case {
    double angle, x, y;
  } cases[] = {{0, 10, 0}, {90, 0, -10}, {180, -10, 0}, {270, 0, 10}, {45, 7.0710678118, -7.0710678118}};
  for (const Case &c : cases) {
    Point p;
    p.setPolar(10, c.angle);
    EXPECT_NEAR(p.x, c.x, 1e-6) << c.angle;
    EXPECT_NEAR(p.y, c.y, 1e-6) << c.angle;
    // The angle of the vector reads back through atan2Degrees(-y, x).
    double back = atan2Degrees(-p.y, p.x);
    // Compared as a wrapped difference because the same direction can read back a full turn apart,
    // such as -90 for 270.
    EXPECT_NEAR(angleDifference(back, c.angle), 0.0, 1e-6) << c.angle;
  }

  Point r(1, 0);
  r.rotate(90);
  EXPECT_NEAR(r.x, 0.0, kTol);
  EXPECT_NEAR(r.y, -1.0, kTol);
  r.rotate(90);
  EXPECT_NEAR(r.x, -1.0, kTol);
  EXPECT_NEAR(r.y, 0.0, kTol);
  Point q(3, -4); // angle grows by the rotation
  double before = atan2Degrees(-q.y, q.x);
  q.rotate(30);
  // A plain comparison works here: the angle goes from about 53.13 to 83.13 and crosses no wrap
  // point.
  EXPECT_NEAR(atan2Degrees(-q.y, q.x), before + 30, 1e-9);
  EXPECT_NEAR(std::hypot(q.x, q.y), 5.0, 1e-9);
}

TEST(Point, NormaliseLengthAngleAndClamp) {
  // A vector this short becomes exactly zero instead of being scaled up to length 1.
  Point tiny(0.00005, 0);
  tiny.normalise();
  EXPECT_EQ(tiny.x, 0.0);
  EXPECT_EQ(tiny.y, 0.0);
  Point p(3, 4);
  p.normalise();
  EXPECT_NEAR(p.x, 0.6, kTol);
  EXPECT_NEAR(p.y, 0.8, kTol);

  Point zero;
  zero.setLength(5); // a zero vector takes angle 0
  EXPECT_NEAR(zero.x, 5, kTol);
  EXPECT_NEAR(zero.y, 0, kTol);

  Point v(0, -2); // up
  v.setLength(6);
  EXPECT_NEAR(v.x, 0, kTol);
  EXPECT_NEAR(v.y, -6, kTol);
  v.setAngle(180);
  EXPECT_NEAR(v.x, -6, kTol);
  EXPECT_NEAR(v.y, 0, kTol);

  // Each clamp works on the last result: 10 is cut to 4, 4 is raised to 5, and 5 already lies
  // within 1 to 8.
  Point c(0, 10);
  c.clampLength(1, 4);
  EXPECT_NEAR(c.y, 4, kTol);
  c.clampLength(5, 8);
  EXPECT_NEAR(c.y, 5, kTol);
  c.clampLength(1, 8);
  EXPECT_NEAR(c.y, 5, kTol);
  Point z;
  // A zero vector is raised to the minimum length along angle 0, giving x = 2.
  z.clampLength(2, 3);
  EXPECT_NEAR(z.x, 2, kTol);

  Point a(1, 2), b(3, 4);
  swap(a, b);
  EXPECT_EQ(a.x, 3);
  EXPECT_EQ(b.y, 2);
  float fx, fy;
  Point::fromFloats(1.5f, -2.5f).toFloats(fx, fy);
  EXPECT_EQ(fx, 1.5f);
  EXPECT_EQ(fy, -2.5f);
}

TEST(Angles, DifferenceWithinWrapMidpointAndAway) {
  // The result is a - b taken the short way round, so 10 - 350 = -340 becomes 20. An exact half
  // turn keeps the sign of a - b.
  struct Diff {
    double a, b, d;
  } diffs[] = {{10, 350, 20}, {350, 10, -20}, {90, 0, 90}, {0, 180, -180}, {180, 0, 180}};
  for (const Diff &d : diffs)
    EXPECT_DOUBLE_EQ(angleDifference(d.a, d.b), d.d) << d.a << " " << d.b;

  EXPECT_TRUE(anglesWithin(0, 359, 2));
  EXPECT_FALSE(anglesWithin(0, 359, 1)); // strictly below
  EXPECT_TRUE(anglesWithin(350, 10, 20.5));

  // Results lie above -180 and up to 180, so -180 itself becomes 180. The value is both returned
  // and written back to the argument.
  struct Wrap {
    double in, out;
  } wraps[] = {{540, 180}, {-180, 180}, {190, -170}, {-190, 170}, {0, 0}, {720, 0}, {180, 180}};
  for (const Wrap &w : wraps) {
    double a = w.in;
    EXPECT_DOUBLE_EQ(wrapAngle180(a), w.out) << w.in;
    EXPECT_DOUBLE_EQ(a, w.out) << w.in;
  }

  // The midpoint lies on the shorter arc whatever the argument order: 350 to 30 spans 40 degrees,
  // so halfway is 370, given as 10.
  EXPECT_DOUBLE_EQ(angleMidpoint(350, 30), 10);
  EXPECT_DOUBLE_EQ(angleMidpoint(30, 350), 10);
  EXPECT_DOUBLE_EQ(angleMidpoint(0, 90), 45);
  EXPECT_DOUBLE_EQ(angleMidpoint(10, 340), 355);

  // An angle too near the second one is pushed out on its own side: 10 moves to 15, and 350 to
  // 345.
  EXPECT_DOUBLE_EQ(angleAwayFrom(10, 0), 15);
  EXPECT_DOUBLE_EQ(angleAwayFrom(100, 0), 100);
  EXPECT_DOUBLE_EQ(angleAwayFrom(350, 0), 345);
  EXPECT_DOUBLE_EQ(angleAwayFrom(-100, 0), -100); // unchanged, not normalised
}

TEST(Angles, RandomAngleAroundStaysInsideTheSpread) {
  KRandom::seed(7);
  for (int i = 0; i < 2000; ++i) {
    double a = randomAngleAround(5, 20);
    ASSERT_GE(a, 0.0);
    ASSERT_LT(a, 360.0);
    // 5 plus or minus 20 runs from -15 to 25, which in the range 0 to 360 splits into two pieces.
    ASSERT_TRUE(a <= 25.0 || a >= 345.0) << a;
  }
}

TEST(Segments, IntersectionTable) {
  struct Case {
    double x1, y1, x2, y2, x3, y3, x4, y4;
    bool meet;
    double x, y;
  } cases[] = {
      {0, 0, 10, 10, 0, 10, 10, 0, true, 5, 5},     // cross
      {0, 0, 10, 0, 5, -5, 5, 5, true, 5, 0},       // T
      {0, 0, 10, 0, 10, 0, 10, 5, true, 10, 0},     // touching ends count
      {0, 0, 10, 0, 11, -5, 11, 5, false, 0, 0},    // would meet beyond the end
      {0, 0, 10, 0, 0, 1, 10, 1, false, 0, 0},      // parallel
      {0, 0, 10, 0, 5, 0, 15, 0, false, 0, 0},      // collinear overlap: parallel
      {0, 0, 1, 0.00001, 0, 1, 1, 1.00001, false, 0, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(segmentsIntersect(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4), c.meet);
    // Starting values no case expects, to show that a miss leaves both outputs alone.
    double x = -99, y = -99;
    EXPECT_EQ(segmentIntersection(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, &x, &y), c.meet);
    if (c.meet) {
      EXPECT_NEAR(x, c.x, 1e-9);
      EXPECT_NEAR(y, c.y, 1e-9);
    } else {
      EXPECT_EQ(x, -99); // untouched
      EXPECT_EQ(y, -99);
    }
  }
  // A NaN coordinate must count as no intersection.
  EXPECT_FALSE(segmentsIntersect(NAN, 0, 1, 1, 0, 1, 1, 0));
}

TEST(Segments, DistanceAndProjection) {
  EXPECT_DOUBLE_EQ(distance(1, 1, 4, 5), 5);
  Point a(0, 0), b(10, 0);
  // The projection is a fraction of the way from a to b, 3 / 10 here, held within 0 to 1 beyond
  // the ends.
  EXPECT_FLOAT_EQ(segmentProjection(a, b, Point(3, 7)), 0.3f);
  EXPECT_FLOAT_EQ(segmentProjection(a, b, Point(-4, 1)), 0.0f);
  EXPECT_FLOAT_EQ(segmentProjection(a, b, Point(14, 1)), 1.0f);
  // A segment of no length gives 0, not the NaN of a division by zero.
  EXPECT_FLOAT_EQ(segmentProjection(a, a, Point(3, 3)), 0.0f);
}

} // namespace
