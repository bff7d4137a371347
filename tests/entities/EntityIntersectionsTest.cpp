/*
 * Checks how entries of entity intersections XML change the definitions in a store: sizes without
 * a usable value stay, shadow values fall back to defaults, and shapes join the definition's shape
 * set. The fixture sets up image cells and a store holding "ant_base" with known values; read()
 * wraps entries in a root element and sends them through the tree reader or the text reader. The
 * parameterized tests run once with each, then look at the definition and the captured log lines.
 * The others compare the two readers directly or feed them files that are broken or about
 * something else.
 */
#include "entities/intersections/EntityIntersections.h"
#include "gui/data/PlainXml.h"
#include "gui/data/XmlDocument.h"
#include "gui/image/ImageMaps.h"
#include "tests/engine/EngineLogCapture.h"
#include "tests/entities/IntersectionValues.h"
#include "tests/entities/StoreTestSupport.h"
#include "tests/support/TestSupport.h"
#include "world/element/BodyLink.h"
#include "world/shapes/ShapeDefs.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// The values a builder gave "ant_base", none of them a default.
void giveBuilderValues(ElementEntity &e) {
  // The values must differ from the reader's defaults, or a reset could not be told from a value
  // left alone: opacity is 0.9 here against a default of 0.3, shadow width 3 against 1. The shadow
  // cell and the shapes are not touched, so calling this again does not undo changes to them.
  e.setCoverage(0.45);
  e.setNatWidth(64);
  e.setNatHeight(32);
  e.setAspectRatio(0.5);
  e.setNatDiameter(70.0);
  e.setShadowType(2);
  e.setShadowOpacity(0.9);
  e.setShadowSourceOffset(Point(4, 5));
  e.setShadowOffset(Point(6, 7));
  e.setShadowWidth(3.0);
  e.setShadowHeight(4.0);
}

// Everything the file can change, to compare before and after.
struct Measures {
  // Shapes are recorded by their number and the small shape by its presence, so a swap of one
  // shape for another would go unseen.
  double coverage, ar, natDiameter, opacity, sourceX, sourceY, offX, offY, shadW, shadH;
  int natW, natH, shadowType;
  const CellRef *shadowShape;
  size_t shapes;
  bool smallShape;
  // Takes the values out at once, so a snapshot made before a read keeps the old state while the
  // entity changes. The entity must have a shape set, which is dereferenced without a check.
  explicit Measures(const ElementEntity &e)
      : coverage(e.getCoverage()), ar(e.getAspectRatio()), natDiameter(e.getNatDiameter()),
        opacity(e.getShadowOpacity()), sourceX(e.getShadowSourceOffset().x),
        sourceY(e.getShadowSourceOffset().y), offX(e.getShadowOffset().x),
        offY(e.getShadowOffset().y), shadW(e.getShadowWidth()), shadH(e.getShadowHeight()),
        natW(e.getNatWidth()), natH(e.getNatHeight()), shadowType(e.getShadowType()),
        shadowShape(e.getShadowShape()), shapes(e.getShapeSet()->shapes.size()),
        smallShape(static_cast<bool>(e.getShapeSet()->smallShape)) {}
  // Exact comparison suits the question asked, whether nothing was written at all. A NaN in one of
  // the doubles would make a snapshot unequal even to itself.
  bool operator==(const Measures &o) const {
    return coverage == o.coverage && ar == o.ar && natDiameter == o.natDiameter &&
           opacity == o.opacity && sourceX == o.sourceX && sourceY == o.sourceY && offX == o.offX &&
           offY == o.offY && shadW == o.shadW && shadH == o.shadH && natW == o.natW &&
           natH == o.natH && shadowType == o.shadowType && shadowShape == o.shadowShape &&
           shapes == o.shapes && smallShape == o.smallShape;
  }
};

