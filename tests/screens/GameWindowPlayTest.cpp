// The game window played tick by tick under a window tree: winning by
// size, losing when eaten or when nothing smaller is left, the hand-overs
// to the windows after a level, pausing, the level script functions, the
// services the entities use, part switches in play and checkpoints.
#include "tests/screens/GameWindowFixture.h"

#include "gui/manager/Manager.h"
#include "gui/window/GuiEvent.h"
#include "gui/window/Transition.h"
#include "entities/controllers/GooInput.h"
#include "screens/comics/Comic.h"
#include "screens/comics/ComicSet.h"
#include "screens/comics/ComicWindow.h"
#include "screens/hud/HelperArrow.h"
#include "screens/hud/LevelStatus.h"
#include "screens/hud/TipWindow.h"
#include "services/audio/MusicSystem.h"
#include "services/progress/LevelProgress.h"
#include "services/progress/MidLevelProgress.h"
#include "services/script/ScriptManager.h"
#include "tests/gui/WindowTestFixture.h"
#include "tests/support/gui/FakeGameHost.h"
#include "world/engine/ElementEngine.h"
#include "world/layer/Layer.h"

#include <lua.hpp>

namespace {

using namespace gamewindowtest;

// Game steps until their sum passes seconds.
int stepsPast(double seconds) {
  // Adds the steps one at a time, as doubles, instead of dividing, and goes on while the sum
  // merely equals the limit. With a step of 0.25 and a limit of 0.5 the sums run 0.25, 0.5, 0.75,
  // so the answer is 3, not 2. A limit of zero still takes one step.
  double sum = 0.0;
  int steps = 0;
  while (sum <= seconds) {
    sum += g_gameStep;
    ++steps;
  }
  return steps;
}

// The game window in a window tree with stand-ins for the windows that
// follow a level.
template <class Base> class Played : public Base {
protected:
  // The base fixture goes first because it installs the hosts and starts SDL. The old Manager is
  // destroyed and the fake display settings are in place before getInstance() makes the new one,
  // so no window tree from an earlier test is reused.
  void SetUp() override {
    Base::SetUp();
    Manager::destroyInstance();
    fakehost::settings().setDisplay(800, 600, -1, true, true);
    manager = Manager::getInstance();
    // The loop runs over a copy of the child list, since removeChild changes the list it would
    // otherwise be walking. Afterwards the root holds none of the Manager's own windows.
    for (HGUI::Window *own : std::vector<HGUI::Window *>(manager->getRootWindow()->getChildren()))
      manager->getRootWindow()->removeChild(own);
    for (HGUI::Window *w : {&victoryWindow, &failureWindow, &pauseWindow, &comicWindow, &creditsWindow}) {
      w->setVisible(false);
      manager->addWindow(w);
    }
  }
  // Undoes SetUp from the outside in: the game window goes while the Manager it was added to still
  // exists, and the base comes last because it shuts SDL down. The base resets the game pointer a
  // second time, which does nothing on an empty pointer.
  void TearDown() override {
    ScriptManager::destroyInstance();
    MidLevelProgress::destroyInstance();
    LevelProgress::destroyInstance();
    this->game.reset();
    Manager::destroyInstance();
    fakehost::reset();
    Base::TearDown();
  }
  // The game window joins the tree, shown and holding the focus.
  void adopt() {
    // Progress is loaded before play begins, so that a victory has a player's record to write to
    // and the tests can read the result back.
    LevelProgress::getInstance()->load("player");
    // The tree gets a plain pointer while the fixture's unique_ptr keeps the window. A test that
    // starts a second GameWindow after this must first take the old one out of the root, or the
    // tree would point at a destroyed window.
    manager->addWindow(this->game.get());
    this->game->setVisible(true);
    this->game->setFocusLock(true);
  }
  // Plays exactly n updates through the window's own update(), so pauses, tips and hand-overs take
  // effect as they do in play.
  void ticks(int n) {
    for (int i = 0; i < n; ++i)
      this->game->update();
  }
  // Ticks until the game window has a transition; the ticks taken, or -1.
  int ticksUntilHandOver(int limit) {
    // Counting starts at 1, so the result is the number of updates made, including the one that
    // produced the transition. A transition that was already set before the call would give 1, so
    // callers check or clear it first. The -1 for a missed limit fails both the exact comparisons
    // and the checks for a value above zero.
    for (int i = 1; i <= limit; ++i) {
      this->game->update();
      if (this->game->getTransition())
        return i;
    }
    return -1;
  }
  void expectHandOverTo(HGUI::Window &next) {
    // Checks the whole chain: the game window's own transition lasts half a second and carries a
    // second one for the next window. That window must already hold the focus lock while the game
    // is paused and has given its own up. The ASSERT lines guard the pointers read after them, but
    // they leave just this helper, not the calling test.
    HGUI::Transition *out = this->game->getTransition();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->getType(), 5);
    EXPECT_NEAR(out->getDuration(), 0.5, 1e-9);
    ASSERT_NE(out->getNext(), nullptr);
    EXPECT_EQ(out->getNextTarget(), &next);
    EXPECT_EQ(out->getNext()->getType(), 9);
    EXPECT_EQ(out->getNext()->getSecondaryType(), 8);
    EXPECT_TRUE(next.isFocusLocked());
    EXPECT_TRUE(this->game->isPaused());
    EXPECT_FALSE(this->game->isFocusLocked());
  }
  ElementEntityPtr makeEntity(const std::string &definition) {
    // Tests get a clone, so sizes, flags and positions they set do not go to the entity held in
    // the definition store. An unknown name gives an empty pointer instead of a crash.
    ElementEntityPtr source = ElementEntityDefs::getInstance()->find(definition);
    return source ? source->cloneInto() : ElementEntityPtr();
  }

