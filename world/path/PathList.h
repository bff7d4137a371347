#pragma once
// The named paths of one level part, in reading order (layer by layer).
#include "world/path/ElementPath.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

using ElementPathPtr = boost::shared_ptr<ElementPath>;

class PathList {
public:
  void add(const ElementPathPtr &path) { paths.push_back(path); }
  int size() const { return static_cast<int>(paths.size()); }
  // The caller keeps 0 <= index < size.
  ElementPathPtr get(int index) const { return paths[static_cast<size_t>(index)]; }
  // The first path of exactly that name; empty when none.
  ElementPathPtr findByName(const std::string &name) const;
  void clear() { paths.clear(); }

private:
  std::vector<ElementPathPtr> paths;
};
