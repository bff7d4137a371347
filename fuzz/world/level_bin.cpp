// Fuzz target: any bytes as a level part's binary file, read into a part of
// two layers (one in play, one raw-loading), then prepared, added to the
// world and stepped. Entity records stop the reading here (the neutral
// catalogue reads none); fuzz/entities/level_entities reads them.
#include "gui/data/BinaryFile.h"
#include "tests/support/world/TestWorldHosts.h"
#include "fuzz/world/WorldFuzzSupport.h"
#include "gui/data/XmlDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  worldfuzz::quietLog();
  static const bool defined = [] {
    installWorldHost(TestWorldHosts::worldHost());
    return true;
  }();
  (void)defined;
  for (bool raw : {false, true}) {
    std::unique_ptr<Level> level = worldfuzz::newLevel(raw);
    XmlDocument doc;
    doc.parse("<part><elementengine><layer/><layer sorteddraw=\"false\"/></elementengine></part>");
    XmlElement root = doc.getRootElement();
    level->readXml(root);
    BinaryFile file;
    file.openBytes(std::string(reinterpret_cast<const char *>(data), size), "fuzz");
    level->readBinary(file);
    worldfuzz::settle(*level, raw);
  }
  return 0;
}