  Manager *manager = nullptr;
  windowtest::RecordingWindow victoryWindow{"victorywindow"};
  windowtest::RecordingWindow failureWindow{"failurewindow"};
  windowtest::RecordingWindow pauseWindow{"gamepaused"};
  windowtest::RecordingWindow comicWindow{"comicwindow"};
  windowtest::RecordingWindow creditsWindow{"creditswindow"};
};

using GameWindowPlay = Played<GameWindowTest>;
using GameWindowPlayParts = Played<GameWindowPartSwitch>;

TEST_F(GameWindowPlay, GrowingToTheTriggerAreaWinsAndHandsOverToVictoryHalfASecondLater) {
  screen(800, 600, false, false);
  ASSERT_TRUE(start(1));
  adopt();
  ticks(5);
  GameWindow::GooPtr goo = game->getGoos()[0];
  // The area is set to exactly the trigger area, so this also pins down that reaching it is enough
  // and passing it is not needed.
  goo->setArea(game->getCurrentPart()->getTriggerArea());
  game->update();
  ASSERT_TRUE(game->isVictory());
  EXPECT_FALSE(game->isFailureDecided());
  // Kept from the deciding tick, to be compared with the clock after the half-second delay has
  // been played.
  const double wonAt = game->getLevelTime();
  EXPECT_EQ(game->getTransition(), nullptr);
  // The deciding tick already counts towards the delay.
  EXPECT_EQ(ticksUntilHandOver(100), stepsPast(0.5) - 1);
  // The clock stopped at victory.
  EXPECT_DOUBLE_EQ(game->getLevelTime(), wonAt);
  expectHandOverTo(victoryWindow);
  EXPECT_FALSE(game->isComicPending());
  EXPECT_FALSE(game->isCreditsPending());
  EXPECT_TRUE(game->getLevelStatus()->getProgress() >= 1.0);

  // Both values start out as the opposite of a win, so a getResult that wrote nothing would fail
  // the check on completed.
  bool completed = false;
  int timeMs = 0;
  LevelProgress::getInstance()->getResult(0, "lab2", 1, false, &completed, &timeMs);
  EXPECT_TRUE(completed);
  EXPECT_EQ(timeMs, game->getResultTimeMs());
  // The hand-over runs once.
  HGUI::Transition *out = game->getTransition();
  // Comparing the pointer, not the type, shows that later ticks neither replace the transition nor
  // start a second one.
  ticks(5);
  EXPECT_EQ(game->getTransition(), out);
}

TEST_F(GameWindowPlay, AWonLevelWithACheatRecordsNoResult) {
  screen(800, 600, false, false);
  ASSERT_TRUE(start(1));
  adopt();
  // Set before the winning tick, since the result would be recorded at the victory. The hand-over
  // itself must still come, which the ASSERT on the tick count checks.
  game->setCheatUsed();
  game->getGoos()[0]->setArea(game->getCurrentPart()->getTriggerArea());
  ASSERT_GT(ticksUntilHandOver(100), 0);
  // Starts as true, the reverse of the test above, so that the false expected below has to come
  // from getResult.
  bool completed = true;
  int timeMs = -1;
  LevelProgress::getInstance()->getResult(0, "lab2", 1, false, &completed, &timeMs);
  EXPECT_FALSE(completed);
}

// Eaten for more than 0.15 s loses; the failure window comes 0.5 s later
// and is told why.
TEST_F(GameWindowPlay, AnEatenGooLosesAndHandsOverToFailure) {
  // Both rounds share one fixture, so each must leave the tree and the failure window as it found
  // them; the last lines of the loop see to that.
  for (int players : {1, 2}) {
    SCOPED_TRACE(players);
    screen(800, 600, false, false);
    ASSERT_TRUE(start(players));
    adopt();
    ticks(3);
    ElementEntityPtr eater = makeEntity("goo");
    ASSERT_TRUE(eater);
    // The eater is cloned from the same definition as the goo, so it is marked as no player to
    // keep it from being taken for one.
    eater->setIsPlayer(false);
    GameWindow::GooPtr goo = game->getGoos()[0];
    eater->eat(goo, eater);
    ASSERT_TRUE(goo->isDead());
    int decided = 0;
    // Stops on the first tick that decides the failure and keeps its number. The limit of 20 ends
    // the loop if the failure never comes, and the ASSERT after it then reports that.
    for (int i = 1; i <= 20 && !game->isFailureDecided(); ++i) {
      game->update();
      decided = i;
    }
    ASSERT_TRUE(game->isFailureDecided());
    // 0.15 s exactly is not enough.
    EXPECT_EQ(decided, stepsPast(0.15));
    // With one player the reason is given as code 0. With two the code is -1 and the reason is
    // carried by the key instead.
    if (players == 1) {
      EXPECT_EQ(game->getFailureReasonCode(), 0);
    } else {
      EXPECT_EQ(game->getFailureReasonCode(), -1);
      EXPECT_EQ(game->getFailureReasonKey(), "failureeaten2");
    }
    // The whole delay is counted here, without the one tick less that a victory has: the tick that
    // decides a failure does not count towards its half second.
    EXPECT_EQ(ticksUntilHandOver(100), stepsPast(0.5));
    expectHandOverTo(failureWindow);
    EXPECT_FALSE(game->isVictory());
    // The next round's start() destroys this game window, so it leaves the tree first. The focus
    // lock is cleared because expectHandOverTo checks for it, and one left over from the first
    // round would let the second pass without a hand-over.
    game->setTransition(nullptr);
    manager->getRootWindow()->removeChild(game.get());
    failureWindow.setFocusLock(false);
  }
}

