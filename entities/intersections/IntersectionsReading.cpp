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
#include <array>
#include <cmath>
#include <string_view>

namespace {

// An "entitydef" read from the general XML tree.
struct TreeEntry {
  XmlElement &element;
  void readShapes(ShapeDefs &set) const { set.readXml(element); }
};

// The same from the quick reader's flat tree.
struct PlainEntry {
  PlainXmlElement element;
  void readShapes(ShapeDefs &set) const {
    PlainXmlElement shapes = element;
    set.readXml(shapes);
  }
};

// The values of an entry, found in one pass over its attributes.
enum EntryValue {
  kCoverage,
  kNatWidth,
  kNatHeight,
  kAspectRatio,
  kNatDiameter,
  kShadowType,
  kShadowShape,
  kShadowOpacity,
  kShadowSourceX,
  kShadowSourceY,
  kShadowOffX,
  kShadowOffY,
  kShadowWidth,
  kShadowHeight,
  kValueCount
};
constexpr std::array<std::string_view, kValueCount> kValueNames = {
    "coverage",    "natwidth",       "natheight",      "ar",       "natdiam",  "shadowtype", "shadowshape",
    "shadopacity", "shadsourceoffx", "shadsourceoffy", "shadoffx", "shadoffy", "shadwidth",  "shadheight"};
using EntryTexts = std::array<const char *, kValueCount>;

// The names are literals, so their views end in a NUL.
const char *nameOf(EntryValue value) { return kValueNames[value].data(); }

// A size value: present, a finite number and above 0.
template <typename T>
bool positive(const EntryTexts &texts, EntryValue value, bool (*parse)(const char *, T *), T *out,
              std::vector<const char *> &kept) {
  T v;
  if (texts[value] && parse(texts[value], &v) && v > 0) {
    *out = v;
    return true;
  }
  kept.push_back(nameOf(value));
  return false;
}

// Any other real: the default when absent or not a finite number.
double realOr(const EntryTexts &texts, EntryValue value, double fallback, std::vector<const char *> &defaulted) {
  if (!texts[value])
    return fallback;
  double v;
  if (parseDoubleText(texts[value], &v))
    return v;
  defaulted.push_back(nameOf(value));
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
  EntryTexts texts;
  entry.element.findAttributes(kValueNames.data(), texts.data(), kValueCount);
  // In the file's column order, which is the order of the log line's names.
  out.hasCoverage = positive(texts, kCoverage, parseDoubleText, &out.coverage, out.kept);
  out.hasNatWidth = positive(texts, kNatWidth, parseIntText, &out.natWidth, out.kept);
  out.hasNatHeight = positive(texts, kNatHeight, parseIntText, &out.natHeight, out.kept);
  out.hasAspectRatio = positive(texts, kAspectRatio, parseDoubleText, &out.aspectRatio, out.kept);
  out.hasNatDiameter = positive(texts, kNatDiameter, parseDoubleText, &out.natDiameter, out.kept);

  out.shadowType = EntityIntersections::shadowTypeFromName(texts[kShadowType] ? texts[kShadowType] : "");
  if (texts[kShadowShape])
    out.shadowShape = texts[kShadowShape];
  out.shadowOpacity = realOr(texts, kShadowOpacity, 0.3, out.defaulted);
  out.shadowSourceX = realOr(texts, kShadowSourceX, 0.0, out.defaulted);
  out.shadowSourceY = realOr(texts, kShadowSourceY, 0.0, out.defaulted);
  out.shadowOffX = realOr(texts, kShadowOffX, 0.0, out.defaulted);
  out.shadowOffY = realOr(texts, kShadowOffY, 0.0, out.defaulted);
  out.shadowWidth = realOr(texts, kShadowWidth, 1.0, out.defaulted);
  out.shadowHeight = realOr(texts, kShadowHeight, 1.0, out.defaulted);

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
