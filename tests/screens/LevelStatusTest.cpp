// The status bar and the clock of the game window: sizes in real-world
// units from picometres to exaparsecs, the growth bar's progress through
// the parts of a level, the countdown, where the panel goes, the clock's
// text, and both drawn from the generated pictures.
#include "tests/screens/HudFixture.h"

#include "gui/widgets/GraphicProgressBar.h"
#include "gui/widgets/Label.h"
#include "screens/hud/LevelStatus.h"
#include "screens/hud/TimerDisplay.h"
#include "screens/hud/UnitConverter.h"
#include "world/level/MultiLevel.h"

#include <cmath>
#include <filesystem>
#include <limits>

namespace {

using graphictest::Rgba;
using hudtest::HudTest;

// Exercises the shared converter from the value down to the printed text: which unit a length
// gets, the three-digit rounding, and the fallback when the string table has no word for the unit.
// The steps are ordered, because the last ones empty the string table and destroy the converter
// that everything above them uses.
TEST_F(HudTest, UnitConverterPicksTheUnitAndPrintsThreeDigits) {
  UnitConverter *units = UnitConverter::getInstance();
  struct Case {
    double metres;
    bool abbreviated;
    const char *text;
  };
  // A unit takes over once the length would round to 1 of it at three digits, so the switch lies
  // at 0.9995 and not at 1: 999.4 m stays in metres, 999.5 m is already 1 kilometre. Lengths below
  // the smallest unit, negative lengths and NaN all print a bare "0" without a unit. At the other
  // end no larger unit can take over, so 1e40 m falls into exponent form.
  const Case cases[] = {
      {1.5e-12, false, "1.5 picometres"},
      {1e-13, false, "0"},
      {0.0, false, "0"},
      {-3.0, true, "0"},
      {std::numeric_limits<double>::quiet_NaN(), false, "0"},
      {-std::numeric_limits<double>::infinity(), false, "0"},
      // The largest unit qualifies for an endless length.
      {std::numeric_limits<double>::infinity(), true, "infEpc"},
      {std::numeric_limits<double>::infinity(), false, "inf exaparsecs"},
      {std::numeric_limits<double>::denorm_min(), false, "0"},
      {2.5e-9, true, "2.5nm"},
      {7e-6, false, "7 micrometres"},
      {0.0042, false, "4.2 millimetres"},
      {0.0123, false, "1.23 centimetres"},
      {0.999, false, "99.9 centimetres"},
      {0.9995, false, "1 metres"}, // 0.9995 of a metre takes the metre
      {0.99951, true, "1m"},
      {999.4, false, "999 metres"},
      {999.5, false, "1 kilometres"},
      {3.2e6, true, "3.2Mm"},
      {5e10, false, "50 gigametres"},
      // A gigametre to an astronomical unit is more than a thousandfold.
      {1.4e11, false, "140 gigametres"},
      {2.992e11, true, "2AU"},
      {1e15, false, "6.68 thousand astronomical units"},
      {3.086e16, true, "1pc"},
      {4e20, false, "13 kiloparsecs"},
      {3.086e22, true, "1Mpc"},
      {6.172e25, true, "2Gpc"},
      {3.086e29, false, "10 teraparsecs"},
      {3.086e33, true, "100Ppc"},
      {3.086e34, false, "1 exaparsecs"},
      {1e40, false, "3.24e+05 exaparsecs"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(units->format(c.metres, c.abbreviated), c.text) << c.metres;
  // Every unit in its turn, at one and a half of itself.
  for (int i = 0; i < UnitConverter::kUnitCount; ++i) {
    // Half as much again is enough to qualify for the unit itself but must stay short of the next
    // larger one, so a misplaced or wrong entry in the ladder of sizes shows up here.
    EXPECT_EQ(units->unitIndex(1.5 * units->unitSize(i)), i) << units->unitName(i);
    // A search that may only match at position 0 is a starts-with test. The space after 1.5 makes
    // sure the number ends there, whatever the unit's word is.
    EXPECT_EQ(units->format(1.5 * units->unitSize(i), false).rfind("1.5 ", 0), 0u)
        << units->unitName(i);
  }
  // The name is the key for the string table, not the text on screen: the key is spelled
  // "picometers", while the table's text printed above is "picometres".
  EXPECT_STREQ(units->unitName(0), "picometers");
  EXPECT_STREQ(units->unitName(17), "exaparsec");

  // A unit key the string table lacks shows its missing-key text.
  XmlDocument empty;
  // A root element without entries leaves the table with no strings at all, so even the plain
  // metre has no word while its number still prints.
  empty.parse("<Workbook/>");
  StringTable::getInstance()->load(empty);
  EXPECT_EQ(units->format(2.0, false), "2 #####");
  // The pointer held in units dangles from here on, so nothing may use it after this line. Peeking
  // returns null instead of making a new converter.
  UnitConverter::destroyInstance();
  EXPECT_EQ(UnitConverter::peekInstance(), nullptr);
}

// The function under test needs no window. Within a part the fill is the square root of the area
// gained over the area needed, clamped to 0..1; the part's zero-based index is added and the sum
// divided by the number of parts. Size 200 between 100 and 500 gives sqrt(100 / 400) = 0.5, which
// in the last of three parts becomes (2 + 0.5) / 3.
TEST(LevelStatusProgress, FillsBySquareRootWithinEachPartAndNeverDividesByZero) {
  struct Case {
    const char *name;
    double size;
    int part, parts;
    double start, target, progress;
  };
  // The last rows are the ones that could divide by zero or spread a NaN. A target at or below the
  // start counts as a filled part, so part index 1 of 2 gives (1 + 1) / 2 = 1; no parts at all
  // reads as full; a size that is not a number counts as the start of its part, here 1 / 2.
  const Case cases[] = {
      {"at the start", 100, 0, 1, 100, 500, 0.0},
      {"a quarter of the way in area", 200, 0, 1, 100, 500, 0.5},
      {"beyond the target", 900, 0, 1, 100, 500, 1.0},
      {"below the start", 50, 0, 1, 100, 500, 0.0},
      {"start of part 2 of 3", 100, 1, 3, 100, 500, 1.0 / 3},
      {"half of part 3 of 3", 200, 2, 3, 100, 500, 2.0 / 3 + 0.5 / 3},
      {"below the start of part 2", 10, 1, 3, 100, 500, 1.0 / 3},
      {"target equal to the start", 100, 0, 1, 100, 100, 1.0},
      {"target below the start", 50, 1, 2, 100, 80, 1.0},
      {"no parts", 100, 0, 0, 100, 500, 1.0},
      {"size not a number", std::nan(""), 1, 2, 100, 500, 0.5},
  };
  // The tolerance absorbs the rounding of thirds. A NaN result would fail as well, since it is not
  // within any distance of the expected value.
  for (const Case &c : cases)
    EXPECT_NEAR(LevelStatus::progressFor(c.size, c.part, c.parts, c.start, c.target), c.progress,
                1e-12)
        << c.name;
}

// Puts a status panel into the fixture's game and can supply a level for it to follow. Tests reach
// the panel through status(), which is valid only between SetUp and TearDown.
class LevelStatusTest : public HudTest {
protected:
  void SetUp() override {
    HudTest::SetUp();
    // Made once the fonts are in: the labels take theirs at once.
    panel.reset(new LevelStatus());
    // The game gets a bare pointer; the fixture remains the owner.
    game.addChild(panel.get());
  }
  void TearDown() override {
    // Torn down in the reverse order of SetUp, so the panel is gone before the base fixture takes
    // its own things apart.
    panel.reset();
    HudTest::TearDown();
  }
  // A level of three parts whose targets the multi-level file gives.
  std::unique_ptr<MultiLevel> threeParts() {
    std::filesystem::create_directories(levels.path() + "/multilevels");
    // EXPECT and not ASSERT, because a failed ASSERT returns without a value, which a function
    // returning a pointer cannot do. The tests that depend on the level's parts check it
    // themselves.
    EXPECT_TRUE(testsupport::writeFile(levels.path() + "/multilevels/three.xml",
                                       "<multilevel><level name=\"a\" triggerarea=\"500\"/>"
                                       "<level name=\"b\" triggerarea=\"800\"/>"
                                       "<level name=\"c\" triggerarea=\"2000\"/></multilevel>"));
    std::unique_ptr<MultiLevel> level(new MultiLevel(nullptr));
    // The slash at the end matters: the folder is given as a prefix to which the rest of the
    // file's path is joined.
    level->setLevelsFolder(levels.path() + "/");
    level->load("three", 0);
    return level;
  }
  testsupport::TempDir levels;
  std::unique_ptr<LevelStatus> panel;
  LevelStatus &status() { return *panel; }
};

// The panel is never told which part is running. It reads the part and its target from the level
// it was given, so each step advances the level first and then sets the size at which the new part
// starts.
TEST_F(LevelStatusTest, GrowthBarFollowsTheGooThroughThePartsAndCapsOnCounts) {
  auto level = threeParts();
  ASSERT_EQ(level->getNumParts(), 3);
  status().reset();
  status().setMultiLevel(level.get());
  status().setUnitScale(0.01);
  status().showGrowthBar();
  EXPECT_TRUE(status().isGrowthMode());
  EXPECT_TRUE(status().getGrowthBar()->isVisible());
  EXPECT_FALSE(status().getCountdownBox()->isVisible());
  status().setPartStartSize(100);

  status().setSize(100);
  EXPECT_DOUBLE_EQ(status().getProgress(), 0.0);
  // sqrt((200 - 100) / (500 - 100)) = 0.5 of the first of three parts.
  status().setSize(200);
  EXPECT_NEAR(status().getProgress(), 0.5 / 3, 1e-12);

  level->advanceToNextPart();
  status().setPartStartSize(500);
  status().setSize(500);
  EXPECT_NEAR(status().getProgress(), 1.0 / 3, 1e-12);
  status().setCapBelowFull(true);
  // Far beyond this part's target of 800, the size fills only its own third. The cap has no effect
  // yet, because two thirds lie below it.
  status().setSize(5000);
  EXPECT_DOUBLE_EQ(status().getProgress(), 2.0 / 3);

  level->advanceToNextPart();
  status().setPartStartSize(800);
  // The last part would reach 1.0 at this size, so here the cap is what holds the bar back.
  status().setSize(1e9);
  EXPECT_DOUBLE_EQ(status().getProgress(), 0.98) << "a counted part never shows full";
  status().setComplete();
  // Completion overrides both the cap and the size: 900 between 800 and 2000 would otherwise give
  // only about 0.76.
  status().setSize(900);
  EXPECT_DOUBLE_EQ(status().getProgress(), 1.0);

  // After a reset nothing of the last level remains.
  status().reset();
  EXPECT_FALSE(status().isGrowthMode());
  EXPECT_DOUBLE_EQ(status().getProgress(), 0.0);
  // Checked apart from the progress, because the bar keeps its own shown value, which glides
  // towards the progress over several ticks.
  EXPECT_DOUBLE_EQ(status().getGrowthBar()->getShownValue(), 0.0);
  EXPECT_EQ(status().getSizeText(), "");
  EXPECT_FALSE(status().getGrowthBar()->isVisible());
}

TEST_F(LevelStatusTest, DiameterTextIsBuiltOnlyWhenTheShownValueChanges) {
  auto level = threeParts();
  status().reset();
  status().setMultiLevel(level.get());
  status().setUnitScale(0.01);
  status().showGrowthBar();
  // A circle of 100 units across at a centimetre per unit.
  const double area = M_PI * 50 * 50;
  status().setSize(area);
  EXPECT_EQ(status().getSizeText(), "1 metres");
  EXPECT_EQ(status().getSizeLabel()->getText(), "1 metres");
  // Taken after the first text is set, so the checks below count only the changes that follow.
  const int changes = status().getSizeTextChanges();
  for (int i = 0; i < 5; ++i)
    status().setSize(area);
  EXPECT_EQ(status().getSizeTextChanges(), changes);
  status().setSize(M_PI * 75 * 75);
  EXPECT_EQ(status().getSizeText(), "1.5 metres");
  EXPECT_EQ(status().getSizeTextChanges(), changes + 1);
  // In countdown mode the size shows nothing.
  status().showCountdown(3);
  // This area is 200 units across and would read "2 metres", so an unchanged text proves that the
  // size was ignored.
  status().setSize(M_PI * 100 * 100);
  EXPECT_EQ(status().getSizeText(), "1.5 metres");
}

TEST_F(LevelStatusTest, CountdownShowsAtMostTheTargetAndNeverBelowZero) {
  status().reset();
  EXPECT_EQ(status().getCountLabel()->getText(), "0");
  status().showCountdown(5);
  EXPECT_TRUE(status().isCountdownMode());
  EXPECT_FALSE(status().isGrowthMode());
  EXPECT_EQ(status().getTargetLabel()->getText(), "5");
  EXPECT_TRUE(status().getCountLabel()->isVisible());
  EXPECT_FALSE(status().getGrowthBar()->isVisible());
  EXPECT_FALSE(status().getSizeLabel()->isVisible());
  EXPECT_EQ(status().getSizeBox()->getWidth(), 203);
  // The number passed is the total eaten so far, not a step, so the rows may go up and down. It is
  // held between 0 and the target: 7 of 5 shows "5", -2 shows "0".
  struct Case {
    int eaten;
    const char *shown;
  } cases[] = {{3, "3"}, {7, "5"}, {-2, "0"}, {5, "5"}};
  for (const Case &c : cases) {
    status().setSpecialCount(c.eaten);
    EXPECT_EQ(status().getCountLabel()->getText(), c.shown) << c.eaten;
  }
  // Back to growth mode the size box is the wide strip again.
  status().showGrowthBar();
  EXPECT_EQ(status().getSizeBox()->getWidth(), 226);
  EXPECT_FALSE(status().getCountLabel()->isVisible());
}

TEST_F(LevelStatusTest, CentredAtTheTopWithTwoGooPlayers) {
  status().showGrowthBar();
  // Screen positions are settled by the layout during a tick, so each change of arrangement needs
  // one before it is measured.
  tick();
  EXPECT_EQ(status().getHorizontalAlignment(), HGUI::Window::AlignLeft);
  EXPECT_EQ(status().getScreenLeft(), 10);
  EXPECT_EQ(status().getScreenTop(), 10);
  game.goos = 2;
  // The panel has to be shown again after the number of goo players changes; this call is where it
  // picks its place anew.
  status().showGrowthBar();
  tick();
  EXPECT_EQ(status().getHorizontalAlignment(), HGUI::Window::AlignCentre);
  EXPECT_EQ(status().getScreenTop(), 0);
  EXPECT_EQ(status().getScreenLeft(), (800 - status().getWidth()) / 2);
}

TEST_F(HudTest, ClockShowsWholeSecondsAndSetsItsTextOncePerSecond) {
  TimerDisplay timer;
  // Seconds are cut off, not rounded, so 59.99 stays "0:59". They are padded to two digits while
  // the minutes are not, and the clock still returns the exact time it was given.
  struct Case {
    double seconds;
    const char *text;
  } cases[] = {{65.4, "1:05"}, {59.99, "0:59"}, {0.0, "0:00"}, {600.5, "10:00"}};
  for (const Case &c : cases) {
    timer.setTime(c.seconds);
    EXPECT_EQ(timer.getLabel()->getText(), c.text) << c.seconds;
    EXPECT_DOUBLE_EQ(timer.getTime(), c.seconds);
  }
  timer.setTime(12.0);
  const int changes = timer.getTextChanges();
  // Steps of about one frame within a single second: the text stays "0:12", so it must not be set
  // again.
  for (double t = 12.0; t < 13.0; t += 0.016)
    timer.setTime(t);
  EXPECT_EQ(timer.getTextChanges(), changes);
  timer.setTime(13.0);
  EXPECT_EQ(timer.getTextChanges(), changes + 1);
  timer.setTime(std::nan(""));
  EXPECT_EQ(timer.getLabel()->getText(), "0:00");

  // Two views: centred below the status bar, deeper for the countdown.
  timer.layoutTwoViews(0);
  // The alignment is set at once, even without a parent; the screen position needs the clock in
  // the game's tree and a tick.
  EXPECT_EQ(timer.getHorizontalAlignment(), HGUI::Window::AlignCentre);
  game.addChild(&timer);
  tick();
  EXPECT_EQ(timer.getScreenTop(), 10 + 48);
  timer.layoutTwoViews(1);
  tick();
  EXPECT_EQ(timer.getScreenTop(), 10 + 64);
  timer.layoutTwoViews(7);
  tick();
  EXPECT_EQ(timer.getScreenTop(), 10 + 64) << "another victory type keeps the margins";
  timer.layoutOneView();
  tick();
  EXPECT_EQ(timer.getScreenTop(), 10);
  EXPECT_EQ(timer.getScreenRight(), 800 - 10);
  // The clock is a local variable, so it leaves the game's tree before it goes out of scope.
  game.removeChild(&timer);
}

TEST_F(LevelStatusTest, BarAndClockDrawnFromTheGeneratedPictures) {
  auto level = threeParts();
  status().reset();
  status().setMultiLevel(level.get());
  status().setUnitScale(0.01);
  status().showGrowthBar();
  status().setPartStartSize(100);
  // About 7854 square units, well past the first part's target of 500, so the first of three parts
  // is full and the progress is one third.
  status().setSize(M_PI * 50 * 50);
  TimerDisplay timer;
  game.addChild(&timer);
  timer.setTime(754.2);
  for (int i = 0; i < 150; ++i) // the bar glides to its value
    tick();
  EXPECT_DOUBLE_EQ(status().getGrowthBar()->getShownValue(), status().getProgress());
  drawTree();
  graphictest::Screen shot(screen.renderer(), 800, 600, "hud_status_and_clock.png");

  // The bar starts 20 px in from the panel, 30 down; filled orange to its
  // value, the empty slot dark.
  const int barLeft = 10 + 20, barY = 10 + 30 + 8;
  // One third of the 188 px slot is 62 px, so the fill is sampled at x = 61 and the empty slot at
  // x = 112.
  const int filled = int(188 * status().getProgress());
  // Stops the test if the bar is nearly empty, since the sample meant for the fill would then say
  // nothing.
  ASSERT_GT(filled, 20);
  const Rgba inFill = shot.at(barLeft + filled / 2, barY);
  EXPECT_GT(inFill.r, 180) << inFill;
  EXPECT_LT(inFill.b, 120) << inFill;
  const Rgba empty = shot.at(barLeft + filled + 20, barY);
  EXPECT_LT(empty.r, 60) << empty;
  // The diameter text: white pixels in the strip above the bar.
  int white = 0;
  for (int y = 10; y < 10 + 28; ++y)
    for (int x = 10; x < 10 + 226; ++x) {
      const Rgba p = shot.at(x, y);
      // Adds one for each pixel bright in all three channels. A count is compared instead of exact
      // pixels, so the shape of the glyphs does not matter.
      white += p.r > 200 && p.g > 200 && p.b > 200;
    }
  EXPECT_GT(white, 20) << "the size text";
  // The clock in the top right corner, with white digits.
  white = 0;
  for (int y = 10; y < 50; ++y)
    for (int x = 800 - 110; x < 800 - 10; ++x) {
      const Rgba p = shot.at(x, y);
      white += p.r > 200 && p.g > 200 && p.b > 200;
    }
  EXPECT_GT(white, 20) << "the clock's digits";
  // The background colour must be untouched well below the clock. The extra parentheses keep the
  // macro from splitting its arguments at the commas inside the braces.
  EXPECT_EQ(shot.at(800 - 60, 300), (Rgba{40, 90, 40, 255})) << "nothing drawn below";
  game.removeChild(&timer);
}

} // namespace
