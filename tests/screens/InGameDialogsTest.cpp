// The pause, failure and victory dialogs over a stand-in game window: every
// road out of them hands the focus lock on so the window beneath takes keys
// again, the pause keys resume, the victory window counts the eaten kinds at
// its rates into its grid and earns its medal, continue writes the eaten
// totals and the progress, and each dialog is drawn.
#include "tests/screens/DialogTreeTest.h"

#include "engine/src/generic/KEvent.h"
#include "entities/eaten/EatenCatalogueAdapter.h"
#include "entities/eaten/EatenEntityDefs.h"
#include "entities/entity/ElementEntity.h"
#include "gui/data/StringTable.h"
#include "gui/data/XmlDocument.h"
#include "gui/image/ImageMaps.h"
#include "gui/input/Input.h"
#include "gui/particles/ParticleEngine.h"
#include "gui/util/TextUtils.h"
#include "gui/widgets/Graphic.h"
#include "gui/widgets/GroupBox.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/TextBox.h"
#include "gui/widgets/TextButton.h"
#include "screens/endlevel/FailureWindow.h"
#include "screens/endlevel/VictoryWindow.h"
#include "screens/host/InGameRoads.h"
#include "screens/pause/GamePaused.h"
#include "services/eaten/EatenCounts.h"
#include "services/eaten/TotalEntitiesEaten.h"
#include "services/options/Options.h"
#include "services/profiles/Profiles.h"
#include "services/progress/LevelProgress.h"
#include "world/levels/LevelDefinitions.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

using graphictest::Rgba;
using windowtest::callLog;
using windowtest::RecordingWindow;

// Counts the calls and opens nothing. The counts run on through a whole test, so a test that walks
// several roads checks the sums at its end.
class RecordingRoads : public InGameRoads {
public:
  void refreshLevelSelect(HGUI::Window &) override { ++refreshes; }
  void showLevelSelectAfterVictory(HGUI::Window &) override { ++victoryShows; }
  void openOptionsFromGame(HGUI::Window &) override { ++optionsFromGame; }
  int refreshes = 0, victoryShows = 0, optionsFromGame = 0;
};

class InGameDialogsTest : public DialogTreeTest {
protected:
  void SetUp() override {
    DialogTreeTest::SetUp();
    // Only the pointer is handed over; the roads stay a member of the fixture, which is why
    // TearDown installs null again.
    installInGameRoads(&roads);
    for (RecordingWindow *w : {&game, &levelSelect, &mainMenu, &options}) {
      manager->addWindow(w);
      w->setVisible(false);
      w->setFocusLock(false);
    }
    paused = std::make_unique<GamePaused>();
    failure = std::make_unique<FailureWindow>();
    victory = std::make_unique<VictoryWindow>();
    // The casts give the list one element type; three different pointer types could not be deduced
    // for it.
    for (HGUI::Window *w : {static_cast<HGUI::Window *>(paused.get()),
                            static_cast<HGUI::Window *>(failure.get()),
                            static_cast<HGUI::Window *>(victory.get())}) {
      manager->addWindow(w);
      w->setVisible(false);
    }
    tick();
  }
  // The dialogs go first, while the roads and singletons they may use still stand. The totals are
  // destroyed before their catalogue is unset, and the catalogue is unset because it is a member
  // of this fixture. Dropping the singletons keeps one test's profile, progress and kinds out of
  // the next.
  void TearDown() override {
    paused.reset();
    failure.reset();
    victory.reset();
    installInGameRoads(nullptr);
    TotalEntitiesEaten::destroyInstance();
    TotalEntitiesEaten::setCatalogue(nullptr);
    LevelProgress::destroyInstance();
    Profiles::destroyInstance();
    EatenEntityDefs::deleteInstance();
    DialogTreeTest::TearDown();
  }

