// Fuzz target: any text as an entity element of a level's XML form, read
// into a copy of a definition, written back and read again, then put into
// a small level and stepped, so that its behaviour records become
// controllers and an emitter that run.
#include "entities/emitter/EntityEmitter.h"
#include "entities/entity/ElementEntity.h"
#include "fuzz/entities/EntityFuzzSupport.h"
#include "fuzz/world/WorldFuzzSupport.h"
#include "gui/data/XmlDocument.h"
#include "gui/time/FrameTimer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  worldfuzz::quietLog();
  g_gameStep = 0.016;
  g_gameStepFloat = 0.016f;
  static const ElementEntityPtr definition = entityfuzz::roundDefinition("fish", 20.0);
  XmlDocument doc;
  doc.parse(std::string(reinterpret_cast<const char *>(data), size));
  XmlElement root = doc.getRootElement();
  if (!root.isValid())
    return 0;
  ElementEntityPtr entity = definition->cloneInto();
  entity->readXml(root);
  XmlElement written("entity");
  entity->writeXml(written);
  ElementEntityPtr again = definition->cloneInto();
  again->readXml(written);

  std::unique_ptr<Level> level = worldfuzz::newLevel(false);
  level->getElementEngine()->addLayer();
  entityfuzz::addRoad(*level, 200, 50);
  for (const ElementEntityPtr &e : {entity, again}) {
    e->setLevel(level.get());
    e->prepare(false);
    level->getElementEngine()->addElement(e, 0);
  }
  for (int tick = 0; tick < 20; ++tick)
    level->getElementEngine()->update(nullptr, 0);
  return 0;
}
