/*
 * Gives the gap between two entities, negative once their radii overlap.
 */
#include "world/entity/WorldEntity.h"

#include <cmath>

double WorldEntity::edgeDistance(const WorldEntity &other) const {
  return std::hypot(other.getX() - getX(), other.getY() - getY()) - getRadius() -
         other.getRadius();
}
