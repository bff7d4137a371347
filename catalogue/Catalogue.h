#pragma once
// The entity catalogue: the builders that fill the definition store, in
// build order. The composition root hands them to the store at start-up.
#include "catalogue/blocks/BlockReading.h"
#include "entities/store/ElementEntityDefs.h"

#include <vector>

namespace Catalogue {
void buildDinosaurBases(ElementEntityDefs &store);
void buildCreatureBases(ElementEntityDefs &store);
void buildObjectBases(ElementEntityDefs &store);
void buildSpaceAndRomeBases(ElementEntityDefs &store);
void buildPropBasesAndLoadIntersections(ElementEntityDefs &store);
void buildDinosaurLevelDefs(ElementEntityDefs &store);
void buildDinoEgyptLevelDefs(ElementEntityDefs &store);
void buildEgyptLabLevelDefs(ElementEntityDefs &store);
void buildFutureLevelDefs(ElementEntityDefs &store);
// The last builder also builds the gallery kinds and finalises the store.
void buildSpaceRomeJapanLevelDefs(ElementEntityDefs &store);

// Every builder that exists, in build order; the first also forgets the
// record of any earlier build and starts the record of this one.
std::vector<ElementEntityDefs::Builder> builders();

// Starts reading every builder's table on a background thread; the next
// build takes the readings. Start-up calls it before the work the reading
// can overlap.
void readAhead();

// Each builder's table, in build order.
namespace Tables {
CatalogueTable dinosaurBases();
CatalogueTable creatureBases();
CatalogueTable objectBases();
CatalogueTable spaceAndRomeBases();
CatalogueTable propBases();
CatalogueTable dinosaurLevelDefs();
CatalogueTable dinoEgyptLevelDefs();
CatalogueTable egyptLabLevelDefs();
CatalogueTable futureLevelDefs();
CatalogueTable spaceRomeJapanLevelDefs();
} // namespace Tables
} // namespace Catalogue
