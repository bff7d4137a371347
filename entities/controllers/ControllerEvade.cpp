/*
 * Picks a threat in chooseTarget and steers directly away from it; the threat also decides the
 * priority, so the controller gives way when a search finds none.
 */
#include "entities/controllers/ControllerEvade.h"

#include "world/level/Level.h"

ControllerEvade::ControllerEvade() {
  priority = 0.7;
  firstPriority = 0.7;
  affectDist = 200.0;
  firstAffectDist = 200.0;
}

ControllerEvade::ControllerEvade(const ControllerEvade &other) : EntityController(other) {}

EntityControllerPtr ControllerEvade::clone() const {
  return EntityControllerPtr(new ControllerEvade(*this));
}

void ControllerEvade::chooseTarget(const EntityController *previousActive) {
  threat.reset();
  if (!owner || !world || !world->getElementEngine())
    return;
  // A find that is not an ElementEntity casts to null and counts as no threat.
  threat = boost::dynamic_pointer_cast<ElementEntity>(
      world->getElementEngine()->findNearestAffected(*this, getAffectDist(previousActive), false));
}

void ControllerEvade::steer() {
  if (!threat || !owner)
    return;
  const Point at = owner->getPosition();
  const Point from = threat->getPosition();
  Point away(at.x - from.x, at.y - from.y);
  // Only the direction of the offset matters: 30 units to the right of the threat aims 1000 units
  // to the right.
  away.setLength(1000.0);
  owner->steerTowards(at.x + away.x, at.y + away.y, speed, accel, true);
}
