#include "catalogue/blocks/BuildRecord.h"

void SharedGroups::push_back(NotationGroup group) {
  if (!groups)
    groups = std::make_shared<std::vector<NotationGroup>>();
  else if (groups.use_count() > 1)
    groups = std::make_shared<std::vector<NotationGroup>>(*groups);
  groups->push_back(std::move(group));
}

const std::vector<NotationGroup> &SharedGroups::none() {
  static const std::vector<NotationGroup> empty;
  return empty;
}

BuildRecord &BuildRecord::instance() {
  // Never destroyed: a store left for the program's exit still finds it.
  static BuildRecord *record = new BuildRecord;
  return *record;
}

void BuildRecord::startBuild(ElementEntityDefs &store) {
  clear();
  const unsigned build = ++builds;
  store.onRelease([this, build] {
    if (build == builds)
      clear();
  });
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
