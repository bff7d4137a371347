/*
 * Implements the vector, angle and segment helpers for a y axis that points down. setLength() and
 * setAngle() measure the part they keep and rebuild the vector through setPolar(), which flips y.
 * The angle helpers combine angleDifference(), which corrects by a single turn, with wrap360(),
 * which accepts angles many turns away.
 */
#include "gui/util/Point.h"

#include "engine/platform/KRandom.h"

#include <cmath>

void Point::swap(Point &other) {
  Point t = *this;
  *this = other;
  other = t;
}

void Point::normalise() {
  double length = std::sqrt(x * x + y * y);
  if (length <= 0.0001) {
    x = 0.0;
    y = 0.0;
  } else {
    x /= length;
    y /= length;
  }
}

// The angle is negated because y points down: (1, 0) turned by 90 gives (0, -1). Both results are
// computed before x is overwritten, since ny needs the old x.
void Point::rotate(double degrees) {
  double t = -degrees * kDegreesToRadians;
  double c = std::cos(t), s = std::sin(t);
  double nx = x * c - y * s;
  double ny = y * c + x * s;
  x = nx;
  y = ny;
}

void Point::setPolar(double length, double degrees) {
  double t = degrees * kDegreesToRadians;
  x = length * std::cos(t);
  y = -length * std::sin(t);
}

void Point::setLength(double length) { setPolar(length, atan2Degrees(-y, x)); }

void Point::setAngle(double degrees) { setPolar(std::sqrt(x * x + y * y), degrees); }

void Point::clampLength(double min, double max) {
  double length = std::sqrt(x * x + y * y);
  // A zero vector has no direction to keep, so with min = 5 it becomes (5, 0).
  if (length < min)
    setLength(min);
  else if (length > max)
    setLength(max);
}

double atan2Degrees(double y, double x) { return std::atan2(y, x) * kRadiansToDegrees; }

// 350 and 10 give 340, corrected to -20. Angles in [0, 360) end in range, but 720 and 0 still give
// 360.
double angleDifference(double a, double b) {
  double d = a - b;
  if (d > 180.0)
    d -= 360.0;
  if (d < -180.0)
    d += 360.0;
  return d;
}

bool anglesWithin(double a, double b, double tolerance) {
  return tolerance > std::fabs(angleDifference(b, a));
}

namespace {

// floor rounds down for negative angles too, so -30 gives 330.
double wrap360(double a) { return a - std::floor(a / 360.0) * 360.0; }

} // namespace

double wrapAngle180(double &a) {
  a = wrap360(a);
  if (a > 180.0)
    a -= 360.0;
  return a;
}

// For 350 and 20 the difference is 30, so 350 + 15 = 365 wraps to 5.
double angleMidpoint(double a, double b) { return wrap360(a + angleDifference(b, a) / 2.0); }

double angleAwayFrom(double a, double b) {
  double c = angleDifference(a, b);
  if (std::fabs(c) >= 90.0)
    return a;
  // With a = 10 and b = 350, c is 20; the midpoint of 30 and 10 is 20, so a moved 10 degrees away
  // from b.
  return angleMidpoint(wrap360(a + c), a);
}

double randomAngleAround(double centre, double spread) {
  double r = KRandom::next() / 32767.0;
  return wrap360(centre - spread + r * 2.0 * spread);
}

double distance(double x1, double y1, double x2, double y2) {
  double dx = x1 - x2, dy = y1 - y2;
  return std::sqrt(dx * dx + dy * dy);
}

bool segmentIntersection(double x1, double y1, double x2, double y2, double x3, double y3,
                         double x4, double y4, double *outX, double *outY) {
  // den is the cross product of the two directions, near 0 when they are parallel. (0,0)-(10,0)
  // and (5,-5)-(5,5) give den = 100 and ua = ub = 0.5, so they meet at (5, 0).
  double den = (y4 - y3) * (x2 - x1) - (x4 - x3) * (y2 - y1);
  // Also false for NaN coordinates.
  if (!(std::fabs(den) > 0.001))
    return false;
  double ua = ((y1 - y3) * (x4 - x3) - (x1 - x3) * (y4 - y3)) / den;
  double ub = ((y1 - y3) * (x2 - x1) - (x1 - x3) * (y2 - y1)) / den;
  if (!(ua >= 0.0 && ua <= 1.0 && ub >= 0.0 && ub <= 1.0))
    return false;
  if (outX)
    *outX = x1 + ua * (x2 - x1);
  if (outY)
    *outY = y1 + ua * (y2 - y1);
  return true;
}

bool segmentsIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4) {
  return segmentIntersection(x1, y1, x2, y2, x3, y3, x4, y4, nullptr, nullptr);
}

float segmentProjection(const Point &a, const Point &b, const Point &p) {
  float abx = static_cast<float>(b.x - a.x), aby = static_cast<float>(b.y - a.y);
  float apx = static_cast<float>(p.x - a.x), apy = static_cast<float>(p.y - a.y);
  float len2 = abx * abx + aby * aby;
  if (len2 == 0.0f)
    return 0.0f;
  // The dot product over the squared length is the fraction along AB: A (0, 0), B (10, 0) and P
  // (4, 3) give 0.4.
  float t = (abx * apx + aby * apy) / len2;
  // The negated test also turns NaN into 0.
  if (!(t >= 0.0f))
    return 0.0f;
  return t > 1.0f ? 1.0f : t;
}
