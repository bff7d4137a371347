// Fuzz target: any text as a level part's XML file (properties, layers and
// goo start points), in play and raw-loading, then prepared and stepped.
#include "ElementEngine.h"
#include "Level.h"
#include "WorldFuzzSupport.h"
#include "XmlDocument.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  worldfuzz::quietLog();
  for (bool raw : {false, true}) {
    Level level;
    std::unique_ptr<ElementEngine> engine(new ElementEngine());
    engine->setRawLoad(raw);
    level.setElementEngine(std::move(engine));
    XmlDocument doc;
    doc.parse(std::string(reinterpret_cast<const char *>(data), size));
    XmlElement root = doc.getRootElement();
    if (!root.isValid())
      return 0;
    level.readXml(root);
    level.getElementEngine()->prepareAll(raw);
    level.getElementEngine()->notifyAddedToWorld();
    if (!raw)
      level.getElementEngine()->update(nullptr, 0);
  }
  return 0;
}