  // The game as it plays: shown and taking input.
  void playing() {
    game.setVisible(true);
    game.setFocusLock(true);
    tick();
  }
  // A dialog slid in over the game the way the game window brings it up.
  void bringUp(HGUI::Window &dialog) {
    // The game gives up its lock before the dialog takes one, so the two never hold it together.
    // Nothing calls setVisible here: the slide-in itself brings the dialog into view, and settle
    // runs it to its end.
    game.setFocusLock(false);
    dialog.setTransition(makeSlideIn());
    dialog.setFocusLock(true);
    manager->bringWindowToFront(&dialog);
    settle(dialog);
  }
  // Makes a new transition for each call. Its 0.3 s last about 19 ticks of 0.016 s, which leaves
  // room to press a button while a dialog is still sliding in.
  static HGUI::Transition *makeSlideIn() {
    auto *t = new HGUI::Transition();
    t->setType(9);
    t->setSecondaryType(8);
    t->setAngle(90);
    t->setDuration(0.3);
    return t;
  }
  // A key pressed now reaches the window: it holds the input.
  bool takesKeys(RecordingWindow &w) {
    // The log is emptied after the tick, so a key event found in it comes from this press alone.
    // The probe is the A key because it is none of the keys that resume from pause, and so it can
    // be used while that dialog shows.
    tick();
    callLog().clear();
    key(K_VK_A);
    const std::string mark = w.getName() + ":event " + std::to_string(GuiEvent::KeyDown);
    return std::find(callLog().begin(), callLog().end(), mark) != callLog().end();
  }

  RecordingRoads roads;
  EatenCatalogueAdapter catalogue;
  RecordingWindow game{"gamewindow", 0, 0, W, H};
  RecordingWindow levelSelect{"levelselect", 0, 0, W, H};
  RecordingWindow mainMenu{"mainmenu", 0, 0, W, H};
  RecordingWindow options{"optionswindow", 0, 0, 600, 460};
  std::unique_ptr<GamePaused> paused;
  std::unique_ptr<FailureWindow> failure;
  std::unique_ptr<VictoryWindow> victory;
};

TEST_F(InGameDialogsTest, EachPauseKeyResumesAndTheGameTakesKeysAgain) {
  for (int pauseKey : {K_VK_SPACE, K_VK_ESCAPE, K_VK_P}) {
    SCOPED_TRACE(pauseKey);
    playing();
    bringUp(*paused);
    ASSERT_TRUE(paused->isVisible());
    EXPECT_FALSE(takesKeys(game)) << "the dialog holds the keys while it shows";
    EXPECT_TRUE(paused->isVisible()) << "another key does not resume";

    key(pauseKey);
    HGUI::Transition *out = paused->getTransition();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->getType(), 10);
    EXPECT_EQ(out->getSecondaryType(), 7);
    EXPECT_FALSE(paused->isFocusLocked());
    // The lock passes to the game on the key press itself, while the dialog is still sliding out.
    EXPECT_TRUE(game.isFocusLocked());
    // Pressed again during the slide-out, it changes nothing.
    key(pauseKey);
    // The pointer is compared, not the type: a second press that started another slide-out of the
    // same kind would still be caught.
    EXPECT_EQ(paused->getTransition(), out);
    settle(*paused);
    EXPECT_FALSE(paused->isVisible());
    EXPECT_TRUE(takesKeys(game));
  }
}