// Holds the order the tests rely on: image maps before reading, because shadowshape names are
// looked up there, and the store with its one definition last. TearDown goes the other way round.
class Intersections : public EntitySingletonsFixture {
protected:
  void SetUp() override {
    EntitySingletonsFixture::SetUp();
    // An instance left from before goes first, so that the cells come from the file written below.
    // That file defines one cell, shadow_round.
    ImageMaps::destroy();
    ASSERT_TRUE(testsupport::writeFile(dir.file("imagemaps.xml"), R"(<imagemaps>
      <imagemap name="shadows"><cell x1="0" y1="0" x2="32" y2="16" name="shadow_round"/></imagemap>
    </imagemaps>)"));
    ImageMaps::createInstance(dir.path() + "/");
    store.reset(new ElementEntityDefs());
    // The store and the test share this object, so what a reader does to the stored definition can
    // be read from ant.
    ant = base("ant_base");
    giveBuilderValues(*ant);
    store->add(ant);
  }
  void TearDown() override {
    store.reset();
    ImageMaps::destroy();
    EntitySingletonsFixture::TearDown();
  }
  // Through the general XML reader, or as text (which the quick reader
  // takes when it is plain).
  bool read(const std::string &entries) {
    // The entries need no root of their own. Both branches return the reader's verdict; the result
    // of parse() is not looked at here, so a text that does not parse has to come back as false
    // from read(). Every call makes a new reader over the same store.
    const std::string text = "<entityintersections>" + entries + "</entityintersections>";
    EntityIntersections reader(*store);
    if (asText)
      return reader.readText(text);
    XmlDocument doc;
    doc.parse(text);
    return reader.read(doc);
  }

  bool asText = false;
  testsupport::TempDir dir;
  std::unique_ptr<ElementEntityDefs> store;
  ElementEntityPtr ant;
};

// The same cases through both readers.
class IntersectionsEitherWay : public Intersections, public ::testing::WithParamInterface<bool> {
protected:
  // The base SetUp does not use asText, so it can be set afterwards.
  void SetUp() override {
    Intersections::SetUp();
    asText = GetParam();
  }
};

// The parameter becomes the end of the test name, Tree for false and Text for true, so a failure
// tells which reader it came from.
INSTANTIATE_TEST_SUITE_P(Readers, IntersectionsEitherWay, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return info.param ? std::string("Text") : std::string("Tree");
                         });

