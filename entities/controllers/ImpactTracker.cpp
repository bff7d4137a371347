/*
 * Measures how long hard turning and contact last together, using flags gathered since the
 * previous update and cleared at the end of each one.
 */
#include "entities/controllers/ImpactTracker.h"

#include "entities/components/BodyContacts.h"
#include "entities/entity/ElementEntity.h"
#include "gui/time/FrameTimer.h"
#include "gui/util/Point.h"

#include <cmath>

void ImpactTracker::noteTurn(double targetAngle, double currentAngle) {
  if (std::fabs(angleDifference(targetAngle, currentAngle)) > 20.0)
    turning = true;
}

void ImpactTracker::update(ElementEntity &entity) {
  bool pressed = false;
  if (turning && entity.getBody()) {
    BodyContacts::forEachTouching(entity.getBody(), [&](const BodyContacts::Touch &touch) {
      const ElementEntity *other = touch.otherEntity();
      if (other && !other->isPlayer())
        pressed = true;
    });
  }
  // A single tick without a hard turn or without contact starts the count again from zero.
  blockedTime = pressed ? blockedTime + g_gameStep : 0.0;
  if (blockedTime > 2.0)
    blockedCountdown = 1.0;
  // While the time stays above 2.0 the countdown is refilled to 1.0 each tick, so the block
  // outlasts the contact by about 1.0.
  blockedCountdown -= g_gameStep;
  turning = false;
  avoidFlag = false;
}
