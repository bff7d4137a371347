#pragma once
// The goo sizing of the world's entity catalogue, answered from the
// definition "goo" of the store. Reading the entity records of level files
// is not part of it: readsRecords stays false.
#include "world/host/WorldHost.h"

class StoreCatalogueHost : public EntityCatalogueHost {
public:
  bool hasGooDefinition() const override;
  // 0 without a "goo", as the neutral catalogue answers.
  double gooAreaToScale(double area) const override;
  double gooScaleToArea(double width) const override;
};
