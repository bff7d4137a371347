/*
 * Turns control points into a polyline of nearly even spacing and answers position, angle and
 * nearest-point queries from it. The readers append to points_ and call rebuild(), which walks the
 * curve through evaluate() and fills samples_ and length_. The fraction queries read samples_, so
 * after setPoint() or addPoint() they keep answering for the old curve until rebuild() runs. An
 * unusable path leaves samples_ empty, and the queries test for that before they index it.
 */
#include "gui/util/BezierPath.h"

#include "gui/data/BinaryFile.h"
#include "engine/src/generic/KEngine.h"
#include "gui/data/XmlDocument.h"
#include "gui/shapes/Shapes.h"
#include "gui/view/ViewTransform.h"

#include <cfloat>
#include <cmath>

namespace {

bool finite(const Point &p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool finite(const BezierPoint &p) {
  return finite(p.position) && finite(p.inTangent) && finite(p.outTangent);
}

double distanceBetween(const Point &a, const Point &b) { return distance(a.x, a.y, b.x, b.y); }

Point offset(const Point &a, const Point &b) { return Point(a.x + b.x, a.y + b.y); }

} // namespace

// The four weights add up to 1, so the result is a weighted mean: at t = 0.5 they are 0.125,
// 0.375, 0.375 and 0.125.
void evaluateCubicBezier(Point &out, const Point &p0, const Point &p3, const Point &c1,
                         const Point &c2, double t) {
  double s = 1.0 - t;
  double a = s * s * s, b = 3.0 * s * s * t, c = 3.0 * s * t * t, d = t * t * t;
  out.x = a * p0.x + b * c1.x + c * c2.x + d * p3.x;
  out.y = a * p0.y + b * c1.y + c * c2.y + d * p3.y;
}

BezierPoint BezierPath::getPoint(int i) const {
  if (i < 0 || i >= getPointCount())
    return BezierPoint();
  return points_[i];
}

void BezierPath::setPoint(int i, const BezierPoint &point) {
  if (i >= 0 && i < getPointCount())
    points_[i] = point;
}

void BezierPath::evaluate(double t, Point &out) const {
  const int n = getPointCount();
  if (n < 2) {
    out = n == 1 ? points_[0].position : Point();
    return;
  }
  // Clamp first: a NaN or huge t must not reach the integer conversion.
  const double last = n - 1;
  // Written as a negation because NaN fails the comparison and so becomes 0 too.
  if (!(t > 0.0))
    t = 0.0;
  else if (t > last)
    t = last;
  int k = static_cast<int>(t);
  // The last control point starts no segment: with three points t = 2 gives k = 2, which is moved
  // back to 1, and u becomes 1, the end of the last segment.
  if (k > n - 2)
    k = n - 2;
  double u = t - k;
  if (u > 1.0)
    u = 1.0;
  const BezierPoint &a = points_[k];
  const BezierPoint &b = points_[k + 1];
  evaluateCubicBezier(out, a.position, b.position, offset(a.position, a.outTangent),
                      offset(b.position, b.inTangent), u);
}

void BezierPath::rebuild() {
  // Cleared before the checks, so a path refused below ends with no samples and length 0 instead
  // of those of the old curve.
  samples_.clear();
  length_ = 0.0;
  if (points_.size() < 2)
    return;
  for (const BezierPoint &p : points_) {
    if (!finite(p)) {
      KEngine::log("Bezier path with a point that is not a number ignored");
      return;
    }
  }

  const double end = getPointCount() - 1;
  // The parameter each sample was taken at, for the final respacing.
  std::vector<double> params;
  Point p0, p1;
  evaluate(0.0, p0);
  samples_.push_back(p0);
  params.push_back(0.0);

  double step = 0.1;     // first guess of the next interval
  double goodStep = 0.1; // the last interval that moved t forward
  double t = 0.0;
  while (t < end) {
    const double t0 = t;
    // step carries over from the previous sample as the first guess for this one. A search that
    // failed can leave it unusable, and goodStep then takes over.
    if (!(step > 0.0) || !std::isfinite(step))
      step = goodStep;
    double t1 = t0 + step;
    evaluate(t0, p0);
    evaluate(t1, p1);
    double g = distanceBetween(p0, p1);

    // Secant steps towards the target spacing. A stalled curve (no distance
    // or no parameter change) cannot be refined: give up on this sample.
    bool inBand = false;
    for (int i = 0; i < 20; ++i) {
      step = t1 - t0;
      if (!(g > 0.0) || !std::isfinite(g) || !(step > 0.0))
        break;
      // g / step is the distance gained per unit of t, so the missing distance is divided by it.
      // With t0 = 0, t1 = 0.1 and g = 10 the rate is 100, and t1 moves by (3.005 - 10) / 100 to
      // 0.03005.
      double next = t1 + (kSpacing - g) / (g / step);
      if (!std::isfinite(next))
        break;
      t1 = next;
      evaluate(t1, p1);
      g = distanceBetween(p0, p1);
      // This band is centred on kSpacing but written in plain numbers. Changing the constant alone
      // could make the search aim outside the band and use up its 20 rounds.
      if (g >= 3.0 && g <= 3.01) {
        inBand = true;
        break;
      }
    }
    if (!inBand) {
      const double before = params.size() >= 2 ? params[params.size() - 2] : 0.0;
      // Past the end evaluate() holds the last point, so the distance may never reach the band. If
      // two more intervals like the previous one would reach the end, this sample becomes the
      // last: with end = 2, t0 = 1.96 and the sample before at 1.93, 1.96 + 0.06 passes 2.
      if (t0 + 2.0 * (t0 - before) >= end) {
        t1 = end;
        evaluate(end, p1);
      }
    }
    // t must move forward, or the sampling never ends.
    if (!(t1 > t0) || !std::isfinite(t1)) {
      t1 = t0 + goodStep;
      // A step too small to change t0 in a double leaves t1 equal to it; jumping to the end still
      // finishes the loop.
      if (!(t1 > t0))
        t1 = end;
      evaluate(t1, p1);
    } else {
      goodStep = t1 - t0;
    }
    // The + 1 counts the sample about to be added. Setting t1 to end makes it the curve's end
    // point and stops the loop, so a cut polyline still ends where the curve does.
    if (samples_.size() + 1 >= kMaxSamples && t1 < end) {
      KEngine::log("Bezier path too long: sampling cut at %zu samples", kMaxSamples);
      t1 = end;
      evaluate(end, p1);
    }
    samples_.push_back(p1);
    params.push_back(t1);
    t = t1;
  }
  // The target spacing per interval, not the measured one.
  length_ = kSpacing * static_cast<double>(samples_.size() - 1);

  // Spread the shortfall of the final interval over the last five, evenly in
  // parameter (over all of them on a shorter polyline).
  const size_t n = samples_.size();
  // end is at least 1, so the loop above ran and n is at least 2. That keeps spans from being 0 in
  // the division below.
  const size_t spans = n - 1 < 5 ? n - 1 : 5;
  const double b = params[n - 1 - spans];
  const double c = (end - b) / static_cast<double>(spans);
  // Only the inner samples move. With n = 101 and spans = 5, b is the parameter of sample 95,
  // samples 96 to 99 are evaluated anew, and 95 and 100 stay.
  for (size_t i = 1; i < spans; ++i)
    evaluate(b + static_cast<double>(i) * c, samples_[n - 1 - spans + i]);
}

void BezierPath::readXml(XmlElement &element) {
  element.resetChildIterator();
  for (XmlElement e = element.nextChildNamed("point"); e.isValid();
       e = element.nextChildNamed("point")) {
    BezierPoint p;
    e.getDoubleAttribute("x", &p.position.x);
    e.getDoubleAttribute("y", &p.position.y);
    e.getDoubleAttribute("coefinx", &p.inTangent.x);
    e.getDoubleAttribute("coefiny", &p.inTangent.y);
    e.getDoubleAttribute("coefoutx", &p.outTangent.x);
    e.getDoubleAttribute("coefouty", &p.outTangent.y);
    points_.push_back(p);
  }
  rebuild();
}

void BezierPath::writeXml(XmlElement &element) const {
  for (const BezierPoint &p : points_) {
    XmlElement e("point");
    e.setDoubleAttribute("x", p.position.x);
    e.setDoubleAttribute("y", p.position.y);
    e.setDoubleAttribute("coefinx", p.inTangent.x);
    e.setDoubleAttribute("coefiny", p.inTangent.y);
    e.setDoubleAttribute("coefoutx", p.outTangent.x);
    e.setDoubleAttribute("coefouty", p.outTangent.y);
    element.addChild(e);
  }
}

// The layout must match writeBinary(): a count, then six doubles per point in the same order. A
// zero or negative count adds no points, but rebuild() still runs.
void BezierPath::readBinary(BinaryFile &file) {
  const int count = file.readInt();
  // A damaged count runs into the end of the file, which ends the loop.
  for (int i = 0; i < count && !file.failed(); ++i) {
    BezierPoint p;
    p.position.x = file.readDouble();
    p.position.y = file.readDouble();
    p.inTangent.x = file.readDouble();
    p.inTangent.y = file.readDouble();
    p.outTangent.x = file.readDouble();
    p.outTangent.y = file.readDouble();
    // A point cut off by the end of the file is dropped whole; the complete ones before it are
    // kept.
    if (file.failed())
      break;
    points_.push_back(p);
  }
  rebuild();
}

void BezierPath::writeBinary(BinaryFile &file) const {
  file.writeInt(getPointCount());
  for (const BezierPoint &p : points_) {
    file.writeDouble(p.position.x);
    file.writeDouble(p.position.y);
    file.writeDouble(p.inTangent.x);
    file.writeDouble(p.inTangent.y);
    file.writeDouble(p.outTangent.x);
    file.writeDouble(p.outTangent.y);
  }
}

// Needs at least one sample, since n - 1 would wrap around on an empty vector; both callers return
// early below two. With n = 101, fraction 0.255 gives x = 25.5, so index 25 and u = 0.5.
size_t BezierPath::sampleIndex(double fraction, double *u) const {
  const size_t n = samples_.size();
  if (!(fraction > 0.0))
    fraction = 0.0;
  else if (fraction > 1.0)
    fraction = 1.0;
  const double x = static_cast<double>(n - 1) * fraction;
  size_t i = static_cast<size_t>(x);
  *u = x - static_cast<double>(i);
  if (i >= n)
    i = n - 1;
  return i;
}

Point BezierPath::getPositionAt(double fraction) const {
  const size_t n = samples_.size();
  if (n < 2)
    return points_.empty() || !finite(points_[0].position) ? Point() : points_[0].position;
  double u = 0.0;
  size_t i = sampleIndex(fraction, &u);
  // At fraction 1 the index is already the last sample, so both ends of the blend are that sample
  // and nothing past it is read.
  size_t j = i + 1 >= n ? n - 1 : i + 1;
  const Point &a = samples_[i], &b = samples_[j];
  return Point((1.0 - u) * a.x + u * b.x, (1.0 - u) * a.y + u * b.y);
}

// The angle is that of a straight segment, so it changes in jumps at the samples. The last sample
// starts no segment and takes the angle of the one before it.
double BezierPath::getAngleAt(double fraction) const {
  const size_t n = samples_.size();
  if (n < 2)
    return 0.0;
  double u = 0.0;
  size_t i = sampleIndex(fraction, &u);
  const Point &a = i + 1 < n ? samples_[i] : samples_[n - 2];
  const Point &b = i + 1 < n ? samples_[i + 1] : samples_[n - 1];
  // y points down, so its difference is negated: going from (0, 0) to (0, -3) gives 90, up on
  // screen.
  return atan2Degrees(-(b.y - a.y), b.x - a.x);
}

double BezierPath::findNearestFraction(double x, double y, bool closed) const {
  const long n = static_cast<long>(samples_.size());
  if (n < 2)
    return 0.0;
  const Point target(x, y);
  // Correcting by one turn is enough, because the search leaves 0..n - 1 by less than n. On an
  // open path the index passes unchanged and must be checked before use.
  auto wrap = [&](long i) {
    if (!closed)
      return i;
    if (i >= n)
      return i - n;
    if (i < 0)
      return i + n;
    return i;
  };
  auto distance2 = [&](long i) {
    double dx = samples_[i].x - x, dy = samples_[i].y - y;
    return dx * dx + dy * dy;
  };

  // Coarse to fine: about eleven visits per pass, each pass narrowing the
  // range around the best sample so far.
  double best = DBL_MAX;
  long bestIndex = 0;
  long lo = 0, hi = n - 1, span = n - 1;
  // With 1001 samples the spans are 1000, 198, 36 and 4, visited at strides of 100, 19, 3 and 1.
  for (;;) {
    long stride = span / 10;
    if (stride < 1)
      stride = 1;
    for (long i = lo;; i += stride) {
      bool last = i >= hi;
      // A stride may overshoot hi, so the last visit is moved to hi itself.
      long k = wrap(last ? hi : i);
      double d = distance2(k);
      // With a NaN target this test never passes, which leaves bestIndex at 0, still a valid
      // sample.
      if (d < best) {
        best = d;
        bestIndex = k;
      }
      if (last)
        break;
    }
    if (stride == 1)
      break;
    // Covers the gaps on both sides of the best sample, short of its neighbours a stride away. The
    // new span is at most 2 * stride - 2, under a fifth of the old one, so the passes do end.
    lo = bestIndex - stride + 1;
    hi = bestIndex + stride - 1;
    if (!closed) {
      if (lo < 0)
        lo = 0;
      if (hi > n - 1)
        hi = n - 1;
    }
    span = hi - lo;
  }

  long prev = wrap(bestIndex - 1), next = wrap(bestIndex + 1);
  bool towardsPrev;
  // The end tests come first: on an open path prev can be -1 or next can be n, and distance2()
  // would then read outside samples_.
  if (!closed && next >= n)
    towardsPrev = true;
  else if (!closed && prev < 0)
    towardsPrev = false;
  else
    towardsPrev = distance2(next) > distance2(prev);
  // The projection is the share of the way to the chosen neighbour and counts as negative when
  // going back, so sample 40 with 0.25 towards 39 stands for 39.75.
  double u = segmentProjection(samples_[bestIndex], samples_[towardsPrev ? prev : next], target);
  if (towardsPrev)
    u = -u;
  double fraction = (static_cast<double>(bestIndex) + u) / static_cast<double>(n);
  if (!std::isfinite(fraction))
    return 0.0;
  if (closed) {
    if (fraction >= 1.0)
      fraction -= 1.0;
    if (fraction < 0.0)
      fraction += 1.0;
  } else {
    fraction = fraction < 0.0 ? 0.0 : (fraction > 1.0 ? 1.0 : fraction);
  }
  return fraction;
}

void BezierPath::draw(const ViewTransform &view, double r, double g, double b, double a) {
  if (samples_.empty())
    rebuild();
  Shapes *shapes = Shapes::getInstance();
  auto screen = [&view](const Point &p) {
    return Point(view.worldToScreenX(p.x), view.worldToScreenY(p.y));
  };
  auto square = [shapes](const Point &s, double red, double green, double blue) {
    // The 5 is added after the conversion to screen pixels, so the squares keep their size
    // whatever the view's scale.
    shapes->fillRect(nullptr, s.x - 5, s.y - 5, s.x + 5, s.y + 5, red, green, blue, 1);
  };
  for (const BezierPoint &point : points_) {
    if (!finite(point))
      continue;
    const Point at = screen(point.position);
    const Point in = screen(offset(point.position, point.inTangent));
    const Point out = screen(offset(point.position, point.outTangent));
    square(at, 1, 0, 0);
    shapes->drawLine(nullptr, at.x, at.y, in.x, in.y, 0.5, 0.5, 0.5, 1);
    shapes->drawLine(nullptr, at.x, at.y, out.x, out.y, 0.5, 0.5, 0.5, 1);
    square(in, 0, 0, 1);
    square(out, 0, 0, 1);
  }
  if (samples_.size() < 2 || !(length_ > 0.0))
    return;
  const double step = 5.0 / length_;
  Point previous = getPositionAt(0.0);
  for (size_t i = 1;; ++i) {
    // Multiplied from i rather than summed, so rounding errors do not build up. A length of 300.5
    // gives a step of about 0.01664 and 60 pieces.
    const double fraction = static_cast<double>(i) * step;
    if (!(fraction < 1.0))
      break;
    const Point next = getPositionAt(fraction);
    shapes->drawLine(&view, previous.x, previous.y, next.x, next.y, r, g, b, a);
    previous = next;
  }
}
