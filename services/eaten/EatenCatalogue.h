#pragma once
// What the eaten totals need of the catalogue of eatable things, which the
// entities library (above this one) owns: its entries in index order, each
// with a name and the eaten index of its template entity. The entities
// library installs an implementation at start-up.
#include <string>

class EatenCatalogue {
public:
  virtual ~EatenCatalogue() = default;
  virtual int size() const = 0;
  // False when there is no entry at index; either output may be null.
  virtual bool getEntry(int index, std::string *name, int *eatenIndex) const = 0;
};
