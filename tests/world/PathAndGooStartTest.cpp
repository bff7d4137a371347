// Paths (binary record against the test writer's bytes, moving, scaling,
// turning, cut records), the path list and goo start points.
#include "gui/data/BinaryFile.h"
#include "world/goostart/ElementGooStart.h"
#include "world/path/ElementPath.h"
#include "tests/support/world/TestEntityCatalogue.h"
#include "tools/levelwriter/LevelFileWriter.h"
#include "world/path/PathList.h"
#include "tests/world/WorldTestSupport.h"
#include "gui/data/XmlDocument.h"

#include <gtest/gtest.h>

#include <cmath>

using levelfile::PathRecord;

namespace {

// Baseline record that tests alter one field at a time. The priority is negative and the tangents
// are uneven, so a lost sign or swapped fields shows up in the comparisons.
PathRecord curvedPath(const std::string &name) {
  PathRecord r;
  r.name = name;
  r.x = 10;
  r.y = 20;
  r.width = 100;
  r.height = 40;
  // Each point is x, y, then the in tangent and the out tangent as offsets from it: the middle
  // point at (90, 20) has in tangent (-30, 0).
  r.points = {{0, 20, 0, 0, 30, 0}, {90, 20, -30, 0, 0, 0}, {90, 60, 0, -10, 0, 10}};
  r.priority = -7;
  return r;
}

// Reads one path from memory. Pass fileOut when the test has to ask about the reader afterwards
// (failed, bytesLeft); otherwise the reader is a local that is gone once the path is returned.
ElementPathPtr readPath(const std::string &bytes, BinaryFile *fileOut = nullptr) {
  BinaryFile local;
  BinaryFile &file = fileOut ? *fileOut : local;
  file.openBytes(bytes, "path");
  ElementPathPtr path(new ElementPath());
  path->readBinary(file, 1);
  return path;
}

TEST(ElementPathTest, BinaryRecordReadsAndWritesTheFormatsBytes) {
  std::string bytes = levelfile::pathBytes(curvedPath("patrol"));
  BinaryFile file;
  ElementPathPtr path = readPath(bytes, &file);
  EXPECT_FALSE(file.failed());
  EXPECT_EQ(file.bytesLeft(), 0u);
  EXPECT_EQ(path->getName(), "patrol");
  EXPECT_EQ(path->getPosition().x, 10);
  EXPECT_EQ(path->getWidth(), 100);
  // The position is the centre of the box: y 20 plus half of height 40 gives 40.
  EXPECT_EQ(path->getBottom(), 40);
  EXPECT_EQ(path->getPriority(), -7);
  ASSERT_EQ(path->getCurve().getPointCount(), 3);
  EXPECT_EQ(path->getCurve().getPoint(1).inTangent.x, -30);
  // The straight lines between the points measure 90 + 40 = 130, and a curve through them cannot
  // be shorter.
  EXPECT_GT(path->getCurve().getLength(), 100);
  EXPECT_EQ(path->getKind(), Element::KindPath);

  BinaryFile out;
  // Comparing bytes also covers fields that have no check above, because a value dropped on
  // reading would be missing here.
  path->writeBinary(out, 1);
  EXPECT_EQ(out.written(), bytes);
}

// The priority follows the curve in the record, so reading -7 with no bytes left shows that the
// reader went straight from the flag to the priority.
TEST(ElementPathTest, ACurveFlagOtherThanOneReadsNoCurve) {
  for (uint8_t flag : {0, 2, 255}) {
    PathRecord r = curvedPath("empty");
    r.curveFlag = flag;
    BinaryFile file;
    ElementPathPtr path = readPath(levelfile::pathBytes(r), &file);
    EXPECT_EQ(file.bytesLeft(), 0u) << int(flag);
    EXPECT_EQ(path->getCurve().getPointCount(), 0);
    EXPECT_EQ(path->getCurve().getLength(), 0);
    EXPECT_EQ(path->getPriority(), -7);
  }
}

TEST(ElementPathTest, DamagedRecordsLoadSafely) {
  std::string whole = levelfile::pathBytes(curvedPath("cut"));
  // Tries every length from the empty file up to one byte short of a whole record, so the end
  // falls inside each field in turn.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    LogCapture log;
    BinaryFile file;
    ElementPathPtr path = readPath(whole.substr(0, cut), &file);
    EXPECT_TRUE(file.failed());
    // The priority is the last field, so every cut damages it and an incomplete one has to stay 0.
    EXPECT_EQ(path->getPriority(), 0);
    // Many reads may fail after the first one, but one file gives at most one such message.
    EXPECT_LE(log.count("ends early"), 1);
  }

