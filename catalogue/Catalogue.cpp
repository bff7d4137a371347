#include "catalogue/Catalogue.h"

#include "catalogue/blocks/BuildRecord.h"

namespace Catalogue {

std::vector<ElementEntityDefs::Builder> builders() {
  return {
      [](ElementEntityDefs &store) {
        BuildRecord::instance().clear();
        buildDinosaurBases(store);
      },
      &buildCreatureBases,
      &buildObjectBases,
      &buildSpaceAndRomeBases,
      &buildPropBasesAndLoadIntersections,
      &buildDinosaurLevelDefs,
      &buildDinoEgyptLevelDefs,
      &buildEgyptLabLevelDefs,
      &buildFutureLevelDefs,
      &buildSpaceRomeJapanLevelDefs,
  };
}

} // namespace Catalogue
