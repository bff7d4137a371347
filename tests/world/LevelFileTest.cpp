// Level part files: the part XML (properties, layers, goo start points), the
// binary file of walls, paths, entities and decorations read back exactly
// with its running values and optional blocks, priorities in play and in
// raw loading, and damaged files (cut, oversized counts, NaN) loading as far
// as they are sound. Entity records are the entities' to read; their tests
// load them through the definition store.
#include "world/decoration/ElementDecoration.h"
#include "world/engine/ElementEngine.h"
#include "world/goostart/ElementGooStart.h"
#include "world/path/ElementPath.h"
#include "world/walls/ElementWall.h"
#include "world/level/Level.h"
#include "tests/support/world/TestEntity.h"
#include "tools/levelwriter/LevelFileWriter.h"
#include "world/path/PathList.h"
#include "tests/support/TestSupport.h"
#include "gui/view/ViewCamera.h"
#include "gui/view/ViewTransform.h"
#include "world/draw/WorldDraw.h"
#include "tests/support/world/WorldTestServices.h"
#include "tests/world/WorldTestSupport.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

using namespace levelfile;

namespace {

// Two empty layers and nothing else. Tests address them by position, 0 for "back" and 1 for
// "front", and the n-th section of the binary file fills the n-th of them.
const char *const kTwoLayers = R"(<part><elementengine><layer name="back"/><layer name="front"/>
  </elementengine></part>)";

// Writes that many group headers with a record count of 0. A layer section is four groups in a
// fixed order (walls, paths, entities, decorations) with no marks between sections, so a test that
// wants just decorations must first write three empty groups.
void emptyGroups(LevelBinWriter &w, int groups) {
  for (int i = 0; i < groups; ++i)
    w.beginGroup(0);
}

// Each load() goes through real files in a temporary folder, so a test covers path building, XML
// reading and binary reading together. ofKind() and elementCount() then look at what ended up in
// the layers, whatever route it took there.
class LevelFileTest : public ::testing::Test {
protected:
  // Both calls undo process-wide settings. The mask test registers a sink that lives on its own
  // stack, so the pointer has to be cleared before another test draws through it.
  void TearDown() override {
    WorldTestServices::reset();
    WorldDraw::setSink(nullptr);
  }

  // Writes the part's files (nullopt: no such file) and loads the part.
  std::unique_ptr<Level> load(const std::string &xml, const std::optional<std::string> &bin,
                              bool raw = false) {
    // EXPECT and not ASSERT, because ASSERT_ macros return without a value and this method returns
    // a level.
    EXPECT_TRUE(testsupport::writeFile(dir.file("p.xml"), xml));
    // Several tests load more than once under the same name. Without this removal a load with
    // nullopt would pick up the binary file written by the load before it.
    std::remove(dir.file("p.bin").c_str());
    if (bin)
      EXPECT_TRUE(testsupport::writeFile(dir.file("p.bin"), *bin));
    std::unique_ptr<Level> level(new Level());
    std::unique_ptr<ElementEngine> engine(new ElementEngine());
    // The raw choice is given twice, to the engine before it is handed over and to Level::load.
    // Keep the two equal, since the raw test relies on both.
    engine->setRawLoad(raw);
    level->setElementEngine(std::move(engine));
    level->setLevelsFolder(dir.path() + "/");
    level->load("p", raw);
    return level;
  }

  // Collects the elements of one kind from one layer, sorted by x. The cast is unchecked: the
  // caller must pass the kind that belongs to T, as in ofKind<ElementWall> with Element::KindWall.
  template <class T> static std::vector<T *> ofKind(const Level &level, int layer, int kind) {
    std::vector<T *> out;
    Layer *l = level.getElementEngine()->getLayer(layer);
    // A layer spreads its elements over three trees by how they are updated. All three are
    // searched, so a test need not know where a given kind is kept.
    for (QuadTree *tree : {&l->getAlwaysUpdated(), &l->getViewUpdated(), &l->getNeverUpdated()})
      tree->forEachElement([&](Element &e) {
        if (e.getKind() == kind)
          out.push_back(static_cast<T *>(&e));
      });
    // Tree order says nothing about file order, so the tests give their records rising x values
    // and index by that. Elements with equal x come out in no fixed order; a test that has them
    // must expect the same of both.
    std::sort(out.begin(), out.end(), [](T *a, T *b) { return a->getX() < b->getX(); });
    return out;
  }

