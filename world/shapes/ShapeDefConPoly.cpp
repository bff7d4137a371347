#include "world/shapes/ShapeDefConPoly.h"

#include "gui/data/BinaryFile.h"
#include "gui/shapes/Shapes.h"
#include "engine/src/generic/KEngine.h"
#include "gui/data/PlainXml.h"
#include "gui/data/XmlDocument.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace {

double angleOf(const Point &v) { return atan2Degrees(-v.y, v.x); }

double length(const Point &a, const Point &b) { return distance(a.x, a.y, b.x, b.y); }

// Shapes from files have a handful of points: those are sorted and tried
// on the stack.
constexpr size_t kOnStack = 16;

// Sorts n points by their angle around the centroid, from largest to
// smallest; points at one angle keep their order. A file's handful of
// points is sorted on the stack.
void sortByAngle(Point *points, size_t n) {
  if (n == 0)
    return;
  double cx = 0, cy = 0;
  for (size_t i = 0; i < n; ++i) {
    cx += points[i].x;
    cy += points[i].y;
  }
  cx /= n;
  cy /= n;
  // Keys first, so that the ordering stays strict even if a key is NaN.
  auto keyOf = [&](const Point &p) {
    const double key = atan2Degrees(-(p.y - cy), p.x - cx);
    return std::isnan(key) ? -DBL_MAX : key;
  };
  if (n > kOnStack) {
    using Keyed = std::pair<double, Point>;
    std::vector<Keyed> keyed;
    keyed.reserve(n);
    for (size_t i = 0; i < n; ++i)
      keyed.emplace_back(keyOf(points[i]), points[i]);
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) { return a.first > b.first; });
    for (size_t i = 0; i < n; ++i)
      points[i] = keyed[i].second;
    return;
  }
  double keys[kOnStack];
  Point sorted[kOnStack];
  for (size_t i = 0; i < n; ++i) {
    const double key = keyOf(points[i]);
    size_t j = i;
    for (; j > 0 && keys[j - 1] < key; --j) {
      keys[j] = keys[j - 1];
      sorted[j] = sorted[j - 1];
    }
    keys[j] = key;
    sorted[j] = points[i];
  }
  std::copy(sorted, sorted + n, points);
}

// The turn from v to u when it is clearly one way, without the angles: +1
// (more than 0 and less than 180 degrees), -1 (less than 0 and more than
// -180), 0 when it is near 0 or 180 or the sizes are out of the range where
// the cross product can be trusted, which the angles then decide. The margin
// is far above the angles' rounding, so both agree wherever this answers.
int clearTurn(const Point &u, const Point &v) {
  const double lengths = (u.x * u.x + u.y * u.y) * (v.x * v.x + v.y * v.y);
  if (!(lengths > 1e-280 && lengths < 1e280))
    return 0;
  const double cross = u.x * v.y - u.y * v.x;
  if (!(cross * cross > 1e-12 * lengths))
    return 0;
  return cross > 0 ? 1 : -1;
}

// Every corner turns the same way (a NaN turn counts as both ways).
bool cornersTurnAlike(const Point *points, size_t n) {
  bool allPositive = true, allNonPositive = true;
  for (size_t i = 0; i < n; ++i) {
    const Point &b = points[(i + n - 1) % n], &c = points[i], &d = points[(i + 1) % n];
    const Point u(d.x - c.x, d.y - c.y), v(b.x - c.x, b.y - c.y);
    double t = clearTurn(u, v);
    if (t == 0) {
      t = angleOf(u) - angleOf(v);
      if (t <= -180)
        t += 360;
      else if (t > 180)
        t -= 360;
    }
    if (t > 0)
      allNonPositive = false;
    else if (t <= 0)
      allPositive = false;
    else
      allPositive = allNonPositive = false; // NaN
    // Once both ways are out, the rest cannot bring either back.
    if (!allPositive && !allNonPositive)
      return false;
  }
  return true;
}

// No two non-adjacent edges meet (first and last count as adjacent).
bool edgesApart(const Point *points, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const Point &a = points[i], &b = points[(i + 1) % n];
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1)
        continue;
      const Point &c = points[j], &d = points[(j + 1) % n];
      if (segmentsIntersect(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y))
        return false;
    }
  }
  return true;
}

