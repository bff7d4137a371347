#include "world/layer/Layer.h"

#include "gui/data/BinaryFile.h"
#include "world/decoration/ElementDecoration.h"
#include "world/path/ElementPath.h"
#include "world/walls/ElementWall.h"
#include "engine/src/generic/KEngine.h"
#include "world/layer/LayerLevel.h"
#include "world/host/WorldHost.h"
#include "world/records/LevelRecordContext.h"
#include "gui/view/ViewTransform.h"
#include "gui/data/XmlDocument.h"

#include <algorithm>
#include <cmath>

namespace {

// Sorted drawing gathers into one list shared by every layer and view
// (drawing is single-threaded, one layer at a time); it grows to the
// largest view once and is then reused.
std::vector<Element *> &sortedDrawList() {
  static std::vector<Element *> list;
  return list;
}

int roundToInt(double v) {
  double r = std::floor(v + 0.5);
  // A wild camera must not make the cast undefined.
  if (!(r > -2.0e9))
    return -2000000000;
  if (r > 2.0e9)
    return 2000000000;
  return static_cast<int>(r);
}

// A decoration of no real size, or far larger than its level part, would
// only cost a frame or the memory of the renderer's scaled blits.
bool decorationSizeSane(const Element &decoration, const LayerLevel *level) {
  const double w = decoration.getWidth(), h = decoration.getHeight();
  if (!std::isfinite(w) || !std::isfinite(h))
    return false;
  const double limit = level ? 100.0 * level->getPartSize() : 0.0;
  if (!(limit > 0.0))
    return true;
  return std::fabs(w) <= limit && std::fabs(h) <= limit;
}

} // namespace

Layer::Layer(boost::shared_ptr<b2World> world)
    : alwaysUpdated(QuadTree::createRoot()), viewUpdated(QuadTree::createRoot()),
      neverUpdated(QuadTree::createRoot()), world(std::move(world)) {}

Layer::~Layer() {
  alwaysUpdated.reset();
  viewUpdated.reset();
  neverUpdated.reset();
  prioritySlots.clear();
}

void Layer::readXml(XmlElement &element, LayerLevel *level) {
  element.getStringAttribute("name", &name);
  element.getBoolAttribute("sorteddraw", &sortedDraw);
  element.getBoolAttribute("drawabove", &drawAbove);
  element.getDoubleAttribute("parx", &parallaxX);
  element.getDoubleAttribute("pary", &parallaxY);
  if (!level)
    return;
  element.resetChildIterator();
  for (XmlElement child = element.nextChild(); child.isValid(); child = element.nextChild()) {
    if (child.getName() != "goostart")
      continue;
    ElementPtr start = level->newGooStart();
    if (!start)
      continue;
    start->readXml(child);
    raisePriority(*start);
    addElement(start);
    level->addGooStart(start);
  }
  element.resetChildIterator();
}

void Layer::raisePriority(Element &element) const {
  if (!noAutoDepth)
    element.setPriority(RecordRunningValues::clampedSum(element.getPriority(), 1000));
}

namespace {

enum Group { Walls, Paths, Entities, Decorations, GroupCount };

// The fewest bytes a record of each group can take, which bounds how many
// records a stored count can truly mean.
constexpr size_t kSmallestRecord[GroupCount] = {
    // four reals, an empty type, the shape flag, the priority
    8 * 4 + 4 + 1 + 4,
    // an empty name, four reals, the curve flag, the priority
    4 + 8 * 4 + 1 + 4,
    // an empty definition; position, tranlevs, special, velocities and
    // angle; the flip flag; colour; area; priority; three absent records
    4 + 4 * 7 + 1 + 4 + 8 + 4 + 4 * 3,
    // the source, position, angle, the flip flag, colour, size, priority
    1 + 4 * 3 + 1 + 4 + 4 * 2 + 4,
};
const char *const kGroupName[GroupCount] = {"walls", "paths", "entities", "decorations"};

} // namespace

bool Layer::readBinary(BinaryFile &file, int version, LayerLevel *level,
                       LevelRecordContext &context) {
  for (int group = 0; group < GroupCount; ++group) {
    context.running.reset();
    const int stored = file.readInt();
    const int count = capRecordCount(file, stored, kSmallestRecord[group], kGroupName[group]);
    if (group == Entities) {
      if (count > kMaxEntitiesPerPart - context.entityRecords) {
        context.refused = LevelRecordContext::Refusal::PartEntities;
        return false;
      }
      context.entityRecords += count;
    }
    if (group == Entities || group == Decorations) {
      // Claimed records count before any is read, skipped ones too.
      if (count > context.recordBudget - context.records) {
        context.refused = LevelRecordContext::Refusal::LevelRecords;
        return false;
      }
      context.records += count;
    }
    int oversized = 0;
    for (int i = 0; i < count; ++i) {
      ElementPtr element = readRecord(group, file, version, level, context);
      if (file.failed())
        return false;
      if (!element)
        continue;
      if (group == Decorations && !decorationSizeSane(*element, level)) {
        if (oversized++ == 0)
          KEngine::log("Layer %s: decoration of size %g x %g skipped (level part size %g)",
                       name.c_str(), element->getWidth(), element->getHeight(),
                       level ? level->getPartSize() : 0.0);
        continue;
      }
      raisePriority(*element);
      addElement(element);
      if (group == Paths && level)
        level->addPath(element);
    }
    // A count the file cannot hold means the records it claims are not
    // there: what follows is not the next group.
    if (file.failed() || count < stored)
      return false;
  }
  return true;
}