  // Counts elements of every kind over all layers, through the same three trees as ofKind(). For
  // fullFile() that is 2 walls, 2 paths and 2 decorations in the first layer and 1 decoration in
  // the second, 7 in all.
  static size_t elementCount(const Level &level) {
    size_t n = 0;
    for (int i = 0; i < level.getElementEngine()->getNumLayers(); ++i) {
      Layer *l = level.getElementEngine()->getLayer(i);
      for (QuadTree *tree : {&l->getAlwaysUpdated(), &l->getViewUpdated(), &l->getNeverUpdated()})
        tree->forEachElement([&](Element &) { ++n; });
    }
    return n;
  }

  // GoogleTest builds a new fixture for each test, so tests do not share this folder. Loads within
  // one test do, and overwrite p.xml and p.bin.
  testsupport::TempDir dir;
};

// Every record kind in the first layer, one entity in the second.
std::string fullFile() {
  // The order of the calls below is the file layout. Moving one would still compile, but the
  // reader would take one kind of record for another.
  LevelBinWriter w(3);
  // Two cell names, which decorations refer to by index from 0, and two layer sections to follow.
  w.head({"cell_a", "cell_b"}, 2);
  WallRecord goo;
  goo.x = -300;
  goo.y = 40;
  goo.width = 80;
  goo.height = 20;
  goo.type = "goo_only";
  ShapeRecord square;
  square.circle = false;
  square.vertices = {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}};
  goo.shapes = {square};
  goo.priority = 7;
  // A wall without shapes. Its x of -200 sorts it after the first wall at -300, so the test finds
  // it as walls[1].
  WallRecord bare;
  bare.x = -200;
  bare.type = "";
  bare.shapeFlag = 1;
  w.walls({goo, bare});
  PathRecord curved;
  curved.name = "loop";
  curved.x = 10;
  curved.y = 20;
  curved.points = {BezierPointRecord{0, 0, -5, 0, 5, 0}, BezierPointRecord{100, 0, -5, 0, 5, 0}};
  curved.priority = 2;
  // This path has no points and a different curve flag; it must still load with its name and
  // position, after the curved one.
  PathRecord flat;
  flat.name = "straight";
  flat.curveFlag = 2;
  flat.x = 30;
  w.paths({curved, flat});
  // The entity group may be empty but not left out: the reader expects its count between the paths
  // and the decorations.
  w.beginGroup(0);
  // Decoration numbers are whole hundredths: x 12345 reads back as 123.45, y -50 as -0.5, the
  // angle 9000 as 90.0 and the width 2500 as 25.0. Wall and path coordinates are plain numbers
  // without this scaling.
  DecorationRecord first;
  first.source = DecorationRecord::Cell;
  first.cellIndex = 1;
  first.x = 12345;
  first.y = -50;
  first.angle = 9000;
  first.flipX = true;
  first.clipTop = 2;
  first.colour[3] = 128;
  first.width = 2500;
  first.height = 1000;
  first.priority = 4;
  // Positions are given here as absolute values although the file holds running ones. So x 20000
  // must read back as 200.0, not as 323.45, which is what adding it to the first decoration would
  // give.
  DecorationRecord plain;
  plain.source = DecorationRecord::Previous;
  plain.x = 20000;
  plain.priority = -3;
  w.decorations({first, plain});
  // The second layer: its groups restart the running values.
  emptyGroups(w, 3);
  // If the reader carried the first layer's last x of 20000 over into this group, this decoration
  // would land at 300.0 instead of 100.0.
  DecorationRecord back;
  back.source = DecorationRecord::Nothing;
  back.x = 10000;
  w.decorations({back});
  return w.bytes();
}

// Stands in for the real drawing: it keeps the calls in the order made, so a test can check the
// number, order, corners and colour of the rectangles without a screen.
class RecordingSink : public WorldDrawSink {
public:
  // Filled by position from the braces below, so the field order must follow them; nine of the
  // fields are doubles and a swap would compile unnoticed. The view pointer is kept to compare
  // identity and is not owned.
  struct Rect {
    bool filled;
    const ViewTransform *view;
    double x1, y1, x2, y2, r, g, b, a;
  };
  void fillRect(const ViewTransform *view, double x1, double y1, double x2, double y2, double r,
                double g, double b, double a) override {
    rects.push_back({true, view, x1, y1, x2, y2, r, g, b, a});
  }
  void drawRect(const ViewTransform *view, double x1, double y1, double x2, double y2, double r,
                double g, double b, double a) override {
    rects.push_back({false, view, x1, y1, x2, y2, r, g, b, a});
  }
  std::vector<Rect> rects;
};

