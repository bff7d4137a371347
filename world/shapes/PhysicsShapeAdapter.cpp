/*
 * Turns circles and point lists in double into Box2D shapes, and sums their mass properties. A
 * polygon passes two stages: points are merged, hulled and measured in double, then the corners
 * are rounded to float and put through Box2D's own steps again. Only corners that pass both reach
 * Set. A refusal returns false with a reason, if the caller wants one, and leaves the output shape
 * as it was. MassSum works on finished shapes: add each one, then ask rotationIsSafe about the
 * total.
 */
#include "world/shapes/PhysicsShapeAdapter.h"

#include <algorithm>
#include <cmath>
#include <utility>

// The polygon check repeats Box2D's float arithmetic; fused multiply-adds
// would make it disagree with the library.
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

namespace PhysicsShapeAdapter {

namespace {

bool finiteWithin(double v, double limit) { return std::isfinite(v) && std::fabs(v) <= limit; }

void setReason(std::string *reason, const char *text) {
  if (reason)
    *reason = text;
}

// Box2D's b2PolygonShape::Set and its centroid, step by step in float, on
// exactly the points Set will get. True when Set cannot assert on them.
bool box2dAccepts(const b2Vec2 *vertices, int count, const char **why) {
  if (count < 3 || count > b2_maxPolygonVertices) {
    *why = "fewer than three or more than eight points";
    return false;
  }
  b2Vec2 ps[b2_maxPolygonVertices];
  int n = 0;
  for (int i = 0; i < count; ++i) {
    b2Vec2 v = vertices[i];
    bool unique = true;
    for (int j = 0; j < n; ++j) {
      // Squared distances are compared, which avoids a root. The first point of a close group
      // stays and later ones are dropped.
      if (b2DistanceSquared(v, ps[j]) < ((0.5f * b2_linearSlop) * (0.5f * b2_linearSlop))) {
        unique = false;
        break;
      }
    }
    if (unique)
      ps[n++] = v;
  }
  if (n < 3) {
    *why = "fewer than three distinct points";
    return false;
  }
  // Starts at the rightmost point, the lower y on a tie, because that point is certain to be a
  // hull corner.
  int i0 = 0;
  float x0 = ps[0].x;
  for (int i = 1; i < n; ++i) {
    float x = ps[i].x;
    if (x > x0 || (x == x0 && ps[i].y < ps[i0].y)) {
      i0 = i;
      x0 = x;
    }
  }
  int hull[b2_maxPolygonVertices];
  int m = 0;
  int ih = i0;
  // Gift wrapping: from corner ih, ie ends as the point with no other point to the right of the
  // line towards it. That point is the next corner, and the walk ends on returning to i0.
  for (;;) {
    // Rounding may keep the walk from meeting i0 again; without this stop it would write past the
    // end of hull.
    if (m >= b2_maxPolygonVertices) {
      *why = "hull does not close";
      return false;
    }
    hull[m] = ih;
    int ie = 0;
    for (int j = 1; j < n; ++j) {
      if (ie == ih) {
        ie = j;
        continue;
      }
      b2Vec2 r = ps[ie] - ps[hull[m]];
      b2Vec2 v = ps[j] - ps[hull[m]];
      float c = b2Cross(r, v);
      if (c < 0.0f)
        ie = j;
      // Of points in one line the furthest wins, so a point in the middle of an edge is no corner.
      if (c == 0.0f && v.LengthSquared() > r.LengthSquared())
        ie = j;
    }
    ++m;
    ih = ie;
    if (ie == i0)
      break;
  }
  if (m < 3) {
    *why = "points are collinear";
    return false;
  }
  b2Vec2 vs[b2_maxPolygonVertices];
  for (int i = 0; i < m; ++i)
    vs[i] = ps[hull[i]];
  for (int i = 0; i < m; ++i) {
    b2Vec2 edge = vs[i + 1 < m ? i + 1 : 0] - vs[i];
    // Written as a negated comparison so that a NaN length is refused too.
    if (!(edge.LengthSquared() > b2_epsilon * b2_epsilon)) {
      *why = "zero-length edge";
      return false;
    }
  }
  float area = 0.0f;
  b2Vec2 s = vs[0];
  for (int i = 0; i < m; ++i) {
    b2Vec2 e1 = vs[i] - s;
    b2Vec2 e2 = i + 1 < m ? vs[i + 1] - s : vs[0] - s;
    area += 0.5f * b2Cross(e1, e2);
  }
  if (!(area > kMinArea)) {
    *why = "area too small";
    return false;
  }
  return true;
}

// Twice the signed area of triangle o, a, b: positive for a counterclockwise turn with y up. For
// (0,0), (1,0), (0,1) it is 1; with a and b swapped it is -1.
double cross(const Vertex &o, const Vertex &a, const Vertex &b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Convex hull (monotone chain) in double; collinear points dropped.
std::vector<Vertex> hullOf(std::vector<Vertex> pts) {
  std::sort(pts.begin(), pts.end(),
            [](const Vertex &a, const Vertex &b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (pts.size() < 3)
    return pts;
  // The two chains together can briefly hold more entries than there are points, hence the double
  // size.
  std::vector<Vertex> h(2 * pts.size());
  size_t k = 0;
  // Lower chain, left to right: a middle point that makes no left turn is taken off before the
  // next goes on.
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0)
      --k;
    h[k++] = pts[i];
  }
  // Upper chain, right to left. The bound t keeps the finished lower chain from being taken off.
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0)
      --k;
    h[k++] = pts[i - 1];
  }
  // The upper chain ends on the starting point again, so the last entry is dropped.
  h.resize(k - 1);
  return h;
}

} // namespace

