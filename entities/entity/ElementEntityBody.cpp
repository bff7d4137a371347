// The entity's physics body: its motion read back each tick, its rebuild at
// a new size, the contact queries, and the components that watch it.
#include "entities/entity/ElementEntity.h"

#include "entities/components/BodyContacts.h"
#include "entities/components/EntityOnGround.h"
#include "entities/components/PushBooster.h"
#include "entities/components/SqueezeTracker.h"
#include "entities/components/StomachMeter.h"
#include "entities/controllers/ImpactTracker.h"
#include "world/level/Level.h"
#include "world/shapes/ShapeDefs.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace {

// Entity coordinates times this give Box2D coordinates, and dividing brings them back. Every
// position or force crossing that border in this code goes through it.
constexpr double kScale = ShapeDefs::kPhysicsScale;
// Radians per second, in the physics engine's sense of turning.
constexpr float kMaxSpin = 15.725153f;

// fmod keeps the sign of its input, so a negative remainder is moved up one turn: 725 gives 5, and
// -30 gives 330.
double wrap360(double a) {
  a = std::fmod(a, 360.0);
  return a < 0.0 ? a + 360.0 : a;
}

} // namespace

// The sign is flipped because the engine turns the opposite way to look.angle; stepBody negates
// the angle for the same reason.
double ElementEntity::getAngularVelocity() const {
  return body ? -body->GetAngularVelocity() * kRadiansToDegrees : 0.0;
}

// The centre of mass need not lie at the body's origin, which is what position follows. Without a
// body, position stands in for it.
Point ElementEntity::getCentreOfMass() const {
  if (!body)
    return position;
  const b2Vec2 c = body->GetWorldCenter();
  return Point(c.x / kScale, c.y / kScale);
}

// rebuildBody uses this to tell whether a player is pressed against something static.
int ElementEntity::countStaticContacts() const {
  int n = 0;
  BodyContacts::forEachTouching(body, [&](const BodyContacts::Touch &touch) {
    if (touch.otherIsStatic())
      ++n;
  });
  return n;
}

bool ElementEntity::isTouching(const ElementEntity &other) const {
  bool found = false;
  BodyContacts::forEachTouching(body, [&](const BodyContacts::Touch &touch) {
    if (touch.otherElement.get() == &other)
      found = true;
  });
  return found;
}

// Each force is applied and also added to the running sums, because a destroyed body takes its
// pending forces with it and rebuildBody has to hand them to the new one. The torque is taken
// about the centre of mass: a force (0, 10) acting 2 to the right of it adds 2 * 10 = 20. NaN or
// infinite vectors are dropped before they reach the engine or the sums.
void ElementEntity::applyBodyForce(const b2Vec2 &force, const b2Vec2 &point) {
  if (!body || !force.IsValid() || !point.IsValid())
    return;
  body->ApplyForce(force, point, true);
  appliedForceX += force.x;
  appliedForceY += force.y;
  appliedTorque += b2Cross(point - body->GetWorldCenter(), force);
}

// Box2D forbids creating or destroying bodies while the world is locked, so a call made during a
// step leaves the old body as it is.
void ElementEntity::rebuildBody() {
  if (!body || !world || world->IsLocked())
    return;
  const b2Vec2 at = body->GetPosition();
  const float angle = body->GetAngle();
  const b2Vec2 velocity = body->GetLinearVelocity();
  const float spin = body->GetAngularVelocity();
  // Has to be asked before destroyBody, since the contacts vanish with the old body.
  const bool wedged = identity.isPlayer && countStaticContacts() > 0;
  destroyBody();
  createBody();
  if (!body)
    return;
  // Box2D 2.4 has no per-body switch: the whole next step goes without
  // the continuous pass, and the element engine turns it on again after.
  if (wedged)
    world->SetContinuousPhysics(false);
  body->SetLinearVelocity(velocity);
  body->SetAngularVelocity(spin);
  body->SetTransform(at, angle);
  // The sums go straight to Box2D and not through applyBodyForce, which would count them a second
  // time. One force at the centre plus the separate torque matches the total of the forces noted
  // this tick.
  if (appliedForceX != 0.0f || appliedForceY != 0.0f)
    body->ApplyForceToCenter(b2Vec2(appliedForceX, appliedForceY), false);
  if (appliedTorque != 0.0f)
    body->ApplyTorque(appliedTorque, false);
}