TEST_F(InGameDialogsTest, EveryRoadOutOfADialogLeavesTheWindowBeneathTakingKeys) {
  // One way out of a dialog: the button clicked, the window that has to hold the input afterwards,
  // and the type of the dialog's own outgoing transition.
  struct Road {
    const char *name;
    HGUI::Window *dialog;
    HGUI::Window *button;
    RecordingWindow *next;
    int dialogOut;
    bool endOfLevel; // the game faded out before the dialog came
  } roadsOut[] = {
      {"pause resume", paused.get(), paused->getResumeButton(), &game, 10, false},
      {"pause level select", paused.get(), paused->getLevelSelectButton(), &levelSelect, 7, false},
      {"pause main menu", paused.get(), paused->getMainMenuButton(), &mainMenu, 7, false},
      {"pause options", paused.get(), paused->getOptionsButton(), &options, 5, false},
      {"failure level select", failure.get(), failure->getLevelSelectButton(), &levelSelect, 7,
       true},
      {"victory continue", victory.get(), victory->getContinueButton(), &levelSelect, 5, true},
  };
  for (const Road &road : roadsOut) {
    SCOPED_TRACE(road.name);
    // The road before left its next window shown and locked, which would make the checks of this
    // road pass by themselves.
    for (RecordingWindow *w : {&levelSelect, &mainMenu, &options}) {
      w->setVisible(false);
      w->setFocusLock(false);
    }
    playing();
    if (road.endOfLevel)
      game.setVisible(false);
    bringUp(*road.dialog);
    // The click goes straight to the dialog's listener side, without mouse or hit test. The
    // dynamic_cast is needed because the table holds plain Window pointers.
    dynamic_cast<HGUI::Listener *>(road.dialog)->onButtonClicked(road.button);
    ASSERT_NE(road.dialog->getTransition(), nullptr);
    EXPECT_EQ(road.dialog->getTransition()->getType(), road.dialogOut);
    EXPECT_FALSE(road.dialog->isFocusLocked());
    // Checked before settleAll: the next window gets the lock at the click, not when the
    // transitions end.
    EXPECT_TRUE(road.next->isFocusLocked());
    settleAll();
    EXPECT_FALSE(road.dialog->isVisible());
    EXPECT_TRUE(road.next->isVisible());
    EXPECT_TRUE(takesKeys(*road.next));
    // Only the resume road ends at the game. On the others it must be gone, whether it was still
    // shown under the pause dialog or already hidden at the end of the level.
    if (road.next != &game) {
      EXPECT_FALSE(game.isFocusLocked());
      EXPECT_FALSE(game.isVisible()) << "the game fades out under the next screen";
    }
  }
  // Three roads lead to the level select, but the victory's is counted in victoryShows, so the
  // refreshes come to 2 and not 3.
  EXPECT_EQ(roads.refreshes, 2) << "both roads to the level select refresh it";
  EXPECT_EQ(roads.victoryShows, 1);
  EXPECT_EQ(roads.optionsFromGame, 1);
}

TEST_F(InGameDialogsTest, ThePauseDialogTakesEveryClickWhileItShows) {
  playing();
  bringUp(*paused);
  EXPECT_TRUE(paused->hitTest(2, 2)) << "far outside its frame";
  paused->onButtonClicked(paused->getResumeButton());
  settle(*paused);
  // Once hidden, the dialog must let go of even the middle of the screen, or it would swallow the
  // clicks meant for the game.
  EXPECT_FALSE(paused->hitTest(W / 2, H / 2));
}

TEST_F(InGameDialogsTest, FailureReasonsByCodeAndByKey) {
  StringTable *strings = StringTable::getInstance();
  // The last two codes, 3 and -1, lie outside the named reasons and fall back to the text for
  // nothing smaller.
  struct Case {
    int code;
    const char *key;
  } cases[] = {{FailureWindow::Eaten, "failureeaten"},
               {FailureWindow::TimeOut, "failuretimeout"},
               {FailureWindow::NothingSmaller, "failurenothingsmaller"},
               {3, "failurenothingsmaller"},
               {-1, "failurenothingsmaller"}};
  for (const Case &c : cases) {
    failure->setReason(c.code);
    EXPECT_EQ(failure->getReasonText(), strings->getString(c.key)) << c.code;
  }
  failure->setReasonText("failureeaten2");
  EXPECT_EQ(failure->getReasonText(), strings->getString("failureeaten2"));
  // The comparison above would also hold if both sides were "#####", so the key's text is checked
  // for itself.
  EXPECT_NE(failure->getReasonText(), "#####") << "the generated strings hold the key";
}

