/*
 * Turns the flat XML children of one entry into shape objects in the caller's ShapeDefs. Each
 * child passes through a local reader that creates the object from its "type" text and then fills
 * in circle or polygon fields. Children for which no object is created are left out.
 */
#include "entities/intersections/PlainIntersections.h"

#include "gui/data/PlainXml.h"
#include "world/shapes/ShapeDefCircle.h"
#include "world/shapes/ShapeDefConPoly.h"
#include "world/shapes/ShapeDefs.h"

#include <string>

namespace {

ShapeDefPtr readShape(PlainXmlElement &element) {
  std::string type;
  element.getStringAttribute("type", &type);
  ShapeDefPtr shape = ShapeDefs::createNamed(type);
  if (!shape)
    return shape;
  if (shape->getType() == ShapeDef::TypeCircle) {
    auto &circle = static_cast<ShapeDefCircle &>(*shape);
    // The circle's own values go in first, so whatever an attribute read leaves unwritten is set
    // back unchanged.
    Point at = circle.getPosition();
    double radius = circle.getRadius();
    element.getDoubleAttribute("x", &at.x);
    element.getDoubleAttribute("y", &at.y);
    element.getDoubleAttribute("radius", &radius);
    circle.setPosition(at);
    circle.setRadius(radius);
  } else if (shape->getType() == ShapeDef::TypePolygon) {
    auto &poly = static_cast<ShapeDefConPoly &>(*shape);
    for (PlainXmlElement p = element.nextChildNamed("p"); p.isValid(); p = element.nextChildNamed("p")) {
      Point v;
      p.getDoubleAttribute("x", &v.x);
      p.getDoubleAttribute("y", &v.y);
      poly.addVertex(v, true);
    }
  }
  return shape;
}

} // namespace

namespace PlainIntersections {

void readShapes(PlainXmlElement entry, ShapeDefs &set) {
  entry.resetChildIterator();
  for (PlainXmlElement child = entry.nextChildNamed("shape"); child.isValid();
       child = entry.nextChildNamed("shape"))
    if (ShapeDefPtr shape = readShape(child))
      set.shapes.push_back(shape);
  // The shape loop has used up the shared child iterator. Without this second reset, a
  // "smallshape" standing ahead of the last "shape" would be missed.
  entry.resetChildIterator();
  PlainXmlElement small = entry.nextChildNamed("smallshape");
  if (small.isValid())
    if (ShapeDefPtr shape = readShape(small))
      set.smallShape = shape;
}

} // namespace PlainIntersections
