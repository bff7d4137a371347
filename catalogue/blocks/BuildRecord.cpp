#include "catalogue/blocks/BuildRecord.h"

BuildRecord &BuildRecord::instance() {
  static BuildRecord record;
  return record;
}

void BuildRecord::clear() {
  definitions.clear();
  errors.clear();
  unapplied.clear();
}

BuiltDefinition *BuildRecord::find(const std::string &name) {
  for (auto it = definitions.rbegin(); it != definitions.rend(); ++it)
    if (it->name == name)
      return &*it;
  return nullptr;
}
