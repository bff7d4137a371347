#pragma once
// One affect or dontaffect rule of a controller: which other entities (a
// type, or all) at which size it pays attention to. Rules are shared by a
// definition's controller and every clone of it.
#include "entities/rules/SizeComparison.h"

#include <boost/shared_ptr.hpp>

#include <string>

class ElementEntity;

struct AffectEntity {
  bool allTypes = false;
  // Ignored for an all-types rule.
  std::string typeName;
  // -1 until resolved, or when the name is not a type.
  int typeId = -1;
  // The verdict when the rule applies.
  bool affect = true;
  int condition = SizeAll;

  // Of the other's type (or any type) and passing the size condition.
  bool matches(const ElementEntity &subject, const ElementEntity &other) const;
  void resolveType(const TypeIdLookup &lookup);
};

using AffectEntityPtr = boost::shared_ptr<AffectEntity>;