// Kinds "kind0".. of the eaten catalogue, each a coloured disc.
void fileKinds(int n) {
  // Starts from an empty catalogue, so kinds filed by an earlier call do not shift the numbers
  // that the eaten lists use.
  EatenEntityDefs::deleteInstance();
  EatenEntityDefs *eaten = EatenEntityDefs::getInstance();
  for (int i = 0; i < n; ++i) {
    ElementEntityPtr e(new ElementEntity());
    e->setName("kind" + std::to_string(i), true);
    // Red climbs in eight steps from 0.2 to 0.9 and then starts over, so it stays below 1 for any
    // n; kind8 has the colour of kind0.
    e->setColour(Colour(0.2f + 0.1f * float(i % 8), 0.8f, 0.3f, 1));
    eaten->addTemplate("kind" + std::to_string(i), e);
  }
  // Comes after the last template, since the definitions are built from those added so far.
  eaten->buildEatenDefs();
}

// One eaten list and what it should lead to: counts[k] is how many of kind k were eaten, and cell
// and perRow are the grid expected for a width of 320.
struct CountCase {
  std::vector<int> counts;
  int cell, perRow;
  double rate;          // counts per second of the first kind
  double seconds;       // until the whole list is counted
};

// Shown with a focus lock, the show transition ended: ticks of 0.016 s until
// the count has finished; answers the seconds it took.
double countThrough(VictoryWindow &window, EatenList &list, const std::function<void()> &tick,
                    double *firstRate) {
  window.setEatenList(&list);
  window.setVisible(true);
  window.setFocusLock(true);
  // Called by hand in place of a real slide-in, because the window starts to count only when its
  // show transition has ended.
  window.onTransitionFinished(true);
  int ticks = 0;
  *firstRate = 0;
  // The limit of 5000 ticks, 80 s of game time, ends a count that never finishes; the longest case
  // needs about 640.
  while (!window.isFinished() && ticks < 5000) {
    tick();
    // Read after the first tick, when the first kind is still in its 0.2 s wait, so this is the
    // first kind's rate even if it has only one to count.
    if (ticks == 0)
      *firstRate = window.getRate();
    ++ticks;
  }
  return ticks * 0.016;
}

// Holds the counting speed against the clock. A kind takes 0.2 s plus count / rate: 60 give 60 / 2
// = 30 per second and 0.2 + 2 = 2.2 s, while 100000 would give 50000 per second, are held to 10000
// and take 0.2 + 10 = 10.2 s. A single one is raised from 0.5 to 30 per second and needs about
// 0.23 s.
TEST_F(InGameDialogsTest, TheCountRatesAndTheGridByTheEatenList) {
  // Each kind waits 0.2 s, then counts at count / 2 per second, never slower
  // than 30 nor faster than 10000 per second.
  const CountCase cases[] = {
      {{1}, 320, 1, 30, 0.25},
      {{60}, 320, 1, 30, 2.2},
      {{100000}, 320, 1, 10000, 10.2},
      {{1, 1}, 160, 2, 30, 0.5},
      {{5, 5, 5, 5, 5}, 106, 3, 30, 5 * 0.37},
      {std::vector<int>(10, 2), 80, 4, 30, 10 * 0.28},
  };
  // Ten kinds are enough for the longest list below, whose entries are numbered 0 to 9.
  fileKinds(10);
  for (const CountCase &c : cases) {
    SCOPED_TRACE(c.counts.size());
    SCOPED_TRACE(c.counts.front());
    int cell = 0, perRow = 0;
    VictoryWindow::gridFor(int(c.counts.size()), 320, cell, perRow);
    EXPECT_EQ(cell, c.cell);
    EXPECT_EQ(perRow, c.perRow);

    EatenList list;
    int total = 0;
    for (size_t k = 0; k < c.counts.size(); ++k)
      for (int i = 0; i < c.counts[k]; ++i, ++total)
        list.add(int(k));
    // The window is reused from case to case. Giving up the lock for a tick makes the lock in
    // countThrough a new one, so the last total is not carried over.
    victory->setFocusLock(false);
    tick();
    double rate = 0;
    const double seconds = countThrough(*victory, list, [this] { tick(); }, &rate);
    EXPECT_DOUBLE_EQ(rate, c.rate);
    // The count ends on a whole tick and each kind may lose part of one, so the margin grows with
    // the time: 0.075 s for 0.25 s, 1.07 s for 10.2 s.
    EXPECT_NEAR(seconds, c.seconds, c.seconds * 0.1 + 0.05);
    EXPECT_EQ(victory->getCountedTotal(), total);
    EXPECT_EQ(victory->getTotalLabel()->getText(), HGUI::intToCommaString(total));
    if (total == 100000)
      EXPECT_EQ(victory->getTotalLabel()->getText(), "100,000");
    EXPECT_FALSE(victory->isCounting());
  }
}

