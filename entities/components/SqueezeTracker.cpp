/*
 * Records the owner's path in a ring of samples and derives a squeeze direction from its static
 * contacts, helped by the player's input or the recent course. When trailTest finds that the owner
 * came from that direction, the start point, direction and reduced area are stored and the owner
 * is refreshed. Later ticks compare velocity and distance travelled with those stored values to
 * hold the owner on course and to end the squeeze with another refresh.
 */
#include "entities/components/SqueezeTracker.h"

#include "entities/components/BodyContacts.h"
#include "entities/entity/ElementEntity.h"
#include "world/shapes/ShapeDefs.h"

#include <cmath>

namespace {

double lengthOf(const Point &p) { return std::sqrt(p.x * p.x + p.y * p.y); }

double angleOf(const Point &p) { return atan2Degrees(-p.y, p.x); }

double wrap360(double a) {
  a = std::fmod(a, 360.0);
  return a < 0.0 ? a + 360.0 : a;
}

// A convex quadrilateral in the squeeze frame.
struct Quad {
  Point c[4];

  // A circle through the corner farthest from the mean rejects distant points cheaply, then the
  // point must lie strictly on the inner side of each edge. The corners have to be listed in the
  // winding trailTest uses; the opposite order would reject everything. A point exactly on an edge
  // is outside.
  bool contains(const Point &p) const {
    Point mean;
    for (const Point &k : c) {
      mean.x += k.x / 4.0;
      mean.y += k.y / 4.0;
    }
    double far = 0.0;
    for (const Point &k : c)
      far = std::max(far, (k.x - mean.x) * (k.x - mean.x) + (k.y - mean.y) * (k.y - mean.y));
    if ((p.x - mean.x) * (p.x - mean.x) + (p.y - mean.y) * (p.y - mean.y) > far)
      return false;
    for (int i = 0; i < 4; ++i) {
      const Point &a = c[i];
      const Point &b = c[(i + 1) % 4];
      if (!((p.y - a.y) * (b.x - a.x) - (p.x - a.x) * (b.y - a.y) > 0.0))
        return false;
    }
    return true;
  }
};

} // namespace

// The trail is allocated with its first sample: a definition and an entity
// that never moves keep none.
SqueezeTracker::SqueezeTracker() = default;

Point SqueezeTracker::getSamplePosition(int i) const {
  return trail.empty() ? Point() : trail[index(i)].position;
}

double SqueezeTracker::getSampleWidth(int i) const {
  return trail.empty() ? 0.0 : trail[index(i)].width;
}

void SqueezeTracker::record(const Point &p, double w) {
  if (trail.empty())
    trail.resize(kTrailSize);
  if (count > 0) {
    // Dropping steps shorter than 4 units keeps a resting goo from flushing its path out of the
    // ring; 6000 samples therefore cover roughly 24000 units of travel or more.
    const Point &last = trail[newest].position;
    if (std::hypot(p.x - last.x, p.y - last.y) < 4.0)
      return;
  }
  // The write position moves backwards, from 0 to 5999, so that index can count upwards into the
  // past. Once the ring is full, this overwrites the oldest sample.
  newest = (newest - 1 + kTrailSize) % kTrailSize;
  trail[newest].position = p;
  trail[newest].width = w;
  count = std::min(count + 1, kTrailSize);
}

// Between nearly opposite walls the gap may open either way along m, so the player's input picks
// the end: m 80 with input at 250 gives 260. Without input, the course from the newest sample over
// 15 units away is used, and failing that the last direction.
Point SqueezeTracker::chooseDirection(const Point &p, double m) {
  if (lengthOf(inputDirection) > 0.04) {
    double u = m;
    if (std::fabs(angleDifference(angleOf(inputDirection), m)) > 90.0)
      u = wrap360(m + 180.0);
    lastDirection.setPolar(1.0, u);
    return lastDirection;
  }
  for (int i = 0; i < count; ++i) {
    const Point &s = trail[index(i)].position;
    if (std::hypot(s.x - p.x, s.y - p.y) > 15.0) {
      lastDirection = Point(p.x - s.x, p.y - s.y);
      break;
    }
  }
  return lastDirection;
}

