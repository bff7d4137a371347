// Multi-level files: parts in order, the values the file gives each part,
// casual names, levels refused for holding far more than ours, part
// switching with its timed transition, and converting lengths, areas and
// positions between parts of different scales.
#include "gui/time/FrameTimer.h"
#include "world/host/WorldHost.h"
#include "world/level/Level.h"
#include "world/level/MultiLevel.h"
#include "tests/support/TestSupport.h"
#include "tests/world/WorldTestSupport.h"
#include "tools/levelwriter/LevelFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

// A macro, so that a failure reports the line of the test. Each argument is copied once and so
// evaluated once, and the do-while makes the whole a single statement that takes a semicolon.
#define EXPECT_POINT_EQ(expected, actual)                                                       \
  do {                                                                                           \
    Point e_ = (expected), a_ = (actual);                                                        \
    EXPECT_DOUBLE_EQ(e_.x, a_.x);                                                                \
    EXPECT_DOUBLE_EQ(e_.y, a_.y);                                                                \
  } while (0)

namespace {

// Gives each test a levels folder of its own: part files lie directly in it and multi-level files
// in its "multilevels" subfolder. Game step and world host are process-wide, so they are put back
// after each test.
class MultiLevelTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.path() + "/multilevels");
    savedStep = g_gameStep;
    // A fixed step makes the transition test count in exact ticks, whatever value earlier code
    // left behind.
    g_gameStep = 0.016;
  }
  void TearDown() override {
    g_gameStep = savedStep;
    // A test may have installed a host that points to tables on its own stack, gone by now.
    // Installing the plain test host again gives the next test a known start.
    resetWorldHost();
    installWorldHost(testWorldHost());
  }
  void writeMulti(const std::string &name, const std::string &xml) {
    // ASSERT in a helper ends just the helper. The test itself runs on, already marked as failed.
    ASSERT_TRUE(testsupport::writeFile(dir.path() + "/multilevels/" + name + ".xml", xml));
  }
  void writePart(const std::string &name, const std::string &xml) {
    ASSERT_TRUE(testsupport::writeFile(dir.file(name + ".xml"), xml));
  }
  // The default mode of 1 is a timed one, so names are read as given; pass 0 to get the casual
  // names. The folder must be set before load(), which builds its paths from it.
  std::unique_ptr<MultiLevel> loaded(const std::string &name, int mode = 1) {
    std::unique_ptr<MultiLevel> level(new MultiLevel(nullptr));
    level->setLevelsFolder(dir.path() + "/");
    level->load(name, mode);
    return level;
  }

  testsupport::TempDir dir;
  double savedStep = 0.0;
};

// One pixel of "b" covers ten times the length of one in "a". Neither part has a file of its own
// in the tests that use this, and the parts exist all the same.
const char *const kTwoParts = R"(<multilevel>
  <level name="a" meterperpix="1" posx="20" posy="30" triggerarea="400"/>
  <level name="b" meterperpix="10"/>
</multilevel>)";

} // namespace

