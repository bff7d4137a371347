// The entity's level record: binary records written byte by byte from the
// format (not by the game's writer) read through the store's catalogue into
// level parts, the writer checked against hand-written bytes, damaged files
// (cut, lying counts, unusable areas, unknown definitions), and the XML
// form read back.
#include "tests/entities/LevelPlaySupport.h"

#include "entities/controllers/ControllerMoveDirection.h"
#include "entities/controllers/ControllerPathFollow.h"
#include "entities/emitter/EntityEmitter.h"
#include "entities/store/ElementEntityDefs.h"
#include "entities/store/StoreCatalogueHost.h"
#include "gui/data/BinaryFile.h"
#include "gui/data/XmlDocument.h"
#include "tools/levelwriter/LevelFileWriter.h"
#include "world/host/WorldHost.h"
#include "world/records/LevelRecordContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

using namespace levelfile;

namespace {

// Checks how entities are stored in level data and restored from it, in the binary and the XML
// form. Small builders fill plain records, a level writer turns them into bytes, and the fixture's
// load() runs those bytes through a real level, so that the resulting entities can be compared
// with the numbers put in. Positions and priorities in the binary form are differences to the
// record before, so several tests follow the running sums across records, layers and skipped
// entries. The fixture has to install its catalogue in the world host before a load, because
// definition names are resolved through it.
EntityRecord record(const std::string &definition, int32_t x, int32_t y, int32_t priority = 0) {
  EntityRecord r;
  r.definition = definition;
  r.x = x;
  r.y = y;
  r.priority = priority;
  return r;
}

EntityRecord fish(int32_t x, int32_t y, int32_t priority = 0) {
  return record("fish", x, y, priority);
}

// A layer is four counted groups: paths are the second, entities the third and decorations the
// fourth. A count of 0 stands for a group without records, so two empty groups go before the
// entities, or one when the test writes the paths itself.
void emptyGroups(LevelBinWriter &w, int groups) {
  for (int i = 0; i < groups; ++i)
    w.beginGroup(0);
}

// Members are built in declaration order: the game step is set first, then the store is filled
// with its two definitions, and the catalogue comes last because it is given the store's address.
class LevelRecord : public ::testing::Test {
protected:
  LevelRecord()
      : store({[](ElementEntityDefs &defs) {
          for (auto def : {std::make_pair("fish", 20.0), std::make_pair("crab", 30.0)}) {
            ElementEntityPtr e = roundProbe(0, 0, def.second);
            e->setName(def.first, true);
            // Not 0, so that an angle left over from the definition can be told from one that was
            // read: a binary record's 0 replaces the 33, while a missing XML attribute keeps it.
            e->setAngle(33.0);
            defs.add(e);
          }
        }}),
        catalogue(&store) {
    WorldHost host;
    host.entityCatalogue = &catalogue;
    installWorldHost(host);
  }
  // The body runs before the members are destroyed, so the global host has let go of the catalogue
  // by the time the catalogue goes away.
  ~LevelRecord() override { resetWorldHost(); }

  // A part of the given layers read from the bytes, prepared and started
  // as loading does.
  std::unique_ptr<Level> load(const std::string &bytes, int layers = 1, bool raw = false) {
    std::unique_ptr<Level> level(new Level());
    std::unique_ptr<ElementEngine> engine(new ElementEngine());
    // Set before anything is read, because the flag changes what a stored priority turns into: 5
    // becomes 1005 in a normal load, while a raw load leaves it at 5.
    engine->setRawLoad(raw);
    level->setElementEngine(std::move(engine));
    // The layers come from the XML form, one empty element for each. Two layers give
    // <p><elementengine><layer/><layer/></elementengine></p>.
    std::string xml = "<p><elementengine>";
    for (int i = 0; i < layers; ++i)
      xml += "<layer/>";
    xml += "</elementengine></p>";
    XmlDocument doc;
    doc.parse(xml);
    XmlElement root = doc.getRootElement();
    level->readXml(root);
    BinaryFile file;
    file.openBytes(bytes, "record test");
    // Has to follow readXml, which makes the layers that the groups in the bytes are read into.
    level->readBinary(file);
    // Preparing is where a normal load turns stored settings into controllers; only then are the
    // elements told that they are in the world.
    level->getElementEngine()->prepareAll(raw);
    level->getElementEngine()->notifyAddedToWorld();
    return level;
  }

