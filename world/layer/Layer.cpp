#include "Layer.h"

#include "ElementEngine.h"
#include "LayerLevel.h"
#include "ViewTransform.h"
#include "XmlDocument.h"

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

} // namespace

Layer::Layer(ElementEngine *engine)
    : alwaysUpdated(QuadTree::createRoot()), viewUpdated(QuadTree::createRoot()),
      neverUpdated(QuadTree::createRoot()), engine(engine) {}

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
    if (!noAutoDepth)
      start->setPriority(start->getPriority() + 1000);
    addElement(start);
    level->addGooStart(start);
  }
  element.resetChildIterator();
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
    if (static_cast<size_t>(p) >= prioritySlots.size())
      prioritySlots.resize(static_cast<size_t>(p) + 1);
    if (!prioritySlots[p])
      prioritySlots[p] = element;
    return;
  }
  element->setWorld(engine ? engine->getWorld() : boost::shared_ptr<b2World>(), element);
  element->createBody();
}

void Layer::draw(const ViewCamera &camera, int x, int y, int width, int height) {
  ViewTransform view;
  view.setup(camera, parallaxX, parallaxY, x, y, width, height);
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
  view.setup(camera, parallaxX, parallaxY, x, y, width, height);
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

void Layer::releaseNeededImages() {
  forEachTree([](const QuadTree &tree) { tree.releaseNeededImages(); });
}
