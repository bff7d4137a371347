#include "entities/intersections/EntityIntersections.h"

#include "engine/src/generic/KEngine.h"
#include "entities/entity/ElementEntity.h"
#include "entities/store/ElementEntityDefs.h"
#include "gui/app/AppFolders.h"
#include "gui/data/PlainXml.h"
#include "gui/data/XmlDocument.h"
#include "gui/image/ImageMaps.h"
#include "gui/util/NumberUtils.h"
#include "world/shapes/PhysicsShapeAdapter.h"
#include "world/shapes/ShapeDefCircle.h"
#include "world/shapes/ShapeDefConPoly.h"
#include "world/shapes/ShapeDefs.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const char *const kFileName = "entityintersections.xml";

// What one "entitydef" could not use, for its single log line.
struct Problems {
  std::vector<std::string> kept;      // size values: the builder's stay
  std::vector<std::string> defaulted; // other values: their default applies

  static std::string list(const std::vector<std::string> &names) {
    std::string out;
    for (const std::string &n : names)
      out += (out.empty() ? "" : ", ") + n;
    return out;
  }

  void report(const std::string &name) const {
    if (kept.empty() && defaulted.empty())
      return;
    std::string text;
    if (!kept.empty())
      text = "keeps its own " + list(kept) + " (missing or not a positive number)";
    if (!defaulted.empty())
      text += (text.empty() ? "" : "; ") + list(defaulted) + " unreadable, default used";
    KEngine::log("%s: %s %s", kFileName, name.c_str(), text.c_str());
  }
};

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
              bool (*parse)(const std::string &, T *), T *out, Problems &problems) {
  std::string text;
  T v;
  if (!entry.attribute(attribute, &text) && parse(text, &v) && v > 0) {
    *out = v;
    return true;
  }
  problems.kept.push_back(attribute);
  return false;
}

// Any other real: the default when absent or not a finite number.
template <typename Entry>
double realOr(const Entry &entry, const char *attribute, double fallback, Problems &problems) {
  std::string text;
  if (entry.attribute(attribute, &text))
    return fallback;
  double v;
  if (parseDoublePrefix(text, &v))
    return v;
  problems.defaulted.push_back(attribute);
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
    for (int i = 0; i < poly.getVertexCount(); ++i) {
      const Point v = poly.getVertex(i);
      points.push_back({v.x * k, v.y * k});
    }
    b2PolygonShape out;
    return PhysicsShapeAdapter::makePolygon(points, out, reason);
  }
  *reason = "unknown kind";
  return false;
}

} // namespace

EntityIntersections::EntityIntersections(ElementEntityDefs &defs) : store(defs) {}

int EntityIntersections::shadowTypeFromName(const std::string &text) {
  if (text == "shape")
    return 1;
  if (text == "self")
    return 2;
  return 0;
}

std::string EntityIntersections::defaultFilePath() {
  return AppFolders::getInstance()->getAssetsFolder() + kFileName;
}

bool EntityIntersections::readFile(const std::string &path) {
  // The file as the content tools write it goes through the quick reader
  // (perhaps prefetched); anything else through the general one.
  bool applied = false;
  if (readXmlFile(path, [&](auto root) { applied = readRoot(root); }))
    return applied;
  KEngine::log("%s not read: entities keep their own sizes and shapes", path.c_str());
  return false;
}

bool EntityIntersections::readText(const std::string &text) {
  PlainXmlTree plain;
  if (plain.read(text))
    return read(plain);
  XmlDocument doc;
  doc.parse(text);
  return read(doc);
}

bool EntityIntersections::read(const PlainXmlTree &tree) { return readRoot(tree.getRootElement()); }

bool EntityIntersections::readRoot(PlainXmlElement root) {
  std::string name;
  for (PlainXmlElement entry = root.nextChildNamed("entitydef"); entry.isValid();
       entry = root.nextChildNamed("entitydef")) {
    if (entry.getStringAttribute("name", &name))
      continue;
    if (ElementEntity *definition = store.get(name))
      apply(PlainEntry{entry}, *definition);
  }
  return true;
}

