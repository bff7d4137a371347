#pragma once
// Keeps an entity from running into things while another of its controllers
// steers: looks ahead along its motion, turns aside from what it finds, and
// backs away for a while once it has been stuck against something for 5 s.
// The affect distance is a factor of the look-ahead length.
#include "entities/controllers/EntityController.h"

class ControllerAvoid : public EntityController {
public:
  ControllerAvoid();
  // Without the obstacle; tracking and stuck start anew.
  ControllerAvoid(const ControllerAvoid &other);

  void chooseTarget(const EntityController *previousActive) override;
  double getCurrentPriority() const override { return obstacle || stuck ? getPriority() : 0.0; }
  void steer() override;
  int getKind() const override { return Avoid; }
  EntityControllerPtr clone() const override;

  const ElementPtr &getObstacle() const { return obstacle; }
  bool isStuck() const { return stuck; }
  bool isTracking() const { return tracking; }

private:
  // The direction to turn to, 90 degrees to either side of the owner's
  // angle, by which side of it the point lies; false straight ahead.
  bool sideStep(const Point &towards, Point &aim) const;

  ElementPtr obstacle;
  Point hitPoint;
  Point hitNormal;
  bool tracking = false;
  Point markPos;
  double markTime = 0.0;
  bool stuck = false;
  double stuckSince = 0.0;
};