// A camera whose answers are plain public fields. The mask test changes zoom and fade between
// calls to move the view in and out of the bounds while the level stays the same.
class FixedCamera : public ViewCamera {
public:
  Point getPosition() const override { return position; }
  double getZoom() const override { return zoom; }
  double getFade() const override { return fade; }
  bool getViewFlag() const override { return false; }
  const ViewAttachments &getAttachments() const override { return attachments; }
  Point position;
  double zoom = 1.0;
  double fade = 1.0;
  ViewAttachments attachments;
};

} // namespace

TEST_F(LevelFileTest, PartXmlGivesPropertiesLayersAndGooStarts) {
  // The root is called "anything" because its name does not matter. Unknown elements stand between
  // the known ones, and a second elementengine follows, to show that they are passed over without
  // disturbing the numbering of layers and starts.
  auto level = load(R"(<anything sidescroll="true" waterlevel="12.5" edgeleft="-100"
      edgetop="-50.5" edgeright="300" edgebottom="400" growthrate="0.25">
    <elementengine>
      <layer name="sky" sorteddraw="false" drawabove="true" parx="0.5" pary="0.25">
        <goostart x="10" y="20" area="40" singleplayer="false" multiplayer1="true" priority="3"/>
        <other/>
        <goostart x="30"/>
      </layer>
      <notalayer/>
      <layer><goostart x="50" priority="-1"/><goostart priority="2147483647"/></layer>
    </elementengine>
    <elementengine><layer name="ignored"/></elementengine>
  </anything>)",
                    std::nullopt);
  EXPECT_TRUE(level->isSideScroll());
  EXPECT_DOUBLE_EQ(12.0, level->getWaterLevel()) << "the water level is an integer";
  EXPECT_DOUBLE_EQ(-100.0, level->getEdgeLeft());
  EXPECT_DOUBLE_EQ(-50.5, level->getEdgeTop());
  EXPECT_DOUBLE_EQ(300.0, level->getEdgeRight());
  EXPECT_DOUBLE_EQ(400.0, level->getEdgeBottom());
  EXPECT_DOUBLE_EQ(0.25, level->getGrowthRate());
  EXPECT_EQ("p", level->getName());

  ElementEngine *engine = level->getElementEngine();
  // Neither "notalayer" nor the layer in the second elementengine counts.
  ASSERT_EQ(2, engine->getNumLayers());
  Layer *sky = engine->getLayer(0);
  EXPECT_EQ("sky", sky->getName());
  EXPECT_FALSE(sky->isSortedDraw());
  EXPECT_TRUE(sky->isDrawAbove());
  EXPECT_DOUBLE_EQ(0.5, sky->getParallaxX());
  EXPECT_DOUBLE_EQ(0.25, sky->getParallaxY());
  Layer *plain = engine->getLayer(1);
  EXPECT_EQ("Unnamed Layer", plain->getName());
  EXPECT_TRUE(plain->isSortedDraw());
  EXPECT_FALSE(plain->isDrawAbove());

  const auto &starts = level->getGooStarts();
  // The level's list runs through both layers in file order: the two starts of "sky" first, then
  // the two of the unnamed layer.
  ASSERT_EQ(4u, starts.size());
  EXPECT_DOUBLE_EQ(10.0, starts[0]->getX());
  EXPECT_DOUBLE_EQ(20.0, starts[0]->getY());
  EXPECT_DOUBLE_EQ(40.0, starts[0]->getArea());
  EXPECT_FALSE(starts[0]->isSinglePlayer());
  EXPECT_TRUE(starts[0]->isMultiplayer1());
  // In play, 1000 is added to each stored priority: 3 becomes 1003, an absent one counts as 0 and
  // becomes 1000, and -1 becomes 999.
  EXPECT_EQ(1003, starts[0]->getPriority());
  EXPECT_DOUBLE_EQ(30.0, starts[1]->getX());
  EXPECT_DOUBLE_EQ(10.0, starts[1]->getArea());
  EXPECT_EQ(1000, starts[1]->getPriority());
  EXPECT_EQ(999, starts[2]->getPriority());
  EXPECT_EQ(INT_MAX, starts[3]->getPriority()) << "raised without wrapping";
  EXPECT_EQ(1, engine->findLayerIndex(starts[2].get())) << "held by its layer too";
}

