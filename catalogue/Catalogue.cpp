/*
 * Gives the store its builders in the order they run, and names the same tables for reading ahead.
 * The first entry is a lambda that does two start-up steps before its own table; the others are
 * plain functions.
 */
#include "catalogue/Catalogue.h"

#include "catalogue/blocks/BuildRecord.h"
#include "entities/intersections/IntersectionsAhead.h"

namespace Catalogue {

std::vector<ElementEntityDefs::Builder> builders() {
  return {
      [](ElementEntityDefs &store) {
        BuildRecord::instance().startBuild(store);
        // The fifth builder applies it; it is read meanwhile.
        IntersectionsAhead::start(store.getIntersectionsPath());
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

void readAhead() {
  // Each table is found again by the address of its blocks, so a build does not depend on the
  // order of this list.
  BlockReader::readAhead({Tables::dinosaurBases(), Tables::creatureBases(), Tables::objectBases(),
                          Tables::spaceAndRomeBases(), Tables::propBases(),
                          Tables::dinosaurLevelDefs(), Tables::dinoEgyptLevelDefs(),
                          Tables::egyptLabLevelDefs(), Tables::futureLevelDefs(),
                          Tables::spaceRomeJapanLevelDefs()});
}

} // namespace Catalogue
