#pragma once
// Reads "entityintersections.xml": the measurements that belong to an
// entity's pictures (natural size and diameter, aspect ratio, coverage,
// shadow settings and physics shapes) and applies them to the stored
// definitions named in it. The game only reads the file.
//
// Each "entitydef" sets every value of its definition: an absent shadow
// value goes back to its default. The size values are divisors of the size
// model, so one that is absent or not a positive number keeps what the
// builder set instead. Shapes that could never become a physics fixture are
// left out, and a definition takes shapes from the first "entitydef" that
// gives it any. Problems are logged once per definition.
#include "entities/intersections/IntersectionsReading.h"

#include <set>
#include <string>

class ElementEntity;
class ElementEntityDefs;
class PlainXmlElement;
class PlainXmlTree;
class ShapeDefs;
class XmlDocument;
class XmlElement;

class EntityIntersections {
public:
  explicit EntityIntersections(ElementEntityDefs &store);

  // False, with one log line and nothing changed, when the file is missing,
  // unreadable or has no root element. Takes the file's reading done ahead
  // (IntersectionsAhead) when there is one for path.
  bool readFile(const std::string &path);
  // The same for the file's text, or a document already parsed.
  bool readText(const std::string &text);
  bool read(const XmlDocument &doc);
  // A reading done elsewhere, applied as if read here: the log lines its
  // reading kept come out now, in order, with the others.
  void apply(const IntersectionsReading &reading);

  // The game's file, in the assets folder.
  static std::string defaultFilePath();

  // "none" 0, "shape" 1, "self" 2; any other text, in any other case, 0.
  static int shadowTypeFromName(const std::string &text);

private:
  bool read(const PlainXmlTree &tree);
  bool readRoot(PlainXmlElement root);
  bool readRoot(XmlElement root);
  void apply(const IntersectionsEntry &entry, ElementEntity &definition);
  void takeShapes(const IntersectionsEntry &entry, ElementEntity &definition);

  ElementEntityDefs &store;
  // Shape sets that took their shapes during this read.
  std::set<const ShapeDefs *> shapedSets;
};