// Both checks are pure, so the cheaper corner test goes first.
bool convex(const Point *points, size_t n) {
  return n >= 3 && cornersTurnAlike(points, n) && edgesApart(points, n);
}

} // namespace

void ShapeDefConPoly::sortAroundCentroid(std::vector<Point> &points) {
  sortByAngle(points.data(), points.size());
}

bool ShapeDefConPoly::isConvex(const std::vector<Point> &points) {
  return convex(points.data(), points.size());
}

void ShapeDefConPoly::addVertex(const Point &p, bool limitToEight) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
    KEngine::log("Polygon point (%g, %g) is not a number; ignored", p.x, p.y);
    return;
  }
  if (vertices.size() < 2) {
    // A file's polygon then never grows its list again.
    if (vertices.empty() && limitToEight)
      vertices.reserve(kMaxFileVertices);
    vertices.push_back(p);
    sortAroundCentroid(vertices);
    return;
  }
  if (limitToEight && vertices.size() >= static_cast<size_t>(kMaxFileVertices))
    return;
  const size_t n = vertices.size() + 1;
  if (n > kOnStack) {
    std::vector<Point> trial(vertices);
    trial.push_back(p);
    sortAroundCentroid(trial);
    if (isConvex(trial))
      vertices.swap(trial);
    return;
  }
  Point trial[kOnStack];
  std::copy(vertices.begin(), vertices.end(), trial);
  trial[n - 1] = p;
  sortByAngle(trial, n);
  if (!convex(trial, n))
    return;
  vertices.push_back(p);
  std::copy(trial, trial + n, vertices.begin());
}

void ShapeDefConPoly::setVertex(int index, const Point &p) {
  if (index < 0 || index >= getVertexCount())
    return;
  Point old = vertices[index];
  vertices[index] = p;
  if (!isConvex(vertices))
    vertices[index] = old;
}

Point ShapeDefConPoly::getVertex(int index) const {
  if (index < 0 || index >= getVertexCount())
    return Point(0, 0);
  return vertices[index];
}

void ShapeDefConPoly::removeVertex(int index) {
  if (index < 0 || index >= getVertexCount())
    return;
  vertices.erase(vertices.begin() + index);
}

template <typename Element> void ShapeDefConPoly::readPoints(Element &element) {
  element.resetChildIterator();
  for (Element p = element.nextChildNamed("p"); p.isValid(); p = element.nextChildNamed("p")) {
    Point v;
    p.getDoubleAttribute("x", &v.x);
    p.getDoubleAttribute("y", &v.y);
    addVertex(v, true);
  }
}

void ShapeDefConPoly::readXml(XmlElement &element) { readPoints(element); }
void ShapeDefConPoly::readXml(PlainXmlElement &element) { readPoints(element); }

void ShapeDefConPoly::writeXml(XmlElement &element) const {
  for (const Point &v : vertices) {
    XmlElement p("p");
    p.setDoubleAttribute("x", v.x);
    p.setDoubleAttribute("y", v.y);
    element.addChild(p);
  }
}

void ShapeDefConPoly::readBinary(BinaryFile &file) {
  int n = file.readInt();
  for (int i = 0; i < n && !file.failed(); ++i) {
    double x = file.readDouble();
    double y = file.readDouble();
    if (file.failed())
      break;
    addVertex(Point(x, y), true);
  }
}

void ShapeDefConPoly::writeBinary(BinaryFile &file) const {
  file.writeInt(getVertexCount());
  for (const Point &v : vertices) {
    file.writeDouble(v.x);
    file.writeDouble(v.y);
  }
}