bool SqueezeTracker::trailTest(const Point &p, double d, double r, double w) const {
  // In this frame near lies behind p and middle and far lie ahead of it, each widening by one unit
  // per unit of distance from the line at y -1.
  const Quad nearQ{{{-r, -1}, {r, -1}, {r + 30, 29}, {-r - 30, 29}}};
  const Quad middleQ{{{-r - 30, -31}, {r + 30, -31}, {r, -1}, {-r, -1}}};
  const Quad farQ{{{-r - 70, -71}, {r + 70, -71}, {r + 30, -31}, {-r - 30, -31}}};
  enum { None, Near, Middle } state = None;
  // Index -1 stands for p itself. With d at 90, p followed by older samples 20 and 40 units above
  // it passes near, middle and far and succeeds; a jump from p straight to 80 above misses middle
  // and starts over.
  for (int i = -1; i < count; ++i) {
    const Point at = i < 0 ? p : trail[index(i)].position;
    const double width = i < 0 ? w : trail[index(i)].width;
    // One sample that is too narrow ends the whole search: a goo 40 wide cannot use a path that
    // leads back past a point where it was under 20.
    if (width < w / 2.0)
      return false;
    // Into the frame whose negative y axis points along d.
    Point local(at.x - p.x, at.y - p.y);
    local.rotate(-(d - 90.0));
    switch (state) {
    case None:
      if (nearQ.contains(local))
        state = Near;
      break;
    case Near:
      if (nearQ.contains(local))
        break;
      state = middleQ.contains(local) ? Middle : None;
      break;
    case Middle:
      if (middleQ.contains(local))
        break;
      if (farQ.contains(local))
        return true;
      state = None;
      break;
    }
  }
  return false;
}

void SqueezeTracker::setSqueezing(ElementEntity &owner, bool on) {
  squeezing = on;
  owner.refresh();
}

void SqueezeTracker::update(ElementEntity &owner) {
  b2Body *body = owner.getBody();
  if (!body)
    return;
  const Point p = owner.getPosition();
  const double w = owner.getWidth();
  record(p, w);

  Point walls[2];
  int wallCount = 0;
  BodyContacts::forEachTouching(body, [&](const BodyContacts::Touch &touch) {
    const bool staticPair = touch.otherIsStatic() || body->GetType() == b2_staticBody;
    if (!staticPair)
      return;
    // Only two points are stored but the count runs on, so that three or more contacts take the
    // branch that relies on input alone.
    if (wallCount < 2)
      walls[wallCount] = BodyContacts::contactPoint(touch.contact);
    ++wallCount;
  });

  bool haveDirection = false;
  double d = 0.0;
  if (wallCount == 2) {
    const double a = angleOf(Point(walls[0].x - p.x, walls[0].y - p.y));
    const double b = angleOf(Point(walls[1].x - p.x, walls[1].y - p.y));
    const double s = std::fabs(angleDifference(a, b));
    const double m = angleMidpoint(a, b);
    if (s > 155.0) {
      d = angleOf(chooseDirection(p, m));
      haveDirection = true;
    } else if (s >= 90.0) {
      d = m;
      haveDirection = true;
    }
  } else if (wallCount >= 3 && lengthOf(inputDirection) > 0.1) {
    d = angleOf(inputDirection);
    haveDirection = true;
  }

  if (haveDirection) {
    double r = 0.0;
    const b2Fixture *fixture = body->GetFixtureList();
    // The list holds the last fixture made first.
    while (fixture && fixture->GetNext())
      fixture = fixture->GetNext();
    if (fixture)
      r = fixture->GetShape()->m_radius / ShapeDefs::kPhysicsScale;
    if (trailTest(p, d, r, w)) {
      squeezeArea = owner.widthToArea(0.8 * w);
      squeezeStart = p;
      squeezeDirection = d;
      setSqueezing(owner, true);
      // The refresh may have replaced the body, so the pointer fetched at the top must not be used
      // beyond this point.
      body = owner.getBody();
    }
  }

  if (!squeezing || !body)
    return;
  bool ended = false;
  const b2Vec2 v = body->GetLinearVelocity();
  const Point velocity(v.x / ShapeDefs::kPhysicsScale, v.y / ShapeDefs::kPhysicsScale);
  if (lengthOf(velocity) > 0.1 &&
      std::fabs(angleDifference(angleOf(velocity), squeezeDirection)) > 60.0)
    ended = true;
  const Point moved(p.x - squeezeStart.x, p.y - squeezeStart.y);
  if (!ended && moved.x * moved.x + moved.y * moved.y > 1e-8 &&
      std::fabs(angleDifference(angleOf(moved), squeezeDirection)) > 90.0) {
    // A goo pushed back behind its start is returned there with its rotation kept, so it cannot
    // lose ground during a squeeze.
    body->SetTransform(b2Vec2(static_cast<float>(squeezeStart.x * ShapeDefs::kPhysicsScale),
                              static_cast<float>(squeezeStart.y * ShapeDefs::kPhysicsScale)),
                       body->GetAngle());
  }
  // With a half diagonal of 40 the squeeze ends once the goo is more than 26 units from its start.
  if (!ended && lengthOf(moved) > 0.65 * owner.getHalfDiagonal())
    ended = true;
  if (ended)
    setSqueezing(owner, false);
}
