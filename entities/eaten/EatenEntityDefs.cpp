/*
 * Collects definitions under gallery names and turns them into numbered kinds. Filing must come
 * before buildEatenDefs, since getCount and getEatenDef see only what the last build produced.
 */
#include "entities/eaten/EatenEntityDefs.h"

#include <map>

namespace {
EatenEntityDefs *g_instance = nullptr;
}

EatenEntityDefs *EatenEntityDefs::getInstance() {
  if (!g_instance)
    g_instance = new EatenEntityDefs();
  return g_instance;
}

// Pointers from getInstance are dead after this; the next getInstance call makes a new, empty
// catalogue.
void EatenEntityDefs::deleteInstance() {
  delete g_instance;
  g_instance = nullptr;
}

void EatenEntityDefs::addTemplate(const std::string &name, const ElementEntityPtr &definition) {
  if (definition)
    templates.emplace_back(name, definition);
}

void EatenEntityDefs::addSecondaryTemplate(const std::string &name,
                                           const ElementEntityPtr &definition) {
  if (definition)
    secondaryTemplates.emplace_back(name, definition);
}

void EatenEntityDefs::buildEatenDefs() {
  // The filings are kept, so building again starts from the same lists and renumbers the kinds
  // from 0.
  eatenDefs.clear();
  // Gallery name to its first kind.
  std::map<std::string, int> firstKind;
  for (const Filing &filing : templates) {
    ElementEntityPtr copy(new ElementEntity(*filing.second));
    eatenDefs.push_back(EatenEntityDefPtr(new EatenEntityDef(copy, filing.first)));
    const int index = static_cast<int>(eatenDefs.size()) - 1;
    filing.second->setEatenIndex(index);
    copy->setEatenIndex(index);
    // emplace keeps the earlier entry when a name repeats. Two templates named rat at positions 0
    // and 1 make two kinds, and a secondary rat gets index 0.
    firstKind.emplace(filing.first, index);
  }
  for (const Filing &filing : secondaryTemplates) {
    auto kind = firstKind.find(filing.first);
    filing.second->setEatenIndex(kind == firstKind.end() ? -1 : kind->second);
  }
}

EatenEntityDefPtr EatenEntityDefs::getEatenDef(int index) const {
  if (index < 0 || index >= getCount())
    return EatenEntityDefPtr();
  return eatenDefs[static_cast<size_t>(index)];
}
