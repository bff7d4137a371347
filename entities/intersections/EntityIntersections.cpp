/*
 * Applies the measurements read for each named entity to its stored definition. File, text and
 * parsed document all end in apply(reading), whether the reading was prepared ahead, came from the
 * quick reader or from the general one. Each entry then sets sizes and shadow values, logs what it
 * could not use, and last hands its shapes to the definition's shape set. The member shapedSets
 * remembers which sets were filled, so the definitions must already be in the store and a set is
 * filled once.
 */
#include "entities/intersections/EntityIntersections.h"

#include "engine/src/generic/KEngine.h"
#include "engine/src/generic/KLogRecording.h"
#include "entities/intersections/IntersectionsAhead.h"
#include "entities/entity/ElementEntity.h"
#include "entities/store/ElementEntityDefs.h"
#include "gui/app/AppFolders.h"
#include "gui/data/PlainXml.h"
#include "gui/data/XmlDocument.h"
#include "gui/image/ImageMaps.h"
#include "world/shapes/ShapeDefs.h"

#include <vector>

namespace {

const char *const kFileName = "entityintersections.xml";

std::string listed(const std::vector<const char *> &names) {
  std::string out;
  for (const char *n : names)
    out += (out.empty() ? "" : ", ") + std::string(n);
  return out;
}

// What one "entitydef" could not use, in a single line.
void reportProblems(const IntersectionsEntry &entry, const std::string &name) {
  if (entry.kept.empty() && entry.defaulted.empty())
    return;
  std::string text;
  if (!entry.kept.empty())
    text = "keeps its own " + listed(entry.kept) + " (missing or not a positive number)";
  // With both kinds of problem the two parts are joined by "; " so the definition still gets one
  // line.
  if (!entry.defaulted.empty())
    text += (text.empty() ? "" : "; ") + listed(entry.defaulted) + " unreadable, default used";
  KEngine::log("%s: %s %s", kFileName, name.c_str(), text.c_str());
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
  // An empty result means nothing usable was prepared, and the file is read here instead.
  if (IntersectionsAhead::Result ahead = IntersectionsAhead::take(path)) {
    apply(*ahead);
    return true;
  }
  // The file as the content tools write it goes through the quick reader
  // (perhaps prefetched); anything else through the general one.
  bool applied = false;
  // The callback is generic because the root may come from either reader, and the matching
  // readRoot overload is picked. A file that was read but has no root returns false here, after
  // readRoot logged it, so the message below is not added.
  if (readXmlFile(path, [&](auto root) { applied = readRoot(root); }))
    return applied;
  KEngine::log("%s not read: entities keep their own sizes and shapes", path.c_str());
  return false;
}

bool EntityIntersections::readText(const std::string &text) {
  PlainXmlTree plain;
  // Text the quick reader refuses is parsed again from the start by the general one.
  if (plain.read(text))
    return read(plain);
  XmlDocument doc;
  doc.parse(text);
  return read(doc);
}

bool EntityIntersections::read(const PlainXmlTree &tree) { return readRoot(tree.getRootElement()); }

bool EntityIntersections::readRoot(PlainXmlElement root) {
  apply(IntersectionsReader::read(root));
  return true;
}

bool EntityIntersections::read(const XmlDocument &doc) { return readRoot(doc.getRootElement()); }

bool EntityIntersections::readRoot(XmlElement root) {
  // The result of parsing is not looked at in readText, so a document without a root is stopped
  // here, before anything is applied.
  if (!root.isValid()) {
    KEngine::log("%s has no root element: entities keep their own sizes and shapes", kFileName);
    return false;
  }
  apply(IntersectionsReader::read(root));
  return true;
}

void EntityIntersections::apply(const IntersectionsReading &reading) {
  // Level variants are made after the file is read and are not found:
  // they inherit their base's values.
  for (const IntersectionsEntry &entry : reading)
    if (ElementEntity *definition = store.get(entry.name))
      apply(entry, *definition);
}

void EntityIntersections::apply(const IntersectionsEntry &entry, ElementEntity &definition) {
  // Every setter runs, in the file's column order; size values only when
  // usable, since the size model divides by them.
  if (entry.hasCoverage)
    definition.setCoverage(entry.coverage);
  if (entry.hasNatWidth)
    definition.setNatWidth(entry.natWidth);
  if (entry.hasNatHeight)
    definition.setNatHeight(entry.natHeight);
  if (entry.hasAspectRatio)
    definition.setAspectRatio(entry.aspectRatio);
  if (entry.hasNatDiameter)
    definition.setNatDiameter(entry.natDiameter);
  // From here on nothing is conditional: an entry without shadow settings overwrites earlier ones
  // with the values the reading holds for them.
  definition.setShadowType(entry.shadowType);
  // An empty name clears the shape instead of looking up a cell.
  definition.setShadowShape(entry.shadowShape.empty()
                                ? nullptr
                                : ImageMaps::getInstance()->getCell(entry.shadowShape));
  definition.setShadowOpacity(entry.shadowOpacity);
  definition.setShadowSourceOffset(Point(entry.shadowSourceX, entry.shadowSourceY));
  definition.setShadowOffset(Point(entry.shadowOffX, entry.shadowOffY));
  definition.setShadowWidth(entry.shadowWidth);
  definition.setShadowHeight(entry.shadowHeight);
  reportProblems(entry, definition.getName());

  takeShapes(entry, definition);
}

void EntityIntersections::takeShapes(const IntersectionsEntry &entry, ElementEntity &definition) {
  ShapeDefs *set = definition.getShapeSet().get();
  if (!set)
    return;
  // Shapes are read only for a definition that can take them.
  KLogRecording::replay(entry.shapeLines);
  if (!entry.hasShapes())
    return;
  // A repeated entry would append the same shapes again.
  if (!shapedSets.insert(set).second) {
    KEngine::log("%s: %s named again, its shapes are taken once", kFileName,
                 definition.getName().c_str());
    return;
  }
  // Usable shapes are appended to what the set already holds; one bad shape is logged and does not
  // stop the others.
  for (const IntersectionsEntry::Shape &shape : entry.shapes) {
    if (shape.usable)
      set->shapes.push_back(shape.shape);
    else
      KEngine::log("%s: %s: %s shape left out: %s", kFileName, definition.getName().c_str(),
                   shape.shape->getTypeName().c_str(), shape.reason.c_str());
  }
  // Null when the entry gives no small shape. In that case, or when it is unusable, the set keeps
  // the small shape it had.
  if (const ShapeDefPtr &small = entry.smallShape.shape) {
    if (entry.smallShape.usable)
      set->smallShape = small;
    else
      KEngine::log("%s: %s: small %s shape left out: %s", kFileName, definition.getName().c_str(),
                   small->getTypeName().c_str(), entry.smallShape.reason.c_str());
  }
}
