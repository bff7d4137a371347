/*
 * Evaluates and names the size conditions of rules. Entities are reduced to their areas, and the
 * comparison itself works on plain numbers, so it can also be asked about made-up sizes.
 */
#include "entities/rules/SizeComparison.h"

#include "entities/entity/ElementEntity.h"
#include "entities/types/EntityAICategories.h"

std::string sizeComparisonName(int kind) {
  switch (kind) {
  case SizeAll:
    return "all";
  case SizeSmaller:
    return "smaller";
  case SizeSmallerEqual:
    return "smallerequal";
  case SizeLarger:
    return "larger";
  case SizeLargerEqual:
    return "largerequal";
  default:
    return "none";
  }
}

// The condition describes the other value: SizeSmaller with subject 10 and other 1 tests 1 < 10
// and holds.
bool compareValues(int kind, double subjectValue, double otherValue) {
  switch (kind) {
  case SizeAll:
    return true;
  case SizeSmaller:
    return otherValue < subjectValue;
  case SizeSmallerEqual:
    return otherValue <= subjectValue;
  case SizeLarger:
    return otherValue > subjectValue;
  case SizeLargerEqual:
    return otherValue >= subjectValue;
  default:
    return false;
  }
}

bool compareSizes(int kind, const ElementEntity &subject, const ElementEntity &other) {
  return compareValues(kind, subject.getArea(), other.getArea());
}

// The table is fetched at each call rather than captured, so a stored lookup holds no pointer to a
// deleted table.
TypeIdLookup typeTableLookup() {
  return [](const std::string &name) { return EntityAICategories::getInstance()->find(name); };
}
