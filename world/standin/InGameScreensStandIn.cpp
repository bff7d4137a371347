/*
 * Answers lookups by part name through one shared table of function pointers, testing each pointer
 * separately, so a partly filled table works.
 */
#include "world/standin/InGameScreensStandIn.h"

namespace InGameScreensStandIn {

namespace {
Tables installed;
} // namespace

Colour levelNameToColour(const std::string &partName) {
  if (installed.colour)
    return installed.colour(partName);
  return Colour(0.5f, 0.5f, 0.5f, 1.0f);
}

bool levelInSpecialList(const std::string &partName) {
  return installed.inSpecialList ? installed.inSpecialList(partName) : false;
}

bool levelIsSpecialSingle(const std::string &partName) {
  return installed.specialSingle ? installed.specialSingle(partName) : false;
}

// The pointers are copied, so the caller's struct need not outlive the call.
void setTables(const Tables &tables) { installed = tables; }

} // namespace InGameScreensStandIn