TEST_F(GameWindowPlay, NothingSmallerLeftLosesAfterTenSeconds) {
  screen(800, 600, false, false);
  ASSERT_TRUE(start(1));
  adopt();
  // Nothing left in the part counts as something to eat, and nothing that
  // moves pushes the idle goo into what lies about (a meal eaten starts
  // the ten seconds again).
  std::vector<ElementPtr> elements;
  game->getCurrentPart()->getElementEngine()->collectEntities(elements);
  // Works on the collected list of smart pointers, so an entity that explodes stays valid while
  // the loop goes on. An eaten index of -1 takes a thing out of what counts as food; players are
  // skipped so that the goo itself is left alone.
  for (const ElementPtr &element : elements)
    if (auto *entity = dynamic_cast<ElementEntity *>(element.get()))
      if (!entity->isPlayer()) {
        entity->setEatenIndex(-1);
        if (!entity->isStatic())
          entity->explode();
      }
  const int tenSeconds = static_cast<int>(std::ceil(10.0 / g_gameStep));
  int decided = -1;
  // Five ticks of slack beyond the ten seconds allow for rounding in the step count. If no failure
  // comes in that time, decided stays -1 and the ASSERT below stops the test.
  for (int i = 1; i <= tenSeconds + 5; ++i) {
    game->update();
    if (game->isFailureDecided()) {
      decided = i;
      break;
    }
  }
  ASSERT_NE(decided, -1);
  // Two steps of tolerance, because the number of ticks depends on how the game adds up its steps
  // and on whether the deciding tick is counted.
  EXPECT_NEAR(decided * g_gameStep, 10.0, 2 * g_gameStep);
  EXPECT_EQ(game->getFailureReasonCode(), 2);
  EXPECT_EQ(ticksUntilHandOver(100), stepsPast(0.5));
  expectHandOverTo(failureWindow);
}

TEST_F(GameWindowPlay, SomethingSmallerLeftOrAMealKeepsTheLevelGoing) {
  screen(800, 600, false, false);
  ASSERT_TRUE(start(1));
  adopt();
  GameWindow::GooPtr goo = game->getGoos()[0];
  // One thing smaller than the goo that it could eat.
  ElementEntityPtr prey = makeEntity("goo");
  prey->setIsPlayer(false);
  // Index 0 makes the prey count as food, in contrast to the -1 given to the others below. A
  // quarter of the goo's area keeps it smaller, and 5000 units of distance keep the idle goo from
  // reaching it during the test.
  prey->setEatenIndex(0);
  prey->setArea(goo->getArea() / 4);
  prey->setPosition(Point(goo->getX() + 5000, goo->getY()));
  game->getCurrentPart()->getElementEngine()->addElement(prey, 0);
  std::vector<ElementPtr> elements;
  game->getCurrentPart()->getElementEngine()->collectEntities(elements);
  // With every other non-player entity ruled out, the prey alone can be what keeps the level
  // going.
  for (const ElementPtr &element : elements)
    if (auto *entity = dynamic_cast<ElementEntity *>(element.get()))
      if (entity != prey.get() && !entity->isPlayer())
        entity->setEatenIndex(-1);
  // Half a second more than the ten that lose the level in the test above, so a wait that had
  // begun would have ended by now.
  ticks(static_cast<int>(std::ceil(10.5 / g_gameStep)));
  EXPECT_FALSE(game->isFailureDecided());

  // Once eaten nothing is left, but a meal starts the ten seconds again.
  goo->eat(prey, goo);
  // More than fifteen seconds of play have passed here, but just five since the meal, so no
  // failure is due yet.
  ticks(static_cast<int>(std::ceil(5.0 / g_gameStep)));
  EXPECT_FALSE(game->isFailureDecided());
  // 5.0 and 5.5 make 10.5 seconds since the meal, which is past the ten again, and this time
  // nothing is left to stop the failure.
  ticks(static_cast<int>(std::ceil(5.5 / g_gameStep)));
  EXPECT_TRUE(game->isFailureDecided());
}

TEST_F(GameWindowPlay, TheTimeLimitDoesNotFailATimedLevel) {
  screen(800, 600, false, false);
  game.reset(new GameWindow());
  game->setLevelsFolder(levelsFolder());
  // Calls startLevel directly because start() passes 0 as the second argument; the 1 given here is
  // what makes the level a timed one, as the ASSERT below confirms.
  ASSERT_TRUE(game->startLevel("lab2", 1, 1, false));
  adopt();
  ASSERT_TRUE(game->isTimed());
  // Switched off because the run lasts past the time limit, and the ten-second rule could
  // otherwise lose the level for a different reason.
  game->getCurrentPart()->setNothingSmallerCheck(false);
  // Before the first tick the time left reads zero, not the full limit; it follows the level clock
  // once play has begun.
  EXPECT_DOUBLE_EQ(game->getTimeLeft(), 0.0);
  ticks(10);
  EXPECT_NEAR(game->getTimeLeft(), game->getTimeLimit() - game->getLevelTime(), 1e-9);
  // Past the limit the clock stops at zero and nothing is lost for it.
  game->playStep();
  // The loop goes by the level clock, up to a second past the limit, and also ends on a failure,
  // so an unwanted loss is reported by the last check.
  const double limit = game->getTimeLimit();
  while (game->getLevelTime() < limit + 1.0 && !game->isFailureDecided())
    game->playStep();
  EXPECT_DOUBLE_EQ(game->getTimeLeft(), 0.0);
  EXPECT_FALSE(game->isFailureDecided());
}

