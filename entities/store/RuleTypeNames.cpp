/*
 * Looks names up through a sorted map that sits in front of the type table.
 */
#include "entities/store/RuleTypeNames.h"

#include "entities/types/EntityAICategories.h"

int RuleTypeNames::resolve(const std::string &name) {
  auto it = ids.lower_bound(name);
  if (it != ids.end() && it->first == name)
    return it->second;
  // A miss is remembered as -1 too, so a type added later under that name stays unseen by this
  // object.
  const int id = EntityAICategories::getInstance()->find(name);
  ids.emplace_hint(it, name, id);
  return id;
}