TEST_F(LevelFileTest, BinaryRecordsReadBackExactly) {
  auto level = load(kTwoLayers, fullFile());

  auto walls = ofKind<ElementWall>(*level, 0, Element::KindWall);
  // ASSERT here, since the lines below index the list and would read past its end if a wall were
  // missing.
  ASSERT_EQ(2u, walls.size());
  EXPECT_DOUBLE_EQ(-300.0, walls[0]->getX());
  EXPECT_DOUBLE_EQ(40.0, walls[0]->getY());
  EXPECT_DOUBLE_EQ(80.0, walls[0]->getWidth());
  EXPECT_DOUBLE_EQ(20.0, walls[0]->getHeight());
  EXPECT_EQ(ElementWall::GooOnly, walls[0]->getWallType());
  EXPECT_EQ(1u, walls[0]->getShapes().shapes.size());
  // The stored 7 plus the 1000 added in play. The path (2 to 1002) and the decorations (4 to 1004,
  // -3 to 997) follow the same rule.
  EXPECT_EQ(1007, walls[0]->getPriority());
  EXPECT_NE(nullptr, walls[0]->getBody()) << "in play a wall gets its body";
  EXPECT_EQ(ElementWall::Everything, walls[1]->getWallType()) << "empty type keeps the default";
  EXPECT_TRUE(walls[1]->getShapes().shapes.empty());

  PathList &paths = level->getPaths();
  ASSERT_EQ(2, paths.size());
  EXPECT_EQ("loop", paths.get(0)->getName());
  EXPECT_EQ(2, paths.get(0)->getCurve().getPointCount());
  EXPECT_DOUBLE_EQ(10.0, paths.get(0)->getX());
  EXPECT_EQ(1002, paths.get(0)->getPriority());
  EXPECT_EQ(0, paths.findByName("straight")->getCurve().getPointCount()) << "curve flag 2";
  // A path is reachable in two ways, through the level's path list and through the layer whose
  // section held it.
  EXPECT_EQ(0, level->getElementEngine()->findLayerIndex(paths.get(1).get()));

  auto decorations = ofKind<ElementDecoration>(*level, 0, Element::KindDecoration);
  ASSERT_EQ(2u, decorations.size());
  const ElementDecoration &first = *decorations[0];
  EXPECT_DOUBLE_EQ(123.45, first.getX());
  EXPECT_DOUBLE_EQ(-0.5, first.getY());
  EXPECT_DOUBLE_EQ(90.0, first.getAngle());
  EXPECT_TRUE(first.getFlipX());
  EXPECT_FALSE(first.getFlipY());
  EXPECT_DOUBLE_EQ(25.0, first.getWidth());
  EXPECT_DOUBLE_EQ(10.0, first.getHeight());
  // The colour byte 128 becomes 128 / 255, about 0.502. The comparison allows a small error
  // because colour channels are less exact than the double on the left.
  EXPECT_NEAR(128.0 / 255.0, first.getColour().a, 1e-6);
  EXPECT_EQ(1004, first.getPriority());
  EXPECT_DOUBLE_EQ(200.0, decorations[1]->getX());
  EXPECT_EQ(997, decorations[1]->getPriority());

  // The second layer's decoration group starts again from 0.
  auto back = ofKind<ElementDecoration>(*level, 1, Element::KindDecoration);
  ASSERT_EQ(1u, back.size());
  EXPECT_DOUBLE_EQ(100.0, back[0]->getX());
}

// The part is 200 units wide: decorations up to 20000 units are kept.
TEST_F(LevelFileTest, DecorationsFarLargerThanTheirPartAreSkippedAndLogged) {
  LevelBinWriter w;
  w.head({}, 1);
  emptyGroups(w, 3);
  // Sizes and x are in hundredths of a unit, so the limit of 20000 units is 2000000 in these
  // records. The source Nothing needs no cell table, which is why the head has no names.
  auto sized = [](int32_t x, int32_t width, int32_t height) {
    DecorationRecord d;
    d.source = DecorationRecord::Nothing;
    d.x = x;
    d.width = width;
    d.height = height;
    return d;
  };
  // The second record is over by 0.01 in width alone, and the third has a height of -21000, so
  // either side can exceed the limit and the sign does not matter. The fourth lies exactly on the
  // limit and is kept.
  w.decorations({sized(100, 5000, 5000), sized(200, 2000001, 100), sized(300, 100, -2100000),
                 sized(400, 2000000, 2000000), sized(500, INT32_MAX, INT32_MAX)});
  LogCapture log;
  auto level = load("<p edgeleft=\"-100\" edgeright=\"100\" edgetop=\"-50\" edgebottom=\"50\">"
                    "<elementengine><layer name=\"scenery\"/></elementengine></p>",
                    w.bytes());
  auto kept = ofKind<ElementDecoration>(*level, 0, Element::KindDecoration);
  ASSERT_EQ(2u, kept.size());
  EXPECT_DOUBLE_EQ(1.0, kept[0]->getX());
  // The skipped records still count towards the running x. Leaving them out of the sum would put
  // this one at 2.0, or 100 + 100 hundredths, instead of 4.0.
  EXPECT_DOUBLE_EQ(4.0, kept[1]->getX()) << "placed after the skipped ones";
  EXPECT_DOUBLE_EQ(20000.0, kept[1]->getWidth());
  // The first skipped record is the one named: 20000.01 by 1.00, printed as 20000 x 1. The bounds
  // are 200 by 100 and the line gives the 200.
  EXPECT_EQ(1, log.count("Layer scenery: decoration of size 20000 x 1 skipped (level part size 200)"));
  // Three decorations are skipped but the layer logs one line, so a file full of them cannot flood
  // the log.
  EXPECT_EQ(1u, log.lines().size());
}