TEST_F(MultiLevelTest, ConvertsLengthsAreasAndPositionsBetweenParts) {
  writeMulti("two", kTwoParts);
  auto level = loaded("two");
  ASSERT_EQ(2, level->getNumParts());
  EXPECT_EQ(nullptr, level->getPreviousPart());
  // Before the switch there is no previous part: values pass unchanged.
  EXPECT_DOUBLE_EQ(50.0, level->lengthFromPreviousPart(50.0));
  EXPECT_POINT_EQ(Point(7, 8), level->positionFromPreviousPart(Point(7, 8)));

  level->advanceToNextPart();
  EXPECT_EQ(1, level->getCurrentPartIndex());
  EXPECT_EQ("b", level->getCurrentPart()->getName());
  EXPECT_EQ("a", level->getPreviousPart()->getName());
  // The ratio is the old scale over the new one, 1 / 10: a length of 50 in "a" is 5 in "b", and
  // going back multiplies by 10.
  EXPECT_DOUBLE_EQ(0.1, level->lengthRatio(0, 1));
  EXPECT_DOUBLE_EQ(5.0, level->lengthFromPreviousPart(50.0));
  EXPECT_DOUBLE_EQ(50.0, level->lengthToPreviousPart(5.0));
  // Areas take the ratio squared: 100 * 0.1 * 0.1 is 1, and in the other direction 100 * 10 * 10
  // is 10000.
  EXPECT_DOUBLE_EQ(1.0, level->convertArea(100.0, 0, 1));
  EXPECT_DOUBLE_EQ(10000.0, level->convertArea(100.0, 1, 0));
  EXPECT_DOUBLE_EQ(100.0, level->convertArea(100.0, 0, 7)) << "a missing part converts nothing";
  // The point is scaled first and then moved by the position stored with part "a": (100, 0)
  // becomes (10, 0), and adding (20, 30) gives (30, 30).
  Point p = level->positionFromPreviousPart(Point(100, 0));
  EXPECT_DOUBLE_EQ(30.0, p.x);
  EXPECT_DOUBLE_EQ(30.0, p.y);
  // The reverse has to undo those steps in the opposite order: take away (20, 30), then multiply
  // by 10. Swapping them would not lead back to (100, 0).
  Point back = level->positionToPreviousPart(p);
  EXPECT_DOUBLE_EQ(100.0, back.x);
  EXPECT_DOUBLE_EQ(0.0, back.y);
}

TEST_F(MultiLevelTest, TransitionRunsHalfASecondOfGameSteps) {
  writeMulti("two", kTwoParts);
  auto level = loaded("two");
  EXPECT_FALSE(level->isTransitioning());
  level->advanceToNextPart();
  ASSERT_TRUE(level->isTransitioning());
  EXPECT_DOUBLE_EQ(0.0, level->getTransitionProgress());
  // 31 steps of 0.016 make 0.496 seconds, which is 0.992 of the half second.
  for (int tick = 0; tick < 31; ++tick)
    level->updateTransition();
  EXPECT_TRUE(level->isTransitioning());
  EXPECT_NEAR(0.992, level->getTransitionProgress(), 1e-9);
  // The 32nd step reaches 0.512 seconds. Progress is held at 1.0 and does not go on to 1.024.
  level->updateTransition();
  EXPECT_FALSE(level->isTransitioning());
  EXPECT_DOUBLE_EQ(1.0, level->getTransitionProgress());
  level->updateTransition();
  EXPECT_DOUBLE_EQ(1.0, level->getTransitionProgress()) << "time stops with the transition";

  // On the last part nothing moves and no transition starts.
  EXPECT_FALSE(level->hasNextPart());
  level->advanceToNextPart();
  EXPECT_EQ(1, level->getCurrentPartIndex());
  EXPECT_FALSE(level->isTransitioning());

  // Ending a transition when none is running is allowed and changes nothing.
  level->endTransition();
  EXPECT_FALSE(level->isTransitioning());
}

