#pragma once
// Four wall boxes 100 units thick around the square from -half to half,
// for the benchmarks' playing fields.
#include "world/layer/Layer.h"
#include "world/shapes/ShapeDefConPoly.h"
#include "world/walls/ElementWall.h"

#include <boost/shared_ptr.hpp>

#include <array>

struct FieldSide {
  double x, y, w, h; // centre and size
};

inline std::array<FieldSide, 4> fieldSides(double half) {
  return {{{0, -half, 2 * half + 100, 100},
           {0, half, 2 * half + 100, 100},
           {-half, 0, 100, 2 * half + 100},
           {half, 0, 100, 2 * half + 100}}};
}

inline void addFieldWalls(Layer &layer, double half) {
  for (const FieldSide &s : fieldSides(half)) {
    boost::shared_ptr<ElementWall> wall(new ElementWall());
    wall->setPosition(Point(s.x, s.y));
    wall->setWidth(s.w);
    wall->setHeight(s.h);
    // Shapes are in units of the width.
    boost::shared_ptr<ShapeDefConPoly> poly(new ShapeDefConPoly());
    const double hx = 0.5, hy = s.h / s.w / 2;
    for (Point p : {Point(-hx, -hy), Point(hx, -hy), Point(hx, hy), Point(-hx, hy)})
      poly->addVertex(p, false);
    wall->getShapes().shapes.push_back(poly);
    layer.addElement(wall);
  }
}