  // The entities of a layer, left to right.
  static std::vector<ElementEntityPtr> entities(const Level &level, int layer = 0) {
    // The order in which a layer hands out its elements is not relied on, hence the sort by x.
    // Entities with equal x come out in no fixed order, so tests that index the result use
    // distinct x values. A layer passed here must hold entities and nothing else, as the cast
    // gives null for other elements and the comparison reads through the pointer.
    std::vector<ElementPtr> list;
    level.getElementEngine()->getLayer(layer)->collectEntities(list);
    std::vector<ElementEntityPtr> out;
    for (const ElementPtr &e : list)
      out.push_back(boost::dynamic_pointer_cast<ElementEntity>(e));
    std::sort(out.begin(), out.end(), [](const ElementEntityPtr &a, const ElementEntityPtr &b) {
      return a->getX() < b->getX();
    });
    return out;
  }

  NormalStep step;
  TimedWindow window;
  ElementEntityDefs store;
  StoreCatalogueHost catalogue;
};

// One record with almost every field set, one with an emitter and one plain, then a second layer.
// Nearly all values differ from one another, so that two swapped fields show up as a wrong number.
TEST_F(LevelRecord, BinaryRecordsReadBackExactly) {
  LevelBinWriter w;
  w.head({}, 2);
  emptyGroups(w, 1);
  PathRecord path;
  // The path is written in the level's own path group, ahead of the entities, and the first fish
  // refers to it by this name.
  path.name = "loop";
  path.points = {BezierPointRecord{0, 0, 0, 0, 0, 0}, BezierPointRecord{400, 0, 0, 0, 0, 0}};
  w.paths({path});
  EntityRecord full = fish(100, 200, 5);
  full.tranlevs = 2;
  full.special = 1;
  // Velocities and spin are stored in hundredths: 150 reads as 1.5, -250 as -2.5 and 1000 as 10.
  full.velX = 150;
  full.velY = -250;
  full.angVel = 1000;
  full.angle = 1235;
  full.flipClip = true;
  full.flipY = true;
  full.clipLeft = 1;
  full.clipRight = 2;
  full.clipTop = 3;
  full.clipBottom = 4;
  // Colour components are stored as bytes and read divided by 255: 255 gives 1, 0 gives 0, 51
  // gives 0.2 and 102 gives 0.4.
  full.colour[0] = 255;
  full.colour[1] = 0;
  full.colour[2] = 51;
  full.colour[3] = 102;
  full.area = 321.5;
  full.hasMoveDirection = true;
  full.moveDirection.priority = 0.25;
  full.moveDirection.firstPriority = 0.75;
  full.moveDirection.maxSpeed = 3.5;
  full.moveDirection.accel = 7.0;
  // The path follower below leaves its own mark unset, so this one decides which of the two
  // controllers is active at the start, whatever their order in the list.
  full.moveDirection.first = true;
  full.moveDirection.direction = 45.0;
  full.moveDirection.directionVariation = 10.0;
  full.moveDirection.changeMinPeriod = 1.5;
  full.moveDirection.changeMaxPeriod = 9.25;
  full.hasPathFollow = true;
  full.pathFollow.priority = 0.3;
  full.pathFollow.firstPriority = 0.6;
  full.pathFollow.maxSpeed = 1.5;
  full.pathFollow.accel = 4.0;
  full.pathFollow.pathName = "loop";
  full.pathFollow.loop = true;
  full.pathFollow.type = 2;
  full.pathFollow.aimAhead = 0.75;
  // The same priority as the fish before it, so the stored difference is 0 and the reader has to
  // carry the 5 over.
  EntityRecord emitting = record("crab", 150, 250, 5);
  emitting.hasEmitter = true;
  emitting.emitter.minSizeMult = 0.5;
  emitting.emitter.maxSizeMult = 2.0;
  emitting.emitter.emitWidth = 10;
  emitting.emitter.emitHeight = 20;
  emitting.emitter.redRange = 0.1;
  emitting.emitter.greenRange = 0.2;
  emitting.emitter.blueRange = 0.3;
  emitting.emitter.opacityRange = 0.4;
  emitting.emitter.angularVelRange = 30;
  emitting.emitter.minPeriod = 2.0;
  emitting.emitter.maxPeriod = 4.0;
  emitting.emitter.priorityRange = -2;
  emitting.emitter.maxEntities = 12;
  // The writer turns absolute values into differences. The third record follows the crab at 150,
  // 250 with priority 5, so it is stored as +10, -270 and -15.
  w.entities({full, emitting, fish(160, -20, -10)});
  // The layer's fourth group. Without this count the reader would take the next layer's first
  // count for it and be one group off from there on.
  w.beginGroup(0);
  // The second layer's groups start again from 0.
  emptyGroups(w, 2);
  // The sums restart with the layer: the first fish is stored as 100, 200, 5 and not as a
  // difference to the last fish of the layer before.
  w.entities({fish(100, 200, 5), fish(90, 190, 5)});
  w.beginGroup(0);
  auto level = load(w.bytes(), 2);

  auto first = entities(*level, 0);
  ASSERT_EQ(3u, first.size());
  const ElementEntity &a = *first[0];
  EXPECT_EQ("fish", a.getName());
  EXPECT_DOUBLE_EQ(100.0, a.getX());
  EXPECT_DOUBLE_EQ(200.0, a.getY());
  EXPECT_EQ(2, a.getTransitionLevels());
  EXPECT_EQ(1, a.getSpecial());
  EXPECT_DOUBLE_EQ(1.5, a.getInitialVelocityX());
  EXPECT_DOUBLE_EQ(-2.5, a.getInitialVelocityY());
  EXPECT_DOUBLE_EQ(10.0, a.getInitialAngularVelocity());
  EXPECT_TRUE(a.getFlipY());
  EXPECT_EQ(1, a.getClipLeft());
  EXPECT_EQ(2, a.getClipRight());
  EXPECT_EQ(3, a.getClipTop());
  EXPECT_EQ(4, a.getClipBottom());
  EXPECT_FLOAT_EQ(1.0f, a.getColour().r);
  EXPECT_FLOAT_EQ(0.0f, a.getColour().g);
  EXPECT_FLOAT_EQ(0.2f, a.getColour().b);
  EXPECT_FLOAT_EQ(0.4f, a.getColour().a);
  EXPECT_DOUBLE_EQ(321.5, a.getArea());
  EXPECT_DOUBLE_EQ(321.5, a.getDisplayArea());
  EXPECT_NEAR(a.areaToWidth(321.5), a.getWidth(), 1e-9) << "sized by its area";
  // A normal load adds 1000 to the stored priority, so 5 gives 1005 here and the -10 of the third
  // record gives 990 below.
  EXPECT_EQ(1005, a.getPriority());
  EXPECT_EQ(level.get(), a.getLevel());
  EXPECT_NE(nullptr, a.getBody());

  const ContVarMoveDirection &m = *a.getMoveDirectionSettings();
  EXPECT_EQ(0.25, m.priority);
  EXPECT_EQ(0.75, m.firstPriority);
  EXPECT_TRUE(m.first);
  EXPECT_EQ(3.5, m.maxSpeed);
  EXPECT_EQ(7.0, m.accel);
  EXPECT_EQ(45.0, m.direction);
  EXPECT_EQ(10.0, m.directionVariation);
  EXPECT_EQ(1.5, m.changeDirectionMinPeriod);
  EXPECT_EQ(9.25, m.changeDirectionMaxPeriod);
  const ContVarPathFollow &p = *a.getPathFollowSettings();
  EXPECT_EQ(0.3, p.priority);
  EXPECT_EQ(0.6, p.firstPriority);
  EXPECT_FALSE(p.first);
  EXPECT_EQ(1.5, p.maxSpeed);
  EXPECT_EQ(4.0, p.accel);
  EXPECT_EQ("loop", p.pathName);
  EXPECT_TRUE(p.loop);
  EXPECT_EQ(2, p.type);
  EXPECT_EQ(0.75, p.aimAhead);
  // Prepared in play: the path follower first, on the level's path.
  ASSERT_EQ(2, a.getControllerCount());
  auto *follower = dynamic_cast<ControllerPathFollow *>(a.getController(0).get());
  ASSERT_NE(nullptr, follower);
  // Compares pointers, not names: the follower must have resolved "loop" to the path object the
  // level holds.
  EXPECT_EQ(level->getPaths().findByName("loop"), follower->getPath());
  EXPECT_EQ(EntityController::MoveDirection, a.getController(1)->getKind());
  // The move direction settings carry the first mark, so the second controller in the list is the
  // active one although the follower stands before it.
  EXPECT_EQ(a.getController(1), a.getActiveController()) << "marked first";

  const ElementEntity &b = *first[1];
  EXPECT_EQ("crab", b.getName());
  EXPECT_DOUBLE_EQ(150.0, b.getX());
  EXPECT_EQ(1005, b.getPriority()) << "stored as a difference of 0";
  EXPECT_FALSE(b.getFlipY());
  EXPECT_DOUBLE_EQ(0.0, b.getAngle()) << "the record's angle replaces the definition's";
  ASSERT_TRUE(b.hasEmitter());
  const EntityEmitter &e = *b.getEmitter();
  EXPECT_EQ(&b, e.getOwner());
  EXPECT_EQ(0.5, e.minSizeMult);
  EXPECT_EQ(2.0, e.maxSizeMult);
  EXPECT_EQ(10.0, e.emitWidth);
  EXPECT_EQ(20.0, e.emitHeight);
  EXPECT_EQ(0.1, e.redRange);
  EXPECT_EQ(0.2, e.greenRange);
  EXPECT_EQ(0.3, e.blueRange);
  EXPECT_EQ(0.4, e.opacityRange);
  EXPECT_EQ(30.0, e.initialAngularVelRange);
  EXPECT_EQ(2.0, e.emitMinPeriod);
  EXPECT_EQ(4.0, e.emitMaxPeriod);
  EXPECT_EQ(-2, e.priorityRange);
  EXPECT_EQ(12, e.maxEntities);
  EXPECT_EQ(nullptr, b.getBody()) << "an emitter takes no part in the world";
  EXPECT_FALSE(b.getMoveDirectionSettings() || b.getPathFollowSettings());

  EXPECT_DOUBLE_EQ(160.0, first[2]->getX());
  EXPECT_DOUBLE_EQ(-20.0, first[2]->getY());
  EXPECT_EQ(990, first[2]->getPriority());

  auto second = entities(*level, 1);
  ASSERT_EQ(2u, second.size());
  // Sorting by x puts the fish that was written second at the front.
  EXPECT_DOUBLE_EQ(90.0, second[0]->getX()) << "x 100 then 90: stored 100, then -10";
  EXPECT_DOUBLE_EQ(100.0, second[1]->getX());
  EXPECT_EQ(1005, second[1]->getPriority());
}

// Two records that differ in the optional block: the first does without it, the second has it with
// nothing set inside.
TEST_F(LevelRecord, TheAngleReadsInHundredthsAndAZeroFlipBlockMeansNoFlip) {
  LevelBinWriter w;
  w.head({}, 1);
  emptyGroups(w, 2);
  EntityRecord angled = fish(0, 0);
  angled.angle = 1235;
  EntityRecord zeros = fish(50, 0);
  // The block is written although flip and clips are all 0. Its bytes must be consumed like any
  // others, and the entity must end up as if the block were absent.
  zeros.flipClip = true;
  w.entities({angled, zeros});
  w.beginGroup(0);
  auto level = load(w.bytes());
  auto list = entities(*level);
  ASSERT_EQ(2u, list.size());
  EXPECT_DOUBLE_EQ(12.35, list[0]->getAngle());
  EXPECT_FALSE(list[1]->getFlipY());
  EXPECT_EQ(0, list[1]->getClipLeft() + list[1]->getClipRight() + list[1]->getClipTop() +
                   list[1]->getClipBottom());
}

// What the writer makes of an entity, against bytes set down by hand.
TEST_F(LevelRecord, TheWriterSetsDownTheFormat) {
  ElementEntityPtr a = store.get("fish")->cloneInto();
  // Positions are written as whole numbers: 100.4 becomes 100 and 199.5 becomes 200.
  a->setPosition(Point(100.4, 199.5));
  // In hundredths this is 1234.5, which rounds up to 1235.
  a->setAngle(12.345);
  // The green of 0.5 is 127.5 as a byte value and is written as 128.
  a->setColour(Colour(1.0f, 0.5f, 0.0f, 1.0f));
  a->setInitialVelocityX(-0.015);
  a->setTransitionLevels(3);
  a->setPriority(7);
  a->setArea(240.0);
  ElementEntityPtr b = store.get("crab")->cloneInto();
  b->setPosition(Point(90.0, 0.0));
  b->setFlipY(true);
  // The call takes the top as its second argument, while the record stores left, right, top,
  // bottom. The 2 therefore turns up third among the clip values expected below.
  b->setClip(0, 2, 0, 0); // the top
  b->setArea(99.5);
  b->setPriority(4);
  // Apart from the name the settings keep their defaults, so the numbers expected for the follower
  // also pin those defaults.
  boost::shared_ptr<ContVarPathFollow> path(new ContVarPathFollow());
  path->pathName = "road";
  b->setPathFollowSettings(path);
  b->setAngle(0.0);

  // The context carries the previous position and priority from one entity to the next. With a
  // fresh one for the second call the crab would be written as 90, 0, 4 and not as differences.
  LevelRecordContext context;
  BinaryFile out;
  a->writeBinary(out, 1, context);
  b->writeBinary(out, 1, context);

  ByteWriter expect;
  expect.str("fish");
  expect.i32(100); // dx
  expect.i32(200); // dy: 199.5 rounds up
  expect.i32(3);   // tranlevs
  expect.i32(0);   // special
  expect.i32(-1);  // initvelx: -1.5 rounds up to -1
  expect.i32(0);
  expect.i32(0);
  expect.i32(1235); // angle
  // This byte says whether a flip and clip block follows. At 0 the colour comes next; at 1, as for
  // the crab, a flip flag and four clip values stand in between.
  expect.u8(0);     // no flip, no clip: nothing more
  for (uint8_t c : {255, 128, 0, 255})
    expect.u8(c);
  expect.f64(240.0);
  expect.i32(7); // priority
  // Three flags end a record: move direction, path follower, emitter. The settings of a part
  // follow directly after its own flag if that is true, as with the crab's second flag.
  expect.boolean(false);
  expect.boolean(false);
  expect.boolean(false);
  expect.str("crab");
  expect.i32(-10); // 90 after 100
  // The difference is taken to the 200 that was written, not to the exact 199.5. Rounding 0 -
  // 199.5 would give -199 here, and a reader adding up whole numbers would drift away from the
  // real position.
  expect.i32(-200);
  expect.i32(1);
  expect.i32(0);
  expect.i32(0);
  expect.i32(0);
  expect.i32(0);
  expect.i32(0);
  expect.u8(1);
  expect.boolean(true);
  expect.i32(0);
  expect.i32(0);
  expect.i32(2);
  expect.i32(0);
  for (uint8_t c : {255, 255, 255, 255})
    expect.u8(c);
  expect.f64(99.5);
  // Priority 4 after 7.
  expect.i32(-3);
  expect.boolean(false);
  expect.boolean(true);
  expect.f64(0.0);  // priority
  expect.f64(0.55); // first priority
  expect.boolean(false);
  expect.f64(2.0);
  expect.f64(10.0);
  expect.str("road");
  expect.boolean(false);
  expect.i32(0);
  expect.f64(1.0);
  expect.boolean(false);
  EXPECT_EQ(expect.bytes(), out.written());
}

// Reads the records of one group by hand, as the layer does.
std::vector<ElementPtr> readGroup(EntityCatalogueHost &catalogue, const std::string &bytes,
                                  int count, bool *failed = nullptr) {
  // Collects one element per record. A record that was read whole but skipped adds a null, so
  // positions in the result still match the records, while a record the data ran out in adds
  // nothing and ends the loop.
  BinaryFile file;
  file.openBytes(bytes, "group");
  LevelRecordContext context;
  std::vector<ElementPtr> out;
  for (int i = 0; i < count && !file.failed(); ++i) {
    // The name is read first because it selects the definition; the catalogue then reads the rest
    // of the record from where the name ended.
    const std::string name = file.readString();
    ElementPtr e = catalogue.readEntity(name, file, 1, nullptr, context);
    if (!file.failed())
      out.push_back(e);
  }
  if (failed)
    *failed = file.failed();
  return out;
}

// A skipped record still has to be read to its last byte and counted into the running sums, or
// what follows it would be misread or misplaced.
TEST_F(LevelRecord, UnusableAreasAndUnknownDefinitionsAreSkippedAndTheNextReadsRight) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  LevelBinWriter w;
  std::vector<EntityRecord> records;
  for (double area : {nan, -5.0, 0.0, std::numeric_limits<double>::infinity()}) {
    EntityRecord bad = fish(10, 10, 1);
    bad.area = area;
    // Puts emitter settings after the bad area, so skipping must go on past the area to the real
    // end of the record.
    bad.hasEmitter = true;
    records.push_back(bad);
  }
  EntityRecord unknown = record("nosuchthing", 500, 600, 9);
  unknown.flipClip = true;
  unknown.hasPathFollow = true;
  // A string of its own length inside the unknown record: the reader has to parse the settings to
  // find the end, as the record has no fixed size.
  unknown.pathFollow.pathName = "a rather long path name";
  records.push_back(unknown);
  // Stored as +10, -10 and 0 after the unknown record at 500, 600 with priority 9. It lands at
  // 510, 590 only if the skipped record's differences were added too.
  records.push_back(fish(510, 590, 9));
  for (const EntityRecord &r : records)
    w.entity(r);
  LogCapture log;
  // Past the version the writer starts with.
  auto read = readGroup(catalogue, w.bytes().substr(4), static_cast<int>(records.size()));
  ASSERT_EQ(records.size(), read.size());
  // Leaves out the last record, the good fish.
  for (size_t i = 0; i + 1 < read.size(); ++i)
    EXPECT_FALSE(read[i]) << "record " << i;
  ASSERT_TRUE(read.back());
  EXPECT_DOUBLE_EQ(510.0, read.back()->getX()) << "placed by its difference to the skipped";
  EXPECT_DOUBLE_EQ(590.0, read.back()->getY());
  EXPECT_EQ(9, read.back()->getPriority());
  // Four unusable areas and one unknown name make five lines.
  EXPECT_EQ(5, countLines(log, "skipped")) << "one line per unusable area, one per name";
  EXPECT_EQ(1, countLines(log, "nosuchthing"));
  // The binary file reads a stored NaN or infinity as 0: unusable too.
  EXPECT_EQ(3, countLines(log, "area 0 skipped"));
  EXPECT_EQ(1, countLines(log, "area -5 skipped"));
}

