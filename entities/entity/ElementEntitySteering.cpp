// How an entity moves by itself each tick and how controllers steer it:
// age and lifetime, the level's edges, waddling, the sideways grip of
// entities that move along their heading, and the two steering operations.
// Units and signs: see BodyUnits.h.
#include "entities/entity/ElementEntity.h"

#include "entities/controllers/EntityController.h"
#include "entities/controllers/ImpactTracker.h"
#include "entities/entity/BodyUnits.h"
#include "gui/data/StringTable.h"
#include "gui/time/FrameTimer.h"
#include "gui/util/RandomUtils.h"
#include "world/level/Level.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace BodyUnits;

void ElementEntity::onAddedToWorld() {
  // Controllers start before the body receives its initial spin and velocity, so those two are set
  // last.
  for (const boost::shared_ptr<EntityController> &controller : controllers)
    controller->start();
  if (identity.randomCatName) {
    // Both ranges must match the numbered entries in the string table. The title is looked up
    // first and passed as an argument to the lookup of the name.
    const int title = randomIntBetween(1, 7);
    const int name = randomIntBetween(1, 25);
    StringTable *strings = StringTable::getInstance();
    identity.displayName = strings->getString(
        "catname" + std::to_string(name), strings->getString("cattitle" + std::to_string(title)));
  }
  if (body) {
    setSpin(body, motion.initialAngularVelocity);
    // The initial velocity is given in widths: 2 on an entity 50 wide becomes 100 units, so larger
    // entities start faster.
    setVelocity(body, Point(motion.initialVelocity.x * sizing.width,
                            motion.initialVelocity.y * sizing.width));
  }
  life.justAdded = true;
}

void ElementEntity::stepAge() {
  life.age += g_gameStep;
  // The test for dead keeps the removal from running twice. Afterwards there is no body, so later
  // steps in the same tick must check for one.
  if (life.hasLifetime && life.age > life.lifetime && !life.dead) {
    setRemoved(true);
    destroyBody();
    life.dead = true;
  }
}

bool ElementEntity::isInsideLevelEdges() const {
  if (!level)
    return true;
  // The entity is treated as a circle of this radius and counts as inside while any part of it
  // reaches over an edge: at x = -30 with radius 40 and the left edge at 0, it is still inside.
  // Without a level everything is inside.
  const double r = getHalfDiagonal();
  return !(position.x + r < level->getEdgeLeft() || position.x - r > level->getEdgeRight() ||
           position.y + r < level->getEdgeTop() || position.y - r > level->getEdgeBottom());
}

void ElementEntity::checkOutsideLevel() {
  if (isInsideLevelEdges()) {
    life.outsideTime = 0.0;
    return;
  }
  // The time must be unbroken, since a single tick inside sets it back to 0. A player's time is
  // counted too but never leads to removal.
  life.outsideTime += g_gameStep;
  if (life.outsideTime > 5.0 && !identity.isPlayer && !life.dead) {
    setRemoved(true);
    destroyBody();
    life.dead = true;
  }
}

bool ElementEntity::isUnderWater() const {
  // y grows downwards, so a larger y lies deeper.
  return level && level->isSideScroll() && position.y > level->getWaterLevel();
}

double ElementEntity::getDepthBelowWater() const {
  return position.y - (level ? level->getWaterLevel() : 0.0);
}

void ElementEntity::steerTowards(double x, double y, double speed, double accel, bool turnFirst) {
  if (!body)
    return;
  // A swimmer more than 10 units above the water still turns but gets no new velocity, so it
  // cannot push itself through the air.
  const bool canMove = !(getDepthBelowWater() < -10.0 && motion.swimmer);
  Point delta(x - position.x, y - position.y);
  // Speed and acceleration are given in widths: speed 2 on an entity 50 wide allows 100 units.
  const double maxSpeed = sizing.width * speed;
  const double thrust = sizing.width * accel;
  const double step = g_gameStep;
  const Point v = velocityOf(body);
  const double heading = look.angle;
  Point next = v;
  if (motion.steerByHeading) {
    const double targetAngle = angleOf(delta);
    const double diff = angleDifference(targetAngle, heading);
    if (motion.turnLikeVehicle) {
      // A vehicle turns on a circle: standing still it cannot turn.
      const double turnRate = lengthOf(v) * 360.0 / (motion.turningRadius * sizing.height * 6.28);
      turnTowards(targetAngle, 1000.0, turnRate);
      // A flip inside turnTowards() calls refresh(), after which the body may be gone, so it is
      // tested again.
      if (!body)
        return;
      const Point push = polar(thrust * step, screenAngleFromBody(body->GetAngle()));
      next = Point(v.x + push.x, v.y + push.y);
    } else {
      turnTowards(targetAngle, motion.turnAcceleration, motion.maxTurnSpeed);
      // The difference was taken before this tick's turn. With turnFirst, an entity pushes only
      // once it faces within 25 degrees of the target.
      if (!turnFirst || std::fabs(diff) < 25.0) {
        const Point push = polar(thrust * step, heading);
        next = Point(v.x + push.x, v.y + push.y);
      }
    }
  } else {
    delta.normalise();
    next = Point(v.x + delta.x * thrust * step, v.y + delta.y * thrust * step);
  }
  // The cap covers the whole velocity, not just the push, so an entity knocked beyond its limit is
  // slowed as well.
  next = capLength(next, maxSpeed);
  if (canMove && body)
    setVelocity(body, next);
}