TEST_F(GameWindowPlay, PausingStopsPlayAndResumingGivesItBack) {
  screen(800, 600, false, false);
  ASSERT_TRUE(start(1));
  adopt();
  ticks(2);
  GuiEvent key;
  key.kind = GuiEvent::KeyDown;
  key.key = 4;
  // Sent through handleEvent, so the test covers the path from the key press to the pause window
  // and not pauseGame() alone.
  game->handleEvent(&key);
  ASSERT_TRUE(game->isPaused());
  ASSERT_NE(pauseWindow.getTransition(), nullptr);
  EXPECT_EQ(pauseWindow.getTransition()->getType(), 9);
  EXPECT_TRUE(pauseWindow.isFocusLocked());
  EXPECT_FALSE(game->isFocusLocked());
  // Paused, the clock stands still and another pause key does nothing.
  const double at = game->getLevelTime();
  ticks(5);
  EXPECT_DOUBLE_EQ(game->getLevelTime(), at);
  // The same transition object must still be there after a second pauseGame(); a new one would
  // mean that the pause window was opened again.
  HGUI::Transition *shown = pauseWindow.getTransition();
  game->pauseGame();
  EXPECT_EQ(pauseWindow.getTransition(), shown);

  // Resuming takes this one call: the game window gets the focus lock back by itself.
  game->setPaused(false);
  EXPECT_FALSE(game->isPaused());
  EXPECT_TRUE(game->isFocusLocked());
  ticks(5);
  EXPECT_GT(game->getLevelTime(), at);
  // A tip on screen holds the game and blocks the pause.
  pauseWindow.setTransition(nullptr);
  // With a tip showing, the clock stands still although isPaused() stays false, so code that asks
  // whether play is going on has to look at both states.
  game->setTipShowing(true);
  game->pauseGame();
  EXPECT_FALSE(game->isPaused());
  const double withTip = game->getLevelTime();
  ticks(3);
  EXPECT_DOUBLE_EQ(game->getLevelTime(), withTip);
  EXPECT_TRUE(game->isTipSeen());
}

// A two-part level played on: reaching the first part's trigger area moves
// into the second part and records a checkpoint there; starting the level
// again resumes on it with the stored time, and a victory removes it.
TEST_F(GameWindowPlayParts, PartEndsInPlayRecordACheckpointThatTheNextStartResumes) {
  screen(800, 600, false, false);
  ASSERT_TRUE(startTwoParts(false));
  adopt();
  MultiLevel *level = game->getMultiLevel();
  // Both parts are written with a trigger area of 400. The goo is set to 2000, and areas grow
  // fourfold across the switch, so it arrives at about 8000; a second trigger of 100000 keeps that
  // from being an instant victory.
  level->getPart(0)->setTriggerArea(2000.0);
  level->getPart(1)->setTriggerArea(100000.0);
  ticks(10);
  ASSERT_EQ(level->getCurrentPartIndex(), 0);
  game->getGoos()[0]->setArea(2000.0);
  game->update();
  ASSERT_EQ(game->getMultiLevel()->getCurrentPartIndex(), 1);
  EXPECT_FALSE(game->isVictory());
  // Arrows belong to goos, and the switch makes new goos, so the arrow must point at the new one
  // and there must still be just one.
  EXPECT_EQ(game->getHelperArrows().size(), 1u);
  EXPECT_EQ(game->getHelperArrows()[0]->getGoo(), game->getGoos()[0]);
  MidLevelProgress *progress = MidLevelProgress::getInstance();
  // A checkpoint is looked up by level name together with the other values startLevel was given,
  // so all four must match those used in startTwoParts.
  ASSERT_TRUE(progress->hasCheckpoint("twoparts", 0, 1, false));
  std::string part;
  double time = 0.0;
  progress->getCheckpoint("twoparts", 0, 1, false, &part, &time);
  EXPECT_EQ(part, "lab2b");
  EXPECT_NEAR(time, game->getLevelTime(), 1e-9);
  // The part change plays out.
  ticks(stepsPast(MultiLevel::kTransitionDuration) + 1);
  EXPECT_FALSE(game->getMultiLevel()->isTransitioning());
  EXPECT_TRUE(game->getCarriedEaten().empty());

  const double stored = time;
  ASSERT_TRUE(game->startLevel("twoparts", 0, 1, false));
  // Starting again reads the level files anew, which brings back the trigger area of 400, so it is
  // raised again before any tick can win the level.
  game->getMultiLevel()->getPart(1)->setTriggerArea(100000.0);
  EXPECT_EQ(game->getMultiLevel()->getCurrentPartIndex(), 1);
  EXPECT_DOUBLE_EQ(game->getLevelTime(), stored);
  // Resuming lands straight in the second part; the change from the first one is not played again.
  EXPECT_FALSE(game->getMultiLevel()->isTransitioning());

  game->setVisible(true);
  game->getGoos()[0]->setArea(game->getCurrentPart()->getTriggerArea());
  game->update();
  ASSERT_TRUE(game->isVictory());
  EXPECT_FALSE(progress->hasCheckpoint("twoparts", 0, 1, false));
  // With the checkpoint gone, the same call that resumed in the second part before now begins at
  // the first.
  ASSERT_TRUE(game->startLevel("twoparts", 0, 1, false));
  EXPECT_EQ(game->getMultiLevel()->getCurrentPartIndex(), 0);
}