ElementPtr Layer::readRecord(int group, BinaryFile &file, int version, LayerLevel *level,
                             LevelRecordContext &context) {
  switch (group) {
  case Walls: {
    ElementPtr wall(new ElementWall());
    wall->readBinary(file, version);
    return wall;
  }
  case Paths: {
    ElementPtr path(new ElementPath());
    path->readBinary(file, version);
    return path;
  }
  case Entities: {
    EntityCatalogueHost &catalogue = entityCatalogue();
    if (!catalogue.readsRecords()) {
      // Nothing knows where the record ends, so nothing after it can be
      // read either.
      KEngine::log("Layer: no entity catalogue to read the entity records");
      file.giveUp();
      return ElementPtr();
    }
    const std::string definitionName = file.readString();
    // An unknown definition is read and dropped inside, so the next record
    // starts where it should and the running values still advance.
    return catalogue.readEntity(definitionName, file, version, level, context);
  }
  default: {
    boost::shared_ptr<ElementDecoration> decoration(new ElementDecoration());
    decoration->readBinary(file, version, context);
    return decoration;
  }
  }
}

QuadTree &Layer::treeFor(const Element &element) {
  int group = element.getUpdateGroup();
  if (group == Element::UpdateWhenInView)
    return *viewUpdated;
  if (group == Element::UpdateNever)
    return *neverUpdated;
  return *alwaysUpdated;
}

void Layer::addElement(const ElementPtr &element) {
  if (!element)
    return;
  treeFor(*element).insert(element);
  if (noAutoDepth) {
    int p = element->getPriority();
    if (p < 0)
      return;
    if (p > kMaxPrioritySlot) {
      // A wild priority from a file must not size the table.
      if (!loggedSlotCap)
        KEngine::log("Layer %s: priority %d above %d gets no slot", name.c_str(), p,
                     kMaxPrioritySlot);
      loggedSlotCap = true;
      return;
    }
    if (static_cast<size_t>(p) >= prioritySlots.size())
      prioritySlots.resize(static_cast<size_t>(p) + 1);
    if (!prioritySlots[p])
      prioritySlots[p] = element;
    return;
  }
  element->setWorld(world, element);
  element->createBody();
}

void Layer::draw(const ViewCamera &camera, int x, int y, int width, int height) {
  ViewTransform view;
  view.setupForLayer(camera, *this, x, y, width, height);
  int left = roundToInt(view.getWorldLeft());
  int top = roundToInt(view.getWorldTop());
  int right = roundToInt(view.getWorldRight());
  int bottom = roundToInt(view.getWorldBottom());
  if (!sortedDraw) {
    forEachTree([&](const QuadTree &tree) {
      tree.drawElementsInRect(view, left, top, right, bottom);
    });
    return;
  }
  std::vector<Element *> &list = sortedDrawList();
  list.clear();
  forEachTree(
      [&](const QuadTree &tree) { tree.collectUpdateList(left, top, right, bottom, list); });
  // Stable, so that equal priorities keep the quadtree order frame to frame.
  std::stable_sort(list.begin(), list.end(),
                   [](const Element *a, const Element *b) { return priorityLess(a, b); });
  for (Element *e : list) {
    if (!e->isRemoved())
      e->drawShadow(view);
  }
  for (Element *e : list) {
    if (!e->isRemoved())
      e->drawBody(view);
  }
  list.clear();
}

void Layer::drawNodeOutlines(const ViewCamera &camera, int x, int y, int width, int height) {
  ViewTransform view;
  view.setupForLayer(camera, *this, x, y, width, height);
  double left = roundToInt(view.getWorldLeft()), top = roundToInt(view.getWorldTop());
  double right = roundToInt(view.getWorldRight()), bottom = roundToInt(view.getWorldBottom());
  forEachTree([&](const QuadTree &tree) { tree.drawNodeOutlines(view, left, top, right, bottom); });
}

bool Layer::findElementNode(const Element *element, QuadTree **node) {
  return element && treeFor(*element).findElementNode(element, node);
}

void Layer::collectEntities(std::vector<ElementPtr> &list) const {
  forEachTree([&](const QuadTree &tree) { tree.collectEntities(list); });
}

void Layer::collectAlwaysUpdated(int l, int t, int r, int b, std::vector<Element *> &list) const {
  alwaysUpdated->collectUpdateList(l, t, r, b, list);
}

void Layer::collectAlwaysUpdated(std::vector<Element *> &list) const {
  alwaysUpdated->collectAll(list);
}

void Layer::collectViewUpdated(int l, int t, int r, int b, std::vector<Element *> &list) const {
  viewUpdated->collectUpdateList(l, t, r, b, list);
}

void Layer::collectDecorations(double l, double t, double r, double b,
                               std::vector<ElementPtr> &list) const {
  neverUpdated->collectInRect(l, t, r, b, list);
}

void Layer::purgeRemoved(double l, double t, double r, double b, std::vector<QuadTree *> &nodes) {
  alwaysUpdated->purgeRemoved(l, t, r, b, nodes);
  viewUpdated->purgeRemoved(l, t, r, b, nodes);
  neverUpdated->purgeRemoved(l, t, r, b, nodes);
}

void Layer::resetEntities() {
  forEachTree([](const QuadTree &tree) { tree.resetEntities(); });
}

void Layer::prepareAll(bool rawLoad) {
  forEachTree([rawLoad](const QuadTree &tree) { tree.prepare(rawLoad); });
}

void Layer::notifyAddedToWorld() {
  forEachTree([](const QuadTree &tree) { tree.onAddedToWorld(); });
}

void Layer::setNeededImages() {
  forEachTree([](const QuadTree &tree) { tree.setNeededImages(); });
}

void Layer::setNeededSounds() {
  forEachTree([](const QuadTree &tree) { tree.setNeededSounds(); });
}

void Layer::releaseNeededImages() {
  forEachTree([](const QuadTree &tree) { tree.releaseNeededImages(); });
}
