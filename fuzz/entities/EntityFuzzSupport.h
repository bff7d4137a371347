#pragma once
// Shared by the entity fuzz targets: round definitions and a path for the
// followers to find.
#include "entities/entity/ElementEntity.h"
#include "world/level/Level.h"
#include "world/path/PathList.h"
#include "world/shapes/ShapeDefCircle.h"
#include "world/shapes/ShapeDefs.h"

#include <string>

namespace entityfuzz {

// A definition of one centred circle of that width, with a type of its own.
inline ElementEntityPtr roundDefinition(const std::string &name, double width) {
  ElementEntityPtr e(new ElementEntity());
  e->setName(name, true);
  boost::shared_ptr<ShapeDefCircle> circle(new ShapeDefCircle());
  circle->setRadius(0.5);
  e->getShapeSet()->shapes.push_back(circle);
  e->setNatWidth(50);
  e->setNatDiameter(50);
  e->setWidth(width);
  e->setAreaFromWidth();
  return e;
}

// A straight path "road" from the origin to (x, y) in the level.
inline void addRoad(Level &level, double x, double y) {
  ElementPathPtr road(new ElementPath());
  road->setName("road");
  BezierPoint a, b;
  b.position = Point(x, y);
  road->getCurve().addPoint(a);
  road->getCurve().addPoint(b);
  road->getCurve().rebuild();
  level.getPaths().add(road);
}

} // namespace entityfuzz
