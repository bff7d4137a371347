#pragma once
// Entity definitions point at animations, which point at the image maps of
// the test that made them: screen tests drop the whole store between tests.
#include "entities/eaten/EatenEntityDefs.h"
#include "entities/store/ElementEntityDefs.h"
#include "entities/types/EntityAICategories.h"

namespace testlevels {

inline void resetEntityStore() {
  ElementEntityDefs::deleteInstance();
  EatenEntityDefs::deleteInstance();
  EntityAICategories::deleteInstance();
}

} // namespace testlevels