// A part XML whose nesting is hidden from a loose look behind a quoted '>'
// would overflow the parser's stack: it is refused with one line and the
// part loads as if it had no XML.
TEST_F(LevelFileTest, PartXmlNestedPastTheLimitIsRefusedWithOneLine) {
  // A scan that ended the declaration at the quoted '>' would next see a tag with an open single
  // quote. No such quote follows, so it would swallow all the nesting as one attribute value and
  // find nothing deep.
  std::string deep = "<?xml version=\"><x '\" ?><p edgeleft=\"-100\"><elementengine><layer/>";
  for (int i = 0; i < 60000; ++i)
    deep += "<a>";
  LogCapture log;
  auto level = load(deep, std::nullopt);
  EXPECT_EQ(1, log.count("XML file " + dir.file("p.xml") + " nests elements deeper than 256 levels; not read"));
  EXPECT_EQ(1u, log.lines().size());
  EXPECT_EQ(0, level->getElementEngine()->getNumLayers());
  // The edge stands before the deep nesting, yet it is not applied: the file is refused as a
  // whole, not read up to the limit.
  EXPECT_NE(-100.0, level->getEdgeLeft());
}

TEST_F(LevelFileTest, TheXmlDecidesHowManyLayerSectionsAreRead) {
  LevelBinWriter w;
  // The head claims 7 sections while just 2 follow. Neither number matters, because the reader
  // goes by the layers in the XML.
  w.head({}, 7);
  WallRecord wall;
  w.walls({wall});
  emptyGroups(w, 3);
  w.walls({wall});
  emptyGroups(w, 3);
  auto one = load("<p><elementengine><layer/></elementengine></p>", w.bytes());
  EXPECT_EQ(1u, elementCount(*one)) << "one XML layer reads one section";

  // The same binary file as before, now with no layer to put a section in. The level keeps its
  // engine, with 0 layers.
  auto none = load("<p/>", w.bytes());
  EXPECT_EQ(0, none->getElementEngine()->getNumLayers());

  auto noBinary = load(kTwoLayers, std::nullopt);
  EXPECT_EQ(2, noBinary->getElementEngine()->getNumLayers());
  EXPECT_EQ(0u, elementCount(*noBinary));
}

TEST_F(LevelFileTest, RawLoadingKeepsStoredPrioritiesAndCapsTheSlotTable) {
  LevelBinWriter w;
  w.head({}, 1);
  WallRecord wall;
  wall.priority = 3;
  // The second wall's x of 100 sorts it behind the first, and its priority is as large as an int
  // can hold.
  WallRecord far;
  far.x = 100;
  far.priority = INT_MAX;
  w.walls({wall, far});
  emptyGroups(w, 3);
  // The capture has to exist before load(), since the line it counts is written while loading.
  LogCapture log;
  auto level = load("<p><elementengine><layer/></elementengine></p>", w.bytes(), true);
  Layer *layer = level->getElementEngine()->getLayer(0);
  EXPECT_TRUE(layer->isNoAutoDepth());
  auto walls = ofKind<ElementWall>(*level, 0, Element::KindWall);
  ASSERT_EQ(2u, walls.size());
  EXPECT_EQ(3, walls[0]->getPriority());
  EXPECT_EQ(INT_MAX, walls[1]->getPriority());
  EXPECT_EQ(nullptr, walls[0]->getBody()) << "raw loading makes no bodies";
  // Slots 0 to 3, enough for the highest ordinary priority. A table reaching up to INT_MAX would
  // need over two thousand million slots, so that wall stays in the layer without one.
  EXPECT_EQ(4u, layer->getPrioritySlots().size());
  EXPECT_EQ(walls[0], layer->getPrioritySlots()[3].get()) << "the first of priority 3 keeps it";
  EXPECT_EQ(1, log.count("gets no slot"));
}

