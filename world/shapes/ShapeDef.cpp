/*
 * Picks the shape class for a type name and holds what the shapes share: the report flag and the
 * placing of local points.
 */
#include "world/shapes/ShapeDef.h"

#include "world/shapes/ShapeDefCircle.h"
#include "world/shapes/ShapeDefConPoly.h"

#include <boost/make_shared.hpp>

ShapeDef::ShapeDef() : reported(boost::make_shared<bool>(false)) {}

ShapeDefPtr ShapeDef::create(const std::string &typeName) {
  if (typeName == "circle")
    return boost::make_shared<ShapeDefCircle>();
  if (typeName == "poly")
    return boost::make_shared<ShapeDefConPoly>();
  return ShapeDefPtr();
}

bool ShapeDef::markReported() const {
  if (*reported)
    return false;
  *reported = true;
  return true;
}

Point ShapeDef::placed(Point p, double x, double y, double angle, double scale, bool flipY) {
  // The flip must precede the turn, or the shape would turn the opposite way.
  if (flipY)
    p.y = -p.y;
  p.rotate(angle);
  return Point(p.x * scale + x, p.y * scale + y);
}
