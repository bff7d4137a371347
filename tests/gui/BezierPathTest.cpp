/*
 * Checks how a chain of cubic Bezier segments is turned into samples roughly 3.005 units apart,
 * and how positions, angles and nearest points are read back from them. Points are added or
 * changed first, and rebuild() then makes the samples; until it runs, the old samples stay in use.
 * Reading a path from XML or binary data resamples it without a separate call. evaluate() takes a
 * curve parameter counted in segments, while the other lookups use a fraction of the whole path.
 * Small helpers build paths and check what holds for every sampled path, so the tests can
 * concentrate on spacing, limits and damaged input.
 */
#include "gui/util/BezierPath.h"
#include "gui/data/BinaryFile.h"
#include "gui/data/XmlDocument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Tangents are offsets from the point, not absolute positions. Left at zero, they put the control
// points on the segment's ends, which gives a straight line that starts and stops at zero speed.
BezierPoint at(double x, double y, double inX = 0, double inY = 0, double outX = 0,
               double outY = 0) {
  BezierPoint p;
  p.position = Point(x, y);
  p.inTangent = Point(inX, inY);
  p.outTangent = Point(outX, outY);
  return p;
}

// Samples exist only after rebuild(), so it runs once when the last point is in.
BezierPath pathOf(const std::vector<BezierPoint> &points) {
  BezierPath path;
  for (const BezierPoint &p : points)
    path.addPoint(p);
  path.rebuild();
  return path;
}