TEST_F(MultiLevelTest, FileValuesOverrideThePartFilesAndDefaultsHold) {
  writeMulti("values", R"(<m timelimit="90" victorytype="1" numspecialentities="4"
      goldtime="11" silvertime="22" bronzetime="33" smallfailstring="fail_key"
      tipscriptfunction="tip" comicstartfunction="cs" comicendfunction="ce">
    <level name="first" meterperpix="2.5" posx="-5" posy="6" triggerarea="1234"
           triggerspecial="3" gootostart="true"/>
    <other name="ignored"/>
    <level name="second"/>
    <level name="third" meterperpix="0"/>
  </m>)");
  // The first part is the only one with a file, so the same test shows values merged from two
  // files and, for the others, what a missing file leaves.
  writePart("first", R"(<part edgeleft="-10" edgeright="10" growthrate="0.5"/>)");
  // Each lookup answers differently for a different part name, so a mixed-up name or a swapped
  // list shows in the checks below.
  struct Tables : PartTablesHost {
    Colour levelNameToColour(const std::string &name) const override {
      return name == "first" ? Colour(1.0f, 0.0f, 0.0f, 1.0f) : Colour(0.0f, 0.0f, 1.0f, 1.0f);
    }
    bool levelInSpecialList(const std::string &name) const override { return name == "second"; }
    bool levelIsSpecialSingle(const std::string &name) const override { return name == "third"; }
  } tables;
  // Starts from the ordinary test host and replaces one pointer, so the other services stay in
  // place. The host refers to the tables without owning them, and they outlive the level here.
  WorldHost host = testWorldHost();
  host.partTables = &tables;
  installWorldHost(host);

  auto level = loaded("values");
  EXPECT_EQ(90, level->getTimeLimit());
  EXPECT_EQ(1, level->getVictoryType());
  EXPECT_EQ(4, level->getNumSpecialEntities());
  EXPECT_EQ(11, level->getGoldTime());
  EXPECT_EQ(22, level->getSilverTime());
  EXPECT_EQ(33, level->getBronzeTime());
  EXPECT_EQ("fail_key", level->getSmallFailString());
  EXPECT_EQ("tip", level->getTipScriptFunction());
  EXPECT_EQ("cs", level->getComicStartFunction());
  EXPECT_EQ("ce", level->getComicEndFunction());
  EXPECT_EQ("levelmusic_default", level->getLevelMusicScript());

  // The element called "other" is passed over, and the parts keep the order of the file.
  ASSERT_EQ(3, level->getNumParts());
  const Level *first = level->getPart(0);
  EXPECT_EQ("first", first->getName());
  EXPECT_DOUBLE_EQ(2.5, first->getMetersPerPixel());
  EXPECT_POINT_EQ(Point(-5, 6), first->getPartPosition());
  EXPECT_DOUBLE_EQ(1234.0, first->getTriggerArea());
  EXPECT_EQ(3, first->getTriggerSpecial());
  EXPECT_TRUE(first->isGooToStart());
  EXPECT_DOUBLE_EQ(-10.0, first->getEdgeLeft()) << "the part's own file was read";
  EXPECT_DOUBLE_EQ(0.5, first->getGrowthRate());
  EXPECT_FLOAT_EQ(1.0f, first->getBackgroundColour().r);
  EXPECT_FALSE(first->isInSpecialList());
  // A part without layers still gets an engine, so callers can ask it for its layers without a
  // null check.
  ASSERT_NE(nullptr, first->getElementEngine());
  EXPECT_EQ(0, first->getElementEngine()->getNumLayers()) << "no layers in the part file";

  const Level *second = level->getPart(1);
  EXPECT_DOUBLE_EQ(100.0, second->getMetersPerPixel()) << "absent: 100, not the part's 1";
  EXPECT_DOUBLE_EQ(0.0, second->getTriggerArea()) << "absent trigger area reads 0";
  EXPECT_EQ(-1, second->getTriggerSpecial());
  EXPECT_FALSE(second->isGooToStart());
  EXPECT_FLOAT_EQ(1.0f, second->getBackgroundColour().b);
  EXPECT_TRUE(second->isInSpecialList());
  EXPECT_FALSE(second->isSpecialSingle());
  EXPECT_TRUE(second->isNothingSmallerCheck());
  EXPECT_DOUBLE_EQ(-2000.0, second->getEdgeLeft()) << "missing part files leave the defaults";

  // A scale of 0 cannot be used, as conversions divide by it. It is therefore refused and the
  // part's own 1.0 stays, whereas an absent attribute gives 100.
  EXPECT_DOUBLE_EQ(1.0, level->getPart(2)->getMetersPerPixel()) << "0 keeps 1.0";
  EXPECT_TRUE(level->getPart(2)->isSpecialSingle());
}

