/*
 * Keeps a goo start's width and area in step through the entity catalogue, and reads and writes
 * its placement as XML. Both setters work out the partner value first and store the pair only when
 * both numbers are usable. They leave height alone; it takes the width's value in refresh.
 */
#include "world/goostart/ElementGooStart.h"

#include "world/host/WorldHost.h"
#include "engine/src/generic/KEngine.h"
#include "gui/data/XmlDocument.h"

#include <algorithm>
#include <cmath>

namespace {

// A size that no goo can start with: not a number, infinite or negative.
bool unusable(double v) { return !std::isfinite(v) || v < 0; }

} // namespace

double ElementGooStart::getSize() const {
  return std::max(getRight() - getLeft(), getBottom() - getTop());
}

// A 10 by 10 start gives about 14.14, so getRadius, which halves it, reaches the box's corners.
double ElementGooStart::getDiagonal() const { return std::sqrt(width * width + height * height); }

double ElementGooStart::getMaxSide() const { return std::max(width, height); }

void ElementGooStart::setWidth(double w) {
  // The neutral catalogue converts everything to 0, which would pass the check below and wipe the
  // area, so the conversion is skipped without a definition.
  if (!entityCatalogue().hasGooDefinition()) {
    if (unusable(w))
      KEngine::log("Goo start width %g ignored", w);
    else
      width = w;
    return;
  }
  double a = entityCatalogue().gooScaleToArea(w);
  if (unusable(w) || unusable(a)) {
    KEngine::log("Goo start width %g ignored", w);
    return;
  }
  width = w;
  area = a;
}

void ElementGooStart::setArea(double a) {
  if (!entityCatalogue().hasGooDefinition()) {
    if (unusable(a))
      KEngine::log("Goo start area %g ignored", a);
    else
      area = a;
    return;
  }
  double w = entityCatalogue().gooAreaToScale(a);
  if (unusable(a) || unusable(w)) {
    KEngine::log("Goo start area %g ignored", a);
    return;
  }
  area = a;
  width = w;
}

void ElementGooStart::readXml(XmlElement &element) {
  double x = 0, y = 0, a = 10.0;
  element.getDoubleAttribute("x", &x);
  element.getDoubleAttribute("y", &y);
  position = Point(x, y);
  element.getDoubleAttribute("area", &a);
  setArea(a);
  // Has to follow setArea, which changes the width but not the height.
  refresh();
  element.getBoolAttribute("singleplayer", &singlePlayer);
  element.getBoolAttribute("multiplayer1", &multiplayer1);
  element.getBoolAttribute("multiplayer2", &multiplayer2);
  element.getIntAttribute("priority", &priority);
}

// Width is not written: readXml derives it again from the area.
void ElementGooStart::writeXml(XmlElement &element) {
  element.setDoubleAttribute("x", position.x);
  element.setDoubleAttribute("y", position.y);
  element.setDoubleAttribute("area", area);
  element.setBoolAttribute("singleplayer", singlePlayer);
  element.setBoolAttribute("multiplayer1", multiplayer1);
  element.setBoolAttribute("multiplayer2", multiplayer2);
  element.setIntAttribute("priority", priority);
}

void ElementGooStart::writeShortXml(XmlElement &element) const {
  element.setDoubleAttribute("x", position.x);
  element.setDoubleAttribute("y", position.y);
  element.setDoubleAttribute("area", area);
  element.setIntAttribute("shadowx", 3);
  element.setIntAttribute("shadowy", 3);
}

ElementPtr ElementGooStart::clone() const { return ElementPtr(new ElementGooStart(*this)); }
