#pragma once
// The built catalogue as JSON: an array with one object per definition in
// build order (name, type, gallery index, display key, the values its
// block set, its interaction rules, controllers and representations).
#include <ostream>

namespace CatalogueJson {
void write(std::ostream &out);
} // namespace CatalogueJson