void ElementEntity::stepBody() {
  if (!body)
    return;
  // Box2D clears the forces after each step; what this tick applies is
  // noted afresh.
  appliedForceX = appliedForceY = appliedTorque = 0.0f;
  const b2Vec2 p = body->GetPosition();
  setPosition(Point(p.x / kScale, p.y / kScale));
  // Negated to turn from the engine's sense to the entity's, then kept in 0 to 360.
  look.angle = wrap360(-body->GetAngle() * kRadiansToDegrees);
  if (body->GetAngularVelocity() > kMaxSpin && !motion.isStatic) {
    body->SetAwake(true);
    body->SetAngularVelocity(kMaxSpin);
  }
  // The components run last so that they see the position and angle just read back. Each is
  // optional and is skipped when it was never created.
  if (squeezeTracker)
    squeezeTracker->update(*this);
  if (onGround)
    onGround->update(*this);
  if (impactTracker)
    impactTracker->update(*this);
  if (stomach)
    stomach->update(*this);
  if (pushBooster)
    pushBooster->update(*this);
}

// Only records the force; stepWater applies it every tick. The offset is in multiples of the
// entity's width, and both strengths are per unit of mass.
void ElementEntity::addWaterForceAt(bool atCentreOfMass, const Point &offset, double forceAbove,
                                    double forceBelow) {
  WaterForce force;
  force.atCentreOfMass = atCentreOfMass;
  force.offset = offset;
  force.forceAbove = forceAbove;
  force.forceBelow = forceBelow;
  waterForces.push_back(force);
}

void ElementEntity::stepWater() {
  if (!level || !level->isSideScroll() || life.dead || !body || !body->IsAwake())
    return;
  const double waterLine = level->getWaterLevel();
  // Y grows downwards, so a larger y lies deeper.
  const bool under = position.y > waterLine;
  if (under) {
    // Halves the speed once, on the tick the entity goes under. This relies on motion.underWater
    // still holding the last tick's answer, so it is updated only further down.
    if (!motion.underWater)
      body->SetLinearVelocity(0.5f * body->GetLinearVelocity());
    body->SetLinearDamping(2.0f);
  } else {
    body->SetLinearDamping(0.0f);
  }
  body->SetAngularDamping(4.0f);
  motion.underWater = under;

  // Box2D moves only dynamic bodies by force; the others still get the damping above.
  if (body->GetType() != b2_dynamicBody)
    return;
  const float mass = body->GetMass();
  for (const WaterForce &force : waterForces) {
    Point at = getCentreOfMass();
    if (!force.atCentreOfMass) {
      Point offset = force.offset;
      // The offset turns with the entity, so the force stays at the same spot on its body.
      offset.rotate(look.angle);
      at.x += offset.x * sizing.width;
      at.y += offset.y * sizing.width;
    }
    double push;
    if (at.y > waterLine) {
      // The push ramps up over 10 units from the water line. A point 4 units under it with
      // forceBelow 50 gets t = 0.4, an upward push of 20 * kScale * mass. The factor of mass makes
      // light and heavy entities accelerate alike.
      const double t = std::min(std::max((at.y - waterLine) / 10.0, 0.0), 1.0);
      push = -(t * force.forceBelow * kScale * mass);
    } else {
      const double t = std::min(std::max((waterLine - at.y) / 10.0, 0.0), 1.0);
      push = t * force.forceAbove * kScale * mass;
    }
    body->SetAwake(true);
    applyBodyForce(b2Vec2(0.0f, static_cast<float>(push)),
                   b2Vec2(static_cast<float>(at.x * kScale), static_cast<float>(at.y * kScale)));
  }
}
