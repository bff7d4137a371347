/*
 * Creates an entity in a running level from a stored definition. The definition and the placement
 * are checked before anything is copied, so a refused spawn leaves the level untouched. The copy
 * is then fully configured and handed to the element engine, and the caller gets a shared pointer
 * to the same entity.
 */
#include "entities/store/EntitySpawn.h"

#include "engine/src/generic/KEngine.h"
#include "entities/emitter/EntityEmitter.h"
#include "entities/store/ElementEntityDefs.h"
#include "world/level/Level.h"

#include <cmath>
#include <set>

ElementEntityPtr spawnEntity(const std::string &definitionName, Level *level,
                             const SpawnPlacement &placement) {
  ElementEntityDefs *store = ElementEntityDefs::getInstance();
  const ElementEntity *definition = store ? store->get(definitionName) : nullptr;
  if (!definition) {
    // The name comes from a definition's settings: one line per name.
    static std::set<std::string> reported;
    if (reported.insert(definitionName).second)
      KEngine::log("No entity definition \"%s\" to spawn", definitionName.c_str());
    return ElementEntityPtr();
  }
  // With 3 layers, 0 to 2 pass. The width must be finite as well as positive, since infinity would
  // pass the sign test.
  ElementEngine *engine = level ? level->getElementEngine() : nullptr;
  if (!engine || placement.layer < 0 || placement.layer >= engine->getNumLayers() ||
      !std::isfinite(placement.width) || placement.width <= 0.0)
    return ElementEntityPtr();
  ElementEntityPtr copy = definition->cloneInto();
  copy->setEmitter(boost::shared_ptr<EntityEmitter>());
  copy->setSpawned(true);
  copy->setLevel(level);
  copy->setWidth(placement.width);
  // The area is derived from the width, so this has to follow setWidth.
  copy->setAreaFromWidth();
  copy->setPosition(placement.position);
  copy->setAngle(placement.angle);
  copy->setPriority(placement.priority);
  Point velocity;
  velocity.setPolar(placement.speed, placement.angle);
  copy->setInitialVelocityX(velocity.x);
  copy->setInitialVelocityY(velocity.y);
  // Adding comes last because the engine starts the entity, which by then needs its size, place
  // and velocity.
  engine->addElement(copy, placement.layer);
  return copy;
}
