// Fuzz target: any bytes as "entityintersections.xml", applied to a small
// store; the size values must stay usable divisors, and every definition's
// shapes are built into a real Box2D world (asserts live) at the width the
// size model gives it.
#include "entities/intersections/EntityIntersections.h"
#include "entities/store/ElementEntityDefs.h"
#include "fuzz/world/WorldFuzzSupport.h"
#include "gui/data/XmlDocument.h"

#include <cmath>

namespace {

bool usable(double v) { return std::isfinite(v) && v > 0.0; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  worldfuzz::quietLog();
  ElementEntityDefs store;
  for (const char *name : {"ant_base", "goo", "bee_base", "ant_dino1"}) {
    // Without new types, so the type-name table does not grow run by run.
    ElementEntityPtr e(new ElementEntity());
    e->setName(name, false);
    store.add(e);
  }
  XmlDocument doc;
  doc.parse(std::string(reinterpret_cast<const char *>(data), size));
  EntityIntersections reader(store);
  reader.read(doc);

  for (const auto &entry : store.getDefinitions()) {
    const ElementEntity &def = *entry.second;
    if (!usable(def.getCoverage()) || def.getNatWidth() <= 0 || def.getNatHeight() <= 0 ||
        !usable(def.getAspectRatio()) || !usable(def.getNatDiameter()))
      __builtin_trap();
    ElementEntityPtr copy = def.cloneInto();
    copy->setWidth(copy->areaToWidth(2500.0));
    copy->refresh();
    worldfuzz::Params params;
    params.scale = copy->getWidth();
    worldfuzz::buildAndStep(*copy->getShapeSet(), params);
  }
  return 0;
}
