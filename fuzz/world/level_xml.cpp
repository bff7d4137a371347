// Fuzz target: any text as a level part's XML file (properties, layers and
// goo start points), in play and raw-loading, then prepared and stepped.
#include "fuzz/world/WorldFuzzSupport.h"
#include "gui/data/XmlDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  worldfuzz::quietLog();
  XmlDocument doc;
  doc.parse(std::string(reinterpret_cast<const char *>(data), size));
  XmlElement root = doc.getRootElement();
  if (!root.isValid())
    return 0;
  for (bool raw : {false, true}) {
    std::unique_ptr<Level> level = worldfuzz::newLevel(raw);
    level->readXml(root);
    worldfuzz::settle(*level, raw);
  }
  return 0;
}
