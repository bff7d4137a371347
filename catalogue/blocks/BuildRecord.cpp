#include "catalogue/blocks/BuildRecord.h"

BuildRecord &BuildRecord::instance() {
  static BuildRecord record;
  return record;
}

void BuildRecord::clear() {
  definitions.clear();
  errors.clear();
  unapplied.clear();
  byName.clear();
  indexed = 0;
}

BuiltDefinition *BuildRecord::find(const std::string &name) {
  // Records are only ever added at the end (and all forgotten at once), so
  // the index catches up with the new ones.
  if (indexed > definitions.size()) {
    byName.clear();
    indexed = 0;
  }
  for (; indexed < definitions.size(); ++indexed)
    byName[definitions[indexed].name] = indexed;
  auto it = byName.find(name);
  return it == byName.end() ? nullptr : &definitions[it->second];
}
