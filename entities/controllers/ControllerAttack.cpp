/*
 * Picks a target, steers at it and shoots from the same steering step. chooseTarget sets or clears
 * the target, which also decides whether the controller reports any priority. steer then passes
 * through the touch pause, the chase and the shot timer in that order, so a pause holds up both
 * movement and reloading. fire takes position, angle and size from the owner at that moment and
 * hands them to spawnEntity.
 */
#include "entities/controllers/ControllerAttack.h"

#include "entities/host/EntityHost.h"
#include "entities/store/ElementEntityDefs.h"
#include "entities/store/EntitySpawn.h"
#include "gui/time/FrameTimer.h"
#include "world/level/Level.h"
#include "world/records/LevelRecordContext.h"

#include <cmath>
#include <set>

namespace {

constexpr double kPauseAfterTouch = 2.0;
// A candidate must be this much nearer to replace the present target.
constexpr double kSwitchMargin = 50.0;
// A shooter facing its heading fires only this close to its aim.
constexpr double kAimTolerance = 15.0;

double length(const Point &a, const Point &b) { return distance(a.x, a.y, b.x, b.y); }

} // namespace

ControllerAttack::ControllerAttack() {
  priority = 0.6;
  firstPriority = 0.6;
  affectDist = 300.0;
  firstAffectDist = 300.0;
}

ControllerAttack::ControllerAttack(const ControllerAttack &other)
    : EntityController(other), projectileName(other.projectileName),
      projectileScale(other.projectileScale), projectileSpeed(other.projectileSpeed),
      launchOffset(other.launchOffset), fireInterval(other.fireInterval),
      fireRange(other.fireRange), targetBySize(other.targetBySize),
      timeSinceShot(other.timeSinceShot), paused(other.paused), pauseTime(other.pauseTime) {}

EntityControllerPtr ControllerAttack::clone() const {
  return EntityControllerPtr(new ControllerAttack(*this));
}

void ControllerAttack::loadNeededImages() {
  if (projectileName.empty())
    return;
  // A projectile that shoots (itself, or back at its shooter) must not
  // send the loading round in circles.
  static std::set<std::string> loading;
  ElementEntityDefs *store = ElementEntityDefs::getInstance();
  ElementEntity *definition = store ? store->get(projectileName) : nullptr;
  // The insert fails for a name whose loading is already under way further up the call chain,
  // which ends the recursion. A missing definition returns before the insert, so no name is left
  // behind in the set.
  if (!definition || !loading.insert(projectileName).second)
    return;
  definition->setNeededImages();
  loading.erase(projectileName);
}

void ControllerAttack::chooseTarget(const EntityController *previousActive) {
  if (target && target->isDead())
    target.reset();
  ElementEngine *engine = world ? world->getElementEngine() : nullptr;
  if (!owner || !engine)
    return;
  ElementPtr found;
  if (targetBySize) {
    const ElementEngine::Bounds edges = {world->getEdgeLeft(), world->getEdgeRight(),
                                         world->getEdgeTop(), world->getEdgeBottom()};
    found = engine->findBestTargetInRange(*this,
                                          getAffectDist(previousActive) + owner->getHalfDiagonal(),
                                          edges, 0.0, owner->getArea());
  } else {
    found = engine->findNearestAffected(*this, getAffectDist(previousActive), true);
  }
  ElementEntityPtr candidate = boost::dynamic_pointer_cast<ElementEntity>(found);
  if (target && candidate) {
    const Point me = owner->getCentreOfMass();
    // The margin stops the owner from wavering between two entities at similar distances: with the
    // target 200 away, a candidate at 140 replaces it and one at 160 does not. Distance alone
    // decides here, even when candidates are searched by size.
    if (length(target->getCentreOfMass(), me) - kSwitchMargin >
        length(candidate->getCentreOfMass(), me))
      target = candidate;
  } else {
    // Finding no candidate also drops a living target, for instance one that has left the range.
    target = candidate;
  }
}

