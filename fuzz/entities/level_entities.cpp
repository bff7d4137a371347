// Fuzz target: any bytes as a level part's binary file whose entity records
// are read through the definition store, in a part of two layers (one in
// play, one raw-loading), then prepared, started and stepped for a while,
// so that the record's controllers and emitters run. The store holds a
// plain definition, one with attack, avoid and evade controllers (firing
// the plain one), and a path to follow, so known and unknown records, paths
// found and missing all occur.
#include "entities/controllers/ControllerAttack.h"
#include "entities/controllers/ControllerAvoid.h"
#include "entities/controllers/ControllerEvade.h"
#include "entities/store/ElementEntityDefs.h"
#include "entities/store/StoreCatalogueHost.h"
#include "fuzz/entities/EntityFuzzSupport.h"
#include "fuzz/world/WorldFuzzSupport.h"
#include "gui/data/BinaryFile.h"
#include "gui/data/XmlDocument.h"
#include "gui/time/FrameTimer.h"

namespace {

void buildStore(ElementEntityDefs &store) {
  store.add(entityfuzz::roundDefinition("fish", 20.0));
  ElementEntityPtr crab = entityfuzz::roundDefinition("crab", 30.0);
  boost::shared_ptr<ControllerAttack> attack(new ControllerAttack());
  attack->addAffect("fish");
  attack->setProjectileName("fish");
  attack->setProjectileScale(0.3);
  attack->setProjectileSpeed(8.0);
  attack->setLaunchOffset(0.5, 0.0);
  crab->addController(attack);
  boost::shared_ptr<ControllerEvade> evade(new ControllerEvade());
  evade->addAffect("crab", SizeLarger);
  crab->addController(evade);
  boost::shared_ptr<ControllerAvoid> avoid(new ControllerAvoid());
  avoid->addAffectAll(SizeAll);
  crab->addController(avoid);
  store.add(crab);
  store.finalise();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  worldfuzz::quietLog();
  static StoreCatalogueHost catalogue;
  static const bool defined = [] {
    ElementEntityDefs::setBuilders({&buildStore});
    ElementEntityDefs::getInstance();
    WorldHost host;
    host.entityCatalogue = &catalogue;
    installWorldHost(host);
    g_gameStep = 0.016;
    g_gameStepFloat = 0.016f;
    return true;
  }();
  (void)defined;
  for (bool raw : {false, true}) {
    std::unique_ptr<Level> level = worldfuzz::newLevel(raw);
    XmlDocument doc;
    doc.parse("<part><elementengine><layer/><layer sorteddraw=\"false\"/></elementengine></part>");
    XmlElement root = doc.getRootElement();
    level->readXml(root);
    entityfuzz::addRoad(*level, 300, 100);
    BinaryFile file;
    file.openBytes(std::string(reinterpret_cast<const char *>(data), size), "fuzz");
    level->readBinary(file);
    worldfuzz::settle(*level, raw);
    if (!raw)
      for (int tick = 0; tick < 30; ++tick)
        level->getElementEngine()->update(nullptr, 0);
  }
  return 0;
}
