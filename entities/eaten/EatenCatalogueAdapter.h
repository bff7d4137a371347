#pragma once
// The kinds of eatable things behind the eaten totals' view of the
// catalogue: each kind's gallery name and its display copy's eaten index.
#include "services/eaten/EatenCatalogue.h"

class EatenCatalogueAdapter : public EatenCatalogue {
public:
  int size() const override;
  bool getEntry(int index, std::string *name, int *eatenIndex) const override;
};
