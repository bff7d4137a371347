#pragma once
// Stand-in for what the level parts need of the in-game screen until it
// lands: the per-part tables keyed by part name that the multi-level reader
// consults. The real tables belong to the game window; these answer the
// values of a name no table row matches, and a test may install its own.
#include "gui/data/Colour.h"

#include <string>

namespace InGameScreensStandIn {

// The background colour of a part; grey (0.5, 0.5, 0.5, 1) here.
Colour levelNameToColour(const std::string &partName);
// Whether the part is on the special list, and whether it is the special
// single part; false here.
bool levelInSpecialList(const std::string &partName);
bool levelIsSpecialSingle(const std::string &partName);

struct Tables {
  Colour (*colour)(const std::string &) = nullptr;
  bool (*inSpecialList)(const std::string &) = nullptr;
  bool (*specialSingle)(const std::string &) = nullptr;
};
// Null entries fall back to the answers above; Tables() restores them all.
void setTables(const Tables &tables);

} // namespace InGameScreensStandIn