// The grid is the smallest square that holds the list, its cell rounded down. Five records need 3
// by 3, and 320 / 3 gives 106; 1000 need 32 by 32, as 31 by 31 holds only 961, and 320 / 32 gives
// 10. For 500000 the square would be 708 wide and the cell 0, so the cell stays at 1 pixel with
// 320 to a row. No records give 0 and 0.
TEST_F(InGameDialogsTest, TheGridShrinksForLongListsAndNeverDividesByZero) {
  struct Case {
    int records, cell, perRow;
  } cases[] = {{0, 0, 0}, {1, 320, 1}, {4, 160, 2}, {5, 106, 3}, {1000, 10, 32},
               {500000, 1, 320}};
  for (const Case &c : cases) {
    // Starting from -1 shows that gridFor writes both results even for an empty list.
    int cell = -1, perRow = -1;
    VictoryWindow::gridFor(c.records, 320, cell, perRow);
    EXPECT_EQ(cell, c.cell) << c.records;
    EXPECT_EQ(perRow, c.perRow) << c.records;
  }
}

TEST_F(InGameDialogsTest, AClickOnTheGridHurriesThisCountAndKeepsTheShortDelay) {
  fileKinds(2);
  EatenList list;
  for (int i = 0; i < 5000; ++i)
    list.add(i % 2);
  playing();
  victory->setEatenList(&list);
  bringUp(*victory);
  ASSERT_TRUE(victory->isCounting());
  // Twenty ticks are 0.32 s, past the 0.2 s wait, so the first kind is being counted. The whole
  // list would take about 4.4 s, which leaves plenty to hurry.
  ticks(20);
  EXPECT_DOUBLE_EQ(victory->getRate(), 1250) << "2500 of a kind at count / 2";
  HGUI::GraphicGroupBox *grid = victory->getGridFrame();
  const int x = grid->getScreenLeft() + 100, y = grid->getScreenTop() + 100;
  // Press and release at one spot inside the grid make the click, sent through the input like a
  // real one.
  step(x, y, true);
  step(x, y, false);
  EXPECT_TRUE(victory->isHurried());
  EXPECT_DOUBLE_EQ(victory->getRecordDelay(), 0.001);
  // Twenty ticks are 0.32 s, while the normal rate would still need about 4 s, so only a hurried
  // count can end in this loop.
  for (int i = 0; i < 20 && !victory->isFinished(); ++i)
    tick();
  EXPECT_TRUE(victory->isFinished()) << "a hurried list ends within a few ticks";
  EXPECT_EQ(victory->getCountedTotal(), 5000);

  // The next showing counts at the normal rates but keeps the short delay.
  victory->setFocusLock(false);
  // Hidden and unlocked for a tick, the window then sees a real new showing and not a continued
  // one.
  victory->setVisible(false);
  tick();
  victory->setVisible(true);
  victory->setFocusLock(true);
  // Read before any further tick: showing the window resets the hurry and the total by itself,
  // without waiting for an update.
  EXPECT_FALSE(victory->isHurried());
  EXPECT_EQ(victory->getCountedTotal(), 0) << "re-shown, the count starts from zero";
  EXPECT_EQ(victory->getTotalLabel()->getText(), "0");
  victory->onTransitionFinished(true);
  tick();
  EXPECT_DOUBLE_EQ(victory->getRate(), 1250);
  EXPECT_DOUBLE_EQ(victory->getRecordDelay(), 0.001);
}