// One attribute at a time; every other attribute is absent. The size values
// keep the builder's value unless given a positive number; every other value
// takes the given number or else its default.
TEST_P(IntersectionsEitherWay, EachAttributeAgainstAbsentZeroNanNegativeAndHugeValues) {
  using Get = std::function<double(const ElementEntity &)>;
  // Maps the attribute's name in the XML to the getter for the value it sets. Ints are widened to
  // double so that one column of expected values serves them all; a 32-bit int such as 2147483647
  // fits a double exactly.
  const std::map<std::string, Get> get = {
      {"coverage", [](const ElementEntity &e) { return e.getCoverage(); }},
      {"natwidth", [](const ElementEntity &e) { return double(e.getNatWidth()); }},
      {"natheight", [](const ElementEntity &e) { return double(e.getNatHeight()); }},
      {"ar", [](const ElementEntity &e) { return e.getAspectRatio(); }},
      {"natdiam", [](const ElementEntity &e) { return e.getNatDiameter(); }},
      {"shadopacity", [](const ElementEntity &e) { return e.getShadowOpacity(); }},
      {"shadsourceoffx", [](const ElementEntity &e) { return e.getShadowSourceOffset().x; }},
      {"shadsourceoffy", [](const ElementEntity &e) { return e.getShadowSourceOffset().y; }},
      {"shadoffx", [](const ElementEntity &e) { return e.getShadowOffset().x; }},
      {"shadoffy", [](const ElementEntity &e) { return e.getShadowOffset().y; }},
      {"shadwidth", [](const ElementEntity &e) { return e.getShadowWidth(); }},
      {"shadheight", [](const ElementEntity &e) { return e.getShadowHeight(); }},
      {"shadowtype", [](const ElementEntity &e) { return double(e.getShadowType()); }},
  };
  // Null leaves the attribute out, while "" writes it with an empty value. Some rows mark limits:
  // natwidth 120.7 is cut to 120, and 99999999999 does not fit an int, so 64 stays. Coverage 1e400
  // is beyond a double and counts as no number, but 1e300 is taken, as there is no upper bound.
  // Shadow values are not clamped either, so opacity -1 stays -1. The shadow type must match
  // exactly: "Shape" and "self " both give 0.
  const struct {
    const char *attribute;
    const char *text; // null: absent
    double expected;
  } cases[] = {
      {"coverage", nullptr, 0.45},
      {"coverage", "0", 0.45},
      {"coverage", "nan", 0.45},
      {"coverage", "-0.2", 0.45},
      {"coverage", "1e400", 0.45},
      {"coverage", "lots", 0.45},
      {"coverage", "0.7", 0.7},
      {"coverage", "1e300", 1e300},
      {"natwidth", nullptr, 64},
      {"natwidth", "0", 64},
      {"natwidth", "NaN", 64},
      {"natwidth", "-5", 64},
      {"natwidth", "99999999999", 64},
      {"natwidth", "120", 120},
      {"natwidth", "120.7", 120},
      {"natwidth", "2147483647", 2147483647.0},
      {"natheight", nullptr, 32},
      {"natheight", "0", 32},
      {"natheight", "", 32},
      {"natheight", "48", 48},
      {"ar", nullptr, 0.5},
      {"ar", "0", 0.5},
      {"ar", "inf", 0.5},
      {"ar", "-1", 0.5},
      {"ar", "2", 2.0},
      {"ar", "1e-300", 1e-300},
      {"natdiam", nullptr, 70.0},
      {"natdiam", "0", 70.0},
      {"natdiam", "nan", 70.0},
      {"natdiam", "-3", 70.0},
      {"natdiam", "90.5", 90.5},
      {"shadopacity", nullptr, 0.3},
      {"shadopacity", "0", 0.0},
      {"shadopacity", "nan", 0.3},
      {"shadopacity", "-1", -1.0},
      {"shadopacity", "1e308", 1e308},
      {"shadopacity", "0.5", 0.5},
      {"shadsourceoffx", nullptr, 0.0},
      {"shadsourceoffx", "-12.5", -12.5},
      {"shadsourceoffy", "nan", 0.0},
      {"shadsourceoffy", "3", 3.0},
      {"shadoffx", nullptr, 0.0},
      {"shadoffx", "1e300", 1e300},
      {"shadoffy", "-inf", 0.0},
      {"shadoffy", "-8", -8.0},
      {"shadwidth", nullptr, 1.0},
      {"shadwidth", "abc", 1.0},
      {"shadwidth", "2.5", 2.5},
      {"shadheight", nullptr, 1.0},
      {"shadheight", "-2", -2.0},
      {"shadheight", "0", 0.0},
      {"shadowtype", nullptr, 0},
      {"shadowtype", "shape", 1},
      {"shadowtype", "self", 2},
      {"shadowtype", "Shape", 0},
      {"shadowtype", "none", 0},
      {"shadowtype", "self ", 0},
      {"shadowtype", "", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.attribute) + "=" + (c.text ? c.text : "(absent)"));
    // Needed before each case: the read before it has already put the shadow values at their
    // defaults, so a row expecting a default would pass even if the reader did nothing.
    giveBuilderValues(*ant);
    std::string entry = "<entitydef name=\"ant_base\"";
    if (c.text)
      entry += std::string(" ") + c.attribute + "=\"" + c.text + "\"";
    entry += "/>";
    ASSERT_TRUE(read(entry));
    // Equality is exact on purpose: the number read from "0.7" must be the same double as the
    // literal 0.7.
    EXPECT_EQ(get.at(c.attribute)(*ant), c.expected);
  }
}

TEST_P(IntersectionsEitherWay, EntryWithOnlyANameResetsTheShadowAndKeepsTheSizes) {
  // Has to exist before the read, or the line counted at the end would not be captured.
  LogCapture logged;
  ASSERT_TRUE(read(R"(<entitydef name="ant_base"/>)"));
  EXPECT_DOUBLE_EQ(ant->getCoverage(), 0.45);
  EXPECT_EQ(ant->getNatWidth(), 64);
  EXPECT_EQ(ant->getNatHeight(), 32);
  EXPECT_DOUBLE_EQ(ant->getAspectRatio(), 0.5);
  EXPECT_DOUBLE_EQ(ant->getNatDiameter(), 70.0);
  EXPECT_EQ(ant->getShadowType(), 0);
  EXPECT_EQ(ant->getShadowShape(), nullptr);
  EXPECT_DOUBLE_EQ(ant->getShadowOpacity(), 0.3);
  EXPECT_EQ(ant->getShadowOffset().x, 0.0);
  EXPECT_EQ(ant->getShadowSourceOffset().y, 0.0);
  EXPECT_DOUBLE_EQ(ant->getShadowWidth(), 1.0);
  EXPECT_DOUBLE_EQ(ant->getShadowHeight(), 1.0);
  // All five sizes are missing from the entry, yet they share one line, which names the
  // definition.
  ASSERT_EQ(logged.lines.size(), 1u);
  EXPECT_NE(logged.lines[0].find("ant_base"), std::string::npos);
}