// Here a is the target angle, b the most the spin may change per unit of game time, and c the
// highest spin.
void ElementEntity::turnTowards(double a, double b, double c) {
  if (!body)
    return;
  const double step = g_gameStep;
  double heading = look.angle;
  const double omega = spinOf(body);
  if (impactTracker)
    impactTracker->noteTurn(a, heading);
  // Facing away by a lot, a flip-turner mirrors itself instead of turning;
  // not while an event's look plays, so a flip is never cut short.
  if (motion.flipTurn && std::fabs(angleDifference(a, heading)) > 120.0 && !isPlayingTriggered()) {
    // With heading 10 and target 170 the heading becomes 190, leaving 20 degrees to turn. Body and
    // look must both get the new angle, and the flip keeps the picture upright.
    heading = wrap360(heading + 180.0);
    body->SetTransform(body->GetPosition(), bodyAngleFromScreen(heading));
    setAngle(heading);
    look.flipY = !look.flipY;
    refresh();
    startTriggered(VisualRep::OnFlipTurn);
    if (!body)
      return;
  }
  double rate;
  if ((impactTracker && impactTracker->isBlocked()) || !motion.smoothTurning || !(step > 0.0)) {
    // The spin that would arrive in exactly one step, held to c: 30 degrees at a step of 0.02 asks
    // for 1500, and a c of 180 allows 180.
    rate = step > 0.0 ? angleDifference(a, heading) / step : 0.0;
    rate = std::min(std::max(rate, -c), c);
  } else {
    // Where would braking as hard as allowed from now end the turn?
    const double t = b != 0.0 ? std::fabs(omega / b) : 0.0;
    const double sign = omega > 0.0 ? 1.0 : (omega < 0.0 ? -1.0 : 0.0);
    // The angle at which full braking would stop. From heading 0 with omega 90 and b 180, t is 0.5
    // and the stop lies at 22.5. For a target of 10 that is too far, so e is negative and the spin
    // is lowered.
    const double u = wrap360(heading + omega * t - 0.5 * b * t * t * sign);
    const double e = angleDifference(a, u);
    const double lower = std::max(-c, omega - b * step);
    const double upper = std::min(c, omega + b * step);
    rate = e < 0.0 ? lower : upper;
    const bool reverses =
        (e < 0.0 && lower < 0.0 && omega >= 0.0) || (e >= 0.0 && upper > 0.0 && omega <= 0.0);
    const double left = std::fabs(angleDifference(a, heading));
    // Applies only when the spin is about to start or change direction, and what is left is
    // smaller than one step could cover.
    if (reverses && left < std::fabs(b * step) && left < std::fabs(c * step)) {
      // Close enough: stop rather than swing past.
      body->SetAngularVelocity(0.0f);
      rate = 0.0;
    }
  }
  setSpin(body, rate);
}

void ElementEntity::stepWaddle() {
  // The caller must make sure there is a body. An entity almost at rest counts as moving at 90
  // degrees, which gives a tilt of 0.
  const Point v = velocityOf(body);
  const double direction = lengthOf(v) > 0.0001 ? angleOf(v) : 90.0;
  const double r = std::fabs(angleDifference(direction, 0.0));
  const double l = std::fabs(angleDifference(direction, 180.0));
  // Moving right (0 degrees) tilts by -20 and moving left by 20, fading to none at the vertical.
  // The swing runs 5 degrees either way: moving right, between 335 and 345.
  const double tilt = l > r ? -20.0 * std::min(std::max(1.0 - r / 90.0, 0.0), 1.0)
                            : 20.0 * std::min(std::max(1.0 - l / 90.0, 0.0), 1.0);
  const double upper = wrap360(tilt + 5.0);
  const double lower = wrap360(tilt - 5.0);
  // True means swinging towards smaller angles; each limit turns the swing round.
  if (motion.waddleSwing) {
    if (angleDifference(look.angle, lower) < 0.0)
      motion.waddleSwing = false;
  } else if (angleDifference(look.angle, upper) > 0.0) {
    motion.waddleSwing = true;
  }
  const double change = 60.0 * g_gameStep;
  // The spin is changed and not the angle, so the body slows and turns back gradually at each
  // limit.
  setSpin(body, spinOf(body) + (motion.waddleSwing ? -change : change));
}

void ElementEntity::dampSideways() {
  if (!body)
    return;
  const Point v = velocityOf(body);
  const double h = look.angle * kDegreesToRadians;
  const double sinH = std::sin(h), cosH = std::cos(h);
  // The velocity is split into a part along the heading, which is kept, and a part across it,
  // which is reduced.
  const double side = sinH * v.x + cosH * v.y;
  const double along = cosH * v.x - sinH * v.y;
  // With width 50 and a step of 0.02 a tenth of the sideways speed goes, 10 becoming 9. Wide
  // entities or long steps could take more than all of it, so a change of sign is cut to 0 instead
  // of pushing the entity the other way.
  double damped = side - side * 0.1 * sizing.width * g_gameStep;
  if ((damped < 0.0) != (side < 0.0))
    damped = 0.0;
  // Heading (cos h, -sin h) and across it (sin h, cos h).
  setVelocity(body, Point(along * cosH + damped * sinH, -along * sinH + damped * cosH));
}