bool makeCircle(double cx, double cy, double radius, b2CircleShape &out, std::string *reason) {
  if (!finiteWithin(cx, kMaxExtent) || !finiteWithin(cy, kMaxExtent)) {
    setReason(reason, "circle centre not finite or out of range");
    return false;
  }
  if (!std::isfinite(radius) || radius < kWeldDistance || radius > kMaxExtent) {
    setReason(reason, "circle radius not usable");
    return false;
  }
  out = b2CircleShape();
  out.m_p.Set(static_cast<float>(cx), static_cast<float>(cy));
  out.m_radius = static_cast<float>(radius);
  return true;
}

namespace {

// The corners makePolygon hands to b2PolygonShape::Set; false (with the
// reason) when there is no usable polygon.
bool polygonCorners(const std::vector<Vertex> &points, b2Vec2 (&vs)[b2_maxPolygonVertices], int &count,
                    std::string *reason) {
  for (const Vertex &p : points) {
    if (!finiteWithin(p.x, kMaxExtent) || !finiteWithin(p.y, kMaxExtent)) {
      setReason(reason, "polygon point not finite or out of range");
      return false;
    }
  }
  // Merge points closer than the welding distance.
  std::vector<Vertex> unique;
  unique.reserve(points.size());
  const double weld = kWeldDistance;
  for (const Vertex &p : points) {
    bool near = false;
    for (const Vertex &q : unique) {
      double dx = p.x - q.x, dy = p.y - q.y;
      // Distance is measured to kept points only. With points at 0, 0.8 and 1.6 welding distances
      // along a line, the second merges into the first and the third stays.
      if (dx * dx + dy * dy < weld * weld) {
        near = true;
        break;
      }
    }
    if (!near)
      unique.push_back(p);
  }
  if (unique.size() < 3) {
    setReason(reason, "fewer than three distinct points");
    return false;
  }
  std::vector<Vertex> hull = hullOf(std::move(unique));
  if (hull.size() < 3) {
    setReason(reason, "points are collinear");
    return false;
  }
  // Must come before the copy below, as vs has room for b2_maxPolygonVertices corners only.
  if (hull.size() > static_cast<size_t>(b2_maxPolygonVertices)) {
    setReason(reason, "more than eight corners");
    return false;
  }
  double area = 0;
  // Sums a fan of triangles from corner 0. A 2 by 2 square gives 0 + 2 + 2 + 0 = 4.
  for (size_t i = 0; i < hull.size(); ++i)
    area += cross(hull[0], hull[i], hull[(i + 1) % hull.size()]) * 0.5;
  if (!(std::fabs(area) > kMinArea)) {
    setReason(reason, "area too small");
    return false;
  }
  count = 0;
  for (const Vertex &p : hull)
    vs[count++].Set(static_cast<float>(p.x), static_cast<float>(p.y));
  const char *why = "";
  // Rounding to float can bring corners together or flatten the hull, so passing in double is not
  // enough.
  if (!box2dAccepts(vs, count, &why)) {
    setReason(reason, why);
    return false;
  }
  return true;
}

} // namespace

