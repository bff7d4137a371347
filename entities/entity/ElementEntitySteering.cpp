// Entering the world and direct steering: the controllers start, the body
// takes its initial motion, and a steering wish becomes a velocity capped
// at the controller's speed.
#include "entities/entity/ElementEntity.h"

#include "entities/controllers/EntityController.h"
#include "gui/time/FrameTimer.h"
#include "world/shapes/ShapeDefs.h"

#include <box2d/box2d.h>

#include <cmath>

namespace {
constexpr double kScale = ShapeDefs::kPhysicsScale;
}

void ElementEntity::onAddedToWorld() {
  for (const boost::shared_ptr<EntityController> &controller : controllers)
    controller->start();
  if (body) {
    body->SetAngularVelocity(
        static_cast<float>(-motion.initialAngularVelocity * kDegreesToRadians));
    body->SetLinearVelocity(b2Vec2(static_cast<float>(motion.initialVelocity.x * sizing.width * kScale),
                                   static_cast<float>(motion.initialVelocity.y * sizing.width * kScale)));
  }
  life.justAdded = true;
}

void ElementEntity::steerTowards(double x, double y, double speed, double accel, bool) {
  if (!body)
    return;
  Point delta(x - position.x, y - position.y);
  delta.normalise();
  const double maxSpeed = sizing.width * speed;
  const double thrust = sizing.width * accel;
  const b2Vec2 v = body->GetLinearVelocity();
  Point next(v.x / kScale + delta.x * thrust * g_gameStep, v.y / kScale + delta.y * thrust * g_gameStep);
  const double length = std::sqrt(next.x * next.x + next.y * next.y);
  if (length > maxSpeed && length > 0.0)
    next.set(next.x * maxSpeed / length, next.y * maxSpeed / length);
  if (std::isfinite(next.x) && std::isfinite(next.y)) {
    body->SetAwake(true);
    body->SetLinearVelocity(
        b2Vec2(static_cast<float>(next.x * kScale), static_cast<float>(next.y * kScale)));
  }
}
