// Decorations: their binary records (against the test writer's bytes), the
// running values and cell table they share, damaged records, the XML record,
// sizes, clips, clones and drawing read back from the window.
#include "gui/anim/AnimationDefs.h"
#include "gui/data/BinaryFile.h"
#include "world/decoration/ElementDecoration.h"
#include "gui/image/ImageMaps.h"
#include "tools/levelwriter/LevelFileWriter.h"
#include "world/records/LevelRecordContext.h"
#include "gui/manager/Manager.h"
#include "tests/support/gui/FakeGameHost.h"
#include "gui/sprite/Sprite.h"
#include "tests/support/TestSupport.h"
#include "tests/gui/UserFolderSandbox.h"
#include "tests/world/WorldTestSupport.h"
#include "gui/data/XmlDocument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using levelfile::DecorationRecord;

namespace {

using DecorationPtr = boost::shared_ptr<ElementDecoration>;

// Cells "red", "green", "blue" (40 x 40, 40 x 40, 20 x 10) of a map
// "deco" and an animation "spin" over its first two cells; no pictures.
class ElementDecorationRecords : public ::testing::Test {
protected:
  void SetUp() override {
    Manager::resetBootProgress();
    fakehost::reset();
    ImageMaps::destroy();
    AnimationDefs::destroy();
    ASSERT_TRUE(testsupport::writeFile(dir.file("imagemaps.xml"), R"(<imagemaps>
      <imagemap name="deco">
        <cell x1="0" y1="0" x2="40" y2="40" name="red"/>
        <cell x1="40" y1="0" x2="80" y2="40" name="green"/>
        <cell x1="80" y1="0" x2="100" y2="10" name="blue"/>
      </imagemap></imagemaps>)"));
    ASSERT_TRUE(testsupport::writeFile(dir.file("animationdefs.xml"), R"(<animationdefs>
      <animationdef name="spin" imagemap="deco" looping="true">
        <frame cell="0" time="1"/><frame cell="1" time="1"/>
      </animationdef></animationdefs>)"));
    ImageMaps::createInstance(dir.path() + "/");
    AnimationDefs::createInstance(dir.path() + "/");
  }
  void TearDown() override {
    AnimationDefs::destroy();
    ImageMaps::destroy();
    Manager::resetBootProgress();
    fakehost::reset();
  }

  // The file's cell table: "missing" names no cell.
  void fillTable(LevelCellTable &table) {
    for (const char *name : {"red", "green", "missing", "blue"})
      table.addByName(name);
  }
  // Reads every record of bytes as one group.
  std::vector<DecorationPtr> readGroup(const std::string &bytes, int count) {
    BinaryFile file;
    file.openBytes(bytes, "group");
    LevelRecordContext context;
    fillTable(context.cells);
    std::vector<DecorationPtr> out;
    for (int i = 0; i < count; ++i) {
      out.emplace_back(new ElementDecoration());
      out.back()->readBinary(file, 1, context);
    }
    EXPECT_FALSE(file.failed());
    EXPECT_EQ(file.bytesLeft(), 0u);
    return out;
  }
  static std::string groupBytes(const std::vector<DecorationRecord> &records) {
    levelfile::LevelBinWriter writer;
    for (const DecorationRecord &r : records)
      writer.decoration(r);
    return writer.bytes().substr(4);
  }
  static DecorationRecord record(uint8_t source, int32_t x, int32_t y, int32_t priority) {
    DecorationRecord r;
    r.source = source;
    r.x = x;
    r.y = y;
    r.priority = priority;
    return r;
  }
  static std::string shown(const ElementDecoration &d) {
    GraphicSource s = d.getGraphicSource();
    if (s.getKind() == GraphicSource::kCell)
      return "cell " + s.getCellName();
    if (s.getKind() == GraphicSource::kAnimation)
      return "anim " + s.getAnimationName();
    return "nothing";
  }

  UserFolderSandbox sandbox;
  testsupport::TempDir dir;
};

TEST_F(ElementDecorationRecords, SourcesResolveThroughTheGroupsPreviousCell) {
  std::vector<DecorationRecord> records = {
      record(DecorationRecord::Previous, 0, 0, 0), // before any cell: nothing
      record(DecorationRecord::Cell, 0, 0, 0),     // index set below
      record(DecorationRecord::Previous, 0, 0, 0),
      record(DecorationRecord::Previous, 0, 0, 0),
      record(DecorationRecord::Animation, 0, 0, 0),
      record(DecorationRecord::Previous, 0, 0, 0), // after an animation: nothing
      record(DecorationRecord::Cell, 0, 0, 0),     // a name without cell
      record(DecorationRecord::Cell, 0, 0, 0),     // outside the table
      record(7, 0, 0, 0),                          // unknown source: nothing
      record(DecorationRecord::Previous, 0, 0, 0), // the previous index stays
  };
  records[1].cellIndex = 3;
  records[4].animation = "spin";
  records[6].cellIndex = 2;
  records[7].cellIndex = 9;
  auto d = readGroup(groupBytes(records), static_cast<int>(records.size()));
  const char *want[] = {"nothing",    "cell blue", "cell blue", "cell blue", "anim spin",
                        "nothing",    "nothing",   "nothing",   "nothing",   "nothing"};
  for (size_t i = 0; i < records.size(); ++i)
    EXPECT_EQ(shown(*d[i]), want[i]) << "record " << i;
  EXPECT_EQ(d[0]->getDebugName(), "Decoration ");
  EXPECT_EQ(d[1]->getDebugName(), "Decoration blue");
  EXPECT_EQ(d[4]->getDebugName(), "Decoration spin");
}

TEST_F(ElementDecorationRecords, FieldsAndRunningSumsReadBackExactly) {
  DecorationRecord a = record(DecorationRecord::Cell, 12345, -600, 5);
  a.angle = -4550;
  a.flipX = true;
  a.clipLeft = 3;
  a.clipBottom = 4;
  a.colour[0] = 255;
  a.colour[1] = 0;
  a.colour[2] = 51;
  a.colour[3] = 102;
  a.width = 8000;
  a.height = 6000;
  DecorationRecord b = record(DecorationRecord::Previous, 12000, 100, 5);
  DecorationRecord c = record(DecorationRecord::Previous, -1, 250, -10);
  c.flipY = true;
  auto d = readGroup(groupBytes({a, b, c}), 3);

  EXPECT_DOUBLE_EQ(d[0]->getX(), 123.45);
  EXPECT_DOUBLE_EQ(d[0]->getY(), -6.0);
  EXPECT_DOUBLE_EQ(d[0]->getAngle(), -45.5);
  EXPECT_TRUE(d[0]->getFlipX());
  EXPECT_FALSE(d[0]->getFlipY());
  // Stored as read, without the picture's check.
  EXPECT_EQ(d[0]->getClipLeft(), 3);
  EXPECT_EQ(d[0]->getClipRight(), 0);
  EXPECT_EQ(d[0]->getClipBottom(), 4);
  EXPECT_FLOAT_EQ(d[0]->getColour().g, 0.0f);
  EXPECT_FLOAT_EQ(d[0]->getColour().b, 0.2f);
  EXPECT_FLOAT_EQ(d[0]->getColour().a, 0.4f);
  // 80 by 60 has radius 50: a box of the centre plus or minus 50.
  EXPECT_DOUBLE_EQ(d[0]->getWidth(), 80);
  EXPECT_DOUBLE_EQ(d[0]->getHeight(), 60);
  EXPECT_DOUBLE_EQ(d[0]->getRadius(), 50);
  EXPECT_DOUBLE_EQ(d[0]->getLeft(), 73.45);
  EXPECT_DOUBLE_EQ(d[0]->getBottom(), 44);
  EXPECT_DOUBLE_EQ(d[0]->getSize(), 100);

  EXPECT_DOUBLE_EQ(d[1]->getX(), 120.0);
  EXPECT_DOUBLE_EQ(d[1]->getY(), 1.0);
  // A record without the flip block has no flips and no clip.
  EXPECT_FALSE(d[1]->getFlipX());
  EXPECT_EQ(d[1]->getClipLeft(), 0);
  EXPECT_DOUBLE_EQ(d[2]->getX(), -0.01);
  EXPECT_TRUE(d[2]->getFlipY());
  EXPECT_EQ(d[0]->getPriority(), 5);
  EXPECT_EQ(d[1]->getPriority(), 5);
  EXPECT_EQ(d[2]->getPriority(), -10);
}

TEST_F(ElementDecorationRecords, WritesTheBytesOfTheFileFormat) {
  // Records the test writer produces, read and written again by the
  // decorations, give the same bytes and the same cell table.
  DecorationRecord a = record(DecorationRecord::Cell, 500, 700, 3);
  a.cellIndex = 1;
  a.flipY = true;
  a.clipTop = 2;
  a.colour[1] = 128;
  DecorationRecord b = record(DecorationRecord::Previous, -250, 700, 3);
  b.angle = 9000;
  DecorationRecord c = record(DecorationRecord::Animation, 0, 1, -8);
  c.animation = "spin";
  DecorationRecord d = record(DecorationRecord::Cell, 10, 10, 100);
  d.cellIndex = 0;
  DecorationRecord e = record(DecorationRecord::Nothing, 1, 1, 100);
  std::string bytes = groupBytes({a, b, c, d, e});
  auto read = readGroup(bytes, 5);

  BinaryFile out;
  LevelRecordContext context;
  fillTable(context.cells);
  for (const DecorationPtr &decoration : read)
    decoration->writeBinary(out, 1, context);
  EXPECT_EQ(out.written(), bytes);
  EXPECT_EQ(context.cells.size(), 4);

  // A writer with an empty table names each cell it needs once.
  BinaryFile grown;
  LevelRecordContext fresh;
  for (const DecorationPtr &decoration : read)
    decoration->writeBinary(grown, 1, fresh);
  ASSERT_EQ(fresh.cells.size(), 2);
  EXPECT_EQ(fresh.cells.nameAt(0), "green");
  EXPECT_EQ(fresh.cells.nameAt(1), "red");
}

TEST_F(ElementDecorationRecords, SumsBeyondThirtyTwoBitsAreClamped) {
  const int32_t big = std::numeric_limits<int32_t>::max();
  DecorationRecord r = record(DecorationRecord::Nothing, big, -big, big);
  r.deltasAsGiven = true;
  auto d = readGroup(groupBytes({r, r, r}), 3);
  EXPECT_DOUBLE_EQ(d[2]->getX(), big * 0.01);
  EXPECT_DOUBLE_EQ(d[2]->getY(), (-static_cast<double>(big) - 1) * 0.01);
  EXPECT_EQ(d[1]->getPriority(), big);
  EXPECT_EQ(d[2]->getPriority(), big);
  EXPECT_EQ(RecordRunningValues::clampedSum(std::numeric_limits<int32_t>::min(), -1),
            std::numeric_limits<int32_t>::min());
}

TEST_F(ElementDecorationRecords, ARecordCutAnywhereStopsAtTheCut) {
  DecorationRecord r = record(DecorationRecord::Animation, 700, 900, 4);
  r.animation = "spin";
  r.flipX = true;
  r.clipRight = 5;
  r.width = 2000;
  r.height = 1000;
  std::string whole = groupBytes({r});
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    LogCapture log;
    BinaryFile file;
    file.openBytes(whole.substr(0, cut), "cut");
    LevelRecordContext context;
    ElementDecoration d;
    d.readBinary(file, 1, context);
    EXPECT_TRUE(file.failed());
    EXPECT_EQ(log.count("ends early"), 1);
    // The last field is never reached: the priority stays, and so do the
    // running values from the failed field on.
    EXPECT_EQ(d.getPriority(), 0);
    EXPECT_EQ(context.running.priority, 0);
    // Whatever was read is whole: a size is either both read or neither.
    EXPECT_TRUE((d.getWidth() == 50 && d.getHeight() == 50) ||
                (d.getWidth() == 20 && d.getHeight() == 10));
    EXPECT_TRUE(std::isfinite(d.getRadius()));
  }
}

TEST_F(ElementDecorationRecords, XmlRecordRoundTripsAndRejectsWhatIsNotANumber) {
  XmlDocument doc;
  doc.parse(R"(<d cell="green" anim="" posx="12.5" posy="-3" angle="30" flipx="true"
                clipleft="2" cliptop="1" r="0.5" g="2" b="-1" a="0.25" width="80" height="60"
                priority="7"/>)");
  XmlElement e = doc.getRootElement();
  ElementDecoration d;
  d.readXml(e);
  EXPECT_EQ(shown(d), "cell green");
  EXPECT_DOUBLE_EQ(d.getX(), 12.5);
  EXPECT_DOUBLE_EQ(d.getAngle(), 30);
  EXPECT_TRUE(d.getFlipX());
  EXPECT_EQ(d.getClipLeft(), 2);
  EXPECT_EQ(d.getClipTop(), 1);
  EXPECT_FLOAT_EQ(d.getColour().g, 1.0f); // clamped
  EXPECT_FLOAT_EQ(d.getColour().b, 0.0f);
  EXPECT_DOUBLE_EQ(d.getRadius(), 50);
  EXPECT_EQ(d.getPriority(), 7);

  XmlElement written("decoration");
  d.writeXml(written);
  ElementDecoration back;
  back.readXml(written);
  EXPECT_EQ(shown(back), "cell green");
  EXPECT_DOUBLE_EQ(back.getY(), -3);
  EXPECT_FLOAT_EQ(back.getColour().a, 0.25f);
  EXPECT_DOUBLE_EQ(back.getHeight(), 60);
  EXPECT_EQ(back.getPriority(), 7);

  // An animation wins over a cell; numbers that are not numbers keep the
  // value (positions their default 0).
  XmlDocument bad;
  bad.parse(R"(<d cell="red" anim="spin" posx="nan" posy="inf" angle="nan" width="-nan" r="nan"/>)");
  XmlElement be = bad.getRootElement();
  LogCapture log;
  ElementDecoration n;
  n.setAngle(15);
  n.readXml(be);
  EXPECT_EQ(shown(n), "anim spin");
  EXPECT_EQ(n.getX(), 0);
  EXPECT_EQ(n.getY(), 0);
  EXPECT_EQ(n.getAngle(), 15);
  EXPECT_EQ(n.getWidth(), 50);
  EXPECT_FLOAT_EQ(n.getColour().r, 1.0f);
  EXPECT_GE(log.lines().size(), 1u);
}

TEST_F(ElementDecorationRecords, SizesClipsAndPictureChanges) {
  ElementDecoration d;
  EXPECT_DOUBLE_EQ(d.getRadius(), 35.355);
  EXPECT_EQ(d.getUpdateGroup(), Element::UpdateNever);
  d.scaleBy(2);
  EXPECT_DOUBLE_EQ(d.getWidth(), 100);
  EXPECT_DOUBLE_EQ(d.getHeight(), 50);
  EXPECT_DOUBLE_EQ(d.getRadius(), 35.355);
  d.refresh(); // no picture: the height stays
  EXPECT_DOUBLE_EQ(d.getRadius(), std::sqrt(100.0 * 100 + 50 * 50) / 2);

  d.setCellByName("blue"); // 20 x 10
  d.refresh();
  EXPECT_DOUBLE_EQ(d.getHeight(), 50);
  d.setNaturalWidth();
  EXPECT_DOUBLE_EQ(d.getWidth(), 20);

  d.setCellByName("red"); // 40 wide
  d.setClip(30, 0, 30, 0);
  EXPECT_EQ(d.getClipLeft(), 0);
  EXPECT_EQ(d.getClipRight(), 0);
  d.setClip(10, 25, 30, 16);
  EXPECT_EQ(d.getClipLeft(), 10);
  EXPECT_EQ(d.getClipRight(), 30);
  EXPECT_EQ(d.getClipTop(), 0);
  EXPECT_EQ(d.getClipBottom(), 0);
  // Sums past 32 bits are too wide as well.
  d.setClip(std::numeric_limits<int>::max(), 0, 2, 0);
  EXPECT_EQ(d.getClipLeft(), 0);

  d.setCellByName("no such cell");
  EXPECT_EQ(d.getSprite(), nullptr);
  d.setAnimation("no such animation");
  EXPECT_EQ(d.getSprite(), nullptr);
  GraphicSource anim;
  anim.setAnimation("spin");
  d.setGraphicSource(anim);
  EXPECT_EQ(shown(d), "anim spin");
  d.setGraphicSource(GraphicSource()); // nothing: unchanged
  EXPECT_EQ(shown(d), "anim spin");
}

TEST_F(ElementDecorationRecords, ClonesCopyOrShareTheSprite) {
  DecorationPtr owner(new ElementDecoration());
  owner->setCellByName("green");
  owner->setFlipY(true);
  owner->setPriority(4);
  ElementPtr copy = owner->clone();
  auto *c = static_cast<ElementDecoration *>(copy.get());
  EXPECT_NE(c->getSprite(), owner->getSprite());
  EXPECT_EQ(shown(*c), "cell green");
  EXPECT_TRUE(c->getFlipY());
  EXPECT_EQ(c->getPriority(), 4);

  // A shared sprite outlives both decorations (the engine owns it).
  std::unique_ptr<Sprite> shared(new Sprite());
  {
    DecorationPtr a(new ElementDecoration());
    a->setSprite(shared.get());
    a->setSpriteShared(true);
    ElementPtr b = a->clone();
    auto *bd = static_cast<ElementDecoration *>(b.get());
    EXPECT_EQ(bd->getSprite(), shared.get());
    EXPECT_TRUE(bd->isSpriteShared());
    // Replacing a shared sprite leaves it alone too.
    bd->setCellByName("red");
    EXPECT_FALSE(bd->isSpriteShared());
  }
  shared->setPosition(1, 2); // still alive (ASan would report otherwise)
}

TEST(LevelRecordContextTest, CountsAreCappedByWhatTheFileHolds) {
  BinaryFile file;
  file.openBytes(std::string(40, '\0'), "counts");
  LogCapture log;
  EXPECT_EQ(capRecordCount(file, -5, 4, "things"), 0);
  EXPECT_EQ(capRecordCount(file, 3, 4, "things"), 3);
  EXPECT_EQ(log.lines().size(), 0u);
  EXPECT_EQ(capRecordCount(file, 2000000000, 4, "things"), 10);
  EXPECT_EQ(log.count("2000000000 things"), 1);

  // A cell table claiming a billion names holds what the file has.
  levelfile::ByteWriter w;
  w.i32(1000000000);
  w.str("a");
  w.str("b");
  BinaryFile names;
  names.openBytes(w.bytes(), "names");
  LevelCellTable table;
  table.readBinary(names);
  EXPECT_EQ(table.size(), 2);
  EXPECT_EQ(table.nameAt(1), "b");
  EXPECT_EQ(table.get(5), nullptr);
  EXPECT_EQ(table.nameAt(-1), "");
}

} // namespace