// Cuts three records at every possible byte, from nothing at all up to the full length.
TEST_F(LevelRecord, ACutRecordIsNeverHalfRead) {
  LevelBinWriter w;
  EntityRecord full = fish(100, 100, 1);
  // The optional parts are switched on so that cuts also fall inside the flip block, both
  // controllers' settings, the path name and the emitter.
  full.flipClip = true;
  full.hasMoveDirection = true;
  full.hasPathFollow = true;
  full.pathFollow.pathName = "road";
  full.hasEmitter = true;
  w.entities({full, fish(120, 100), record("crab", 130, 100)});
  const std::string bytes = w.bytes().substr(8); // without the version and the count
  size_t previous = 0;
  for (size_t cut = 0; cut <= bytes.size(); ++cut) {
    bool failed = false;
    auto read = readGroup(catalogue, bytes.substr(0, cut), 3, &failed);
    size_t whole = 0;
    for (const ElementPtr &e : read)
      whole += e ? 1 : 0;
    // A longer piece may not yield fewer entities than a shorter one.
    EXPECT_GE(whole, previous) << "cut at " << cut;
    // Every piece short of the full length must report a failure, and the full length must not.
    EXPECT_EQ(cut < bytes.size(), failed) << "cut at " << cut;
    previous = whole;
  }
  EXPECT_EQ(3u, previous);
}

