/*
 * Turns a definition into text: one line for its numbers, then one indented line for each shape
 * and for the small shape if there is one. The lines follow the order of the shape set, so the
 * same shapes in another order compare as different.
 */
#pragma once
// Every value "entityintersections.xml" can set on a definition, as one
// text, so that two readings compare in one go and a difference shows
// where it is.
#include "entities/entity/ElementEntity.h"
#include "world/shapes/ShapeDefCircle.h"
#include "world/shapes/ShapeDefConPoly.h"
#include "world/shapes/ShapeDefs.h"

#include <cstdio>
#include <string>

namespace testsupport {

// The type is checked before each cast. A shape that is neither circle nor polygon yields its type
// name alone.
inline std::string shapeValues(const ShapeDef &shape) {
  std::string out = shape.getTypeName();
  char number[64];
  if (shape.getType() == ShapeDef::TypeCircle) {
    const auto &circle = static_cast<const ShapeDefCircle &>(shape);
    // Seventeen significant digits tell any two different finite doubles apart, so 0.1 prints as
    // 0.10000000000000001.
    std::snprintf(number, sizeof number, " (%.17g, %.17g) r %.17g", circle.getPosition().x,
                  circle.getPosition().y, circle.getRadius());
    out += number;
  } else if (shape.getType() == ShapeDef::TypePolygon) {
    const auto &poly = static_cast<const ShapeDefConPoly &>(shape);
    for (int i = 0; i < poly.getVertexCount(); ++i) {
      std::snprintf(number, sizeof number, " (%.17g, %.17g)", poly.getVertex(i).x,
                    poly.getVertex(i).y);
      out += number;
    }
  }
  return out;
}

// The shadow shape is written as an address, so texts match only if both definitions point to the
// same object, and they can't be compared between runs. Without a shape set only the first line is
// returned.
inline std::string intersectionValues(const ElementEntity &e) {
  char text[512];
  std::snprintf(text, sizeof text,
                "%s: coverage %.17g nat %d x %d ar %.17g diam %.17g shadow %d %p opacity %.17g "
                "source (%.17g, %.17g) offset (%.17g, %.17g) size %.17g x %.17g",
                e.getName().c_str(), e.getCoverage(), e.getNatWidth(), e.getNatHeight(),
                e.getAspectRatio(), e.getNatDiameter(), e.getShadowType(),
                static_cast<const void *>(e.getShadowShape()), e.getShadowOpacity(),
                e.getShadowSourceOffset().x, e.getShadowSourceOffset().y, e.getShadowOffset().x,
                e.getShadowOffset().y, e.getShadowWidth(), e.getShadowHeight());
  std::string out = text;
  if (const ShapeDefs *set = e.getShapeSet().get()) {
    for (const ShapeDefPtr &shape : set->shapes)
      out += "\n  " + shapeValues(*shape);
    if (set->smallShape)
      out += "\n  small " + shapeValues(*set->smallShape);
  }
  return out;
}

} // namespace testsupport