// Entities that go on into the next part: only uneaten ones of at least the
// minimum area with levels left to travel, not the goo nor emitters.
TEST_F(GameWindowPlayParts, PartSwitchCarriesTravellingEntitiesAndWhatTheGooDigests) {
  screen(800, 600, false, false);
  ASSERT_TRUE(startTwoParts(false));
  Level *first = game->getCurrentPart();
  GameWindow::GooPtr goo = game->getGoos()[0];
  // Makes one candidate for the switch. Priority is 10 minus the levels, so the thing with two
  // levels gets 8 and the one with one level gets 9, which makes their order predictable
  // afterwards. The special value of 3 is there to be seen counting down.
  auto add = [&](int levels, double area, const Point &at) {
    ElementEntityPtr e = makeEntity("goo");
    e->setIsPlayer(false);
    e->setName("traveller", false);
    e->setTransitionLevels(levels);
    e->setSpecial(3);
    e->setArea(area);
    e->setPosition(at);
    e->setPriority(10 - levels);
    first->getElementEngine()->addElement(e, 0);
    return e;
  };
  // Five candidates, two of which may go: the third has no levels left, the fourth has an area of
  // 5 against the minimum of 10 passed to the switch, and the fifth is eaten before it.
  ElementEntityPtr goes = add(2, 50.0, Point(30, 40));
  ElementEntityPtr alsoGoes = add(1, 60.0, Point(-30, 40));
  ElementEntityPtr stays = add(0, 50.0, Point(0, 0));
  ElementEntityPtr tooSmall = add(2, 5.0, Point(0, 0));
  ElementEntityPtr meal = add(2, 50.0, Point(0, 0));
  goo->eat(meal, goo);
  ASSERT_TRUE(meal->isDead());

  game->switchSubLevel(10.0, false, false, Point(), true);

  std::vector<ElementPtr> layer;
  game->getCurrentPart()->getElementEngine()->getLayer(0)->collectEntities(layer);
  // The second part has contents of its own, since it is a copy of lab2, so the clones are picked
  // out by the name given to them above.
  std::vector<ElementEntity *> travellers;
  for (const ElementPtr &element : layer)
    if (auto *e = dynamic_cast<ElementEntity *>(element.get()))
      if (e->getName() == "traveller")
        travellers.push_back(e);
  ASSERT_EQ(travellers.size(), 2u);
  // In priority order, one level of travel and one special fewer.
  std::sort(travellers.begin(), travellers.end(),
            [](ElementEntity *a, ElementEntity *b) { return a->getPriority() < b->getPriority(); });
  // The old priorities 8 and 9 are not kept: the first traveller gets 0. Levels go from 2 to 1 and
  // from 1 to 0, and special from 3 to 2.
  EXPECT_EQ(travellers[0]->getPriority(), 0);
  EXPECT_EQ(travellers[0]->getTransitionLevels(), 1);
  EXPECT_EQ(travellers[1]->getTransitionLevels(), 0);
  EXPECT_EQ(travellers[0]->getSpecial(), 2);
  // The new part has half the metres per pixel, so x = 30 doubles to 60, and the offset of 100
  // between the parts makes it 160.
  EXPECT_NEAR(travellers[0]->getPosition().x, 30 * 2 + 100, 1e-6);
  EXPECT_NEAR(travellers[0]->getWidth(), goes->getWidth() * 2, 1e-6);
  // The new area is worked out from the doubled width, not by multiplying the 50 that was set, so
  // width and area agree in the new part.
  EXPECT_NEAR(travellers[0]->getArea(), goes->widthToArea(goes->getWidth() * 2), 1e-6);
  EXPECT_EQ(travellers[0]->getLevel(), game->getCurrentPart());
  // What the goo was digesting finishes in the part change.
  ASSERT_EQ(game->getCarriedEaten().size(), 1u);
  // What is being digested is carried over as the same object, while the travellers are clones. It
  // leaves the list when the part change ends.
  EXPECT_EQ(game->getCarriedEaten()[0], meal);
  EXPECT_TRUE(meal->isCarriedFromPreviousPart());
  // It goes on being swallowed until the part change ends, while both
  // parts are drawn.
  for (int i = 0; i <= stepsPast(MultiLevel::kTransitionDuration); ++i) {
    // Stepping and drawing alternate, so drawing is tried at each stage of the change, including
    // the steps after it has ended.
    game->playStep();
    game->draw();
  }
  EXPECT_FALSE(game->getMultiLevel()->isTransitioning());
  EXPECT_TRUE(game->getCarriedEaten().empty());
}

// Each level function called from a script snippet.
TEST_F(GameWindowPlayParts, LevelScriptFunctionsReachTheGameWindow) {
  screen(800, 600, false, false);
  ASSERT_TRUE(startTwoParts(false));
  adopt();
  lua_State *L = ScriptManager::getInstance()->getState();
  ASSERT_NE(L, nullptr);
  // Snippets are called with no arguments and no results, so they hand values back through
  // globals, which the next helper reads. A load or run error fails the test and prints the
  // snippet.
  auto run = [&](const char *code) {
    ASSERT_EQ(luaL_loadstring(L, code), 0) << code;
    ASSERT_EQ(ScriptManager::callLuaProtected(L, 0, 0), 0) << code;
  };
  // Lua counts numbers as strings here, so a count of 1 comes back as "1"; nil gives "?", which
  // keeps an unset global apart from an empty string. The text is copied before the pop, because
  // Lua guarantees the pointer just while the value is on the stack.
  auto global = [&](const char *name) {
    lua_getglobal(L, name);
    std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1)
                        : lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false")
                                               : "?";
    lua_pop(L, 1);
    return value;
  };
  run("players = getNumPlayers() deadly = isLevelDeadly() "
      "c0 = get2PlayerControl(0) c1 = get2PlayerControl(0.6) c2 = get2PlayerControl(2) "
      "cn = get2PlayerControl(-1)");
  EXPECT_EQ(global("players"), "1");
  EXPECT_EQ(global("deadly"), "false");
  EXPECT_EQ(global("c0"), "mouse");
  // 0.6 gives the answer for player 1 and not the "mouse" of player 0, so the index is rounded and
  // not cut off.
  EXPECT_EQ(global("c1"), "keyboard");
  EXPECT_EQ(global("c2"), "");
  EXPECT_EQ(global("cn"), "all");

  // Despite its name, the function changes the part being played, as the next line checks.
  run("setNextLevelTriggerArea(1234)");
  EXPECT_DOUBLE_EQ(game->getCurrentPart()->getTriggerArea(), 1234.0);
  run("setTipTitle('tiptitle') setTipText('tiptext') setTipImage('tipimage')");
  EXPECT_EQ(game->getTipWindow()->getImageName(), "tipimage");
  run("activateTipWindow()");
  EXPECT_TRUE(game->getTipWindow()->isVisible());
  EXPECT_TRUE(game->isTipShowing());

  // A copy, not a reference, so that the list can be compared before and after each call.
  const std::vector<int32_t> songs = game->getMultiLevel()->getMusicTracks();
  {
    // A song no track has is refused with its name, not kept as track -1.
    LogCapture log;
    run("addAllowedSong('anysong')");
    EXPECT_EQ(game->getMultiLevel()->getMusicTracks(), songs);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("\"anysong\""), std::string::npos) << log.lines[0];
  }
  run("addAllowedSong('sparky')");
  std::vector<int32_t> withSparky = songs;
  withSparky.push_back(2);
  EXPECT_EQ(game->getMultiLevel()->getMusicTracks(), withSparky);
  run("setRepeatSameSong(true)");
  EXPECT_TRUE(MusicSystem::getInstance()->isRepeatSameSong());
  run("setRepeatSameSong(false)");
  EXPECT_FALSE(MusicSystem::getInstance()->isRepeatSameSong());

  // An unknown part name is ignored and play stays where it was.
  run("startOnSubLevel('nosuchpart')");
  EXPECT_EQ(game->getMultiLevel()->getCurrentPartIndex(), 0);
  run("nextInMultiLevel()");
  EXPECT_EQ(game->getMultiLevel()->getCurrentPartIndex(), 1);
  // On the last part there is no next one.
  run("nextInMultiLevel()");
  EXPECT_EQ(game->getMultiLevel()->getCurrentPartIndex(), 1);

  // Without the game window they do nothing.
  manager->getRootWindow()->removeChild(game.get());
  // The second part still has the 400 from its file: the 1234 set earlier went to the first part,
  // and the 5 must not arrive.
  run("players = getNumPlayers() setNextLevelTriggerArea(5) nextInMultiLevel()");
  EXPECT_DOUBLE_EQ(game->getCurrentPart()->getTriggerArea(), 400.0);
}