  // Reals that are not numbers read as 0; a curve count far beyond the file
  // reads what is there.
  PathRecord r = curvedPath("nan");
  r.x = std::nan("");
  r.width = INFINITY;
  r.points[1].outY = -INFINITY;
  std::string bytes = levelfile::pathBytes(r);
  LogCapture log;
  ElementPathPtr path = readPath(bytes);
  EXPECT_EQ(path->getX(), 0);
  EXPECT_EQ(path->getWidth(), 0);
  EXPECT_TRUE(std::isfinite(path->getCurve().getLength()));
  // Three values in this record are bad, yet the reader reports them once.
  EXPECT_EQ(log.count("not a number"), 1);

  // 1e9 points claimed, two present, then the file ends.
  std::string head = levelfile::pathBytes(curvedPath("huge"));
  // Counted back from the end: 4 bytes of priority, three points of six 8-byte reals (48 each),
  // then the 4 bytes of the count itself.
  size_t countAt = head.size() - 4 - 3 * 48 - 4;
  // Little-endian 0x3b9aca00, which is 1,000,000,000.
  head[countAt] = 0;
  head[countAt + 1] = char(0xca);
  head[countAt + 2] = char(0x9a);
  head[countAt + 3] = 0x3b;
  BinaryFile file;
  ElementPathPtr huge = readPath(head, &file);
  EXPECT_TRUE(file.failed());
  // The three whole points are kept. Only the 4 priority bytes follow them, too few for a fourth
  // point, so the loop has to stop there and not run on to the claimed count.
  EXPECT_EQ(huge->getCurve().getPointCount(), 3);
}

// Curve points are stored in world coordinates, not relative to the path. The steps build on each
// other, so their order matters for the expected numbers.
TEST(ElementPathTest, MovingScalingAndTurningCarryTheCurve) {
  ElementPathPtr path = readPath(levelfile::pathBytes(curvedPath("move")));
  path->setPositionOnly(Point(0, 0));
  // The curve moves by the difference between the old and new position. Starting from (0, 0) makes
  // that (10, 5), which takes the first point from (0, 20) to (10, 25).
  path->setPosition(Point(10, 5));
  BezierPoint p0 = path->getCurve().getPoint(0);
  EXPECT_EQ(p0.position.x, 10);
  EXPECT_EQ(p0.position.y, 25);
  EXPECT_EQ(p0.outTangent.x, 30); // tangents unchanged
  // Moves the path's own position and leaves the curve where it is.
  path->setPositionOnly(Point(100, 100));
  EXPECT_EQ(path->getCurve().getPoint(0).position.x, 10);

  // Scaling and turning work around the position, so placing it on the first point keeps that
  // point still in both steps below.
  path->setPositionOnly(Point(10, 25)); // the first point
  path->scaleBy(2);
  EXPECT_EQ(path->getWidth(), 200);
  EXPECT_EQ(path->getHeight(), 80);
  BezierPoint p1 = path->getCurve().getPoint(1);
  EXPECT_DOUBLE_EQ(p1.position.x, 10 + 90 * 2);
  EXPECT_DOUBLE_EQ(p1.inTangent.x, -60);

  // A quarter turn is counter-clockwise on screen: right becomes up.
  path->rotateBy(90);
  BezierPoint q1 = path->getCurve().getPoint(1);
  // The second point lies 180 to the right of the pivot, so the turn puts it 180 above, at y 25 -
  // 180 = -155. Its in tangent (-60, 0) turns the same way into (0, 60).
  EXPECT_NEAR(q1.position.x, 10, 1e-9);
  EXPECT_NEAR(q1.position.y, 25 - 180, 1e-9);
  EXPECT_NEAR(q1.inTangent.y, 60, 1e-9);
  EXPECT_NEAR(path->getCurve().getPoint(0).position.x, 10, 1e-9);
}

