#pragma once
// Stand-in for the "goo" entity definition's size conversions, until the
// entity definitions land: goo start points tie their area and width
// through them.
namespace GooSizingStandIn {

// Whether a definition named "goo" exists.
bool hasGooDefinition();
// width = sqrt(area / natural area / coverage).
double areaToScale(double area);
// area = width x width x coverage x natural area.
double scaleToArea(double width);
// Tests set the definition's values or take it away.
void setGooDefinition(bool exists, double naturalArea, double coverage);
// Back to the start-up definition.
void reset();

} // namespace GooSizingStandIn