TEST_P(IntersectionsEitherWay, ProblemsAreLoggedOnceForEachDefinition) {
  // This second definition gets a usable value for each size and for its opacity, so it must add
  // no line. The first has eight unusable values, from coverage to shadoffx, and still gets just
  // one.
  store->add(base("bee_base"));
  LogCapture logged;
  ASSERT_TRUE(read(R"(
    <entitydef name="ant_base" coverage="nan" natwidth="0" natheight="-1" ar="x" natdiam="inf"
               shadopacity="nan" shadwidth="?" shadoffx="--"/>
    <entitydef name="bee_base" coverage="0.5" natwidth="40" natheight="30" ar="0.75"
               natdiam="50" shadowtype="shape" shadowshape="shadow_round" shadopacity="0.4"/>)"));
  ASSERT_EQ(logged.lines.size(), 1u);
  EXPECT_NE(logged.lines[0].find("ant_base"), std::string::npos);
  EXPECT_NE(logged.lines[0].find("shadopacity"), std::string::npos);
  ElementEntity *bee = store->get("bee_base");
  EXPECT_EQ(bee->getNatWidth(), 40);
  EXPECT_EQ(bee->getShadowType(), 1);
  EXPECT_EQ(bee->getShadowShape(), ImageMaps::getInstance()->getCell("shadow_round"));
  // Without this, the comparison above would also hold if neither side had found a cell.
  EXPECT_NE(bee->getShadowShape(), nullptr);
}

TEST_P(IntersectionsEitherWay, ShadowCellNameThatIsNoCellGivesNoCell) {
  // Starting from a real cell makes the null below a change made by the reader. The shadow type is
  // still set to 1 although the name finds nothing.
  ant->setShadowShape(ImageMaps::getInstance()->getCell("shadow_round"));
  ASSERT_TRUE(
      read(R"(<entitydef name="ant_base" shadowtype="shape" shadowshape="shadow_square"/>)"));
  EXPECT_EQ(ant->getShadowType(), 1);
  EXPECT_EQ(ant->getShadowShape(), nullptr);
}

TEST_P(IntersectionsEitherWay, LockedCoverageStays) {
  // Replaces the builder's 0.45 and locks it, so the usable value 0.3 in the entry has no effect.
  ant->setCoverageFixed(0.8);
  ASSERT_TRUE(read(R"(<entitydef name="ant_base" coverage="0.3"/>)"));
  EXPECT_DOUBLE_EQ(ant->getCoverage(), 0.8);
}

TEST_P(IntersectionsEitherWay, OnlyNamedStoredDefinitionsChangeAndVariantsMadeLaterInherit) {
  ElementEntityPtr bee = base("bee_base");
  giveBuilderValues(*bee);
  store->add(bee);
  // Taken before the read. The entries that must do nothing are one without a name, one for a
  // definition not in the store and one whose element is not entitydef; bee_base is in the store
  // but not mentioned.
  const Measures beeBefore(*bee);
  ASSERT_TRUE(read(R"(
    <entitydef natwidth="11"/>
    <entitydef name="ant_dino1" natwidth="12"/>
    <other name="ant_base" natwidth="13"/>
    <entitydef name="ant_base" natwidth="14" shadowtype="self">
      <shape type="circle" x="0" y="0" radius="0.5"/>
    </entitydef>)"));
  EXPECT_TRUE(Measures(*bee) == beeBefore);
  EXPECT_EQ(ant->getNatWidth(), 14);

  // Made after the read, so it starts from what the base has by then: width 14 and shadow type 2.
  // The width of 12 that the file gave under this very name was not kept for later. The shape set
  // is the base's own object, not a copy.
  ElementEntityPtr dino1 = variant(*ant, "ant_dino1");
  EXPECT_EQ(dino1->getNatWidth(), 14);
  EXPECT_EQ(dino1->getShadowType(), 2);
  EXPECT_EQ(dino1->getShapeSet(), ant->getShapeSet());
  EXPECT_EQ(dino1->getShapeSet()->shapes.size(), 1u);
}

// Shapes are handed on only when they could become a Box2D fixture; the
// ones kept make a body in a real world.
TEST_P(IntersectionsEitherWay, ShapesThatCanNeverBeFixturesAreLeftOutAndLogged) {
  LogCapture logged;
  // The sizes are all given so that no line about them disturbs the count of log lines. The first
  // circle and the triangle are kept. Left out are a polygon of two points, one whose three points
  // lie on a line, one without points, and circles of radius 0 and -1. The type "square" is
  // unknown to the shape reader.
  ASSERT_TRUE(read(R"(
    <entitydef name="ant_base" coverage="0.5" natwidth="10" natheight="10" ar="1" natdiam="14">
      <shape type="circle" x="0.1" y="0" radius="0.4"/>
      <shape type="poly"><p x="-0.5" y="-0.5"/><p x="0.5" y="-0.5"/><p x="0" y="0.5"/></shape>
      <shape type="poly"><p x="-0.5" y="0"/><p x="0.5" y="0"/></shape>
      <shape type="poly"><p x="0" y="0"/><p x="0.25" y="0.25"/><p x="0.5" y="0.5"/></shape>
      <shape type="poly"/>
      <shape type="circle" x="0" y="0" radius="0"/>
      <shape type="circle" x="0" y="0" radius="-1"/>
      <shape type="square" size="1"/>
      <smallshape type="circle" x="0" y="0" radius="0.3"/>
      <smallshape type="circle" x="0" y="0" radius="9"/>
    </entitydef>)"));
  const ShapeDefs &set = *ant->getShapeSet();
  ASSERT_EQ(set.shapes.size(), 2u);
  EXPECT_EQ(set.shapes[0]->getType(), ShapeDef::TypeCircle);
  EXPECT_EQ(set.shapes[1]->getType(), ShapeDef::TypePolygon);
  ASSERT_TRUE(set.smallShape);
  // With its centre at 0, the circle's right edge equals its radius, so 0.3 shows that the first
  // small shape was kept and the later one of radius 9 was not.
  EXPECT_DOUBLE_EQ(set.smallShape->getRight(), 0.3);
  // Five shapes of ours left out, and the shape reader's line for the
  // unknown type.
  EXPECT_EQ(logged.lines.size(), 6u);

  b2World world(b2Vec2(0, 0));
  b2Body *body = set.createFixtures(world, 100, 100, 30, false, 0, 0, boost::weak_ptr<Element>(),
                                    40.0, false, false, false);
  ASSERT_NE(body, nullptr);
  int fixtures = 0;
  for (b2Fixture *f = body->GetFixtureList(); f; f = f->GetNext())
    ++fixtures;
  // One for each shape in the list; the small shape adds none here.
  EXPECT_EQ(fixtures, 2);
  // A step takes the body through Box2D's own handling of the fixtures, beyond their mere
  // creation.
  world.Step(0.016f, 8, 3);
  BodyLink::destroyBody(&world, body);
}

TEST_P(IntersectionsEitherWay, DegenerateSmallShapeIsLeftOut) {
  ASSERT_TRUE(read(R"(
    <entitydef name="ant_base">
      <smallshape type="poly"><p x="0" y="0"/><p x="1" y="0"/></smallshape>
    </entitydef>)"));
  // Two points enclose no area, so the small shape is dropped while the definition keeps its shape
  // set.
  EXPECT_FALSE(ant->getShapeSet()->smallShape);
}

TEST_P(IntersectionsEitherWay, RepeatedEntryAppliesAgainButAddsItsShapesOnce) {
  LogCapture logged;
  // The entries apply in order, so the width goes from 20 to 30 to 40 and the last one stands. The
  // first entry brings no shapes, which leaves the second free to add its circle; the two circles
  // of the third are then refused and the count stays 1. The third has all its sizes, so its one
  // log line is about the shapes.
  ASSERT_TRUE(read(R"(
    <entitydef name="ant_base" natwidth="20" shadowtype="self"/>
    <entitydef name="ant_base" natwidth="30">
      <shape type="circle" x="0" y="0" radius="0.5"/>
    </entitydef>
    <entitydef name="ant_base" natwidth="40" coverage="0.5" natheight="5" ar="1" natdiam="2">
      <shape type="circle" x="0" y="0" radius="0.5"/>
      <shape type="circle" x="0.2" y="0" radius="0.25"/>
    </entitydef>)"));
  EXPECT_EQ(ant->getNatWidth(), 40);
  EXPECT_EQ(ant->getShadowType(), 0) << "the last entry's absent shadow type";
  EXPECT_EQ(ant->getShapeSet()->shapes.size(), 1u);
  // Two entries with missing sizes, and the repeat that brought shapes.
  EXPECT_EQ(logged.lines.size(), 3u);
}

// The quick reader takes plain XML (entities, texts, unknown shapes and
// unusable numbers included) and leaves every other text to the general
// reader; either way the definitions come out the same, with the same log
// lines.
TEST_F(Intersections, QuickReaderAgreesWithTheGeneralOneOrGivesUp) {
  // Mixes easy and awkward cases: a point with y before x, a circle without y, and a second small
  // shape with a single point, which is no polygon.
  const std::string shapes =
      R"(<shape type="poly"><p x="0.39" y="0"/><p x="-0.2" y="0.17"/><p y="-0.17" x="-0.2"/></shape>)"
      R"(<shape type="circle" x="0.1" radius="0.25"/><smallshape type="circle" radius="0.3"/>)"
      R"(<smallshape type="poly"><p x="1" y="1"/></smallshape>)";
  // The last column says whether PlainXmlTree must accept the text. Comments, carriage returns,
  // repeated attributes, a missing end tag and a missing root are refused. Odd numbers such as
  // 0x20 or "  .5" are accepted; no value is fixed for them here, only that both readers make the
  // same of them.
  const struct {
    const char *what;
    std::string text;
    bool quick;
  } cases[] = {
      {"plain", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<entityintersections>\n  <entitydef "
                "name=\"ant_base\" coverage=\"0.25\" natwidth=\"40\" ar=\"2\" shadowtype=\"shape\" "
                "shadoffx=\"-1.5\">" + shapes + "</entitydef>\n</entityintersections>\n", true},
      {"other elements and names", "<root><other name='ant_base' coverage='9'><entitydef "
                "name='ant_base' natdiam='5'/></other><entitydef name='nobody'/><entitydef "
                "natheight='7'/><entitydef name='ant_base' natheight='7'><extra><shape type='poly'/>"
                "</extra></entitydef></root>", true},
      {"TinyXML's declaration", "<?xml version=\"1.0\" ?><e><entitydef name=\"ant_base\" "
                "coverage=\"0.5\"/></e>", true},
      {"exponent numbers", "<e><entitydef name=\"ant_base\" coverage=\"2.5e-1\" natwidth=\"0x20\">"
                "<shape type=\"circle\" radius=\"1e-1\" x=\"  .5\"/></entitydef></e>", true},
      {"comment", "<e><!-- c --><entitydef name=\"ant_base\" coverage=\"0.5\"/></e>", false},
      {"entity in a value", "<e><entitydef name=\"ant&amp;base\"/><entitydef name=\"ant_base\" "
                "shadowtype=\"self\"/></e>", true},
      {"line ends", "<e>\r\n<entitydef name=\"ant_base\" coverage=\"0.5\"/>\r\n</e>", false},
      {"repeated attribute", "<e><entitydef name=\"ant_base\" coverage=\"0.5\" coverage=\"0.6\"/></e>",
                false},
      {"unknown shape", "<e><entitydef name=\"ant_base\"><shape type=\"square\"/>" + shapes +
                "</entitydef></e>", true},
      {"shape number that is none", "<e><entitydef name=\"ant_base\">" + shapes +
                "<shape type=\"poly\"><p x=\"a\" y=\"1\"/></shape></entitydef></e>", true},
      {"text", "<e>words<entitydef name=\"ant_base\" coverage=\"0.5\"/></e>", true},
      {"other declaration", "<?xml version=\"1.0\" standalone=\"yes\"?><e><entitydef "
                "name=\"ant_base\" coverage=\"0.5\"/></e>", true},
      {"cut", "<e><entitydef name=\"ant_base\" coverage=\"0.5\"/>", false},
      {"no root", "  ", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    PlainXmlTree plain;
    // Asks the quick reader on its own, because readText() gives no sign of which reader did the
    // work.
    EXPECT_EQ(plain.read(c.text), c.quick);
    std::string values[2];
    std::vector<std::string> lines[2];
    bool results[2];
    // Way 0 reads the text and way 1 the parsed tree. Each gets a store and a definition of its
    // own, since a second read into the same definition would meet the shapes added by the first.
    for (int way = 0; way < 2; ++way) {
      ElementEntityDefs own;
      ElementEntityPtr e = base("ant_base");
      giveBuilderValues(*e);
      own.add(e);
      LogCapture logged;
      EntityIntersections reader(own);
      if (way == 0) {
        results[way] = reader.readText(c.text);
      } else {
        XmlDocument doc;
        doc.parse(c.text);
        results[way] = reader.read(doc);
      }
      // Copied out here because the capture ends with this turn of the loop.
      lines[way] = logged.lines;
      values[way] = testsupport::intersectionValues(*e);
    }
    // The test asks for agreement and not for success: for the cut text or the one without a root,
    // both may fail, but then with the same values and log lines.
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(values[0], values[1]);
    EXPECT_EQ(lines[0], lines[1]);
  }
}

TEST_F(Intersections, MissingCutOrEmptyFilesChangeNothing) {
  // The snapshot covers all the failed reads below at once, so a single value changed by one of
  // them fails the last check.
  const Measures before(*ant);
  LogCapture logged;
  EntityIntersections reader(*store);
  EXPECT_FALSE(reader.readFile(dir.file("entityintersections.xml")));
  // The text breaks off inside the entry for ant_base, a definition that is in the store, so a
  // reader that applied what it had seen so far would be noticed.
  ASSERT_TRUE(testsupport::writeFile(dir.file("cut.xml"),
                                     "<entityintersections><entitydef name=\"ant_base\" natw"));
  EXPECT_FALSE(reader.readFile(dir.file("cut.xml")));
  ASSERT_TRUE(testsupport::writeFile(dir.file("empty.xml"), ""));
  EXPECT_FALSE(reader.readFile(dir.file("empty.xml")));
  // A directory in place of a file must fail like the others.
  EXPECT_FALSE(reader.readFile(dir.path()));
  XmlDocument textOnly;
  textOnly.parse("just text");
  EXPECT_FALSE(reader.read(textOnly));
  EXPECT_EQ(logged.lines.size(), 5u) << "one line each";
  EXPECT_TRUE(Measures(*ant) == before);
}

// XML files of the system that are not ours, whole and cut short.
TEST_F(Intersections, ForeignXmlFilesChangeNothing) {
  // These are element names from the fontconfig file read below. Giving them to definitions checks
  // that an element's name alone is not taken for an entry.
  store->add(base("fontconfig"));
  store->add(base("match"));
  const Measures before(*ant);
  int read = 0;
  for (const char *path :
       {"/etc/fonts/fonts.conf", "/etc/xml/xml-core.xml", "/etc/maven/settings.xml"}) {
    const std::string text = testsupport::readFile(path);
    // A file that is not on this machine, or is empty, is passed over and not counted.
    if (text.empty())
      continue;
    ++read;
    SCOPED_TRACE(path);
    EntityIntersections reader(*store);
    // A whole document without entries for the store is a success that changes nothing, unlike the
    // cut one below.
    EXPECT_TRUE(reader.readFile(path));
    const std::string cut = dir.file("cut.xml");
    // Keeps the first three fifths, 600 of 1000 bytes, which loses the end tag of the root, so the
    // read must fail.
    ASSERT_TRUE(testsupport::writeFile(cut, text.substr(0, text.size() * 3 / 5)));
    EXPECT_FALSE(reader.readFile(cut));
    EXPECT_TRUE(Measures(*ant) == before);
    // Still ant_base and the two added above: reading never creates definitions.
    EXPECT_EQ(store->getCount(), 3u);
  }
  // With no file found nothing was checked, so the test reports itself as skipped and not as
  // passed.
  if (read == 0)
    GTEST_SKIP() << "no system XML files here";
}

} // namespace
