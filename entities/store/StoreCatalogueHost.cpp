/*
 * Answers the world's questions about entities by looking up definitions by name. Reading a record
 * clones the definition, attaches the level and lets the clone read its own data. The goo
 * questions go to the "goo" prototype itself. Each lookup fetches the store anew, which may build
 * it.
 */
#include "entities/store/StoreCatalogueHost.h"

#include "engine/src/generic/KEngine.h"
#include "entities/store/ElementEntityDefs.h"
#include "world/level/Level.h"

#include <set>

const ElementEntityDefs *StoreCatalogueHost::store() const {
  return fixedStore ? fixedStore : ElementEntityDefs::getInstance();
}

const ElementEntity *StoreCatalogueHost::find(const std::string &name) const {
  const ElementEntityDefs *defs = store();
  return defs ? defs->get(name) : nullptr;
}

ElementPtr StoreCatalogueHost::readEntity(const std::string &definition, BinaryFile &file,
                                          int version, LayerLevel *level,
                                          LevelRecordContext &context) {
  const ElementEntity *source = find(definition);
  if (!source) {
    // Read into a scratch entity so that the next record starts where it
    // should and the running values advance.
    static std::set<std::string> reported;
    if (reported.insert(definition).second)
      KEngine::log("Level: no entity definition \"%s\"; its records are skipped",
                   definition.c_str());
    // The scratch entity is thrown away; it is there to move the file position and the context
    // past the record.
    ElementEntity scratch;
    scratch.readBinary(file, version, context);
    return ElementPtr();
  }
  ElementEntityPtr entity = source->cloneInto();
  // The cast gives null when the layer level is not a Level, and the entity is then read without
  // one.
  entity->setLevel(dynamic_cast<Level *>(level));
  if (!entity->readBinary(file, version, context))
    return ElementPtr();
  // This needs the rules from the clone and the id that finalise recorded; before that the id is
  // -1.
  entity->refreshGooInteractionFlag(gooTypeId);
  return entity;
}

bool StoreCatalogueHost::hasGooDefinition() const { return find("goo") != nullptr; }

double StoreCatalogueHost::gooAreaToScale(double area) const {
  const ElementEntity *g = find("goo");
  return g ? g->areaToScale(area) : 0.0;
}

double StoreCatalogueHost::gooScaleToArea(double width) const {
  const ElementEntity *g = find("goo");
  return g ? g->scaleToArea(width) : 0.0;
}
