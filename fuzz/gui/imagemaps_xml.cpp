// Fuzz target: any bytes as imagemaps.xml, read into a registry (in a
// folder without pictures), with every map and cell name of the input
// looked up, measured and switched through the needed set.
#include "gui/app/DebugFile.h"
#include "fuzz/gui/GuiFuzzSupport.h"
#include "gui/image/ImageMaps.h"
#include "gui/data/XmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Every "name" attribute of the maps and their children.
std::vector<std::string> namesIn(const XmlDocument &doc) {
  std::vector<std::string> names;
  XmlElement root = doc.getRootElement();
  if (!root.isValid())
    return names;
  for (XmlElement map = root.nextChild(); map.isValid(); map = root.nextChild()) {
    std::string name;
    if (!map.getStringAttribute("name", &name))
      names.push_back(name);
    for (XmlElement child = map.nextChild(); child.isValid(); child = map.nextChild())
      if (!child.getStringAttribute("name", &name))
        names.push_back(name);
  }
  return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  guifuzz::quietLog();
  XmlDocument doc;
  doc.parse(std::string(reinterpret_cast<const char *>(data), size));
  {
    ImageMaps maps("/nonexistent-fuzz-graphics/", doc);
    if (!maps.getCell("0null"))
      __builtin_trap(); // a parsed document always gets the placeholder
    for (const std::string &name : namesIn(doc)) {
      if (ImageMap *map = maps.getImageMap(name)) {
        for (int i = -1; i <= map->getCellCount() && i < 70000; ++i) {
          map->setCurrentCell(i);
          const ImageMapCell *cell = map->getCell(i);
          if ((cell == nullptr) != (i < 0 || i >= map->getCellCount()))
            __builtin_trap();
          if (cell && map->getCellWidth() != cell->origWidth)
            __builtin_trap();
          maps.findCellRef(map, i);
        }
      }
      if (CellRef *ref = maps.getCell(name)) {
        ref->makeCurrent();
        if (maps.getCellName(ref) != name || !maps.cellExists(name))
          __builtin_trap();
        if (!ref->getMap()->getCell(ref->getIndex()))
          __builtin_trap(); // a named cell always exists
      }
    }
    maps.setAllNeeded(true);
    maps.reloadNeeded();
    maps.setAllNeeded(false);
    maps.reloadNeeded();
  }
  // Every map logs its deletion; start each input with a fresh log.
  DebugFile::close();
  return 0;
}
