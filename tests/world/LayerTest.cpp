// Layers: filing by update group, reading, sorted and unsorted drawing,
// parallax and raw loading.
#include "world/engine/ElementEngine.h"
#include "world/camera/GameCamera.h"
#include "world/layer/Layer.h"
#include "world/layer/LayerLevel.h"
#include "tests/support/world/TestEntity.h"
#include "tests/world/WorldTestSupport.h"
#include "gui/data/XmlDocument.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

namespace {

// A box with an update group and priority that notes its drawing passes.
class DrawnBox : public BoxElement {
public:
  // The element keeps only the pointer to the log, so the log must outlive it. Removal is noted in
  // the same list, which is why tests declare the log before the engine.
  DrawnBox(double x, double y, int group, int priority, std::vector<std::string> *log,
           const std::string &label)
      : BoxElement(x, y, 10, KindDecoration), group(group) {
    setPriority(priority);
    journal = log;
    name = label;
  }
  int getUpdateGroup() const override { return group; }
  void drawShadow(const ViewTransform &) override { journal->push_back("shadow " + name); }
  void drawBody(const ViewTransform &) override { journal->push_back("body " + name); }
  void draw(const ViewTransform &) override { journal->push_back("draw " + name); }
  int group;
};

class GooStartBox : public BoxElement {
public:
  GooStartBox() : BoxElement(0, 0, 10, KindGooStart) {}
  void readXml(XmlElement &element) override { element.getIntAttribute("priority", &priority); }
};

// Takes the level's role while a layer is read: it supplies a new start for each goostart child
// and records those handed back, so a test sees both their number and their order.
struct LevelDouble : LayerLevel {
  std::vector<ElementPtr> starts;
  ElementPtr newGooStart() override { return ElementPtr(new GooStartBox()); }
  void addGooStart(const ElementPtr &start) override { starts.push_back(start); }
};

// The document belongs to the caller, so it stays alive as long as the returned element is used.
XmlElement parsed(XmlDocument &doc, const std::string &text) {
  doc.parse(text);
  return doc.getRootElement();
}

} // namespace

// Group 0 is always updated, 1 is updated in view and 2 is decoration. Any other number, here 7,
// falls back to always updated.
TEST(Layer, ElementsGoToTheQuadtreeOfTheirUpdateGroup) {
  std::vector<std::string> log; // outlives the engine, which notes removals
  ElementEngine engine;
  Layer *layer = engine.addLayer();
  auto always = boost::make_shared<DrawnBox>(0, 0, 0, 0, &log, "always");
  auto view = boost::make_shared<DrawnBox>(0, 0, 1, 0, &log, "view");
  auto never = boost::make_shared<DrawnBox>(0, 0, 2, 0, &log, "never");
  auto odd = boost::make_shared<DrawnBox>(0, 0, 7, 0, &log, "odd");
  for (auto &e : {always, view, never, odd})
    layer->addElement(e);
  std::vector<Element *> list;
  layer->collectAlwaysUpdated(-100, -100, 100, 100, list);
  EXPECT_EQ((std::vector<Element *>{always.get(), odd.get()}), list);
  list.clear();
  layer->collectViewUpdated(-100, -100, 100, 100, list);
  EXPECT_EQ((std::vector<Element *>{view.get()}), list);
  std::vector<ElementPtr> decorations;
  layer->collectDecorations(-100, -100, 100, 100, decorations);
  ASSERT_EQ(1u, decorations.size());
  EXPECT_EQ(never, decorations[0]);
  // Climbing from the element's node to the top must end at the view tree itself, which proves in
  // which tree it was filed. If no node is found, the pointer stays null and the comparison fails.
  QuadTree *node = nullptr;
  EXPECT_TRUE(layer->findElementNode(view.get(), &node));
  while (node && node->getParent())
    node = node->getParent();
  EXPECT_EQ(&layer->getViewUpdated(), node);
  EXPECT_EQ(0, engine.findLayerIndex(never.get()));
}