TEST(ElementPathTest, XmlRecordAndClone) {
  XmlDocument doc;
  doc.parse(R"(<p name="loop" posx="5" posy="6" priority="3">
      <path><point x="0" y="0" coefoutx="5"/><point x="50" y="0"/></path></p>)");
  XmlElement e = doc.getRootElement();
  ElementPath path;
  path.readXml(e);
  EXPECT_EQ(path.getName(), "loop");
  EXPECT_EQ(path.getWidth(), 10); // absent gives 10
  EXPECT_EQ(path.getCurve().getPointCount(), 2);
  EXPECT_EQ(path.getPriority(), 3);

  XmlElement out("p");
  path.writeXml(out);
  ElementPath back;
  back.readXml(out);
  EXPECT_EQ(back.getName(), "loop");
  EXPECT_EQ(back.getY(), 6);
  EXPECT_EQ(back.getCurve().getPointCount(), 2);
  EXPECT_EQ(back.getCurve().getPoint(0).outTangent.x, 5);

  ElementPtr copy = path.clone();
  auto *c = static_cast<ElementPath *>(copy.get());
  // setPosition moves the curve too, so a curve shared between the copy and the original would
  // show up in the original's first point.
  c->setPosition(Point(100, 100));
  EXPECT_EQ(path.getCurve().getPoint(0).position.x, 0); // its own curve
  EXPECT_EQ(c->getName(), "loop");
  EXPECT_EQ(c->getPriority(), 3);
}

TEST(PathListTest, FindsTheFirstPathOfExactlyThatName) {
  PathList list;
  const char *names[] = {"a", "twin", "Twin", "twin"};
  for (int i = 0; i < 4; ++i) {
    ElementPathPtr p(new ElementPath());
    p->setName(names[i]);
    // The priority holds the insertion index, which tells the two paths named "twin" apart.
    p->setPriority(i);
    list.add(p);
  }
  EXPECT_EQ(list.size(), 4);
  EXPECT_EQ(list.findByName("twin")->getPriority(), 1);
  EXPECT_EQ(list.findByName("Twin")->getPriority(), 2);
  EXPECT_FALSE(list.findByName("TWIN"));
  EXPECT_FALSE(list.findByName(""));
  EXPECT_EQ(list.get(3)->getName(), "twin");
}

// The catalogue is shared by the whole process, so it is reset before and after each test to keep
// one test's goo definition out of the next.
class ElementGooStartTest : public ::testing::Test {
protected:
  void SetUp() override { TestEntityCatalogue::shared().reset(); }
  void TearDown() override { TestEntityCatalogue::shared().reset(); }
  ElementGooStart read(const std::string &xml) {
    XmlDocument doc;
    doc.parse(xml);
    XmlElement e = doc.getRootElement();
    ElementGooStart start;
    start.readXml(e);
    return start;
  }
};

