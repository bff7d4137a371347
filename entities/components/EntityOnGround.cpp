/*
 * Searches the touching contacts for the one nearest to straight below the entity and restarts the
 * time since ground when there is one.
 */
#include "entities/components/EntityOnGround.h"

#include "entities/components/BodyContacts.h"
#include "entities/entity/ElementEntity.h"
#include "gui/time/FrameTimer.h"
#include "world/level/Level.h"

#include <cmath>

void EntityOnGround::update(ElementEntity &owner) {
  onGroundNow = false;
  sinceGround += g_gameStep;
  Level *level = owner.getLevel();
  if ((level && !level->isSideScroll()) || !owner.getBody())
    return;
  const Point p = owner.getPosition();
  double best = 50.0;
  bool found = false;
  Point ground;
  BodyContacts::forEachTouching(owner.getBody(), [&](const BodyContacts::Touch &touch) {
    const Point c = BodyContacts::contactPoint(touch.contact);
    // Screen y grows downward, so it is negated and 270 degrees is straight down: a contact 10
    // right of and 10 below the entity is 45 degrees off and counts.
    const double off = std::fabs(angleDifference(atan2Degrees(-(c.y - p.y), c.x - p.x), 270.0));
    if (off <= best) {
      best = off;
      found = true;
      ground = c;
    }
  });
  if (!found)
    return;
  onGroundNow = true;
  sinceGround = 0.0;
  normal = Point(p.x - ground.x, p.y - ground.y);
  normal.normalise();
}

void EntityOnGround::reset() {
  onGroundNow = false;
  sinceGround = 1000.0;
}
