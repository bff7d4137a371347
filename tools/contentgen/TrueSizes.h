#pragma once
// The real-world size of every kind a level places, and how a thing's area
// in a level part reads as a length at the part's scale. A level holds its
// things at their true sizes, give or take one big or small of its kind.
#include <string>

namespace contentgen {

// A placed thing may be up to this many times larger or smaller than its
// kind's typical length.
extern const double kSizeTolerance;

// The lengths of the kind in metres, smallest to largest (one length for
// most kinds); a level variant ("rat_lab1") takes the sizes of the kind it
// is named after. Both 0 when the table has none.
struct SizeRange {
  double smallest, largest;
};
SizeRange trueSizeRange(const std::string &kind);
// The typical length: the middle of the range, on a scale of ratios.
double trueSize(const std::string &kind);

// The length the game gives a thing of that area at that scale (metres per
// level unit): the diameter of a circle of that area, as the size display
// measures the goo.
double lengthOfArea(double area, double metersPerUnit);
double areaOfLength(double meters, double metersPerUnit);

// How far the thing's length lies outside its kind's sizes, as a factor of
// at least 1; infinite for a kind without a size.
double sizeMismatch(const std::string &kind, double area, double metersPerUnit);
bool fitsTrueSize(const std::string &kind, double area, double metersPerUnit);

} // namespace contentgen