TEST_F(InGameDialogsTest, MedalsByTimeModeAndLevelTable) {
  const LevelDefinition &level = *LevelDefinitions::getInstance()->getMapLevels().front();
  // The level table holds its medal times in seconds, the window takes milliseconds.
  const int gold = level.goldTime * 1000, silver = level.silverTime * 1000,
            bronze = level.bronzeTime * 1000;
  // Times are compared in hundredths, halves rounded up: gold + 4 ms is still the gold time, gold
  // + 5 ms is one hundredth over it and earns silver. A time equal to a limit still earns its
  // medal. Mode 0 or a level missing from the table earns none, and a null cell then stands for no
  // picture.
  struct Case {
    int timeMs;
    std::string name;
    int mode;
    int medal;
    const char *cell;
  } cases[] = {
      {gold, level.id, 1, VictoryWindow::Gold, "medalgold"},
      {gold + 4, level.id, 1, VictoryWindow::Gold, "medalgold"}, // the same hundredth
      {gold + 5, level.id, 1, VictoryWindow::Silver, "medalsilver"},
      {silver, level.id, 1, VictoryWindow::Silver, "medalsilver"},
      {bronze, level.id, 1, VictoryWindow::Bronze, "medalbronze"},
      {bronze + 10, level.id, 1, VictoryWindow::NoMedal, nullptr},
      {gold, level.id, 0, VictoryWindow::NoMedal, nullptr},
      {1000, "nosuchlevel", 1, VictoryWindow::NoMedal, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.timeMs);
    victory->setResult(c.timeMs, c.name, level.numPlayers, level.deadly, c.mode);
    EXPECT_EQ(victory->getMedal(), c.medal);
    HGUI::Graphic *medal = victory->getMedalPicture();
    if (c.cell) {
      CellRef *expected = ImageMaps::getInstance()->getCell(c.cell);
      ASSERT_NE(expected, nullptr) << "generated";
      EXPECT_EQ(medal->getImageMap(), expected->getMap());
    } else {
      // One window runs through all the cases, so after the bronze case this also shows that an
      // earlier medal's picture is taken away.
      EXPECT_EQ(medal->getImageMap(), nullptr);
    }
  }
  // The time in hundredths, halves upwards, as clock text; the medal just
  // right of it and 10 pixels higher.
  victory->setResult(62345, level.id, level.numPlayers, level.deadly, 1);
  victory->setVisible(true);
  tick();
  HGUI::Label *time = victory->getTimeLabel();
  // 62345 ms are 6234.5 hundredths, rounded up to 6235, which is 62.35 s or 1:02.35.
  EXPECT_EQ(time->getText(), "1:02.35");
  EXPECT_EQ(victory->getMedalPicture()->getX(), time->getX() + time->getWidth());
  EXPECT_EQ(victory->getMedalPicture()->getY(), time->getY() - 10);
}

TEST_F(InGameDialogsTest, ContinueWhileCountingStopsTheCountAndWritesTotalsAndProgress) {
  fileKinds(3);
  // The catalogue is set before the totals are first asked for, so that it is in place when they
  // load and when they are written.
  TotalEntitiesEaten::setCatalogue(&catalogue);
  Profiles *profiles = Profiles::getInstance();
  ASSERT_TRUE(profiles->addProfile("tester"));
  profiles->selectProfile("tester");
  TotalEntitiesEaten::getInstance()->load("tester", "");
  LevelProgress::getInstance()->load("tester");

  EatenList list;
  for (int i = 0; i < 40; ++i)
    list.add(i % 3);
  // What the game window adds when the level is won.
  TotalEntitiesEaten::getInstance()->addEatenCounts(list);
  LevelProgress::getInstance()->recordResult(1, "lab2", 1, false, true, 61000);

  // The file names come from the profile, so the test does not depend on how a profile's files are
  // named.
  const std::string eatenFile =
      sandbox.userFolder() + profiles->getEatenFileBase("tester") + ".xml";
  const std::string progressFile =
      sandbox.userFolder() + profiles->getProgressFileBase("tester") + ".xml";
  // Removed so that whatever is read at the end was written by the continue button and not by the
  // loading and recording above. Removing a file that is not there does no harm.
  std::filesystem::remove(eatenFile);
  std::filesystem::remove(progressFile);

  playing();
  victory->setEatenList(&list);
  victory->setResult(61000, "lab2", 1, false, 1);
  bringUp(*victory);
  ASSERT_TRUE(victory->isCounting());
  // Pressed while the count still runs; the totals written must not depend on how far the window
  // has counted.
  victory->onButtonClicked(victory->getContinueButton());
  EXPECT_FALSE(victory->isCounting());
  // The total is taken right after the click and compared five ticks later, which catches a count
  // that only looks stopped.
  const int shown = victory->getCountedTotal();
  ticks(5);
  EXPECT_EQ(victory->getCountedTotal(), shown) << "the count stopped";

  const std::string eaten = testsupport::readFile(eatenFile);
  EXPECT_NE(eaten.find("name=\"kind1\""), std::string::npos) << eaten;
  // 40 entries dealt out by i % 3 give 14, 13 and 13, so kind1 was eaten 13 times.
  EXPECT_NE(eaten.find("num=\"13\""), std::string::npos) << eaten;
  const std::string progress = testsupport::readFile(progressFile);
  EXPECT_NE(progress.find("lab2"), std::string::npos) << progress;
  const std::string log = sandbox.debugLog();
  EXPECT_LT(log.find("Write TotalEntitiesEaten"), log.find("Write LevelProgress"));
}