TEST_F(GameWindowPlay, GrowthRateBalancesTwoGoos) {
  screen(800, 600, false, false);
  ASSERT_TRUE(start(1));
  const double g = game->getLevelGrowthRate();
  // A single goo has nobody to catch up with, so its size makes no difference, whether 1 or a
  // million.
  EXPECT_DOUBLE_EQ(game->growthRateForSize(1.0), g);
  EXPECT_DOUBLE_EQ(game->growthRateForSize(1e6), g);

  ASSERT_TRUE(start(2));
  game->getGoos()[0]->setArea(100.0);
  game->getGoos()[1]->setArea(400.0);
  // The rate is the bigger goo's area over the given size, held between 1 and the ratio of the two
  // goos. For 100 and 400 that is 400 / 200 = 2; a size of 800 stays at 1 instead of 0.5, and 10
  // stays at 4 instead of 40.
  struct Case {
    double size, rate;
  } cases[] = {{400.0, 1.0}, {100.0, 4.0}, {200.0, 2.0}, {800.0, 1.0}, {10.0, 4.0}};
  for (const Case &c : cases)
    EXPECT_NEAR(game->growthRateForSize(c.size), c.rate * g, 1e-9) << c.size;
  ElementEntityPtr eater = makeEntity("goo");
  eater->setIsPlayer(false);
  eater->eat(game->getGoos()[0], eater);
  eater->eat(game->getGoos()[1], eater);
  // With both goos eaten there is nothing left to compare, and size 100 gets twice the level's
  // rate instead of the four times it had above.
  EXPECT_NEAR(game->growthRateForSize(100.0), 2.0 * g, 1e-9);
}

TEST_F(GameWindowPlay, MealsAreListedAndSpecialOnesCounted) {
  screen(800, 600, false, false);
  ASSERT_TRUE(start(1));
  adopt();
  GameWindow::GooPtr goo = game->getGoos()[0];
  ElementEntityPtr plain = makeEntity("goo");
  plain->setIsPlayer(false);
  plain->setEatenIndex(3);
  ElementEntityPtr special = makeEntity("goo");
  special->setIsPlayer(false);
  special->setEatenIndex(4);
  special->setSpecial(1);
  // Meals are reported directly, without playing them, so the counts depend on nothing but the two
  // entities. Both enter the list in order, while the special one alone raises the totals.
  game->onEntityEaten(0, *plain);
  EXPECT_EQ(game->getSpecialEatenTotal(), 0);
  game->onEntityEaten(0, *special);
  EXPECT_EQ(game->getSpecialEatenTotal(), 1);
  EXPECT_EQ(game->getPartSpecialCount(), 1);
  ASSERT_EQ(game->getEatenList().size(), 2);
  EXPECT_EQ(game->getEatenList().get(0)->eatenIndex, 3);
  game->addSpecialEaten();
  EXPECT_EQ(game->getSpecialEatenTotal(), 2);

  // Shared size: added, set, and taken by a bite.
  game->setSharedSize(10.0);
  game->addSharedSize(5.0);
  EXPECT_DOUBLE_EQ(game->getSharedSize(), 15.0);
  game->consumeSharedSize(*goo);
  // Just an upper bound: how much a bite takes is left open, but it must never add to the shared
  // size.
  EXPECT_LE(game->getSharedSize(), 15.0);

  // Steering notes.
  game->noteSteeringInputB();
  EXPECT_TRUE(game->isKeyboardUsed());
  EXPECT_DOUBLE_EQ(game->getKeyboardIdleTime(), 0.0);
  // 1000 seconds stands here for a controller that has not been used, while the keyboard's idle
  // time has just gone back to zero.
  EXPECT_DOUBLE_EQ(game->getControllerIdleTime(), 1000.0);
  game->noteSteeringInputA();
  game->noteSteeringInputC();
  EXPECT_NEAR(game->getMouseSteeringTime(), g_gameStep, 1e-12);
  EXPECT_TRUE(game->isControllerUsed());
}

