#include "standin/GooSizingStandIn.h"

#include <cmath>

namespace {

// A round goo covers pi/4 of its square box; its natural area is that of a
// goo of width 1.
constexpr double kStartNaturalArea = 1.0;
constexpr double kStartCoverage = 0.7853981633974483;

bool gExists = true;
double gNaturalArea = kStartNaturalArea;
double gCoverage = kStartCoverage;

} // namespace

namespace GooSizingStandIn {

bool hasGooDefinition() { return gExists; }

double areaToScale(double area) { return std::sqrt(area / gNaturalArea / gCoverage); }

double scaleToArea(double width) { return width * width * gCoverage * gNaturalArea; }

void setGooDefinition(bool exists, double naturalArea, double coverage) {
  gExists = exists;
  gNaturalArea = naturalArea;
  gCoverage = coverage;
}

void reset() { setGooDefinition(true, kStartNaturalArea, kStartCoverage); }

} // namespace GooSizingStandIn