TEST_F(MultiLevelTest, WithoutTablesPartsAreGreyAndOffBothLists) {
  writeMulti("one", R"(<m><level name="x"/></m>)");
  auto level = loaded("one");
  ASSERT_EQ(1, level->getNumParts());
  // A reference into the part, valid while the level lives and does not load again.
  const Colour &c = level->getCurrentPart()->getBackgroundColour();
  EXPECT_FLOAT_EQ(0.5f, c.r);
  EXPECT_FLOAT_EQ(0.5f, c.g);
  EXPECT_FLOAT_EQ(0.5f, c.b);
  EXPECT_FALSE(level->getCurrentPart()->isInSpecialList());
  EXPECT_FALSE(level->getCurrentPart()->isSpecialSingle());
}

TEST_F(MultiLevelTest, CasualNamesOnlyInUntimedMode) {
  writeMulti("romeratcas1", R"(<m><level name="casual"/></m>)");
  writeMulti("romerat1", R"(<m><level name="timed"/><level name="timed2"/></m>)");
  auto untimed = loaded("romerat1", 0);
  // The level keeps the name that was asked for, although its content comes from the romeratcas1
  // file. Code that looks a level up by name does not notice the swap.
  EXPECT_EQ("romerat1", untimed->getName());
  ASSERT_EQ(1, untimed->getNumParts());
  EXPECT_EQ("casual", untimed->getPart(0)->getName());
  auto timed = loaded("romerat1", 1);
  EXPECT_EQ(2, timed->getNumParts());

  // The change applies to listed names in exact spelling: egyptcow2 and EgyptCow1 pass through,
  // and so does egyptcow1 in mode 1. Where it applies, "cas" goes in before the final digit.
  struct Case {
    const char *asked;
    int mode;
    const char *read;
  } cases[] = {{"romelionfish1", 0, "romelionfishcas1"}, {"romerat1", 0, "romeratcas1"},
               {"romeglad1", 0, "romegladcas1"},         {"japanmouse1", 0, "japanmousecas1"},
               {"egyptcow1", 0, "egyptcowcas1"},         {"egyptcow1", 1, "egyptcow1"},
               {"egyptcow2", 0, "egyptcow2"},            {"EgyptCow1", 0, "EgyptCow1"}};
  for (const Case &c : cases)
    EXPECT_EQ(c.read, MultiLevel::applyCasualNames(c.asked, c.mode)) << c.asked << " " << c.mode;
  EXPECT_EQ(dir.path() + "/multilevels/abc.xml", untimed->getFilePath("abc"));
}

TEST_F(MultiLevelTest, MissingOrBrokenFileGivesNoParts) {
  writeMulti("broken", "<m><level name=\"a\"></m");
  writeMulti("norootchildren", "<!-- nothing -->");
  // Three ways to have no parts: no file at all, a file cut off within a closing tag, and one
  // holding a comment but no root element. All must leave the level in the same empty state.
  for (const char *name : {"absent", "broken", "norootchildren"}) {
    auto level = loaded(name);
    EXPECT_EQ(0, level->getNumParts()) << name;
    EXPECT_EQ(-1, level->getCurrentPartIndex());
    EXPECT_EQ(nullptr, level->getCurrentPart());
    EXPECT_EQ(nullptr, level->getPreviousPart());
    EXPECT_EQ(nullptr, level->getPart(0));
    EXPECT_EQ(nullptr, level->getPart(-1));
    EXPECT_FALSE(level->hasNextPart());
    // With no parts the index is -1. Simply adding 1 would make it 0 and point to a part that is
    // not there.
    level->advanceToNextPart();
    EXPECT_EQ(-1, level->getCurrentPartIndex());
    EXPECT_FALSE(level->isTransitioning());
    EXPECT_DOUBLE_EQ(3.0, level->lengthFromPreviousPart(3.0));
    // The name is kept although nothing was loaded.
    EXPECT_EQ(name, level->getName());
  }
}

