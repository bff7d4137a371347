/*
 * Decides whether an element matters to a controller: entities are left to doesAffect, walls count
 * when they block its owner, and other kinds do not.
 */
#include "world/entity/WorldController.h"

#include "world/walls/ElementWall.h"
#include "world/entity/WorldEntity.h"

bool WorldController::doesAffectElement(const Element &element) const {
  if (element.getKind() == Element::KindEntity)
    return doesAffect(static_cast<const WorldEntity &>(element));
  if (element.getKind() == Element::KindWall) {
    WorldEntity *owner = getOwner();
    return owner && static_cast<const ElementWall &>(element).blocks(*owner);
  }
  return false;
}