bool makePolygon(const std::vector<Vertex> &points, b2PolygonShape &out, std::string *reason) {
  b2Vec2 vs[b2_maxPolygonVertices];
  int count = 0;
  if (!polygonCorners(points, vs, count, reason))
    return false;
  out = b2PolygonShape();
  out.Set(vs, count);
  return true;
}

bool polygonUsable(const std::vector<Vertex> &points, std::string *reason) {
  b2Vec2 vs[b2_maxPolygonVertices];
  int count = 0;
  return polygonCorners(points, vs, count, reason);
}

bool checkPlacement(double x, double y, double angle, std::string *reason) {
  if (!finiteWithin(x, kMaxPosition) || !finiteWithin(y, kMaxPosition)) {
    setReason(reason, "body position not finite or out of range");
    return false;
  }
  if (!std::isfinite(angle)) {
    setReason(reason, "body angle not finite");
    return false;
  }
  return true;
}

void MassSum::add(const b2Shape &shape) {
  if (shape.GetType() == b2Shape::e_circle) {
    const b2CircleShape &c = static_cast<const b2CircleShape &>(shape);
    double r = c.m_radius, px = c.m_p.x, py = c.m_p.y;
    // Density is 1, so mass equals area. A circle of radius 2 at (3, 0) adds about 12.57 to mass,
    // 37.7 to centreX and 12.57 * (2 + 9) = 138.2 to the inertia.
    double m = b2_pi * r * r;
    mass += m;
    centreX += m * px;
    centreY += m * py;
    inertiaAtOrigin += m * (0.5 * r * r + px * px + py * py);
  } else if (shape.GetType() == b2Shape::e_polygon) {
    const b2PolygonShape &p = static_cast<const b2PolygonShape &>(shape);
    int n = p.m_count;
    // Works relative to the first vertex, so a small polygon far from the origin loses less
    // precision.
    double sx = p.m_vertices[0].x, sy = p.m_vertices[0].y;
    double area = 0, cx = 0, cy = 0, inertia = 0;
    for (int i = 0; i < n; ++i) {
      const b2Vec2 &a = p.m_vertices[i];
      const b2Vec2 &b = p.m_vertices[i + 1 < n ? i + 1 : 0];
      double e1x = a.x - sx, e1y = a.y - sy, e2x = b.x - sx, e2y = b.y - sy;
      double d = e1x * e2y - e1y * e2x;
      area += 0.5 * d;
      cx += 0.5 * d * (e1x + e2x) / 3.0;
      cy += 0.5 * d * (e1y + e2y) / 3.0;
      double intx2 = e1x * e1x + e2x * e1x + e2x * e2x;
      double inty2 = e1y * e1y + e2y * e1y + e2y * e2y;
      // Each triangle's inertia is taken about the first vertex, and is moved to the centroid and
      // then the origin after the loop.
      inertia += (0.25 / 3.0) * d * (intx2 + inty2);
    }
    if (area <= 0)
      return;
    cx /= area;
    cy /= area;
    // Inertia about the polygon's centroid, then about the body origin.
    double atCentroid = inertia - area * (cx * cx + cy * cy);
    double gx = sx + cx, gy = sy + cy;
    mass += area;
    centreX += area * gx;
    centreY += area * gy;
    inertiaAtOrigin += atCentroid + area * (gx * gx + gy * gy);
  }
}

bool MassSum::rotationIsSafe() const {
  if (!(mass > 0))
    return true; // Box2D gives such a body no rotational inertia at all
  double cx = centreX / mass, cy = centreY / mass;
  // Parallel axis theorem: takes off the share that comes from the centre of mass lying away from
  // the origin.
  double atCentre = inertiaAtOrigin - mass * (cx * cx + cy * cy);
  // The rest must be over a ten-thousandth of the whole. One circle of radius 0.1 keeps 0.005 of
  // 25.005 at distance 5 and passes; at distance 10 it keeps 0.005 of 100.005 and fails.
  return atCentre > 1e-4 * inertiaAtOrigin && atCentre > 0;
}

} // namespace PhysicsShapeAdapter