TEST_F(MultiLevelTest, FindsTheFirstPartOfAName) {
  writeMulti("dup", R"(<m><level name="a" meterperpix="1"/><level name="b"/>
                          <level name="a" meterperpix="3"/></m>)");
  auto level = loaded("dup");
  // Both parts called "a" are loaded; the search returns the earlier one, and the later one can be
  // reached by its index.
  EXPECT_EQ(0, level->findPartIndex("a"));
  EXPECT_EQ(1, level->findPartIndex("b"));
  // Names are compared with case.
  EXPECT_EQ(-1, level->findPartIndex("A"));
  EXPECT_EQ(nullptr, level->findPart("c"));
  EXPECT_EQ(level->getPart(1), level->findPart("b"));
}

TEST_F(MultiLevelTest, BadNumbersKeepDefaultsAndAreLogged) {
  // The special count is there for a reason: without one, a trigger area that is not a number gets
  // the whole level refused, and there would be no part to check.
  writeMulti("bad", R"(<m timelimit="x"><level name="a" meterperpix="nan" posx="inf"
      posy="1e999" triggerarea="-nan" triggerspecial="1"/></m>)");
  LogCapture log;
  auto level = loaded("bad");
  EXPECT_EQ(100, level->getTimeLimit());
  ASSERT_EQ(1, level->getNumParts());
  const Level *part = level->getPart(0);
  // A bad scale is treated as an absent one and gives 100, not the 1.0 of a part that was never
  // given a value.
  EXPECT_DOUBLE_EQ(100.0, part->getMetersPerPixel());
  EXPECT_POINT_EQ(Point(0, 0), part->getPartPosition());
  EXPECT_DOUBLE_EQ(0.0, part->getTriggerArea());
  // The time limit and the part's scale, x, y and trigger area make the five.
  EXPECT_GE(log.count("not a usable number"), 5);
}