TEST_F(ElementGooStartTest, OnlyAPositionGivesTheDefaultSinglePlayerStart) {
  TestEntityCatalogue::shared().setGooDefinition(true, 2.0, 0.5);
  ElementGooStart s = read(R"(<goostart x="120.5" y="-40"/>)");
  EXPECT_EQ(s.getPosition().x, 120.5);
  EXPECT_EQ(s.getPosition().y, -40);
  EXPECT_EQ(s.getArea(), 10.0);
  // Width follows from area through the definition: sqrt(10 / 2 / 0.5) = sqrt(10), about 3.16.
  EXPECT_DOUBLE_EQ(s.getWidth(), std::sqrt(10.0 / 2.0 / 0.5));
  EXPECT_EQ(s.getHeight(), s.getWidth());
  EXPECT_TRUE(s.isSinglePlayer());
  EXPECT_FALSE(s.isMultiplayer1());
  EXPECT_FALSE(s.isMultiplayer2());
  EXPECT_EQ(s.getPriority(), 0);
  EXPECT_EQ(s.getKind(), Element::KindGooStart);
  EXPECT_EQ(s.getDebugName(), "Goo Start");

  s.setDefaultWidth();
  // The same relation backwards: a width of 100 gives an area of 100 * 100 * 0.5 * 2 = 10000.
  EXPECT_DOUBLE_EQ(s.getArea(), 100.0 * 100.0 * 0.5 * 2.0);
}

TEST_F(ElementGooStartTest, XmlRecordRoundTrips) {
  ElementGooStart s = read(R"(<goostart x="1" y="2" area="400" singleplayer="false"
      multiplayer1="true" multiplayer2="true" priority="-3"/>)");
  XmlElement out("goostart");
  s.writeXml(out);
  XmlDocument doc;
  doc.setRootElement(out);
  ElementGooStart back = read(doc.toText());
  EXPECT_EQ(back.getArea(), 400);
  // The record above gives only the area, so the width has to be derived again to the same value.
  EXPECT_DOUBLE_EQ(back.getWidth(), s.getWidth());
  EXPECT_FALSE(back.isSinglePlayer());
  EXPECT_TRUE(back.isMultiplayer1());
  EXPECT_TRUE(back.isMultiplayer2());
  EXPECT_EQ(back.getPriority(), -3);

  XmlElement shortForm("goo");
  s.writeShortXml(shortForm);
  int shadow = 0;
  shortForm.getIntAttribute("shadowx", &shadow);
  EXPECT_EQ(shadow, 3);
  double area = 0;
  shortForm.getDoubleAttribute("area", &area);
  EXPECT_EQ(area, 400);
}

TEST_F(ElementGooStartTest, SizesThatAreNotNumbersAreRejected) {
  struct Case {
    const char *xml;
  } cases[] = {{R"(<g area="nan"/>)"}, {R"(<g area="inf"/>)"}, {R"(<g area="-25"/>)"},
               {R"(<g area="1e308"/>)"}};
  // With values this small even the finite area 1e308 overflows when the width is derived, so
  // checking the input alone is not enough.
  TestEntityCatalogue::shared().setGooDefinition(true, 1e-300, 1e-10);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.xml);
    LogCapture log;
    ElementGooStart s = read(c.xml);
    EXPECT_TRUE(std::isfinite(s.getWidth()));
    EXPECT_TRUE(std::isfinite(s.getArea()));
    EXPECT_GE(s.getArea(), 0);
    EXPECT_GE(log.lines().size(), 1u);
  }

  // Each setter refuses its bad value and leaves both sizes at the 10 that a new start holds.
  ElementGooStart s;
  s.setWidth(std::nan(""));
  s.setArea(-1);
  s.scaleBy(INFINITY);
  EXPECT_EQ(s.getWidth(), 10);
  EXPECT_EQ(s.getArea(), 10);
}

// Area and width are tied together only through the goo definition. Without one, setting either
// leaves the other at its last value.
TEST_F(ElementGooStartTest, WithoutAGooDefinitionOnlyTheGivenValueChanges) {
  TestEntityCatalogue::shared().setGooDefinition(false, 1, 1);
  ElementGooStart s;
  s.setArea(500);
  EXPECT_EQ(s.getArea(), 500);
  EXPECT_EQ(s.getWidth(), 10);
  s.setWidth(30);
  EXPECT_EQ(s.getWidth(), 30);
  EXPECT_EQ(s.getArea(), 500);
}

} // namespace