TEST_F(InGameDialogsTest, EachDialogIsDrawnOverTheDimmedGame) {
  fileKinds(6);
  EatenList list;
  // Kind k is added 3k + 1 times, from 1 up to 16, so the six discs stand beside clearly different
  // numbers, 51 in all.
  for (int k = 0; k < 6; ++k)
    for (int i = 0; i <= k * 3; ++i)
      list.add(k);
  struct Shot {
    HGUI::Window *dialog;
    const char *png;
    double dim; // the share of black over the screen behind
  } shots[] = {{paused.get(), "dialog_pause.png", 0.5},
               {failure.get(), "dialog_failure.png", 0},
               {victory.get(), "dialog_victory.png", 0}};
  failure->setReason(FailureWindow::Eaten);
  victory->setEatenList(&list);
  const LevelDefinition &level = *LevelDefinitions::getInstance()->getMapLevels().front();
  victory->setResult(level.goldTime * 1000 - 2500, level.id, 1, false, 1);
  for (const Shot &s : shots) {
    SCOPED_TRACE(s.png);
    playing();
    bringUp(*s.dialog);
    // Only the victory window has something to finish. Its 51 pieces of six kinds need about 2.9
    // s, some 180 ticks, so 400 are enough.
    if (s.dialog == victory.get())
      for (int i = 0; i < 400 && !victory->isFinished(); ++i)
        tick();
    // A plain colour stands for the game. The dialog and the particles are drawn alone, without
    // the rest of the window tree, so the corner pixel shows just this colour and the dialog's own
    // dimming.
    screen.clear(200, 100, 50);
    s.dialog->draw();
    manager->getParticleEngine()->draw(nullptr);
    graphictest::Screen shot(screen.renderer(), W, H, s.png);
    const Rgba behind = shot.at(5, 5);
    // The pause dialog lays half black over the screen, so red falls from 200 to 100; the other
    // two leave it at 200.
    EXPECT_NEAR(behind.r, 200 * (1 - s.dim), 3) << "the screen behind";
    const int cx = s.dialog->getScreenLeft() + s.dialog->getWidth() / 2;
    const Rgba inside = shot.at(cx, s.dialog->getScreenTop() + 30);
    EXPECT_FALSE(inside.r == behind.r && inside.g == behind.g && inside.b == behind.b)
        << "the frame covers the dialog";
    // Put away before the next shot, so that the next dialog is alone in holding the input.
    s.dialog->setFocusLock(false);
    s.dialog->setVisible(false);
    tick();
  }
}

} // namespace