TEST_F(GameWindowPlay, SpawnedProjectilesAreSizedAndMarked) {
  screen(800, 600, false, false);
  ASSERT_TRUE(start(1));
  Level *part = game->getCurrentPart();
  // Layer 0, priority 7, an angle of 90, a width of 33 and a speed of 200. The angle is in
  // degrees, so the whole speed goes into positive y and x stays at zero; the area follows from
  // the width.
  GameWindow::GooPtr shot = game->spawnEntity("goo", part, 0, 7, Point(10, 20), 90.0, 33.0, 200.0);
  ASSERT_TRUE(shot);
  EXPECT_NEAR(shot->getWidth(), 33.0, 1e-9);
  EXPECT_NEAR(shot->getArea(), shot->widthToArea(33.0), 1e-9);
  EXPECT_TRUE(shot->isFreshSpawn());
  EXPECT_FALSE(shot->hasEmitter());
  EXPECT_EQ(shot->getPriority(), 7);
  EXPECT_EQ(shot->getLevel(), part);
  EXPECT_NEAR(shot->getInitialVelocityY(), 200.0, 1e-9);
  EXPECT_NEAR(shot->getInitialVelocityX(), 0.0, 1e-9);
  EXPECT_EQ(part->getElementEngine()->findLayerIndex(shot.get()), 0);
  // Unknown definitions, layers and sizes are refused.
  EXPECT_FALSE(game->spawnEntity("nosuchthing", part, 0, 0, Point(), 0, 10, 0));
  // Each call spoils one argument: a layer that does not exist, a position that is not a number, a
  // negative width, no part. A refusal is an empty pointer, so callers have to test the result.
  EXPECT_FALSE(game->spawnEntity("goo", part, 99, 0, Point(), 0, 10, 0));
  EXPECT_FALSE(game->spawnEntity("goo", part, 0, 0, Point(NAN, 0), 0, 10, 0));
  EXPECT_FALSE(game->spawnEntity("goo", part, 0, 0, Point(), 0, -1, 0));
  EXPECT_FALSE(game->spawnEntity("goo", nullptr, 0, 0, Point(), 0, 10, 0));
}

TEST_F(GameWindowPlay, CamerasAndHelperArrowsByGoo) {
  screen(800, 600, false, false);
  ASSERT_TRUE(start(2));
  ASSERT_EQ(game->getNumViews(), 1);
  const ElementEntity &second = *game->getGoos()[1];
  // Without a split screen both goos share the one view, so the second goo's camera is camera 0
  // and not one of its own.
  EXPECT_EQ(game->getCameraForGoo(second), game->getCamera(0));
  ASSERT_NE(game->getHelperArrowForGoo(second), nullptr);
  EXPECT_EQ(game->getHelperArrowForGoo(second), game->getHelperArrows()[1].get());
  // A goo that is not one of the players has no arrow: the lookup gives null and the target call
  // returns false, so the point must not be used.
  ElementEntityPtr other = makeEntity("goo");
  EXPECT_EQ(game->getHelperArrowForGoo(*other), nullptr);
  Point target;
  EXPECT_FALSE(game->getHelperArrowTarget(*other, target));
  EXPECT_TRUE(game->getHelperArrowTarget(second, target));
}

} // namespace

namespace {

using namespace gamewindowtest;

// A player on the arrow keys who steers goo 0 towards what its helper
// arrow points at.
class ArrowKeyPlayer : public GooInput {
public:
  explicit ArrowKeyPlayer(GameWindow &game) : game(game) {}
  // Works out the keys afresh on each question, so the steering follows the target as the goo
  // moves. Without a goo or a target no key is down.
  bool isKeyDown(int key) const override {
    const ElementEntity *goo = game.getGoo(0);
    Point target;
    if (!goo || !game.getHelperArrowTarget(*goo, target))
      return false;
    const double dx = target.x - goo->getX(), dy = target.y - goo->getY();
    // A direction counts once it exceeds 0.3 of the larger distance. For dx = 100 and dy = 20 the
    // slack is 30, so key 3 alone is down; for dy = -50 key 1 joins it and the goo goes
    // diagonally. On the target itself all is zero, and the strict comparisons press nothing.
    const double slack = 0.3 * std::max(std::fabs(dx), std::fabs(dy));
    switch (key) {
    case 0: return dx < -slack;
    case 3: return dx > slack;
    case 1: return dy < -slack;
    case 2: return dy > slack;
    default: return false;
    }
  }
  // All other inputs report nothing, so whatever moves the goo comes from the four keys above.
  bool isConsoleOpen() const override { return false; }
  Point getMouseMotion() const override { return Point(); }
  Point getLeftStick(int) const override { return Point(); }
  bool isDpadLeft(int) const override { return false; }
  bool isDpadRight(int) const override { return false; }
  bool isDpadUp(int) const override { return false; }
  bool isDpadDown(int) const override { return false; }

private:
  // Held by reference, so the player must not be asked for keys once the game window is gone.
  GameWindow &game;
};

using GameWindowSteered = Played<GameWindowTest>;

TEST_F(GameWindowSteered, AGooSteeredByTheKeysEatsItsWayToVictory) {
  screen(1024, 768, false, false);
  ASSERT_TRUE(start(1));
  adopt();
  // A ring of sweets, each smaller than the goo, and a goal a few meals
  // away.
  Level *part = game->getCurrentPart();
  GameWindow::GooPtr goo = game->getGoos()[0];
  const char *kinds[] = {"candy_red", "candy_green", "candy_blue", "candy_yellow"};
  for (int i = 0; i < 12; ++i) {
    ElementEntityPtr candy = makeEntity(kinds[i % 4]);
    ASSERT_TRUE(candy) << kinds[i % 4];
    // Twelve sweets, 30 degrees apart, on a circle of radius 250 whose centre lies 300 to the
    // right of the goo and 300 towards negative y. The goo starts outside the ring, with the
    // nearest sweets about 194 units away, so it has to steer to its first meal.
    const double angle = i * 2 * M_PI / 12;
    candy->setPosition(Point(goo->getX() + 250 * std::cos(angle) + 300, goo->getY() + 250 * std::sin(angle) - 300));
    // Half the goo's area makes each sweet edible from the start. The display area is set to
    // match, so that the sweet is not shown at another size.
    candy->setArea(goo->getArea() * 0.5);
    candy->setDisplayArea(goo->getArea() * 0.5);
    part->getElementEngine()->addElement(candy, 1);
    candy->reset();
  }
  part->setTriggerArea(goo->getArea() * 1.4);
  ArrowKeyPlayer player(*game);
  // The installed pointer refers to a local object. It is taken out again before the test returns,
  // and no ASSERT stands in between in this body that could leave early with it still installed.
  GooInput::install(&player);
  const int minutes = 2;
  int ticks = 0;
  // Two minutes of game time at most; a step of 0.25 would allow 480 ticks. The loop ends on the
  // deciding tick itself, which is why the hand-over below comes one tick short of the full delay.
  for (; ticks < minutes * 60 / g_gameStep && !game->isVictory() && !game->isFailureDecided(); ++ticks) {
    game->update();
  }
  EXPECT_TRUE(game->isVictory()) << "area " << goo->getArea() << " after " << game->getLevelTime() << " s";
  EXPECT_GE(goo->getArea(), part->getTriggerArea());
  EXPECT_GT(game->getEatenList().size(), 0);
  // The goo steered by the keys, which the window noted.
  EXPECT_TRUE(game->isKeyboardUsed());
  EXPECT_GT(game->getKeyboardSteeringTime(), 0.0);
  EXPECT_EQ(ticksUntilHandOver(100), stepsPast(0.5) - 1);
  GooInput::install(nullptr);
  expectHandOverTo(victoryWindow);
}

} // namespace

