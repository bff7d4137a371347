/*
 * Looks paths up by linear search, skipping empty entries; among duplicates the earliest added
 * wins.
 */
#include "world/path/PathList.h"

ElementPathPtr PathList::findByName(const std::string &name) const {
  for (const ElementPathPtr &path : paths) {
    if (path && path->getName() == name)
      return path;
  }
  return ElementPathPtr();
}