// Two virtual game controllers on the engine window.
class InGameDialogsControllerTest : public InGameDialogsTest {
protected:
  void SetUp() override {
    InGameDialogsTest::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    // The dummy window never has the focus; SDL would drop the presses.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    for (int i = 0; i < 2; ++i) {
      // SDL answers with a device index, which can change as joysticks come and go, so the
      // instance ID is what gets kept.
      const int device = SDL_JoystickAttachVirtual(
          SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
      ASSERT_GE(device, 0) << SDL_GetError();
      ids[i] = SDL_JoystickGetDeviceInstanceID(device);
    }
    // SDL_JoystickFromInstanceID finds only joysticks that have been opened. Handling the events
    // of the new devices lets the engine open them, so this has to run before the pads are looked
    // up.
    screen.window->processEvents();
    for (int i = 0; i < 2; ++i)
      ASSERT_NE(pads[i] = SDL_JoystickFromInstanceID(ids[i]), nullptr);
  }
  void TearDown() override {
    // Detaching takes a device index, so each kept ID is searched among the present devices. An ID
    // still at -1 after a failed SetUp matches none of them.
    for (SDL_JoystickID id : ids)
      for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id)
          SDL_JoystickDetachVirtual(i);
    // The input state goes with the pads, so no button or controller of this test is left for the
    // next.
    HGUI::Input::destroy();
    InGameDialogsTest::TearDown();
  }
  // A press (down, then up a tick later) of a button on one pad, with the
  // engine's events and the input state running as in the frame loop.
  void press(int pad, SDL_GameControllerButton button) {
    // The order inside counts: SDL has to hold the new state before the events are handled, Input
    // reads it next, and the tick then shows it to the windows. The release gets its own round, so
    // the next call is a new press and not a button held down.
    for (Uint8 state : {SDL_PRESSED, SDL_RELEASED}) {
      ASSERT_EQ(SDL_JoystickSetVirtualButton(pads[pad], button, state), 0) << SDL_GetError();
      screen.window->processEvents();
      HGUI::Input::getInstance()->update();
      tick();
    }
  }

  SDL_JoystickID ids[2] = {-1, -1};
  SDL_Joystick *pads[2] = {nullptr, nullptr};
};

TEST_F(InGameDialogsControllerTest, StartResumesAndAOnTheFailureRetriesOnlyOnceTheyStand) {
  // Each dialog with the one button it answers to; out is the transition type that tells an
  // accepted press from an ignored one.
  struct Case {
    HGUI::Window *dialog;
    SDL_GameControllerButton button;
    int out; // the dialog's transition when the press counts
  } cases[] = {{paused.get(), SDL_CONTROLLER_BUTTON_START, 10},
               {failure.get(), SDL_CONTROLLER_BUTTON_A, 7}};
  for (const Case &c : cases)
    for (int pad : {0, 1}) {
      SCOPED_TRACE(pad);
      SCOPED_TRACE(c.dialog->getName());
      playing();
      game.setFocusLock(false);
      // bringUp is not used because it waits for the slide-in to end. Here one tick and the two of
      // the press take about 0.05 s of its 0.3 s, so the press falls inside it.
      c.dialog->setTransition(makeSlideIn());
      c.dialog->setFocusLock(true);
      tick();
      HGUI::Transition *slideIn = c.dialog->getTransition();
      press(pad, c.button);
      // An accepted press would have put an outgoing transition in place of the slide-in, so the
      // same pointer means it was ignored.
      EXPECT_EQ(c.dialog->getTransition(), slideIn) << "not during its own slide-in";
      EXPECT_TRUE(c.dialog->isFocusLocked());
      settle(*c.dialog);
      // The same press again, now that the dialog stands still, shows that only the slide-in had
      // held it back.
      press(pad, c.button);
      ASSERT_NE(c.dialog->getTransition(), nullptr);
      EXPECT_EQ(c.dialog->getTransition()->getType(), c.out);
      // Both buttons lead back to the game, resumed from the pause or tried again after the
      // failure, so it must hold the input in either case.
      EXPECT_TRUE(game.isFocusLocked());
      settleAll();
      EXPECT_FALSE(c.dialog->isVisible());
      EXPECT_TRUE(takesKeys(game));
    }
}
