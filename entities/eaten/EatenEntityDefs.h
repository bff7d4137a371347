#pragma once
// The catalogue of kinds of eatable things that the gallery, the eaten
// display, the victory window and the eaten totals show and count. Many
// definitions map to one kind; each definition carries its kind's position
// here as its eaten index, and every copy made after the build inherits it.
//
// The catalogue files definitions while it builds (addTemplate makes a
// kind, addSecondaryTemplate attaches a definition to a kind by gallery
// name); buildEatenDefs turns the filings into kinds once, at its end.
#include "entities/eaten/EatenEntityDef.h"

#include <string>
#include <utility>
#include <vector>

class EatenEntityDefs {
public:
  // Created with empty lists on first use.
  static EatenEntityDefs *getInstance();
  static void deleteInstance();

  // A null definition is not filed.
  void addTemplate(const std::string &name, const ElementEntityPtr &definition);
  void addSecondaryTemplate(const std::string &name, const ElementEntityPtr &definition);

  // One kind per template, in filing order, each with a display copy of its
  // definition; the definition and the copy get the kind's index. Then each
  // secondary definition gets the index of the first kind of its name, or
  // -1. Definitions filed in neither list keep -1.
  void buildEatenDefs();

  // Empty when the index is out of range.
  EatenEntityDefPtr getEatenDef(int index) const;
  int getCount() const { return static_cast<int>(eatenDefs.size()); }

private:
  using Filing = std::pair<std::string, ElementEntityPtr>;
  std::vector<Filing> templates;
  std::vector<Filing> secondaryTemplates;
  // The position is the eaten index.
  std::vector<EatenEntityDefPtr> eatenDefs;
};