TEST_F(LevelFileTest, RunningSumsAndPrioritiesClampInsteadOfWrapping) {
  LevelBinWriter w;
  w.head({}, 1);
  WallRecord top;
  top.priority = INT_MAX;
  w.walls({top});
  emptyGroups(w, 2);
  DecorationRecord d;
  // Makes the writer store x as the difference itself. Otherwise it would work out differences
  // from absolute values, and the second sum could not be pushed past the int range.
  d.deltasAsGiven = true;
  d.x = INT_MIN;
  d.priority = INT_MIN;
  DecorationRecord e = d;
  w.decorations({d, e});
  auto level = load("<p><elementengine><layer/></elementengine></p>", w.bytes());
  EXPECT_EQ(INT_MAX, ofKind<ElementWall>(*level, 0, Element::KindWall)[0]->getPriority());
  auto decorations = ofKind<ElementDecoration>(*level, 0, Element::KindDecoration);
  ASSERT_EQ(2u, decorations.size());
  EXPECT_DOUBLE_EQ(INT_MIN * 0.01, decorations[0]->getX());
  // The sum INT_MIN + INT_MIN is held at INT_MIN, so both decorations sit at -21474836.48. Wrapped
  // around it would be 0.
  EXPECT_DOUBLE_EQ(INT_MIN * 0.01, decorations[1]->getX());
  // Raising by 1000 has room at this end of the range, so it applies in full, whereas the wall at
  // INT_MAX stays where it is.
  EXPECT_EQ(INT_MIN + 1000, decorations[0]->getPriority());
  EXPECT_EQ(INT_MIN + 1000, decorations[1]->getPriority());
}

TEST_F(LevelFileTest, ACutFileLoadsWhatCameBeforeTheCut) {
  const std::string full = fullFile();
  const size_t fullCount = elementCount(*load(kTwoLayers, full));
  ASSERT_EQ(7u, fullCount);
  size_t previous = 0;
  // Tries every length from the empty file to the whole one, both ends included, so each field of
  // each record kind gets cut somewhere. Every step is a full load, so records added to fullFile()
  // lengthen this test quickly.
  for (size_t cut = 0; cut <= full.size(); ++cut) {
    auto level = load(kTwoLayers, full.substr(0, cut));
    size_t n = elementCount(*level);
    // One more byte may complete a record but must not lose one. A drop would mean that half a
    // record was taken for something else.
    EXPECT_GE(n, previous) << "cut at " << cut << " of " << full.size();
    EXPECT_LE(n, fullCount) << "cut at " << cut;
    previous = n;
  }
  EXPECT_EQ(fullCount, previous);

  // A cut inside the third decoration keeps the first two.
  LevelBinWriter w;
  w.head({}, 1);
  emptyGroups(w, 3);
  DecorationRecord d1, d2, d3;
  d1.x = 100;
  d2.x = 200;
  d3.x = 300;
  w.decorations({d1, d2, d3});
  std::string bytes = w.bytes();
  // The decorations are the last thing in the file, so shortening it cuts their last record while
  // the stored count still says 3.
  bytes.resize(bytes.size() - 10);
  LogCapture log;
  auto level = load("<p><elementengine><layer/></elementengine></p>", bytes);
  EXPECT_EQ(2u, (ofKind<ElementDecoration>(*level, 0, Element::KindDecoration).size()));
  EXPECT_EQ(2u, elementCount(*level));
  EXPECT_EQ(1, log.count("ends early")) << "one line for the cut";
}

