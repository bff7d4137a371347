// Fuzz target: any text as a multi-level file, loaded from a levels folder
// that holds two small parts ("a" with a binary file, "b" without), then
// played through every part switch with the conversions between parts.
#include "fuzz/world/WorldFuzzSupport.h"
#include "tests/support/world/TestWorldHosts.h"
#include "world/level/MultiLevel.h"

#include <string>

namespace {

// A part of one layer with a goo start, and its binary file: the cell table,
// the layer count and one layer whose four groups are empty.
const char kPartXml[] = "<part edgeleft=\"-300\" edgeright=\"300\" edgetop=\"-200\" edgebottom=\"200\">"
                        "<elementengine><layer><goostart x=\"5\" y=\"5\"/></layer></elementengine>"
                        "</part>";

std::string emptyPartBinary() {
  std::string bytes;
  for (int32_t v : {1, 0, 1, 0, 0, 0, 0})
    bytes.append(reinterpret_cast<const char *>(&v), 4);
  return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  worldfuzz::quietLog();
  static const worldfuzz::ScratchFolder folder;
  static const bool prepared = [] {
    installWorldHost(TestWorldHosts::worldHost());
    std::filesystem::create_directories(folder.path() + "multilevels");
    folder.write("a.xml", kPartXml);
    folder.write("a.bin", emptyPartBinary());
    folder.write("b.xml", "<part edgeright=\"50\"><elementengine><layer/></elementengine></part>");
    return true;
  }();
  (void)prepared;
  folder.write("multilevels/m.xml", std::string(reinterpret_cast<const char *>(data), size));

  MultiLevel level(nullptr);
  level.setLevelsFolder(folder.path());
  level.load("m", int(size & 1));
  level.findPart("a");
  do {
    level.advanceToNextPart();
    for (int tick = 0; tick < 40 && level.isTransitioning(); ++tick)
      level.updateTransition();
    volatile double sink = level.getTransitionProgress() + level.lengthFromPreviousPart(50.0) +
                           level.lengthToPreviousPart(5.0) +
                           level.convertArea(100.0, 0, level.getCurrentPartIndex()) +
                           level.positionFromPreviousPart(Point(3, 4)).x +
                           level.positionToPreviousPart(Point(3, 4)).y;
    (void)sink;
    if (Level *part = level.getCurrentPart())
      part->getElementEngine()->update(nullptr, 0);
  } while (level.hasNextPart());
  return 0;
}
