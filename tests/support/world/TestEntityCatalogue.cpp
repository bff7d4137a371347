/*
 * Converts goo area to width and back from one settable goo definition, the two formulas being
 * inverses of each other.
 */
#include "tests/support/world/TestEntityCatalogue.h"

#include <cmath>

TestEntityCatalogue &TestEntityCatalogue::shared() {
  static TestEntityCatalogue catalogue;
  return catalogue;
}

double TestEntityCatalogue::gooAreaToScale(double area) const {
  // With the default definition an area of 100 gives a width of about 11.28. Both divisors must be
  // above zero.
  return std::sqrt(area / natural / coverage);
}

double TestEntityCatalogue::gooScaleToArea(double width) const {
  return width * width * coverage * natural;
}

void TestEntityCatalogue::setGooDefinition(bool goo, double naturalArea, double gooCoverage) {
  exists = goo;
  natural = naturalArea;
  coverage = gooCoverage;
}

void TestEntityCatalogue::reset() { *this = TestEntityCatalogue(); }
