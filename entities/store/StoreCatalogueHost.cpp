#include "entities/store/StoreCatalogueHost.h"

#include "entities/store/ElementEntityDefs.h"

namespace {
// Through getInstance: the store is built at start-up, long before a level
// asks.
const ElementEntity *goo() {
  const ElementEntityDefs *store = ElementEntityDefs::getInstance();
  return store ? store->get("goo") : nullptr;
}
} // namespace

bool StoreCatalogueHost::hasGooDefinition() const { return goo() != nullptr; }

double StoreCatalogueHost::gooAreaToScale(double area) const {
  const ElementEntity *g = goo();
  return g ? g->areaToScale(area) : 0.0;
}

double StoreCatalogueHost::gooScaleToArea(double width) const {
  const ElementEntity *g = goo();
  return g ? g->scaleToArea(width) : 0.0;
}