TEST_F(LevelFileTest, OversizedCountsAreCappedByWhatTheFileHolds) {
  const std::string xml = "<p><elementengine><layer/><layer/></elementengine></p>";
  {
    // Two billion walls of which one is there: it is read, and nothing
    // after it is taken for the next groups.
    LevelBinWriter w;
    w.head({}, 2);
    // The count is written by hand, since walls() would store the true number of records.
    w.out().i32(INT_MAX);
    w.wall(WallRecord());
    w.out().i32(0x40000000);
    LogCapture log;
    auto level = load(xml, w.bytes());
    EXPECT_EQ(1u, elementCount(*level));
    EXPECT_EQ(1, log.count("has room for"));
  }
  {
    // Path and entity counts that claim more than the bytes left: the
    // records that fit are read, then the rest is absent.
    LevelBinWriter w;
    w.head({}, 2);
    w.beginGroup(0);
    w.out().i32(3);
    PathRecord path;
    path.name = "a";
    path.curveFlag = 0;
    // After this one path come eight bytes, which must become neither more paths nor an entity
    // group. The single element counted below is the path itself, held by its layer.
    w.path(path);
    w.out().i32(5);
    w.out().i32(0);
    LogCapture log;
    auto level = load(xml, w.bytes());
    EXPECT_EQ(1, level->getPaths().size());
    EXPECT_EQ(1u, elementCount(*level));
    EXPECT_EQ(1, log.count("has room for"));
  }
  {
    // A cell table that claims more names than the file has room for.
    LevelBinWriter w;
    // The cell table opens the file, so a false count here leaves no known place where the layers
    // would start, and none of them is filled.
    w.out().i32(INT_MAX);
    w.out().str("only_cell");
    LogCapture log;
    auto level = load(xml, w.bytes());
    EXPECT_EQ(0u, elementCount(*level));
    EXPECT_EQ(1, log.count("has room for"));
  }
}

TEST_F(LevelFileTest, NumbersThatAreNotNumbersKeepDefaults) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  LevelBinWriter w;
  w.head({}, 1);
  WallRecord wall;
  wall.x = nan;
  wall.y = inf;
  wall.width = -inf;
  w.walls({wall});
  PathRecord path;
  path.x = nan;
  path.points = {BezierPointRecord{nan, inf, 0, 0, 0, 0}};
  w.paths({path});
  emptyGroups(w, 2);
  LogCapture log;
  // The value 1e999 is written like a number but is too large for a double, so it is treated as
  // the written nan and inf are.
  auto level = load(R"(<p edgeleft="nan" edgeright="inf" growthrate="-inf" waterlevel="nan">
      <elementengine><layer parx="nan">
        <goostart x="nan" y="1e999" area="nan"/>
      </layer></elementengine></p>)",
                    w.bytes());
  EXPECT_DOUBLE_EQ(-2000.0, level->getEdgeLeft());
  EXPECT_DOUBLE_EQ(2000.0, level->getEdgeRight());
  EXPECT_DOUBLE_EQ(0.1, level->getGrowthRate());
  EXPECT_DOUBLE_EQ(0.0, level->getWaterLevel());
  EXPECT_DOUBLE_EQ(1.0, level->getElementEngine()->getLayer(0)->getParallaxX());
  ASSERT_EQ(1u, level->getGooStarts().size());
  EXPECT_DOUBLE_EQ(0.0, level->getGooStarts()[0]->getX());
  EXPECT_DOUBLE_EQ(0.0, level->getGooStarts()[0]->getY());
  EXPECT_DOUBLE_EQ(10.0, level->getGooStarts()[0]->getArea());
  // Eight attributes are bad: four on the root, one on the layer and three on the goo start.
  EXPECT_GE(log.count("not a usable number"), 8);

  auto walls = ofKind<ElementWall>(*level, 0, Element::KindWall);
  ASSERT_EQ(1u, walls.size());
  // These checks ask just for finite values, not for particular ones, so the wall's own defaults
  // may change without breaking this test.
  EXPECT_TRUE(std::isfinite(walls[0]->getX()) && std::isfinite(walls[0]->getY()));
  EXPECT_TRUE(std::isfinite(walls[0]->getWidth()));
  // The wall and the path hold six bad numbers between them. They share one line, unlike the XML
  // attributes, which are logged one by one.
  EXPECT_EQ(1, log.count("not a number at byte")) << "one line per file";
  // Has no expectation of its own: the loaded part must get through an update with the replaced
  // values.
  level->getElementEngine()->update(nullptr, 0);
}

TEST_F(LevelFileTest, EngineOperationsReachTheElements) {
  auto level = load(kTwoLayers, std::nullopt);
  auto box = boost::make_shared<BoxElement>(0, 0, 10);
  auto entity = boost::make_shared<TestEntity>(0, 0, 10, 10);
  // The elements go in different layers, so each call must reach past a layer that has nothing for
  // it. The test keeps its own pointers to read the counters afterwards.
  level->getElementEngine()->addElement(box, 1);
  level->getElementEngine()->addElement(entity, 0);
  level->setNeededSounds();
  EXPECT_EQ(1, box->soundCalls);
  level->resetEntities();
  EXPECT_EQ(1, entity->resetCalls);
}