// The bare element has no goostart child, so reading it without a level works and shows the
// defaults. The full one sets each attribute to something other than its default, so an attribute
// that is ignored shows up.
TEST(Layer, ReadsAttributesAndGooStarts) {
  ElementEngine engine;
  XmlDocument doc;
  XmlElement bare = parsed(doc, "<layer/>");
  Layer plain(engine.getWorld());
  plain.readXml(bare, nullptr);
  EXPECT_EQ("Unnamed Layer", plain.getName());
  EXPECT_TRUE(plain.isSortedDraw());
  EXPECT_FALSE(plain.isDrawAbove());
  EXPECT_EQ(1.0, plain.getParallaxX());
  EXPECT_EQ(1.0, plain.getParallaxY());

  XmlDocument doc2;
  XmlElement full = parsed(doc2, "<layer name=\"sky\" sorteddraw=\"false\" drawabove=\"true\" "
                                 "parx=\"0.5\" pary=\"0.25\"><goostart priority=\"4\"/>"
                                 "<goostartx/><goostart/></layer>");
  LevelDouble level;
  Layer layer(engine.getWorld());
  layer.readXml(full, &level);
  EXPECT_EQ("sky", layer.getName());
  EXPECT_FALSE(layer.isSortedDraw());
  EXPECT_TRUE(layer.isDrawAbove());
  EXPECT_EQ(0.5, layer.getParallaxX());
  EXPECT_EQ(0.25, layer.getParallaxY());
  ASSERT_EQ(2u, level.starts.size());
  // The layer puts 1000 on top of the priority read from the file: 4 becomes 1004, and a start
  // without the attribute gets 1000. The child goostartx must not be taken for a goostart, so only
  // two arrive.
  EXPECT_EQ(1004, level.starts[0]->getPriority());
  EXPECT_EQ(1000, level.starts[1]->getPriority());
  std::vector<Element *> held;
  // The starts are reported to the level and also added to the layer like other elements.
  layer.collectAlwaysUpdated(-100, -100, 100, 100, held);
  EXPECT_EQ(2u, held.size());

  // The engine makes one layer per "layer" child.
  XmlDocument doc3;
  XmlElement engineXml = parsed(doc3, "<elementengine><layer name=\"a\"/><other/>"
                                      "<layer name=\"b\" drawabove=\"true\"/></elementengine>");
  engine.readXml(engineXml, &level);
  ASSERT_EQ(2, engine.getNumLayers());
  EXPECT_EQ("b", engine.getLayer(1)->getName());
}

// All shadows come before all bodies, so no shadow falls on a body already drawn. Sorting runs
// across the three groups: low, of group 0, precedes high, of group 2, although high was added
// first. The box at 5000 has the lowest priority but lies outside the view.
TEST(Layer, SortedDrawingOrdersByPriorityShadowsFirstAndSkipsRemoved) {
  std::vector<std::string> log; // outlives the engine, which notes removals
  ElementEngine engine;
  Layer *layer = engine.addLayer();
  auto high = boost::make_shared<DrawnBox>(0, 0, 2, 1005, &log, "high");
  auto low = boost::make_shared<DrawnBox>(5, 0, 0, 1001, &log, "low");
  auto gone = boost::make_shared<DrawnBox>(-5, 0, 1, 1003, &log, "gone");
  auto away = boost::make_shared<DrawnBox>(5000, 0, 0, 1000, &log, "away");
  for (auto &e : {high, low, gone, away})
    layer->addElement(e);
  // Marked after adding, so the element is still in its quadtree and it is the sorted drawing that
  // has to leave it out.
  gone->removed = true;
  GameCamera camera;
  layer->draw(camera, 0, 0, 200, 200);
  EXPECT_EQ((std::vector<std::string>{"shadow low", "shadow high", "body low", "body high"}),
            log);

  // Unsorted: each element draws itself in quadtree order, removed ones too.
  XmlDocument doc;
  XmlElement attrs = parsed(doc, "<layer sorteddraw=\"false\"/>");
  // Reading attributes into a filled layer changes its settings and keeps its elements.
  layer->readXml(attrs, nullptr);
  log.clear();
  layer->draw(camera, 0, 0, 200, 200);
  // The order is that of the trees, always, view, decoration, and neither the order of adding nor
  // the priority.
  EXPECT_EQ((std::vector<std::string>{"draw low", "draw gone", "draw high"}), log);
}

