#pragma once
// Whether an entity of a side-scrolling level stands on something: a
// contact point within 50 degrees of straight below it.
#include "gui/util/Point.h"

class ElementEntity;

class EntityOnGround {
public:
  virtual ~EntityOnGround() = default;
  virtual void update(ElementEntity &owner);
  // Ground was found in this tick's update.
  virtual bool getFlag() const { return onGroundNow; }
  // Unit vector from the ground point to the entity.
  virtual Point getNormal() const { return normal; }
  // Ground within the last 0.1 s.
  virtual bool isOnGround() const { return sinceGround <= 0.1; }
  virtual void reset();

private:
  bool onGroundNow = false;
  double sinceGround = 1000.0;
  Point normal;
};
