#pragma once
// What the catalogue did to each definition, in build order: the calls of
// its block as read from the tables, kept for the catalogue dump and its
// checks. The definitions themselves live in the store; the record of a
// build goes when the store it describes is destroyed.
#include "catalogue/blocks/CatalogueBlock.h"
#include "catalogue/blocks/Notation.h"
#include "entities/entity/ElementEntity.h"
#include "entities/store/ElementEntityDefs.h"

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

// Groups in order. Copies share one list until one of them adds to it: a
// variant starts with its base's representations and controllers, and
// most never add any.
class SharedGroups {
public:
  using const_iterator = std::vector<NotationGroup>::const_iterator;
  const std::vector<NotationGroup> &list() const { return groups ? *groups : none(); }
  operator const std::vector<NotationGroup> &() const { return list(); }
  size_t size() const { return list().size(); }
  bool empty() const { return list().empty(); }
  const NotationGroup &operator[](size_t i) const { return list()[i]; }
  const NotationGroup &front() const { return list().front(); }
  const NotationGroup &back() const { return list().back(); }
  const_iterator begin() const { return list().begin(); }
  const_iterator end() const { return list().end(); }
  void push_back(NotationGroup group);

private:
  static const std::vector<NotationGroup> &none();
  std::shared_ptr<std::vector<NotationGroup>> groups;
};

struct BuiltDefinition {
  std::string name;
  BlockForm form = BlockForm::Base;
  int builder = 0;
  std::string copiedFrom;          // variants
  std::string typeName;            // the name that made its type id
  std::string displayKey;          // empty when the block sets none
  std::vector<NotationCall> calls; // sounds and settings, in order
  std::string imageCell;           // empty when none
  SharedGroups representations;
  SharedGroups controllers;
  std::string filing = "none"; // "template", "secondary" or "none"
  std::string filingName;
  bool createsSprite = false;
  ElementEntityPtr definition;
};

class BuildRecord {
public:
  static BuildRecord &instance();
  // Forgets the previous build and records the build of store from here
  // on; the record is released when that store is destroyed.
  void startBuild(ElementEntityDefs &store);
  // Forgets everything recorded.
  void clear();

  std::deque<BuiltDefinition> definitions;
  // Notation the walker could not read, one text per cell.
  std::vector<std::string> errors;
  // Calls the entity library cannot carry out yet, by name.
  std::set<std::string> unapplied;

  // The last definition built under that name; null when none.
  BuiltDefinition *find(const std::string &name);

private:
  // Where each name was last built, for the definitions up to indexed.
  std::unordered_map<std::string, size_t> byName;
  size_t indexed = 0;
  // Counts the builds started, so that an older store's release leaves a
  // newer build's record alone.
  unsigned builds = 0;
};
