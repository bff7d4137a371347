/*
 * Steers the owner round whatever a ray cast finds while another controller is setting the course.
 * chooseTarget must run before steer, since it fills in the obstacle, the hit point and the normal
 * that steer works from. It also marks a position and time to judge progress: an owner that stays
 * within 30 units of the mark for over 5 s with an obstacle ahead counts as stuck and backs away
 * for 4 s.
 */
#include "entities/controllers/ControllerAvoid.h"

#include "entities/controllers/ImpactTracker.h"
#include "entities/host/EntityHost.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>

namespace {

// Moving less than this while an obstacle stays ahead counts as stuck.
constexpr double kStuckDistance = 30.0;
constexpr double kStuckAfter = 5.0;
constexpr double kBackAwayFor = 4.0;

// A mark later than the present level time counts as 0 s, not as a negative span.
double elapsedSince(double mark) {
  return std::min(100000.0, std::max(0.0, entityGameWindow().getLevelTime() - mark));
}

double angleOf(const Point &v) { return atan2Degrees(-v.y, v.x); }

} // namespace

ControllerAvoid::ControllerAvoid() {
  priority = 0.8;
  firstPriority = 0.8;
  affectDist = 1.0;
  firstAffectDist = 1.0;
}

ControllerAvoid::ControllerAvoid(const ControllerAvoid &other)
    : EntityController(other), hitPoint(other.hitPoint), hitNormal(other.hitNormal),
      markPos(other.markPos) {}

EntityControllerPtr ControllerAvoid::clone() const {
  return EntityControllerPtr(new ControllerAvoid(*this));
}

void ControllerAvoid::chooseTarget(const EntityController *previousActive) {
  // Avoiding only corrects another controller's course: with none steering
  // (a lone avoid controller is its own previous one) there is none to
  // correct.
  const bool alone = owner && owner->getControllerCount() == 1;
  if (!previousActive || alone || !previousActive->isActive() || !owner) {
    stuck = false;
    obstacle.reset();
    return;
  }
  // No ray is cast while stuck, so steer keeps backing away from the same hit point. The mark is
  // kept too: an owner still within 30 units of it afterwards is stuck again as soon as a cast
  // finds an obstacle.
  if (stuck) {
    if (elapsedSince(stuckSince) > kBackAwayFor)
      stuck = false;
  } else {
    obstacle.reset();
    ElementEngine *engine = world ? world->getElementEngine() : nullptr;
    if (engine)
      engine->rayCastVisible(*this, getAffectDist(previousActive), 0.0, obstacle, hitPoint,
                             hitNormal);
    const double now = entityGameWindow().getLevelTime();
    if (obstacle) {
      const Point at = owner->getPosition();
      if (!tracking) {
        tracking = true;
        markPos = at;
        markTime = now;
      } else if (distance(at.x, at.y, markPos.x, markPos.y) > kStuckDistance) {
        markPos = at;
        markTime = now;
      } else if (elapsedSince(markTime) > kStuckAfter) {
        stuck = true;
        stuckSince = now;
      }
    } else {
      tracking = false;
    }
  }
  // Entities of one kind going for the same static thing do not avoid
  // each other.
  const ElementEntity *target = previousActive->getTarget();
  const ElementEntity *blocker = dynamic_cast<const ElementEntity *>(obstacle.get());
  if (target && target->isStatic() && blocker && blocker->getTypeId() == owner->getTypeId()) {
    stuck = false;
    obstacle.reset();
  }
}

// Chooses one of the two directions at right angles to the heading, by the side on which the given
// point lies. A point dead ahead has no side: the result is false and aim stays unchanged.
bool ControllerAvoid::sideStep(const Point &towards, Point &aim) const {
  const Point at = owner->getPosition();
  const double rel = angleOf(Point(towards.x - at.x, towards.y - at.y)) - owner->getAngle();
  const double s = angleDifference(0.0, rel);
  if (s == 0.0)
    return false;
  aim.setPolar(1000.0, owner->getAngle() + (s > 0.0 ? 90.0 : -90.0));
  aim.set(at.x + aim.x, at.y + aim.y);
  return true;
}

void ControllerAvoid::steer() {
  if (!obstacle || !owner)
    return;
  const Point at = owner->getPosition();
  Point aim;
  if (stuck) {
    Point back(at.x - hitPoint.x, at.y - hitPoint.y);
    back.setLength(1000.0);
    if (ImpactTracker *tracker = owner->getImpactTracker())
      tracker->raiseAvoidFlag();
    owner->steerTowards(at.x + back.x, at.y + back.y, speed, accel, false);
    return;
  }
  // The centre of a large obstacle may lie far from the place about to be hit, so only smaller
  // ones are passed by their centre. An owner with diagonal 50 uses the centre of an obstacle of
  // 80 but the hit point on one of 120.
  if (2.0 * owner->getDiagonal() > obstacle->getDiagonal()) {
    if (!sideStep(obstacle->getPosition(), aim))
      return;
  } else {
    const double rel = angleOf(Point(hitPoint.x - at.x, hitPoint.y - at.y)) - owner->getAngle();
    // Within 2 degrees of dead ahead the choice of side would hang on tiny changes, so the owner
    // steers out along the surface normal instead.
    if (std::fabs(angleDifference(0.0, rel)) < 2.0) {
      Point n = hitNormal;
      n.normalise();
      aim.set(at.x + n.x * 1000.0, at.y + n.y * 1000.0);
    } else if (!sideStep(hitPoint, aim)) {
      return;
    }
  }
  owner->steerTowards(aim.x, aim.y, speed, accel, false);
}