namespace {

using namespace gamewindowtest;

// After a victory an end comic or the credits come first, behind a
// one-second fade to black.
class GameWindowEnding : public Played<GameWindowTest> {
protected:
  void SetUp() override {
    Played<GameWindowTest>::SetUp();
    comics = new ComicWindow();
    comics->setVisible(false);
    manager->getRootWindow()->removeChild(&comicWindow);
    manager->addWindow(comics);
  }
  void TearDown() override {
    // The fixture made this window with new and gives it back itself, before the base destroys the
    // Manager.
    delete comics;
    Played<GameWindowTest>::TearDown();
  }
  // lab2 under the name of the last level, which ends with the credits.
  bool startLastLevel() {
    namespace fs = std::filesystem;
    const std::string levels = dir.path() + "/";
    fs::create_directories(levels + "multilevels");
    for (const char *ext : {".xml", ".bin"})
      fs::copy_file(levelsFolder() + "lab2" + ext, levels + "lab2" + ext, fs::copy_options::overwrite_existing);
    // The content is still that of lab2; the name futurefull alone is what makes the game treat it
    // as the last level.
    fs::copy_file(levelsFolder() + "multilevels/lab2.xml", levels + "multilevels/futurefull.xml",
                  fs::copy_options::overwrite_existing);
    game.reset(new GameWindow());
    game->setLevelsFolder(levels);
    return game->startLevel("futurefull", 0, 1, false);
  }
  // Expects a started level. Unlike a plain hand-over to victory, the fade lasts a full second and
  // carries no next transition: what opens afterwards is decided in onTransitionFinished, which
  // the tests call by hand.
  void win() {
    adopt();
    game->getGoos()[0]->setArea(game->getCurrentPart()->getTriggerArea());
    ASSERT_GT(ticksUntilHandOver(100), 0);
    HGUI::Transition *out = game->getTransition();
    EXPECT_EQ(out->getType(), 5);
    EXPECT_NEAR(out->getDuration(), 1.0, 1e-9);
    EXPECT_EQ(out->getNext(), nullptr);
    EXPECT_TRUE(game->isPaused());
  }

  ComicWindow *comics = nullptr;
  testsupport::TempDir dir;
};

TEST_F(GameWindowEnding, AnEndComicOpensAfterTheFadeAndGoesOnToVictoryOrCredits) {
  for (bool last : {false, true}) {
    SCOPED_TRACE(last ? "last level" : "lab2");
    screen(800, 600, false, false);
    ASSERT_TRUE(last ? startLastLevel() : start(1));
    EXPECT_EQ(game->endsWithCredits(), last);
    // An empty comic is enough, since the game looks at whether the set has one.
    game->getComicSet()->addComic(std::make_unique<Comic>());
    win();
    EXPECT_TRUE(game->isComicPending());
    // A comic goes before the credits even on the last level. The credits are not lost: the comic
    // window's finish mode, checked below, leads on to them.
    EXPECT_FALSE(game->isCreditsPending());
    game->onTransitionFinished(false);
    EXPECT_FALSE(game->isComicPending());
    ASSERT_NE(comics->getTransition(), nullptr);
    EXPECT_EQ(comics->getTransition()->getType(), 6);
    EXPECT_EQ(comics->getFinishMode(), last ? ComicWindow::ToCredits : ComicWindow::ToVictory);
    EXPECT_EQ(comics->getComicSet(), game->getComicSet());
    EXPECT_TRUE(comics->isFocusLocked());
    // The second round checks the same transition and focus lock, so both are cleared to keep the
    // first round from answering for it. The game window leaves the tree before the next start
    // destroys it.
    comics->setTransition(nullptr);
    comics->setFocusLock(false);
    manager->getRootWindow()->removeChild(game.get());
  }
}

TEST_F(GameWindowEnding, TheLastLevelWithoutAComicEndsWithTheCredits) {
  screen(800, 600, false, false);
  ASSERT_TRUE(startLastLevel());
  win();
  EXPECT_TRUE(game->isCreditsPending());
  // A fade that shows the window again opens nothing.
  game->onTransitionFinished(true);
  EXPECT_EQ(creditsWindow.getTransition(), nullptr);
  // Passing false means that the fade has hidden the window, and this is what opens the credits.
  // The pending flag is cleared at the same time, so they cannot open twice.
  game->onTransitionFinished(false);
  EXPECT_FALSE(game->isCreditsPending());
  ASSERT_NE(creditsWindow.getTransition(), nullptr);
  EXPECT_EQ(creditsWindow.getTransition()->getType(), 6);
  EXPECT_TRUE(creditsWindow.isFocusLocked());
}

} // namespace
