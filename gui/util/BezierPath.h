#pragma once
// The curve behind a level's paths: cubic Bezier segments through control
// points, each with an incoming and an outgoing tangent handle. Followers
// never evaluate the curve: they use a polyline sampled from it every 3.005
// level units, addressed by a fraction from 0 (start) to 1 (end), and the
// path's length, by which they turn a distance into a change of fraction.
#include "gui/util/Point.h"

#include <cstddef>
#include <vector>

class BinaryFile;
class ViewTransform;
class XmlElement;

struct BezierPoint {
  Point position;
  Point inTangent;  // relative to position; shapes the segment arriving here
  Point outTangent; // relative to position; shapes the segment leaving here
};

// The cubic through P0 and P3 with control points C1 and C2, at t in [0, 1].
void evaluateCubicBezier(Point &out, const Point &p0, const Point &p3, const Point &c1,
                         const Point &c2, double t);

class BezierPath {
public:
  // Spacing of the sampled polyline, in level units.
  static constexpr double kSpacing = 3.005;
  // Bounds the work and memory of a damaged path: enough for a path of
  // about 390000 level units, hundreds of screens long.
  static constexpr size_t kMaxSamples = 1u << 17;

  int getPointCount() const { return static_cast<int>(points_.size()); }
  // Indices outside the path give a default point / change nothing.
  BezierPoint getPoint(int i) const;
  // Does not resample: callers change every point, then rebuild() once.
  void setPoint(int i, const BezierPoint &point);
  void addPoint(const BezierPoint &point) { points_.push_back(point); }

  // Resamples the polyline and recomputes the length. Fewer than two control
  // points, or points that are not finite numbers, give no samples.
  void rebuild();

  // Append the control points of the record, then rebuild.
  void readXml(XmlElement &element);
  void readBinary(BinaryFile &file);
  void writeXml(XmlElement &element) const;
  void writeBinary(BinaryFile &file) const;

  // The curve at parameter t in [0, points - 1]; outside that range the
  // nearer end point.
  void evaluate(double t, Point &out) const;

  // Queries on the polyline; fractions are clamped to [0, 1]. A path without
  // samples answers its first control point (or the origin) and angle 0.
  Point getPositionAt(double fraction) const;
  double getAngleAt(double fraction) const; // degrees
  double getLength() const { return length_; }
  // The fraction of the polyline point nearest to (x, y). A closed path
  // wraps around its joint; an open one clamps to [0, 1].
  double findNearestFraction(double x, double y, bool closed) const;

  const std::vector<Point> &getSamples() const { return samples_; }

  // Debugging aid: red squares at the control points, grey lines to their
  // handles and blue squares at the handle ends (all in screen pixels through
  // the view), then the curve in the given colour in steps of 5 level units.
  // Rebuilds first when there are no samples.
  void draw(const ViewTransform &view, double r, double g, double b, double a);

private:
  // Index of the sample at or before fraction, and how far towards the next.
  size_t sampleIndex(double fraction, double *u) const;

  std::vector<BezierPoint> points_;
  std::vector<Point> samples_;
  double length_ = 0.0;
};
