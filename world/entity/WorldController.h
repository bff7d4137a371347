#pragma once
// What the level world needs of an entity controller: its owner, its affect
// tests and its speed, for the target queries and the feeler rays.
#include "world/element/Element.h"

class WorldEntity;

class WorldController {
public:
  virtual ~WorldController() = default;
  virtual WorldEntity *getOwner() const = 0;
  // The controller's size gate and affect rules; false by default.
  virtual bool doesAffect(const WorldEntity &entity) const { return false; }
  // An entity goes to doesAffect; a wall answers whether it blocks the
  // owner; other kinds are never affected.
  virtual bool doesAffectElement(const Element &element) const;
  virtual double getSpeed() const { return 2.0; }
};
