#pragma once
// The program-wide store of entity definitions: fully configured prototype
// entities by definition name. Everything that puts an entity into a level
// copies one of them.
//
// The store fills itself once, in its constructor, by running the
// catalogue's builders in order. The catalogue sits above this library, so
// it hands its builders over at start-up (setBuilders) before the first
// getInstance; without builders the store starts empty.
#include "entities/entity/ElementEntity.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// The type id of the definition "goo", set by finalise; -1 until then or
// when the store has no "goo".
extern int gooTypeId;

class ElementEntityDefs {
public:
  // One catalogue builder. It gets the store under construction and must
  // reach it only through that reference, never through getInstance.
  using Builder = std::function<void(ElementEntityDefs &store)>;

  // The builders the next construction runs, in build order.
  static void setBuilders(std::vector<Builder> builders);
  // Constructs the store on the first call, running the builders. The
  // instance is published only once the constructor has returned; a call
  // from inside a builder gets null.
  static ElementEntityDefs *getInstance();
  // The store when it is built, without building it.
  static ElementEntityDefs *peekInstance();
  // The map lets go of every definition; copies held elsewhere live on.
  static void deleteInstance();

  // Runs the builders on the new store. Public for tests, which build
  // stores of their own.
  explicit ElementEntityDefs(const std::vector<Builder> &builders = {});
  // Runs the release hooks, then lets go of the definitions.
  ~ElementEntityDefs();
  ElementEntityDefs(const ElementEntityDefs &) = delete;
  ElementEntityDefs &operator=(const ElementEntityDefs &) = delete;

  // Stores the definition under its name; one already there under that
  // name is replaced. A null definition is ignored.
  void add(const ElementEntityPtr &definition);
  // Empty when no definition has that name; never inserts one.
  ElementEntityPtr find(const std::string &name) const;
  // The same as a bare pointer, for builders fetching a base to copy.
  ElementEntity *get(const std::string &name) const;
  size_t getCount() const { return definitions.size(); }
  // In byte order of the names.
  const std::map<std::string, ElementEntityPtr> &getDefinitions() const { return definitions; }

  // Runs when this store is destroyed, before its definitions go: a
  // builder's notes about this build (which keep definitions alive) are
  // released with the store rather than when the next build starts.
  void onRelease(std::function<void()> release);

  // Applies "entityintersections.xml" of the assets folder to the stored
  // definitions. Builder 5 calls it between its base definitions and its
  // first level variant.
  void loadIntersections();
  const std::string &getIntersectionsPath() const { return intersectionsPath; }

  // Resolves the type names of every definition's rules, in name order,
  // each distinct name looked up once, then records the type id of "goo".
  // The last builder calls it after the gallery catalogue is built.
  void finalise();

private:
  std::string intersectionsPath;
  std::map<std::string, ElementEntityPtr> definitions;
  std::vector<std::function<void()>> releaseHooks;
};
