/*
 * Reads everything from the EatenEntityDefs singleton on each call and keeps no copy, so a rebuilt
 * catalogue shows at once.
 */
#include "entities/eaten/EatenCatalogueAdapter.h"

#include "entities/eaten/EatenEntityDefs.h"

int EatenCatalogueAdapter::size() const { return EatenEntityDefs::getInstance()->getCount(); }

bool EatenCatalogueAdapter::getEntry(int index, std::string *name, int *eatenIndex) const {
  EatenEntityDefPtr kind = EatenEntityDefs::getInstance()->getEatenDef(index);
  if (!kind)
    return false;
  // Either output may be null if the caller does not want it, and neither is touched when the
  // index has no kind.
  if (name)
    *name = kind->getName();
  if (eatenIndex) {
    ElementEntityPtr entity = kind->getEntity();
    *eatenIndex = entity ? entity->getEatenIndex() : -1;
  }
  return true;
}
