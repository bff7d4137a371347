#pragma once
// Turns the type names that rules are written with into type ids while the
// definition store is finalised. The type-name table is a list searched
// from the front, and hundreds of rules name the same few dozen types, so
// each distinct name is looked up in it once and remembered.
#include <map>
#include <string>

class RuleTypeNames {
public:
  // The id of the first entry of that name in EntityAICategories, or -1.
  int resolve(const std::string &name);
  // Distinct names looked up so far.
  size_t getLookupCount() const { return ids.size(); }

private:
  std::map<std::string, int> ids;
};
