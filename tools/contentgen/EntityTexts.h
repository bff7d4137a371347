#pragma once
// The English texts of the catalogue's string keys.
#include <string>

namespace contentgen {

// "tyrannosaurus_disp" -> "Tyrannosaurus"; keys whose words run together
// read as a player would say them.
std::string englishFor(const std::string &key);

} // namespace contentgen
