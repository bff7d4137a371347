// Fuzz target: any bytes as body parameters followed by the XML of a shape
// set ("shape" and "smallshape" children), built into a real Box2D world.
#include "fuzz/world/WorldFuzzSupport.h"
#include "gui/data/XmlDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  worldfuzz::quietLog();
  worldfuzz::Params params = worldfuzz::readParams(data, size);
  XmlDocument doc;
  doc.parse(std::string(reinterpret_cast<const char *>(data), size));
  XmlElement root = doc.getRootElement();
  if (!root.isValid())
    return 0;
  ShapeDefs defs;
  defs.readXml(root);
  worldfuzz::buildAndStep(defs, params);
  return 0;
}