TEST_F(LevelRecord, CountsThatLieAreCappedByWhatTheFileHolds) {
  // A billion entities of which two are there: both are read and nothing
  // after them is taken for a record.
  LevelBinWriter w;
  w.head({}, 2);
  emptyGroups(w, 2);
  // The count goes straight into the output, because the ordinary call would write the true number
  // of records.
  w.out().i32(1000000000);
  w.entity(fish(1, 1));
  w.entity(fish(2, 2));
  LogCapture log;
  auto level = load(w.bytes(), 2);
  EXPECT_EQ(2u, entities(*level, 0).size());
  // The data ends inside the first layer, so the second gets nothing.
  EXPECT_TRUE(entities(*level, 1).empty());
  EXPECT_EQ(1, countLines(log, "has room for"));

  // A count that claims fewer records than follow: the rest is taken for
  // the next group (decorations), which must not crash either.
  LevelBinWriter fewer;
  fewer.head({}, 1);
  emptyGroups(fewer, 2);
  fewer.out().i32(1);
  fewer.entity(fish(1, 1));
  fewer.entity(fish(2, 2));
  auto other = load(fewer.bytes());
  EXPECT_EQ(1u, entities(*other).size());
}

TEST_F(LevelRecord, EveryLayersEntitiesCountTowardsThePartsCap) {
  // Two fish in the first layer, and the second claims the rest of the cap
  // and one more: the part is refused with one log line.
  for (int claimed : {Layer::kMaxEntitiesPerPart - 2, Layer::kMaxEntitiesPerPart - 1}) {
    SCOPED_TRACE(claimed);
    LevelBinWriter w;
    w.head({}, 2);
    emptyGroups(w, 2);
    w.entities({fish(1, 1), fish(2, 2)});
    w.beginGroup(0);
    emptyGroups(w, 2);
    // The claimed records are really written below. A bare count would be cut down to what the
    // file has room for, and the limit would not be reached.
    w.beginGroup(claimed);
    // Records of an unknown definition, as many as claimed.
    for (int i = 0; i < claimed; ++i)
      w.entity(record("none", i, 0));
    LogCapture log;
    auto level = load(w.bytes(), 2);
    const bool over = claimed + 2 > Layer::kMaxEntitiesPerPart;
    EXPECT_EQ(over, level->isRefused());
    EXPECT_EQ(over ? 1 : 0, countLines(log, "refused: more than 20000 entities"));
    // What the first layer read stays in both cases, even when the part is refused.
    EXPECT_EQ(2u, entities(*level, 0).size());
  }
}

