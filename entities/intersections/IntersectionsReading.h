#pragma once
// "entityintersections.xml" read into plain values, apart from any store:
// what each named "entitydef" gives, its shapes made and checked for use
// as fixtures, and the log lines reading them wrote. Reading touches
// nothing else (no log, no pictures, no definitions), so it may run on a
// worker thread; EntityIntersections applies it on the main thread.
#include "world/shapes/ShapeDef.h"

#include <string>
#include <vector>

class PlainXmlElement;
class XmlElement;

struct IntersectionsEntry {
  std::string name;

  // Size values: applied only when present and a positive number.
  bool hasCoverage = false, hasNatWidth = false, hasNatHeight = false, hasAspectRatio = false,
       hasNatDiameter = false;
  double coverage = 0, aspectRatio = 0, natDiameter = 0;
  int natWidth = 0, natHeight = 0;

  // Every other value, its default when absent or unreadable.
  int shadowType = 0;
  std::string shadowShape; // a cell name; empty for none
  double shadowOpacity = 0.3;
  double shadowSourceX = 0, shadowSourceY = 0, shadowOffX = 0, shadowOffY = 0;
  double shadowWidth = 1.0, shadowHeight = 1.0;

  // What could not be used, for the entry's one log line: size values
  // (the builder's stay), other values (their default applies).
  std::vector<const char *> kept, defaulted;

  // The log lines reading the shapes wrote (unknown kinds, numbers that
  // are none), in order.
  std::vector<std::string> shapeLines;
  struct Shape {
    ShapeDefPtr shape; // null: none
    // Whether it can become a fixture at some size, and why not.
    bool usable = false;
    std::string reason;
  };
  std::vector<Shape> shapes;
  Shape smallShape;

  bool hasShapes() const { return !shapes.empty() || smallShape.shape; }
};

using IntersectionsReading = std::vector<IntersectionsEntry>;

namespace IntersectionsReader {
// Every "entitydef" child of root that has a name, in file order.
IntersectionsReading read(PlainXmlElement root);
IntersectionsReading read(XmlElement root);
} // namespace IntersectionsReader
