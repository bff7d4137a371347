#pragma once
// The one place where level units and the physics body's units meet.
//
// Level units are pixels at zoom 1, y down. Angles are degrees counted
// counter-clockwise as seen on screen: 0 right, 90 up, so a heading d is the
// vector (cos d, -sin d). Box2D works in the same y-down plane, where its
// positive angle turns clockwise on screen: a body angle is the negated
// screen angle, in radians, and angular velocities convert the same way.
// Lengths, positions, velocities and forces are level values times 0.03.
#include "gui/util/Point.h"
#include "world/shapes/ShapeDefs.h"

#include <box2d/box2d.h>

#include <cmath>

namespace BodyUnits {

constexpr double kScale = ShapeDefs::kPhysicsScale;

inline double wrap360(double degrees) {
  degrees = std::fmod(degrees, 360.0);
  return degrees < 0.0 ? degrees + 360.0 : degrees;
}

// Screen degrees <-> body radians.
inline double screenAngleFromBody(float radians) {
  return wrap360(-static_cast<double>(radians) * kRadiansToDegrees);
}
inline float bodyAngleFromScreen(double degrees) {
  return static_cast<float>(-degrees * kDegreesToRadians);
}

// Degrees per second on screen <-> body radians per second.
inline double screenSpinFromBody(float radiansPerSecond) {
  return -static_cast<double>(radiansPerSecond) * kRadiansToDegrees;
}
inline float bodySpinFromScreen(double degreesPerSecond) {
  return static_cast<float>(-degreesPerSecond * kDegreesToRadians);
}

// Level units per second; zero without a body.
inline Point velocityOf(const b2Body *body) {
  if (!body)
    return Point();
  const b2Vec2 v = body->GetLinearVelocity();
  return Point(v.x / kScale, v.y / kScale);
}

// A non-finite velocity is refused: Box2D asserts on it.
inline void setVelocity(b2Body *body, const Point &levelVelocity) {
  const b2Vec2 v(static_cast<float>(levelVelocity.x * kScale),
                 static_cast<float>(levelVelocity.y * kScale));
  if (body && v.IsValid())
    body->SetLinearVelocity(v);
}

inline double spinOf(const b2Body *body) {
  return body ? screenSpinFromBody(body->GetAngularVelocity()) : 0.0;
}

inline void setSpin(b2Body *body, double degreesPerSecond) {
  const float w = bodySpinFromScreen(degreesPerSecond);
  if (body && std::isfinite(w))
    body->SetAngularVelocity(w);
}

inline double lengthOf(const Point &p) { return std::sqrt(p.x * p.x + p.y * p.y); }
inline double angleOf(const Point &p) { return atan2Degrees(-p.y, p.x); }
inline Point polar(double length, double degrees) {
  Point p;
  p.setPolar(length, degrees);
  return p;
}
// Shorter than max stays; longer is scaled down to max, direction kept.
inline Point capLength(const Point &p, double max) {
  const double l = lengthOf(p);
  if (!(l > max) || l <= 0.0)
    return p;
  return Point(p.x * max / l, p.y * max / l);
}

} // namespace BodyUnits
