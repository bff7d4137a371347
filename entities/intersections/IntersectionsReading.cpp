#include "entities/intersections/IntersectionsReading.h"

#include "engine/src/generic/KLogRecording.h"
#include "entities/intersections/EntityIntersections.h"
#include "gui/data/PlainXml.h"
#include "gui/data/XmlDocument.h"
#include "gui/util/NumberUtils.h"
#include "world/shapes/PhysicsShapeAdapter.h"
#include "world/shapes/ShapeDefCircle.h"
#include "world/shapes/ShapeDefConPoly.h"
#include "world/shapes/ShapeDefs.h"

#include <algorithm>
#include <cmath>

namespace {

// An "entitydef" read from the general XML tree.
struct TreeEntry {
  XmlElement &element;
  bool attribute(const char *name, std::string *value) const {
    return element.getStringAttribute(name, value);
  }
  void readShapes(ShapeDefs &set) const { set.readXml(element); }
};

// The same from the quick reader's flat tree.
struct PlainEntry {
  PlainXmlElement element;
  bool attribute(const char *name, std::string *value) const {
    return element.getStringAttribute(name, value);
  }
  void readShapes(ShapeDefs &set) const {
    PlainXmlElement shapes = element;
    set.readXml(shapes);
  }
};

// A size value: present, a finite number and above 0.
template <typename Entry, typename T>
bool positive(const Entry &entry, const char *attribute,
              bool (*parse)(const std::string &, T *), T *out,
              std::vector<const char *> &kept) {
  std::string text;
  T v;
  if (!entry.attribute(attribute, &text) && parse(text, &v) && v > 0) {
    *out = v;
    return true;
  }
  kept.push_back(attribute);
  return false;
}

// Any other real: the default when absent or not a finite number.
template <typename Entry>
double realOr(const Entry &entry, const char *attribute, double fallback,
              std::vector<const char *> &defaulted) {
  std::string text;
  if (entry.attribute(attribute, &text))
    return fallback;
  double v;
  if (parseDoublePrefix(text, &v))
    return v;
  defaulted.push_back(attribute);
  return fallback;
}

// Whether the shape can become a fixture at some size: it is checked as
// Box2D would see it, scaled so that its furthest point lies 100 m out,
// well inside the world's limits. What fails there (too few points, no
// area, no radius) fails at every size.
bool usableAtSomeSize(const ShapeDef &shape, std::string *reason) {
  const double reach = std::max(std::max(std::fabs(shape.getLeft()), std::fabs(shape.getRight())),
                                std::max(std::fabs(shape.getTop()), std::fabs(shape.getBottom())));
  if (!std::isfinite(reach) || !(reach > 0.0)) {
    *reason = "no extent";
    return false;
  }
  const double k = 100.0 / reach;
  if (shape.getType() == ShapeDef::TypeCircle) {
    const ShapeDefCircle &circle = static_cast<const ShapeDefCircle &>(shape);
    b2CircleShape out;
    const Point p = circle.getPosition();
    return PhysicsShapeAdapter::makeCircle(p.x * k, p.y * k, circle.getRadius() * k, out, reason);
  }
  if (shape.getType() == ShapeDef::TypePolygon) {
    const ShapeDefConPoly &poly = static_cast<const ShapeDefConPoly &>(shape);
    std::vector<PhysicsShapeAdapter::Vertex> points;
    points.reserve(poly.getVertexCount());
    for (int i = 0; i < poly.getVertexCount(); ++i) {
      const Point v = poly.getVertex(i);
      points.push_back({v.x * k, v.y * k});
    }
    return PhysicsShapeAdapter::polygonUsable(points, reason);
  }
  *reason = "unknown kind";
  return false;
}

IntersectionsEntry::Shape checked(const ShapeDefPtr &shape) {
  IntersectionsEntry::Shape out;
  out.shape = shape;
  out.usable = usableAtSomeSize(*shape, &out.reason);
  return out;
}

template <typename Entry> void readEntry(const Entry &entry, IntersectionsEntry &out) {
  // In the file's column order, which is the order of the log line's names.
  out.hasCoverage = positive(entry, "coverage", parseDoublePrefix, &out.coverage, out.kept);
  out.hasNatWidth = positive(entry, "natwidth", parseIntPrefix, &out.natWidth, out.kept);
  out.hasNatHeight = positive(entry, "natheight", parseIntPrefix, &out.natHeight, out.kept);
  out.hasAspectRatio = positive(entry, "ar", parseDoublePrefix, &out.aspectRatio, out.kept);
  out.hasNatDiameter = positive(entry, "natdiam", parseDoublePrefix, &out.natDiameter, out.kept);

  std::string text;
  entry.attribute("shadowtype", &text);
  out.shadowType = EntityIntersections::shadowTypeFromName(text);
  entry.attribute("shadowshape", &out.shadowShape);
  out.shadowOpacity = realOr(entry, "shadopacity", 0.3, out.defaulted);
  out.shadowSourceX = realOr(entry, "shadsourceoffx", 0.0, out.defaulted);
  out.shadowSourceY = realOr(entry, "shadsourceoffy", 0.0, out.defaulted);
  out.shadowOffX = realOr(entry, "shadoffx", 0.0, out.defaulted);
  out.shadowOffY = realOr(entry, "shadoffy", 0.0, out.defaulted);
  out.shadowWidth = realOr(entry, "shadwidth", 1.0, out.defaulted);
  out.shadowHeight = realOr(entry, "shadheight", 1.0, out.defaulted);

  // The shape readers log unknown kinds and numbers they cannot use.
  ShapeDefs read;
  {
    KLogRecording recording(out.shapeLines);
    entry.readShapes(read);
  }
  out.shapes.reserve(read.shapes.size());
  for (const ShapeDefPtr &shape : read.shapes)
    out.shapes.push_back(checked(shape));
  if (read.smallShape)
    out.smallShape = checked(read.smallShape);
}

template <typename Root, typename Entry> IntersectionsReading readAll(Root root) {
  IntersectionsReading reading;
  std::string name;
  for (Root element = root.nextChildNamed("entitydef"); element.isValid();
       element = root.nextChildNamed("entitydef")) {
    if (element.getStringAttribute("name", &name))
      continue;
    reading.emplace_back();
    reading.back().name = name;
    readEntry(Entry{element}, reading.back());
  }
  return reading;
}

} // namespace

namespace IntersectionsReader {

IntersectionsReading read(PlainXmlElement root) {
  return readAll<PlainXmlElement, PlainEntry>(root);
}

IntersectionsReading read(XmlElement root) { return readAll<XmlElement, TreeEntry>(root); }

} // namespace IntersectionsReader
