#pragma once
// The world's entity catalogue, answered from the definition store: the
// entity records of level files become copies of stored definitions, and
// goo start points size themselves by the definition "goo".
#include "world/host/WorldHost.h"

class ElementEntity;
class ElementEntityDefs;

class StoreCatalogueHost : public EntityCatalogueHost {
public:
  // Null: the program's store (getInstance), built when the first level
  // asks. Tests pass stores of their own (not owned).
  explicit StoreCatalogueHost(const ElementEntityDefs *store = nullptr) : fixedStore(store) {}

  bool readsRecords() const override { return true; }
  // A record naming no stored definition, or whose area is unusable, is
  // read to its end and dropped (logged).
  ElementPtr readEntity(const std::string &definition, BinaryFile &file, int version,
                        LayerLevel *level, LevelRecordContext &context) override;
  bool hasGooDefinition() const override;
  // 0 without a "goo", as the neutral catalogue answers.
  double gooAreaToScale(double area) const override;
  double gooScaleToArea(double width) const override;

private:
  const ElementEntityDefs *store() const;
  const ElementEntity *find(const std::string &name) const;

  const ElementEntityDefs *fixedStore;
};