void ControllerAttack::steer() {
  if (!target || !owner)
    return;
  // Every tick of touching starts the pause again, so an attacker pressed
  // against its target neither steers nor fires.
  if (target->isStatic() && owner->isTouching(*target)) {
    // isActive is false from here until the pause ends, which makes ControllerAvoid drop its
    // obstacle when this is the controller whose course it corrects.
    paused = true;
    pauseTime = 0.0;
  }
  if (paused) {
    pauseTime += g_gameStep;
    if (pauseTime <= kPauseAfterTouch)
      return;
    paused = false;
  }
  const Point at = owner->getPosition();
  const Point there = target->getPosition();
  Point chase(there.x - at.x, there.y - at.y);
  // Only the direction matters: the aim point is put 1000 units away whether the target is near or
  // far.
  chase.setLength(1000.0);
  owner->steerTowards(at.x + chase.x, at.y + chase.y, speed, accel, true);

  if (projectileName.empty())
    return;
  // The timer goes on while the target is out of range or off aim, and is reset only by a shot. An
  // overdue shot therefore leaves on the first tick when range and aim both fit.
  timeSinceShot += g_gameStep;
  if (timeSinceShot <= fireInterval)
    return;
  const Point d(there.x - at.x, there.y - at.y);
  const double off = angleDifference(owner->getAngle(), atan2Degrees(-d.y, d.x));
  const bool inRange = std::sqrt(d.x * d.x + d.y * d.y) <= fireRange;
  // An owner that does not face its motion needs no aim check, because fire turns the projectile
  // toward the target itself.
  if (inRange && (!owner->facesMotion() || std::fabs(off) <= kAimTolerance)) {
    timeSinceShot = 0.0;
    fire();
  }
}

// The offset is measured in owner widths: 0.5 on x with a width of 40 gives 20 units. An owner
// facing its motion has the offset turned with its angle; for others only its length counts, laid
// off toward the target.
Point ControllerAttack::launchPoint() const {
  const Point at = owner->getPosition();
  Point o(launchOffset.x * owner->getWidth(), launchOffset.y * owner->getWidth());
  if (owner->facesMotion()) {
    o.setAngle(owner->getAngle() + atan2Degrees(-o.y, o.x));
    return Point(at.x + o.x, at.y + o.y);
  }
  if (!target)
    return at;
  const double r = std::sqrt(o.x * o.x + o.y * o.y);
  Point towards(target->getPosition().x - at.x, target->getPosition().y - at.y);
  towards.normalise();
  return Point(at.x + towards.x * r, at.y + towards.y * r);
}

// Needs both an owner and a target; steer has checked them before calling.
void ControllerAttack::fire() {
  SpawnPlacement placement;
  placement.position = launchPoint();
  if (EntitySoundEffect *sound = owner->getShootSound()) {
    float volume = 1.0f, pan = 1.0f;
    owner->effectLevel(volume, pan);
    sound->play(volume, 0.0f);
  }
  Level *level = owner->getLevel();
  ElementEngine *engine = level ? level->getElementEngine() : nullptr;
  placement.layer = engine ? engine->findLayerIndex(owner) : -1;
  placement.angle = owner->getAngle();
  const Point at = owner->getPosition();
  const Point there = target->getPosition();
  // With both at the same spot there is no direction to take, so the owner's angle stands.
  if (!owner->facesMotion() && distance(at.x, at.y, there.x, there.y) > 0.01)
    placement.angle = atan2Degrees(-(there.y - at.y), there.x - at.x);
  // A priority from a level file may sit at the top of the range.
  placement.priority = RecordRunningValues::clampedSum(owner->getPriority(), 1);
  placement.width = owner->getWidth() * projectileScale;
  placement.speed = projectileSpeed;
  spawnEntity(projectileName, level, placement);
  owner->playShootAnimation();
}