bool EntityIntersections::read(const XmlDocument &doc) { return readRoot(doc.getRootElement()); }

bool EntityIntersections::readRoot(XmlElement root) {
  if (!root.isValid()) {
    KEngine::log("%s has no root element: entities keep their own sizes and shapes", kFileName);
    return false;
  }
  for (XmlElement entry = root.nextChildNamed("entitydef"); entry.isValid();
       entry = root.nextChildNamed("entitydef")) {
    std::string name;
    if (entry.getStringAttribute("name", &name))
      continue;
    // Level variants are made after the file is read and are not found:
    // they inherit their base's values.
    ElementEntity *definition = store.get(name);
    if (definition)
      apply(TreeEntry{entry}, *definition);
  }
  return true;
}

template <typename Entry>
void EntityIntersections::apply(const Entry &entry, ElementEntity &definition) {
  Problems problems;
  double real;
  int whole;
  // Every setter runs, in the file's column order; size values only when
  // usable, since the size model divides by them.
  if (positive(entry, "coverage", parseDoublePrefix, &real, problems))
    definition.setCoverage(real);
  if (positive(entry, "natwidth", parseIntPrefix, &whole, problems))
    definition.setNatWidth(whole);
  if (positive(entry, "natheight", parseIntPrefix, &whole, problems))
    definition.setNatHeight(whole);
  if (positive(entry, "ar", parseDoublePrefix, &real, problems))
    definition.setAspectRatio(real);
  if (positive(entry, "natdiam", parseDoublePrefix, &real, problems))
    definition.setNatDiameter(real);

  std::string text;
  entry.attribute("shadowtype", &text);
  definition.setShadowType(shadowTypeFromName(text));
  text.clear();
  entry.attribute("shadowshape", &text);
  definition.setShadowShape(text.empty() ? nullptr : ImageMaps::getInstance()->getCell(text));
  definition.setShadowOpacity(realOr(entry, "shadopacity", 0.3, problems));
  const double sourceX = realOr(entry, "shadsourceoffx", 0.0, problems);
  const double sourceY = realOr(entry, "shadsourceoffy", 0.0, problems);
  definition.setShadowSourceOffset(Point(sourceX, sourceY));
  const double offX = realOr(entry, "shadoffx", 0.0, problems);
  const double offY = realOr(entry, "shadoffy", 0.0, problems);
  definition.setShadowOffset(Point(offX, offY));
  definition.setShadowWidth(realOr(entry, "shadwidth", 1.0, problems));
  definition.setShadowHeight(realOr(entry, "shadheight", 1.0, problems));
  problems.report(definition.getName());

  readShapes(entry, definition);
}

template <typename Entry>
void EntityIntersections::readShapes(const Entry &entry, ElementEntity &definition) {
  ShapeDefs *set = definition.getShapeSet().get();
  if (!set)
    return;
  ShapeDefs read;
  entry.readShapes(read);
  if (read.shapes.empty() && !read.smallShape)
    return;
  // A repeated entry would append the same shapes again.
  if (!shapedSets.insert(set).second) {
    KEngine::log("%s: %s named again, its shapes are taken once", kFileName,
                 definition.getName().c_str());
    return;
  }
  std::string reason;
  for (const ShapeDefPtr &shape : read.shapes) {
    if (usableAtSomeSize(*shape, &reason))
      set->shapes.push_back(shape);
    else
      KEngine::log("%s: %s: %s shape left out: %s", kFileName, definition.getName().c_str(),
                   shape->getTypeName().c_str(), reason.c_str());
  }
  if (read.smallShape) {
    if (usableAtSomeSize(*read.smallShape, &reason))
      set->smallShape = read.smallShape;
    else
      KEngine::log("%s: %s: small %s shape left out: %s", kFileName, definition.getName().c_str(),
                   read.smallShape->getTypeName().c_str(), reason.c_str());
  }
}
