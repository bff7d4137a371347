#pragma once
// The game's 2D vector, with the angle and segment helpers that share its
// convention: angles in degrees, y pointing down, angles counter-clockwise as
// seen on screen (0 right, 90 up, 180 left, 270 down). A direction of angle a
// and length r is (r cos a, -r sin a); the angle of (x, y) is
// atan2Degrees(-y, x).

constexpr double kDegreesToRadians = 0.017453292519944444;
constexpr double kRadiansToDegrees = 57.29577951307855;

class Point {
public:
  Point() = default;
  Point(double x, double y) : x(x), y(y) {}
  static Point fromFloats(float x, float y) { return Point(x, y); }

  void set(double newX, double newY) {
    x = newX;
    y = newY;
  }
  // The physics engine's float form.
  void toFloats(float &outX, float &outY) const {
    outX = static_cast<float>(x);
    outY = static_cast<float>(y);
  }

  double getX() const { return x; }
  double getY() const { return y; }
  void setX(double v) { x = v; }
  void setY(double v) { y = v; }

  void swap(Point &other);

  // Unit length; a vector of length 0.0001 or less becomes (0, 0).
  void normalise();
  // Turns the vector counter-clockwise on screen by degrees.
  void rotate(double degrees);
  void setPolar(double length, double degrees);
  // Keeps the angle (a zero vector takes angle 0).
  void setLength(double length);
  // Keeps the length.
  void setAngle(double degrees);
  // Length below min becomes min, above max becomes max; angle kept.
  void clampLength(double min, double max);

  double x = 0.0;
  double y = 0.0;
};

inline void swap(Point &a, Point &b) { a.swap(b); }

// --- angles (degrees) ----------------------------------------------------

// atan2(y, x) in degrees, in [-180, 180]. Pass (-dy, dx) for a screen angle.
double atan2Degrees(double y, double x);
// a - b brought once each way into [-180, 180].
double angleDifference(double a, double b);
// abs(b - a, corrected) is strictly below tolerance.
bool anglesWithin(double a, double b, double tolerance);
// In place into (-180, 180]; returns the new value.
double wrapAngle180(double &a);
// Halfway from a to b the short way, in [0, 360).
double angleMidpoint(double a, double b);
// a pushed away from b by half their difference when they are less than 90
// apart (in [0, 360)); else a unchanged.
double angleAwayFrom(double a, double b);
// centre +- spread, uniformly, in [0, 360).
double randomAngleAround(double centre, double spread);

// --- segments ------------------------------------------------------------

double distance(double x1, double y1, double x2, double y2);
// Whether segment (x1,y1)-(x2,y2) meets (x3,y3)-(x4,y4), ends included.
// Parallel segments (also overlapping collinear ones) never meet.
bool segmentsIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                       double y4);
// As segmentsIntersect; when they meet also gives the crossing point (the
// outputs are untouched otherwise).
bool segmentIntersection(double x1, double y1, double x2, double y2, double x3, double y3,
                         double x4, double y4, double *outX, double *outY);
// Where P projects onto segment AB, as a fraction of AB in [0, 1]; 0 for a
// degenerate segment.
float segmentProjection(const Point &a, const Point &b, const Point &p);
