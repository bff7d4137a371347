#pragma once
// The world's entity catalogue for world tests: goo sizing from a goo
// definition the test describes (by default a round goo of natural area 1),
// and no entity records (the entities' own tests read those through the
// real store).
#include "world/host/WorldHost.h"

class TestEntityCatalogue : public EntityCatalogueHost {
public:
  // The one the world tests install.
  static TestEntityCatalogue &shared();

  bool hasGooDefinition() const override { return exists; }
  // width = sqrt(area / natural area / coverage).
  double gooAreaToScale(double area) const override;
  // area = width x width x coverage x natural area.
  double gooScaleToArea(double width) const override;

  void setGooDefinition(bool goo, double naturalArea, double gooCoverage);
  // Back to the round goo.
  void reset();

private:
  bool exists = true;
  double natural = 1.0;
  double coverage = 0.7853981633974483;
};
