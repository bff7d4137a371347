/*
 * Owns the single definition store and controls its life. Builders are registered first, the first
 * getInstance runs them against the new store, and finalise then turns rule type names into ids.
 * Deleting the instance runs the release hooks, and a later getInstance builds afresh from the
 * same registered builders.
 */
#include "entities/store/ElementEntityDefs.h"

#include "engine/src/generic/KEngine.h"
#include "entities/intersections/EntityIntersections.h"
#include "entities/store/RuleTypeNames.h"

int gooTypeId = -1;

namespace {
ElementEntityDefs *g_instance = nullptr;
bool g_constructing = false;

// A function-local static is created on first use, so registering builders does not depend on the
// initialisation order of globals.
std::vector<ElementEntityDefs::Builder> &registeredBuilders() {
  static std::vector<ElementEntityDefs::Builder> builders;
  return builders;
}
} // namespace

void ElementEntityDefs::setBuilders(std::vector<Builder> builders) {
  registeredBuilders() = std::move(builders);
}

ElementEntityDefs *ElementEntityDefs::getInstance() {
  if (g_instance)
    return g_instance;
  if (g_constructing) {
    // A second store would start building itself inside the first.
    KEngine::log("ElementEntityDefs::getInstance called while the store is being built");
    return nullptr;
  }
  g_constructing = true;
  ElementEntityDefs *store = new ElementEntityDefs(registeredBuilders());
  g_constructing = false;
  g_instance = store;
  return g_instance;
}

ElementEntityDefs *ElementEntityDefs::peekInstance() { return g_instance; }

// The pointer is cleared after the delete, so a release hook that asks for the instance still gets
// the old store and does not start a new one.
void ElementEntityDefs::deleteInstance() {
  delete g_instance;
  g_instance = nullptr;
}

// The path is set before the builders run, because one of them may call loadIntersections.
ElementEntityDefs::ElementEntityDefs(const std::vector<Builder> &builders)
    : intersectionsPath(EntityIntersections::defaultFilePath()) {
  for (const Builder &build : builders)
    if (build)
      build(*this);
}

// Hooks run in the order they were registered, while the members, the definitions among them,
// still exist.
ElementEntityDefs::~ElementEntityDefs() {
  for (const std::function<void()> &release : releaseHooks)
    release();
}

void ElementEntityDefs::onRelease(std::function<void()> release) {
  if (release)
    releaseHooks.push_back(std::move(release));
}

void ElementEntityDefs::add(const ElementEntityPtr &definition) {
  if (definition)
    definitions[definition->getName()] = definition;
}

ElementEntityPtr ElementEntityDefs::find(const std::string &name) const {
  auto it = definitions.find(name);
  return it == definitions.end() ? ElementEntityPtr() : it->second;
}

// The store keeps ownership. Replacing the definition through add or destroying the store can
// leave this pointer dangling.
ElementEntity *ElementEntityDefs::get(const std::string &name) const {
  auto it = definitions.find(name);
  return it == definitions.end() ? nullptr : it->second.get();
}

void ElementEntityDefs::loadIntersections() {
  EntityIntersections reader(*this);
  reader.readFile(intersectionsPath);
}

void ElementEntityDefs::finalise() {
  // The name cache lasts for this pass alone, so an id of -1 remembered here does not carry over
  // to a later finalise.
  RuleTypeNames types;
  for (auto &entry : definitions)
    entry.second->resolveRuleTypes(types);
  // Without a "goo" no entity carries its id, and -1 matches none.
  ElementEntity *goo = get("goo");
  gooTypeId = goo ? goo->getTypeId() : -1;
}
