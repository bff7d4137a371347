// Fuzz target: any bytes as a level part's binary file, read into a part of
// two layers (one in play, one raw-loading), then prepared, added to the
// world and stepped. One entity definition exists so that known and unknown
// entity records both occur.
#include "BinaryFile.h"
#include "ElementEngine.h"
#include "Level.h"
#include "LevelEntityStandIn.h"
#include "WorldFuzzSupport.h"
#include "XmlDocument.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  worldfuzz::quietLog();
  static const bool defined = [] {
    EntityDefsStandIn::add("fish", 20.0);
    return true;
  }();
  (void)defined;
  for (bool raw : {false, true}) {
    Level level;
    std::unique_ptr<ElementEngine> engine(new ElementEngine());
    engine->setRawLoad(raw);
    level.setElementEngine(std::move(engine));
    XmlDocument doc;
    doc.parse("<part><elementengine><layer/><layer sorteddraw=\"false\"/></elementengine></part>");
    XmlElement root = doc.getRootElement();
    level.readXml(root);
    BinaryFile file;
    file.openBytes(std::string(reinterpret_cast<const char *>(data), size), "fuzz");
    level.readBinary(file);
    level.getElementEngine()->prepareAll(raw);
    level.getElementEngine()->notifyAddedToWorld();
    if (!raw)
      level.getElementEngine()->update(nullptr, 0);
  }
  return 0;
}