void ShapeDefConPoly::writeXmlCompact(XmlElement &element) const {
  std::vector<Point> v = vertices;
  if (v.empty())
    v.push_back(Point(0, 0));
  while (v.size() > 4) {
    size_t shortest = 0;
    double best = DBL_MAX;
    for (size_t i = 0; i < v.size(); ++i) {
      double l = length(v[i], v[(i + 1) % v.size()]);
      if (l < best) {
        best = l;
        shortest = i;
      }
    }
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(shortest));
  }
  while (v.size() < 4)
    v.push_back(v.back());
  Point centre((v[0].x + v[1].x + v[2].x + v[3].x) / 4, (v[0].y + v[1].y + v[2].y + v[3].y) / 4);
  double width = (length(v[0], v[1]) + length(v[2], v[3])) / 2;
  double height = (length(v[1], v[2]) + length(v[3], v[0])) / 2;
  auto sideAngle = [&](const Point &a, const Point &b) {
    Point mid((a.x + b.x) / 2 - centre.x, (a.y + b.y) / 2 - centre.y);
    double angle = std::fmod(angleOf(mid) + 90, 360.0);
    if (angle < 0)
      angle += 360;
    return angle;
  };
  double angle = angleMidpoint(sideAngle(v[1], v[2]), sideAngle(v[3], v[0]));
  element.setDoubleAttribute("posx", centre.x);
  element.setDoubleAttribute("posy", centre.y);
  element.setDoubleAttribute("width", width);
  element.setDoubleAttribute("height", height);
  element.setDoubleAttribute("angle", angle);
}

double ShapeDefConPoly::extreme(double Point::*coord, bool largest) const {
  if (vertices.empty())
    return 0;
  double v = vertices[0].*coord;
  for (const Point &p : vertices)
    v = largest ? std::max(v, p.*coord) : std::min(v, p.*coord);
  return v;
}

Point ShapeDefConPoly::extremePoint(bool lowest) const {
  if (vertices.empty())
    return Point(0, 0);
  // The first of equal points wins.
  Point best = vertices[0];
  for (const Point &p : vertices) {
    if (lowest ? p.y < best.y : p.y > best.y)
      best = p;
  }
  return best;
}

double ShapeDefConPoly::getLeft() const { return extreme(&Point::x, false); }
double ShapeDefConPoly::getTop() const { return extreme(&Point::y, false); }
double ShapeDefConPoly::getRight() const { return extreme(&Point::x, true); }
double ShapeDefConPoly::getBottom() const { return extreme(&Point::y, true); }
Point ShapeDefConPoly::getTopPoint() const { return extremePoint(true); }
Point ShapeDefConPoly::getBottomPoint() const { return extremePoint(false); }

void ShapeDefConPoly::getExtremes(double angle, bool flipY, Point &low, Point &high,
                                  double &front) const {
  low = Point(0, DBL_MAX);
  high = Point(0, -DBL_MAX);
  front = -DBL_MAX;
  for (Point v : vertices) {
    if (flipY)
      v.y = -v.y;
    v.rotate(-angle);
    if (v.y < low.y)
      low = v;
    if (v.y > high.y)
      high = v;
    front = std::max(front, v.x);
  }
}

void ShapeDefConPoly::transform(double dx, double dy, double scale) {
  for (Point &v : vertices)
    v = Point((v.x + dx) * scale, (v.y + dy) * scale);
}

ShapeDefPtr ShapeDefConPoly::clone() const { return boost::make_shared<ShapeDefConPoly>(*this); }

void ShapeDefConPoly::draw(const ViewTransform *view, double x, double y, double angle,
                           double scale, bool flipY, double r, double g, double b, double a,
                           bool filled) const {
  std::vector<Point> points;
  points.reserve(vertices.size());
  for (const Point &v : vertices)
    points.push_back(placed(v, x, y, angle, scale, flipY));
  Shapes *shapes = Shapes::getInstance();
  if (filled)
    shapes->fillPolygon(view, points, r, g, b, a);
  else
    shapes->drawPolygon(view, points, r, g, b, a);
  // Handles on the vertices, black under white, so they show on any colour.
  for (const Point &v : points) {
    shapes->drawRect(view, v.x - 1, v.y - 1, v.x + 3, v.y + 3, 0, 0, 0, 1);
    shapes->drawRect(view, v.x - 2, v.y - 2, v.x + 2, v.y + 2, 1, 1, 1, 0.5);
  }
}
