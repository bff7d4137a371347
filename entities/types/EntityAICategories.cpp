/*
 * Holds the type names in a list where a name's position is its type id. add appends and returns
 * the new index, and find searches from the front.
 */
#include "entities/types/EntityAICategories.h"

namespace {
EntityAICategories *g_instance = nullptr;
}

EntityAICategories *EntityAICategories::getInstance() {
  if (!g_instance)
    g_instance = new EntityAICategories();
  return g_instance;
}

void EntityAICategories::deleteInstance() {
  delete g_instance;
  g_instance = nullptr;
}

// Duplicates are not checked: a repeated name gets its own id, but find keeps returning the
// earlier one.
int EntityAICategories::add(const std::string &name) {
  names.push_back(name);
  return static_cast<int>(names.size()) - 1;
}

int EntityAICategories::find(const std::string &name) const {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name)
      return static_cast<int>(i);
  return -1;
}