TEST_F(LevelRecord, RunningSumsClampInsteadOfWrapping) {
  LevelBinWriter w;
  w.head({}, 1);
  emptyGroups(w, 2);
  EntityRecord a = fish(INT_MAX, INT_MIN, INT_MAX);
  // Has the numbers written as the differences themselves. The second record then adds INT_MAX to
  // a sum that is already INT_MAX, and INT_MIN to one already at INT_MIN.
  a.deltasAsGiven = true;
  EntityRecord b = a;
  w.entities({a, b});
  w.beginGroup(0);
  auto level = load(w.bytes());
  auto list = entities(*level);
  ASSERT_EQ(2u, list.size());
  for (const ElementEntityPtr &e : list) {
    EXPECT_DOUBLE_EQ(double(INT_MAX), e->getX());
    EXPECT_DOUBLE_EQ(double(INT_MIN), e->getY());
    // The 1000 that a normal load adds must not wrap either: INT_MAX stays INT_MAX.
    EXPECT_EQ(INT_MAX, e->getPriority());
  }
}

TEST_F(LevelRecord, RawLoadingKeepsStoredPrioritiesAndMakesNoControllers) {
  LevelBinWriter w;
  w.head({}, 1);
  emptyGroups(w, 2);
  EntityRecord mover = fish(10, 0, 3);
  mover.hasMoveDirection = true;
  w.entities({mover, fish(20, 0, -4)});
  w.beginGroup(0);
  auto level = load(w.bytes(), 1, true);
  auto list = entities(*level);
  ASSERT_EQ(2u, list.size());
  // Stays 3, where a normal load would give 1003.
  EXPECT_EQ(3, list[0]->getPriority());
  EXPECT_EQ(-4, list[1]->getPriority());
  EXPECT_EQ(0, list[0]->getControllerCount()) << "a raw load does not prepare for play";
  // The settings themselves are kept, so nothing from the record is lost by not preparing.
  EXPECT_TRUE(list[0]->getMoveDirectionSettings());
}