// With the camera at 1000 and a factor of 0.5 the layer is seen from 500. A view 100 wide then
// reaches from 450 to 550, so the box at 500 is drawn and the one at 1000 is not.
TEST(Layer, ParallaxScalesTheCameraPositionForTheLayersView) {
  std::vector<std::string> log;
  ElementEngine engine;
  XmlDocument doc;
  XmlElement attrs = parsed(doc, "<layer parx=\"0.5\" pary=\"1\"/>");
  Layer *layer = engine.addLayer();
  layer->readXml(attrs, nullptr);
  layer->addElement(boost::make_shared<DrawnBox>(500, 0, 0, 0, &log, "half"));
  layer->addElement(boost::make_shared<DrawnBox>(1000, 0, 0, 0, &log, "full"));
  GameCamera camera;
  camera.setPosition(Point(1000, 0));
  layer->draw(camera, 0, 0, 100, 100);
  EXPECT_EQ((std::vector<std::string>{"shadow half", "body half"}), log);
}

TEST(Layer, RawLoadingKeepsFirstOfEachPriorityAndMakesNoBodies) {
  std::vector<std::string> log;
  ElementEngine engine;
  engine.setRawLoad(true);
  // Raw loading is switched on before the layer is made, and the new layer takes the setting over.
  Layer *layer = engine.addLayer();
  EXPECT_TRUE(layer->isNoAutoDepth());
  auto first = boost::make_shared<DrawnBox>(0, 0, 0, 3, &log, "first");
  auto second = boost::make_shared<DrawnBox>(1, 0, 0, 3, &log, "second");
  auto negative = boost::make_shared<DrawnBox>(2, 0, 0, -2, &log, "negative");
  auto entity = boost::make_shared<TestEntity>(0, 0, 20, 100);
  for (ElementPtr e : {ElementPtr(first), ElementPtr(second), ElementPtr(negative),
                       ElementPtr(entity)})
    layer->addElement(e);
  // Slots are indexed by priority, so a highest priority of 3 gives four slots, 0 to 3. The second
  // box with 3 does not replace the first, -2 gets no slot, and the entity with priority 0 sits in
  // slot 0.
  ASSERT_EQ(4u, layer->getPrioritySlots().size());
  EXPECT_EQ(first, layer->getPrioritySlots()[3]);
  EXPECT_EQ(entity, layer->getPrioritySlots()[0]);
  EXPECT_EQ(nullptr, entity->getBody());
  GameCamera camera;
  layer->draw(camera, 0, 0, 100, 100);
  // Three bodies are drawn: a box without a slot of its own is still an element of the layer. The
  // entity does not write to this log. Searching backwards from position 0 matches only at the
  // start of the string.
  EXPECT_EQ(3, static_cast<int>(std::count_if(log.begin(), log.end(), [](const std::string &s) {
              return s.rfind("body", 0) == 0;
            })));

  // In play an entity gets the world and its body.
  ElementEngine play;
  auto live = boost::make_shared<TestEntity>(0, 0, 20, 100);
  // The same kind of entity added without raw loading shows that the missing body above is due to
  // the mode.
  play.addLayer()->addElement(live);
  EXPECT_NE(nullptr, live->getBody());
}

// The boxes are also held outside the inner block, so they survive the engine. The notes therefore
// come from the layer being destroyed and not from the boxes' own end, and they follow the order
// of the three trees.
TEST(Layer, DestroyingALayerTellsEveryElementItWasRemoved) {
  std::vector<std::string> log;
  auto a = boost::make_shared<DrawnBox>(0, 0, 0, 0, &log, "a");
  auto b = boost::make_shared<DrawnBox>(0, 0, 1, 0, &log, "b");
  auto c = boost::make_shared<DrawnBox>(0, 0, 2, 0, &log, "c");
  {
    ElementEngine engine;
    Layer *layer = engine.addLayer();
    for (auto &e : {a, b, c})
      layer->addElement(e);
  }
  EXPECT_EQ((std::vector<std::string>{"removed a", "removed b", "removed c"}), log);
}