TEST_F(LevelFileTest, OutOfBoundsMaskDarkensOnlyWithSafeAreaInsets) {
  RecordingSink sink;
  WorldDraw::setSink(&sink);
  WorldTestServices::setViewportSize(800, 600);
  WorldTestServices::setWindowSize(800, 600);
  // The bounds are smaller than the view on all four sides, which leaves a border of 100 pixels to
  // darken at zoom 1.
  auto level = load(R"(<p edgeleft="-300" edgetop="-200" edgeright="300" edgebottom="200"/>)", std::nullopt);
  FixedCamera camera; // the view spans -400..400 by -300..300
  camera.fade = 0.9;

  level->drawOutOfBoundsMask(camera, false);
  EXPECT_TRUE(sink.rects.empty());
  EXPECT_FALSE(level->isMaskDrawn());

  WorldTestServices::SafeAreaInsets insets;
  // An inset on one side is enough to turn the mask on. Its size does not show up in the
  // rectangles expected below.
  insets.left = 10;
  WorldTestServices::setSafeAreaInsets(insets);
  level->drawOutOfBoundsMask(camera, false);
  ASSERT_EQ(4u, sink.rects.size());
  // Darkness rises from 0 at a fade of 2/3 to 1 at a fade of 1; here (0.9 - 0.667) * 3 is 0.7.
  const double alpha = (0.9 - 2.0 / 3.0) * 3.0;
  // In screen pixels, with the world's origin at 400, 300: the edges -300 and 300 fall on x 100
  // and 700, and -200 and 200 on y 100 and 500. The top and bottom strips stop at the side strips,
  // so no corner is darkened twice.
  double expected[4][4] = {{0, 0, 100, 600}, {700, 0, 800, 600}, {100, 0, 700, 100},
                           {100, 500, 700, 600}};
  for (int i = 0; i < 4; ++i) {
    const auto &r = sink.rects[i];
    EXPECT_TRUE(r.filled);
    EXPECT_DOUBLE_EQ(expected[i][0], r.x1) << i;
    EXPECT_DOUBLE_EQ(expected[i][1], r.y1) << i;
    EXPECT_DOUBLE_EQ(expected[i][2], r.x2) << i;
    EXPECT_DOUBLE_EQ(expected[i][3], r.y2) << i;
    EXPECT_NEAR(alpha, r.a, 1e-9);
    EXPECT_EQ(0.0, r.r + r.g + r.b);
  }
  EXPECT_TRUE(level->isMaskDrawn());

  // The whole screen inside the bounds: nothing to darken, and the record
  // says so; the previous-part call then draws nothing either.
  camera.zoom = 0.5;
  sink.rects.clear();
  level->drawOutOfBoundsMask(camera, false);
  EXPECT_TRUE(sink.rects.empty());
  EXPECT_FALSE(level->isMaskDrawn());
  camera.zoom = 1.0;
  // At zoom 1 this view does reach past the bounds. Nothing is drawn because a previous-part call
  // goes by the record, which the call before it left false.
  level->drawOutOfBoundsMask(camera, true);
  EXPECT_TRUE(sink.rects.empty());
  // Sets the record back to true, so that the next previous-part call has something it could
  // wrongly clear.
  level->drawOutOfBoundsMask(camera, false);
  sink.rects.clear();
  camera.zoom = 0.5;
  level->drawOutOfBoundsMask(camera, true);
  EXPECT_TRUE(level->isMaskDrawn()) << "a previous-part call leaves the record alone";

  // Faded to a third or less: drawn fully transparent.
  camera.zoom = 1.0;
  // The formula gives (0.5 - 0.667) * 3, which is -0.5, and is held at 0. The rectangles are still
  // issued.
  camera.fade = 0.5;
  sink.rects.clear();
  level->drawOutOfBoundsMask(camera, false);
  ASSERT_FALSE(sink.rects.empty());
  EXPECT_EQ(0.0, sink.rects[0].a);

  sink.rects.clear();
  ViewTransform view;
  view.setup(camera, 1, 1, 0, 0, 800, 600);
  level->drawBoundsDebug(view);
  ASSERT_EQ(1u, sink.rects.size());
  const auto &r = sink.rects[0];
  EXPECT_FALSE(r.filled);
  // The outline is passed in world units together with the view that maps it, so its corners are
  // the bounds themselves, not pixels as in the mask.
  EXPECT_EQ(&view, r.view);
  EXPECT_DOUBLE_EQ(-300.0, r.x1);
  EXPECT_DOUBLE_EQ(-200.0, r.y1);
  EXPECT_DOUBLE_EQ(300.0, r.x2);
  EXPECT_DOUBLE_EQ(200.0, r.y2);
  EXPECT_EQ(0.5, r.r);
  EXPECT_EQ(1.0, r.b);
}