TEST_F(LevelRecord, TheXmlFormReadsBack) {
  XmlDocument doc;
  doc.parse(R"(<entity entitydef="fish" posx="12.5" posy="-4" tranlevs="3" special="2"
      initvelx="1.25" initvely="-0.5" initangvel="45" angle="12.345" flipy="true"
      clipleft="1" clipright="2" cliptop="3" clipbottom="4" r="0.5" g="2" b="0.25"
      area="500" priority="17">
    <movedir priority="0.4" first="true" direction="90" changedirectionminperiod="2"/>
    <pathfol pathname="road" loop="true" type="1" aimahead="2.5"/>
    <entemit maxentities="5" emitminperiod="1" priorityrange="-3"/>
  </entity>)");
  XmlElement root = doc.getRootElement();
  ElementEntityPtr e = store.get("fish")->cloneInto();
  // The XML has no alpha, so this value must survive the reading; 0.75 differs from the 1 that
  // clamping gives the green.
  e->setColour(Colour(1.0f, 1.0f, 1.0f, 0.75f));
  e->readXml(root);
  EXPECT_DOUBLE_EQ(12.5, e->getX());
  EXPECT_DOUBLE_EQ(-4.0, e->getY());
  EXPECT_EQ(3, e->getTransitionLevels());
  EXPECT_EQ(2, e->getSpecial());
  EXPECT_DOUBLE_EQ(1.25, e->getInitialVelocityX());
  EXPECT_DOUBLE_EQ(-0.5, e->getInitialVelocityY());
  EXPECT_DOUBLE_EQ(45.0, e->getInitialAngularVelocity());
  EXPECT_DOUBLE_EQ(12.345, e->getAngle());
  EXPECT_TRUE(e->getFlipY());
  EXPECT_EQ(4, e->getClipBottom());
  EXPECT_FLOAT_EQ(0.5f, e->getColour().r);
  EXPECT_FLOAT_EQ(1.0f, e->getColour().g) << "clamped";
  EXPECT_FLOAT_EQ(0.75f, e->getColour().a) << "a missing component stays";
  EXPECT_DOUBLE_EQ(500.0, e->getArea());
  EXPECT_EQ(17, e->getPriority());
  ASSERT_TRUE(e->getMoveDirectionSettings());
  EXPECT_EQ(0.4, e->getMoveDirectionSettings()->priority);
  EXPECT_TRUE(e->getMoveDirectionSettings()->first);
  EXPECT_EQ(90.0, e->getMoveDirectionSettings()->direction);
  // Settings that are present may still lack attributes; those keep the value the settings object
  // starts with.
  EXPECT_EQ(-1.0, e->getMoveDirectionSettings()->changeDirectionMaxPeriod) << "default kept";
  ASSERT_TRUE(e->getPathFollowSettings());
  EXPECT_EQ("road", e->getPathFollowSettings()->pathName);
  EXPECT_TRUE(e->getPathFollowSettings()->loop);
  EXPECT_EQ(1, e->getPathFollowSettings()->type);
  EXPECT_EQ(2.5, e->getPathFollowSettings()->aimAhead);
  ASSERT_TRUE(e->hasEmitter());
  EXPECT_EQ(e.get(), e->getEmitter()->getOwner());
  EXPECT_EQ(5, e->getEmitter()->maxEntities);
  EXPECT_EQ(-3, e->getEmitter()->priorityRange);
  EXPECT_EQ(10.0, e->getEmitter()->emitMaxPeriod);

  // Written and read again into a fresh copy, everything comes back.
  XmlElement written("entity");
  e->writeXml(written);
  std::string def;
  written.getStringAttribute("entitydef", &def);
  EXPECT_EQ("fish", def);
  double width = 0.0;
  // The getter's result tells of an error, not of success: false comes back although the width was
  // filled in, as the next check shows.
  EXPECT_FALSE(written.getDoubleAttribute("width", &width));
  EXPECT_NEAR(e->getWidth(), width, 1e-6);
  ElementEntityPtr again = store.get("fish")->cloneInto();
  again->readXml(written);
  // Compared with a tolerance, since the numbers have been through text.
  EXPECT_NEAR(e->getAngle(), again->getAngle(), 1e-6);
  EXPECT_NEAR(e->getArea(), again->getArea(), 1e-6);
  EXPECT_EQ(e->getPriority(), again->getPriority());
  EXPECT_EQ(e->getClipTop(), again->getClipTop());
  EXPECT_FLOAT_EQ(e->getColour().b, again->getColour().b);
  // Stops the test here if a part is missing, because the checks below read through these
  // pointers.
  ASSERT_TRUE(again->getMoveDirectionSettings() && again->getPathFollowSettings() &&
              again->hasEmitter());
  EXPECT_EQ(90.0, again->getMoveDirectionSettings()->direction);
  EXPECT_EQ("road", again->getPathFollowSettings()->pathName);
  EXPECT_EQ(-3, again->getEmitter()->priorityRange);
}