// Straight distance between two samples, which is what the 3.0 to 3.01 band refers to, not the
// length along the curve.
double gap(const Point &a, const Point &b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Every sample finite, the length matching the sample count.
void expectSound(const BezierPath &path) {
  // The reported length is the interval count times the nominal spacing, not a measured distance:
  // 53 samples give 52 * 3.005 = 156.26. The empty case is separate because size() - 1 would wrap
  // round at zero.
  const auto &s = path.getSamples();
  for (const Point &p : s)
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  EXPECT_DOUBLE_EQ(path.getLength(), s.empty() ? 0.0 : 3.005 * (s.size() - 1));
}

TEST(BezierPath, StraightPathSamplesEvery3005Units) {
  BezierPath path = pathOf({at(0, 0), at(300, 0)});
  const auto &s = path.getSamples();
  expectSound(path);
  // 300 / 3.005 = 99.8: about a hundred intervals.
  EXPECT_GE(s.size(), 100u);
  // 99.8 intervals round up to 100, which makes 101 samples; the bounds allow one either way.
  EXPECT_LE(s.size(), 102u);
  EXPECT_EQ(s.front().x, 0.0);
  EXPECT_NEAR(s.back().x, 300.0, 1e-9);
  EXPECT_NEAR(s.back().y, 0.0, 1e-9);
  // Refined samples lie within the band (the secant search cannot settle on
  // the first one, where zero handles make the curve start at zero speed);
  // the last five are spread evenly in parameter.
  EXPECT_GT(gap(s[0], s[1]), 3.01);
  // With 101 samples this covers i = 2 to 95, leaving out the slow first interval and the last
  // five samples, 96 to 100.
  for (size_t i = 2; i + 5 < s.size(); ++i) {
    EXPECT_GE(gap(s[i - 1], s[i]), 3.0) << i;
    EXPECT_LE(gap(s[i - 1], s[i]), 3.01) << i;
  }
  for (size_t i = s.size() - 5; i < s.size(); ++i)
    EXPECT_GT(s[i].x, s[i - 1].x);
}

TEST(BezierPath, EvenlyParameterisedLineKeepsEveryIntervalInBand) {
  // The control points fall at x = 0, 100, 200 and 300, so x = 300t and the speed is constant.
  // Without a slow start the first interval is in the band too, and the loop can begin at 1.
  BezierPath path = pathOf({at(0, 0, 0, 0, 100, 0), at(300, 0, -100, 0, 0, 0)});
  const auto &s = path.getSamples();
  for (size_t i = 1; i + 5 < s.size(); ++i) {
    EXPECT_GE(gap(s[i - 1], s[i]), 3.0) << i;
    EXPECT_LE(gap(s[i - 1], s[i]), 3.01) << i;
  }
  // The final five share the remainder equally.
  for (size_t i = s.size() - 4; i < s.size(); ++i)
    EXPECT_NEAR(gap(s[i - 1], s[i]), gap(s[s.size() - 5], s[s.size() - 6]), 1e-9);
}

TEST(BezierPath, CurvedPathStaysOnTheCurve) {
  // A quarter of a circle of radius 100 drawn with the usual handle length.
  const double k = 55.228;
  // The control points are (100, -k) and (k, -100). Upwards is negative y, so the curve leaves
  // (100, 0) going up and reaches (0, -100) going left.
  BezierPath path = pathOf({at(100, 0, 0, 0, 0, -k), at(0, -100, k, 0, 0, 0)});
  const auto &s = path.getSamples();
  expectSound(path);
  // Quarter circumference 157: about 52 intervals.
  EXPECT_NEAR(static_cast<double>(s.size()), 53.0, 2.0);
  // A cubic with these handles strays from the true circle by about 0.03 at radius 100, so 0.05
  // accepts the curve itself but little more.
  for (const Point &p : s)
    EXPECT_NEAR(std::hypot(p.x, p.y), 100.0, 0.05);
  // 3.005 plus or minus 0.006 is the 3.0 to 3.01 band with a margin of 0.001 at each end.
  for (size_t i = 1; i + 5 < s.size(); ++i)
    EXPECT_NEAR(gap(s[i - 1], s[i]), 3.005, 0.006);
  EXPECT_NEAR(s.back().x, 0.0, 1e-9);
  EXPECT_NEAR(s.back().y, -100.0, 1e-9);
  // Starts heading up (90 degrees), ends heading left (180).
  EXPECT_NEAR(path.getAngleAt(0.0), 90.0, 2.0);
  // Heading left may come out as 180 or -180, so the sign is dropped.
  EXPECT_NEAR(std::fabs(path.getAngleAt(1.0)), 180.0, 2.0);
  EXPECT_NEAR(path.getAngleAt(0.5), 135.0, 2.0);
}

TEST(BezierPath, EvaluateClampsItsParameter) {
  // Three points make two segments, so t runs from 0 to 2: the whole part picks the segment and
  // the rest the place in it. For 1.5 that is the middle of the second, (100, 25). NaN reads as
  // the start and infinity as the end.
  BezierPath path = pathOf({at(0, 0), at(100, 0), at(100, 50)});
  Point p;
  struct Case {
    double t, x, y;
  } cases[] = {{-1.0, 0, 0},  {0.0, 0, 0},    {1.0, 100, 0},  {0.5, 50, 0},
               {2.0, 100, 50}, {7.0, 100, 50}, {1.5, 100, 25},
               {std::nan(""), 0, 0}, {std::numeric_limits<double>::infinity(), 100, 50}};
  for (const Case &c : cases) {
    path.evaluate(c.t, p);
    EXPECT_NEAR(p.x, c.x, 1e-9) << c.t;
    EXPECT_NEAR(p.y, c.y, 1e-9) << c.t;
  }
}

TEST(BezierPath, TooFewPointsGiveNoSamples) {
  BezierPath none;
  none.rebuild();
  // A single point spans no segment, so it is treated like an empty path except when a position is
  // asked for.
  BezierPath one = pathOf({at(5, 6)});
  for (const BezierPath *p : {&none, &one}) {
    EXPECT_TRUE(p->getSamples().empty());
    EXPECT_EQ(p->getLength(), 0.0);
    EXPECT_EQ(p->getAngleAt(0.5), 0.0);
    EXPECT_EQ(p->findNearestFraction(1, 2, false), 0.0);
    EXPECT_EQ(p->findNearestFraction(1, 2, true), 0.0);
  }
  // Without samples a position falls back to the first point, or to the origin when there is none.
  EXPECT_EQ(one.getPositionAt(0.5).x, 5.0);
  EXPECT_EQ(none.getPositionAt(0.5).x, 0.0);
}

TEST(BezierPath, PositionsAndAnglesByFraction) {
  BezierPath path = pathOf({at(0, 0), at(0, -300)}); // straight up
  const auto &s = path.getSamples();
  // Position fractions span the n - 1 intervals, so 1.0 lands exactly on the last sample and 10.5
  // / (n - 1) midway between samples 10 and 11.
  const size_t n = s.size();
  EXPECT_EQ(path.getPositionAt(0.0).y, s.front().y);
  EXPECT_EQ(path.getPositionAt(1.0).y, s.back().y);
  // Halfway between two samples.
  double f = 10.5 / static_cast<double>(n - 1);
  EXPECT_NEAR(path.getPositionAt(f).y, (s[10].y + s[11].y) / 2, 1e-9);
  EXPECT_NEAR(path.getAngleAt(0.0), 90.0, 1e-9);
  EXPECT_NEAR(path.getAngleAt(1.0), 90.0, 1e-9);
  // Fractions outside [0, 1] (and NaN) read the nearer end.
  EXPECT_EQ(path.getPositionAt(-3.0).y, s.front().y);
  EXPECT_EQ(path.getPositionAt(4.0).y, s.back().y);
  EXPECT_EQ(path.getPositionAt(std::nan("")).y, s.front().y);
  // 1e300 fits no integer type, so the fraction has to be clamped before it becomes a sample
  // index.
  EXPECT_NEAR(path.getAngleAt(1e300), 90.0, 1e-9);
}

TEST(BezierPath, NearestFractionOfOpenPath) {
  BezierPath path = pathOf({at(0, 0), at(300, 0)});
  const auto &s = path.getSamples();
  // Nearest fractions are the sample index divided by n, not n - 1. The last sample therefore
  // gives (n - 1) / n, which leaves room for the joint of a closed path before 1.0.
  const double n = static_cast<double>(s.size());
  EXPECT_DOUBLE_EQ(path.findNearestFraction(s.back().x, s.back().y, false), (n - 1) / n);
  EXPECT_EQ(path.findNearestFraction(0, 0, false), 0.0);
  EXPECT_EQ(path.findNearestFraction(-50, 10, false), 0.0);
  // Between samples 40 and 41, a quarter of the way, off to the side.
  double x = s[40].x + 0.25 * (s[41].x - s[40].x);
  EXPECT_NEAR(path.findNearestFraction(x, 20, false), 40.25 / n, 1e-6);
  // Just before sample 70: projects backwards from it.
  double y = s[70].x - 0.5;
  // Sample 70 is the nearest, but the point lies half a unit before it, so the index is reduced by
  // that share of the interval, about 0.17.
  EXPECT_NEAR(path.findNearestFraction(y, -5, false), (70.0 - 0.5 / (s[70].x - s[69].x)) / n, 1e-6);
  // Every sample finds itself.
  for (size_t i = 0; i < s.size(); ++i)
    EXPECT_NEAR(path.findNearestFraction(s[i].x, s[i].y, false), i / n, 1e-9) << i;
}

TEST(BezierPath, NearestFractionAcrossTheJointOfClosedPath) {
  // A loop that ends just short of its start: the joint runs from the last
  // sample back to the first.
  BezierPath path = pathOf({at(0, 0), at(100, 0), at(100, 100), at(0, 100), at(0, 3.005)});
  ASSERT_GT(path.getSamples().size(), 100u);
  // The point projects to the middle of the joint, half an interval past the last sample. With
  // about 133 samples that is 132.5 / 133, or 0.996.
  double before = path.findNearestFraction(-1, 1.5, true);
  EXPECT_GT(before, 0.99);
  EXPECT_LT(before, 1.0);
  // This one projects onto the first interval, so the fraction starts again just above 0.
  double after = path.findNearestFraction(1.5, -1, true);
  EXPECT_GT(after, 0.0);
  EXPECT_LT(after, 0.01);
  // The same point on the open path clamps at the start.
  EXPECT_EQ(path.findNearestFraction(-1, 1.5, false), 0.0);
  // Far points and NaN still give fractions in range.
  for (double v : {1e9, -1e9, std::nan("")}) {
    // The upper bound is exclusive because 1.0 on a closed path would be the start again, which is
    // 0.
    double f = path.findNearestFraction(v, v, true);
    EXPECT_GE(f, 0.0);
    EXPECT_LT(f, 1.0);
  }
}

TEST(BezierPath, XmlRecordRoundTrip) {
  XmlDocument doc;
  // The element between the two points has another name and must be passed over, which leaves a
  // point count of 2.
  doc.parse("<path><point x='1.5' y='-2' coefinx='3' coefiny='4' coefoutx='-5.25' "
            "coefouty='6'/><other x='99'/><point x='40' y='0.123456'/></path>");
  XmlElement root = doc.getRootElement();
  BezierPath path;
  // No rebuild() follows: readXml has to leave the samples ready, as checked below.
  path.readXml(root);
  ASSERT_EQ(path.getPointCount(), 2);
  EXPECT_EQ(path.getPoint(0).outTangent.x, -5.25);
  EXPECT_EQ(path.getPoint(1).inTangent.x, 0.0); // missing attributes read as 0
  EXPECT_FALSE(path.getSamples().empty());

  XmlElement out("path");
  // Reals are written with six decimals. 0.123456 has exactly six, so it comes through unchanged,
  // and attributes that were absent on reading are written out as zeros.
  path.writeXml(out);
  XmlDocument written;
  written.setRootElement(out);
  EXPECT_EQ(written.toText(),
            "<path>\n"
            "    <point x=\"1.500000\" y=\"-2.000000\" coefinx=\"3.000000\" coefiny=\"4.000000\" "
            "coefoutx=\"-5.250000\" coefouty=\"6.000000\" />\n"
            "    <point x=\"40.000000\" y=\"0.123456\" coefinx=\"0.000000\" coefiny=\"0.000000\" "
            "coefoutx=\"0.000000\" coefouty=\"0.000000\" />\n"
            "</path>\n");
}

TEST(BezierPath, BinaryRecordRoundTripAndTruncation) {
  BezierPath path = pathOf({at(1, 2, 3, 4, 5, 6), at(-7.5, 8, 9, 10, 11, 12.25)});
  BinaryFile out;
  path.writeBinary(out);
  // A four-byte count, then six eight-byte reals per point: 4 + 2 * 48 = 100 bytes.
  ASSERT_EQ(out.written().size(), 4u + 2 * 48);

  BinaryFile in;
  in.openBytes(out.written());
  BezierPath copy;
  copy.readBinary(in);
  ASSERT_EQ(copy.getPointCount(), 2);
  EXPECT_EQ(copy.getPoint(1).position.x, -7.5);
  EXPECT_EQ(copy.getPoint(1).outTangent.y, 12.25);
  // Samples are not part of the record, so equal counts show that readBinary made them anew from
  // the points.
  EXPECT_EQ(copy.getSamples().size(), path.getSamples().size());

  // A cut record keeps only the whole points; a huge count ends with the file.
  BinaryFile cut;
  // The count still says 2, but only 20 of the second point's 48 bytes are there. That point is
  // dropped, and the one left is too few to sample.
  cut.openBytes(out.written().substr(0, 4 + 48 + 20));
  BezierPath partial;
  partial.readBinary(cut);
  EXPECT_EQ(partial.getPointCount(), 1);
  EXPECT_TRUE(partial.getSamples().empty());

  std::string huge = out.written();
  // Byte 3 is the high byte of the little-endian count, so 2 becomes 0x7f000002, over two billion.
  // Reading has to be bounded by the data, not by this number.
  huge[3] = 0x7f;
  BinaryFile big;
  big.openBytes(huge);
  BezierPath bounded;
  bounded.readBinary(big);
  EXPECT_EQ(bounded.getPointCount(), 2);
}

// Coincident control points and stalls: the sampling must end, keep every
// sample finite and end at the last point.
TEST(BezierPath, DegeneratePathsTerminate) {
  struct Case {
    const char *name;
    std::vector<BezierPoint> points;
    size_t maxSamples;
  } cases[] = {
      {"all points coincide", {at(5, 5), at(5, 5), at(5, 5)}, 40},
      {"coincident pair then a line", {at(0, 0), at(0, 0), at(90, 0)}, 50},
      {"handles pulling back onto the start", {at(0, 0, 0, 0, 0, 0), at(0, 0, 50, 0, 0, 0)}, 40},
      {"cusp", {at(0, 0, 0, 0, 100, 0), at(0, 10, 100, 0, 0, 0)}, 200},
      {"shorter than one spacing", {at(0, 0), at(1, 0)}, 3},
      {"shorter than six spacings", {at(0, 0), at(10, 1)}, 6},
      {"tiny coordinates", {at(0, 0), at(1e-300, 1e-300), at(2e-300, 0)}, 40},
      {"huge handles", {at(0, 0, 0, 0, 1e150, -1e150), at(10, 0, -1e150, 1e150, 0, 0)}, BezierPath::kMaxSamples},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    BezierPath path = pathOf(c.points);
    const auto &s = path.getSamples();
    expectSound(path);
    // Even a path of no length keeps its start and its end.
    ASSERT_GE(s.size(), 2u);
    EXPECT_LE(s.size(), c.maxSamples);
    Point end = c.points.back().position;
    EXPECT_NEAR(s.back().x, end.x, 1e-9);
    EXPECT_NEAR(s.back().y, end.y, 1e-9);
    // Coincident samples make intervals of zero length, and dividing by one during projection
    // would give NaN.
    EXPECT_TRUE(std::isfinite(path.findNearestFraction(1, 1, false)));
    EXPECT_TRUE(std::isfinite(path.findNearestFraction(1, 1, true)));
    EXPECT_TRUE(std::isfinite(path.getAngleAt(0.5)));
  }
}

TEST(BezierPath, NonFinitePointsGiveNoSamples) {
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  // The bad value is tried in the position and in both tangents. One such point leaves the whole
  // path without samples, although its neighbours are finite.
  for (BezierPoint bad : {at(nan, 0), at(0, inf), at(0, 0, -inf, 0), at(0, 0, 0, 0, 0, nan)}) {
    BezierPath path = pathOf({at(0, 0), bad, at(30, 30)});
    EXPECT_TRUE(path.getSamples().empty());
    EXPECT_EQ(path.getLength(), 0.0);
    // The fallback is the first point, which is finite here. When that one is NaN itself, as
    // below, the result is 0.
    Point p = path.getPositionAt(0.5);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  }
  BezierPath nanStart = pathOf({at(nan, nan), at(1, 1)});
  EXPECT_EQ(nanStart.getPositionAt(0.0).x, 0.0);
}

TEST(BezierPath, VeryLongPathIsCutAtTheSampleBound) {
  // 1e7 / 3.005 is about 3.3 million intervals, more than the bound allows. The last sample still
  // sits on the end point, so the final stretch is far longer than the nominal spacing.
  BezierPath path = pathOf({at(0, 0), at(1e7, 0)});
  const auto &s = path.getSamples();
  expectSound(path);
  EXPECT_EQ(s.size(), BezierPath::kMaxSamples);
  EXPECT_NEAR(s.back().x, 1e7, 1e-6);
}

TEST(BezierPath, PointsChangedThenRebuilt) {
  BezierPath path = pathOf({at(0, 0), at(30, 0)});
  size_t before = path.getSamples().size();
  // This is a copy: changing it leaves the path alone until setPoint hands it back.
  BezierPoint p = path.getPoint(1);
  p.position.x = 60;
  path.setPoint(1, p);
  EXPECT_EQ(path.getSamples().size(), before); // not resampled yet
  path.setPoint(5, p);                         // out of range: ignored
  path.rebuild();
  EXPECT_GT(path.getSamples().size(), before);
  EXPECT_EQ(path.getPoint(-1).position.x, 0.0);
  // A copy brings its samples and length along and needs no rebuild().
  BezierPath copy = path;
  EXPECT_EQ(copy.getSamples().size(), path.getSamples().size());
  EXPECT_EQ(copy.getLength(), path.getLength());
}

} // namespace
