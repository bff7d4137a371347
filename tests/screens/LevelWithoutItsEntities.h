#pragma once
// Tests that put their own things into a generated level take the level's
// own entities out first, so that only theirs are there to find and eat.
#include "entities/entity/ElementEntity.h"
#include "world/engine/ElementEngine.h"
#include "world/level/Level.h"

#include <vector>

namespace testlevels {

inline void removeLevelEntities(Level &part) {
  std::vector<ElementPtr> own;
  part.getElementEngine()->collectEntities(own);
  for (const ElementPtr &element : own)
    if (auto *entity = dynamic_cast<ElementEntity *>(element.get()))
      if (!entity->isPlayer())
        entity->setRemoved(true);
  part.getElementEngine()->purgeRemoved();
}

} // namespace testlevels