// A trigger area is the number written, exponent and all, kept inside an
// int; read by its leading digits "8.381e3" would be 8 and win at once.
TEST_F(MultiLevelTest, TriggerAreaIsTheWholeNumberWrittenKeptInsideAnInt) {
  writePart("a", "<p><elementengine><layer/></elementengine></p>");
  const struct {
    const char *text;
    double area;
  } cases[] = {
      {"8.381e3", 8381},
      {"1E4", 10000},
      {"1e300", 2147483647.0},
      {"2.5e2px", 250},
      {"1234", 1234},
      {"99.9", 99},
      {" 7e1", 70},
      {"-1e300", -2147483648.0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    // Naming a special count, even 0, lifts the check of the area's value. Without it the row with
    // -1e300 would be refused instead of showing the lower limit.
    writeMulti("m", std::string("<m><level name=\"a\" triggerspecial=\"0\" triggerarea=\"") +
                        c.text + "\"/></m>");
    auto level = loaded("m");
    ASSERT_EQ(1, level->getNumParts());
    EXPECT_DOUBLE_EQ(c.area, level->getPart(0)->getTriggerArea());
  }
  // Without a special count, an exponent that leaves less than 1 still wins
  // at once and is refused.
  writeMulti("m", R"(<m><level name="a" triggerarea="5e-1"/></m>)");
  LogCapture log;
  EXPECT_EQ(0, loaded("m")->getNumParts());
  EXPECT_EQ(1, log.count("refused"));
}

TEST_F(MultiLevelTest, MusicTracksKeepTheirOrderUntilTheNextLoad) {
  writeMulti("one", R"(<m><level name="x"/></m>)");
  auto level = loaded("one");
  // The same track is added twice: the list keeps duplicates and is not sorted.
  level->addMusicTrack(7);
  level->addMusicTrack(2);
  level->addMusicTrack(7);
  EXPECT_EQ((std::vector<int32_t>{7, 2, 7}), level->getMusicTracks());
  // Loading into the same object starts afresh. The folder set earlier still holds, so it need not
  // be given again.
  level->load("one", 1);
  EXPECT_TRUE(level->getMusicTracks().empty());
  EXPECT_EQ(1, level->getNumParts()) << "a second load replaces the parts";
}

// A plain TEST, since no files or world services are needed. It covers a part by itself, whose
// defaults differ from those a multi-level file gives.
TEST(LevelPart, SettersGuardTheirValues) {
  Level part;
  part.setMetersPerPixel(1e-19);
  EXPECT_DOUBLE_EQ(1.0, part.getMetersPerPixel());
  // Neither a negative nor an infinite scale is taken. One check after both is enough, as either
  // value would show.
  part.setMetersPerPixel(-4);
  part.setMetersPerPixel(std::numeric_limits<double>::infinity());
  EXPECT_DOUBLE_EQ(1.0, part.getMetersPerPixel());
  // Just above the limit, which lies between 1e-19 and this value, so very small scales still
  // work.
  part.setMetersPerPixel(2e-19);
  EXPECT_DOUBLE_EQ(2e-19, part.getMetersPerPixel());
  // The default of a part on its own. Read from a multi-level file without the attribute, the area
  // is 0 instead.
  EXPECT_DOUBLE_EQ(100000.0, part.getTriggerArea());
  part.setTriggerArea(std::nan(""));
  EXPECT_DOUBLE_EQ(100000.0, part.getTriggerArea());
  part.setTriggerArea(55);
  EXPECT_DOUBLE_EQ(55.0, part.getTriggerArea());
  // One bad coordinate rejects the whole point: y stays 0 although the 1 was usable.
  part.setPartPosition(Point(std::nan(""), 1));
  EXPECT_POINT_EQ(Point(0, 0), part.getPartPosition());
  EXPECT_TRUE(part.isNothingSmallerCheck());
  EXPECT_EQ(0, part.getSpecialCount());
  // Without an engine the engine operations do nothing.
  part.resetEntities();
  part.setNeededImages();
  part.setNeededSounds();
  part.releaseNeededImages();
}

// The caps hold for the level as a whole: the entity and decoration
// records of all its parts count together, and the part that would take
// the level past the cap refuses it with one log line.
TEST_F(MultiLevelTest, RecordsOfAllPartsCountTowardsTheLevelsCap) {
  const int cap = Layer::kMaxRecordsPerLevel;
  const int perPart = Layer::kMaxEntitiesPerPart;
  // The first cases fill the cap with full parts. With a remainder they would end below it, and
  // the case with one record more would not go over.
  static_assert(Layer::kMaxRecordsPerLevel % Layer::kMaxEntitiesPerPart == 0);
  // A one-layer part claiming that many entity records (zero bytes: the
  // world's catalogue reads none of them) or decoration records (of zero
  // bytes each).
  auto binary = [](int entities, int decorations) {
    levelfile::LevelBinWriter w;
    w.head({}, 1);
    w.beginGroup(0);
    w.beginGroup(0);
    w.beginGroup(entities);
    w.out().raw(std::string(static_cast<size_t>(entities) * 100, '\0'));
    w.beginGroup(decorations);
    w.out().raw(std::string(static_cast<size_t>(decorations) * 30, '\0'));
    return w.bytes();
  };
  struct Part {
    int entities;
    int decorations;
  };
  struct Case {
    std::string what;
    std::vector<Part> parts;
    int refusedPart; // -1: the level loads
  };
  std::vector<Part> full(static_cast<size_t>(cap / perPart), Part{perPart, 0});
  // Takes the list by value, so adding a part here leaves the original unchanged for the other
  // rows.
  auto plus = [](std::vector<Part> parts, Part more) {
    parts.push_back(more);
    return parts;
  };
  // The rows come in pairs, one exactly at the cap and one a single record over it. Where full
  // parts come first, the one to blame is the last added, and its index is the old size of the
  // list.
  const Case cases[] = {
      {"entities up to the cap", full, -1},
      {"one entity more in another part", plus(full, {1, 0}), int(full.size())},
      {"decorations up to the cap", {{0, cap}}, -1},
      {"one decoration more", {{0, cap + 1}}, 0},
      {"entities and decorations up to the cap", {{perPart, 0}, {0, cap - perPart}}, -1},
      {"one decoration more after entities", {{perPart, 0}, {0, cap - perPart + 1}}, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::string multi = "<m>";
    for (size_t i = 0; i < c.parts.size(); ++i) {
      const std::string name = "p" + std::to_string(i);
      // The layer is needed for the section to be read at all. Part files left from an earlier row
      // are not listed in the new level and so have no effect.
      writePart(name, "<p><elementengine><layer/></elementengine></p>");
      ASSERT_TRUE(testsupport::writeFile(dir.file(name + ".bin"),
                                         binary(c.parts[i].entities, c.parts[i].decorations)));
      // A positive area, so that the record counts are the one possible reason for a refusal.
      multi += "<level name=\"" + name + "\" triggerarea=\"100\"/>";
    }
    writeMulti("m", multi + "</m>");
    LogCapture log;
    auto level = loaded("m");
    if (c.refusedPart < 0) {
      EXPECT_EQ(int(c.parts.size()), level->getNumParts());
      EXPECT_EQ(0, log.count("refused"));
      continue;
    }
    // The parts before the offending one had loaded without trouble, and they are dropped as well.
    EXPECT_EQ(0, level->getNumParts());
    EXPECT_EQ(nullptr, level->getCurrentPart());
    EXPECT_EQ(1, log.count("refused"));
    EXPECT_EQ(1, log.count("Level part p" + std::to_string(c.refusedPart) +
                           " refused: its level would hold more than " + std::to_string(cap) +
                           " entities and decorations"));
  }
}

// Part names become file paths: only plain names are loaded, every other
// part is logged and left out.
TEST_F(MultiLevelTest, OnlyPlainPartNamesAreLoaded) {
  // Letters, digits, '-' and '_' are what a plain name may hold; this one has all of them.
  writePart("plain-Part_2", R"(<p edgeright="700"/>)");
  ASSERT_TRUE(testsupport::writeFile(dir.file("secret.xml"), R"(<p edgeright="900"/>)"));
  writeMulti("names", R"(<m>
    <level name="plain-Part_2"/>
    <level name="../secret"/>
    <level name="sub/secret"/>
    <level name="secret.xml"/>
    <level name="a b"/>
    <level name="..\secret"/>
    <level name="caf&#233;"/>
    <level name=""/>
    <level/>
    <level name="x"/>
  </m>)");
  LogCapture log;
  auto level = loaded("names");
  // The part "x" has no file of its own and still counts: a name is judged by its characters, not
  // by whether a file exists.
  ASSERT_EQ(2, level->getNumParts());
  EXPECT_EQ("plain-Part_2", level->getPart(0)->getName());
  EXPECT_DOUBLE_EQ(700.0, level->getPart(0)->getEdgeRight());
  EXPECT_EQ("x", level->getPart(1)->getName());
  // Eight names fail: two with "..", one with a slash, one with a dot, one with a blank, one with
  // an accented letter, one empty and one absent.
  EXPECT_EQ(8, log.count("is not a plain name; part skipped"));
  EXPECT_EQ(1, log.count("Multi-level: part name \"../secret\" is not a plain name; part skipped"));
}

// Levels far beyond any of ours (too many parts, a part with too many
// entities, a given trigger area that would win at once) are refused whole
// before they cost anything: one log line, no parts, as a missing file.
TEST_F(MultiLevelTest, LevelsFarBeyondOursAreRefusedWithOneLogLine) {
  // Builds a level of that many parts p0, p1 and so on, all with the same attributes, so that a
  // row differs from its neighbour in one respect.
  auto parts = [](int count, const std::string &attributes) {
    std::string xml = "<m>";
    for (int i = 0; i < count; ++i)
      xml += "<level name=\"p" + std::to_string(i) + "\" " + attributes + "/>";
    return xml + "</m>";
  };
  // A one-layer part claiming that many entity records (zero bytes: the
  // world's catalogue reads none of them).
  auto entities = [](int count) {
    levelfile::LevelBinWriter w;
    w.head({}, 1);
    w.beginGroup(0);
    w.beginGroup(0);
    w.beginGroup(count);
    w.out().raw(std::string(static_cast<size_t>(count) * 100, '\0'));
    return w.bytes();
  };
  struct Case {
    std::string what;
    std::string multi;
    // The other parts have no binary file in any row, which keeps the entity count of p0 the sole
    // one that matters.
    int entities; // of part p0; -1: no binary file
    int parts;
    std::string logged;
  };
  // The limits come from the constants, but the expected log texts spell out 32 and 20000. Whoever
  // changes a limit has to change those texts too.
  const int maxParts = MultiLevel::kMaxParts;
  const int maxEntities = Layer::kMaxEntitiesPerPart;
  const std::string area = "triggerarea=\"100\"";
  // Each limit is tried from both sides where it has two: exactly 32 parts load and 33 do not. A
  // given special count lets a bad area pass, and an area beyond an int is held at the largest
  // one, so it loads.
  const Case cases[] = {
      {"most parts", parts(maxParts, area), -1, maxParts, ""},
      {"too many parts", parts(maxParts + 1, area), -1, 0,
       "Multi-level: more than 32 parts; level refused"},
      {"negative area", "<m><level name=\"p0\" triggerarea=\"100\"/><level name=\"p1\" triggerarea=\"-5\"/></m>",
       -1, 0, "Multi-level: part p1 has the trigger area -5; level refused"},
      {"zero area", parts(1, "triggerarea=\"0\""), -1, 0,
       "Multi-level: part p0 has the trigger area 0; level refused"},
      {"special count decides", parts(1, "triggerarea=\"-5\" triggerspecial=\"2\""), -1, 1, ""},
      {"NaN area", parts(1, "triggerarea=\"nan\""), -1, 0,
       "Multi-level: part p0 has the trigger area nan; level refused"},
      {"infinite area", parts(1, "triggerarea=\"inf\""), -1, 0,
       "Multi-level: part p0 has the trigger area inf; level refused"},
      {"area no number", parts(1, "triggerarea=\"big\""), -1, 0,
       "Multi-level: part p0 has the trigger area big; level refused"},
      {"special count decides for NaN", parts(1, "triggerarea=\"nan\" triggerspecial=\"2\""), -1, 1,
       ""},
      {"area beyond an int", parts(1, "triggerarea=\"99999999999\""), -1, 1, ""},
      {"most entities", parts(2, area), maxEntities, 2, ""},
      {"too many entities", parts(2, area), maxEntities + 1, 0,
       "Level part p0 refused: more than 20000 entities"},
  };
  writePart("p0", "<p><elementengine><layer/></elementengine></p>");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    writeMulti("m", c.multi);
    // Rows share the folder, so a binary file from an earlier row would otherwise give p0 entities
    // in a row meant to have none.
    std::remove(dir.file("p0.bin").c_str());
    if (c.entities >= 0)
      ASSERT_TRUE(testsupport::writeFile(dir.file("p0.bin"), entities(c.entities)));
    LogCapture log;
    auto level = loaded("m");
    EXPECT_EQ(c.parts, level->getNumParts());
    if (c.logged.empty()) {
      // Other lines are allowed in a level that loads, such as the one about an unusable number
      // when a special count decides for a NaN area.
      EXPECT_EQ(0, log.count("refused"));
      continue;
    }
    EXPECT_EQ(nullptr, level->getCurrentPart());
    // Counts the whole log, not just matches: a refused level must not also report its separate
    // faults. It is an ASSERT because the next line reads the first entry.
    ASSERT_EQ(1u, log.lines().size());
    EXPECT_EQ(c.logged, log.lines()[0]);
  }
}
