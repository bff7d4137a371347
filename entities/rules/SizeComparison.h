#pragma once
// The size conditions that interaction rules and controller affect rules
// share: how the other entity's area compares with the subject's.
#include <functional>
#include <string>

class ElementEntity;

enum SizeComparison {
  SizeNone = 0,
  SizeAll = 1,
  SizeSmaller = 2,
  SizeSmallerEqual = 3,
  SizeLarger = 4,
  SizeLargerEqual = 5
};

// "none", "all", "smaller", "smallerequal", "larger", "largerequal"; any
// other value "none".
std::string sizeComparisonName(int kind);
// Whether other's value passes the condition against the subject's; an
// unknown condition never holds.
bool compareValues(int kind, double subjectValue, double otherValue);
// compareValues of the two areas.
bool compareSizes(int kind, const ElementEntity &subject, const ElementEntity &other);

// Type name to type id, -1 for a name that is not a type. Rules resolve
// their names through it once the catalogue is complete.
using TypeIdLookup = std::function<int(const std::string &)>;
// The lookup in the type-name table.
TypeIdLookup typeTableLookup();