TEST_F(LevelRecord, MissingXmlAttributesGiveTheirDefaults) {
  XmlDocument doc;
  doc.parse(R"(<entity initvely="3"/>)");
  XmlElement root = doc.getRootElement();
  ElementEntityPtr e = store.get("fish")->cloneInto();
  // Position and velocity start away from 0, so the zeros expected below must come from the
  // reading and not from an untouched entity.
  e->setPosition(Point(70, 80));
  e->setInitialVelocityX(9.0);
  const double area = e->getArea();
  LogCapture log;
  e->readXml(root);
  EXPECT_DOUBLE_EQ(0.0, e->getX()) << "posx missing is 0";
  EXPECT_DOUBLE_EQ(0.0, e->getY());
  EXPECT_DOUBLE_EQ(0.0, e->getInitialVelocityX());
  EXPECT_DOUBLE_EQ(3.0, e->getInitialVelocityY());
  // Unlike the position, a missing angle does not fall back to 0.
  EXPECT_DOUBLE_EQ(33.0, e->getAngle()) << "the definition's angle";
  EXPECT_DOUBLE_EQ(area, e->getArea()) << "an area of 0 is refused, the definition's stays";
  EXPECT_FALSE(e->getMoveDirectionSettings() || e->getPathFollowSettings() || e->hasEmitter());
}

} // namespace
