#pragma once
// The in-game screen's tables keyed by level part name: each part's
// background colour and the parts on the special list. The multi-level
// reader stores the answers in every part it reads.
#include "world/host/WorldHost.h"

class PartNameTables : public PartTablesHost {
public:
  // The colour of the first key, in table order, that begins the name;
  // grey 0.5 when none does.
  Colour levelNameToColour(const std::string &partName) const override;
  bool levelInSpecialList(const std::string &partName) const override;
  bool levelIsSpecialSingle(const std::string &partName) const override;
};
