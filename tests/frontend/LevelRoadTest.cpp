// The roads into a level in the started game: level select, play-level
// panel, level loading window and game window for lab2; the first start of
// a run and long levels through the loading window, later one-part levels
// straight into the game; continuing from a checkpoint or restarting; the
// script road "loadLevel"; a level that cannot start or is refused; and
// level scripts that run away.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include <lua.hpp>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>

#include "engine/sdl/KWindowSDL.h"
#include "entities/entity/ElementEntity.h"
#include "frontend/dialogs/NotifyOkWindow.h"
#include "frontend/levelselect/GraphicButtonHoverText.h"
#include "frontend/levelselect/LevelSelect.h"
#include "frontend/loading/LevelLoadingWindow.h"
#include "gui/app/AppFolders.h"
#include "gui/time/FrameTimer.h"
#include "gui/image/ImageMaps.h"
#include "gui/widgets/Graphic.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/TextButton.h"
#include "gui/window/Transition.h"
#include "screens/comics/ComicSet.h"
#include "screens/comics/ComicWindow.h"
#include "screens/game/GameWindow.h"
#include "screens/playlevel/PlayLevelWindow.h"
#include "services/progress/LevelProgress.h"
#include "services/progress/MidLevelProgress.h"
#include "services/script/ScriptManager.h"
#include "gui/util/ScriptArguments.h"
#include "gui/widgets/TextBox.h"
#include "screens/hud/TipWindow.h"
#include "tests/engine/EngineLogCapture.h"
#include "tests/engine/GraphicTestSupport.h"
#include "tests/frontend/StartedGameTest.h"
#include "tests/services/ScriptClock.h"
#include "tests/support/TestSupport.h"
#include "world/level/Level.h"
#include "world/level/MultiLevel.h"

namespace fs = std::filesystem;

namespace {

class LevelRoadTest : public StartedGameTest {
protected:
  void SetUp() override {
    StartedGameTest::SetUp();
    PlayLevelWindow::resetLevelStartedOnce();
    levelSelect = dynamic_cast<LevelSelect *>(manager->findWindow("levelselect"));
    loading = dynamic_cast<LevelLoadingWindow *>(manager->findWindow("levelloadingwindow"));
    game = dynamic_cast<GameWindow *>(manager->findWindow("gamewindow"));
    ASSERT_NE(levelSelect, nullptr);
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(game, nullptr);
    LevelProgress::getInstance()->load("");
    // Script time stands still unless a test moves it: the runaway scripts
    // here are stopped by their budget whatever the machine's speed.
    scriptclock::drive(std::chrono::seconds(0));
  }
  void TearDown() override {
    PlayLevelWindow::resetLevelStartedOnce();
    scriptclock::release();
    StartedGameTest::TearDown();
  }
  // The level select shown, settled, in front, with the focus.
  void showLevelSelect(int mode = 1) {
    for (HGUI::Window *w : {static_cast<HGUI::Window *>(menu), static_cast<HGUI::Window *>(game),
                            static_cast<HGUI::Window *>(loading)}) {
      w->setTransition(nullptr);
      w->setVisible(false);
      w->setFocusLock(false);
    }
    levelSelect->setMode(mode);
    levelSelect->setNumPlayers(1);
    levelSelect->setBonus(0);
    levelSelect->refresh();
    levelSelect->showPage();
    levelSelect->setVisible(true);
    levelSelect->setFocusLock(true);
    manager->bringWindowToFront(levelSelect);
    tick();
  }
  // The panel opened for a level (whether its button is open or not).
  PlayLevelWindow *openPanel(const std::string &levelId) {
    for (const auto &entry : levelSelect->getEntries())
      if (entry->levelId == levelId) {
        levelSelect->onButtonClicked(entry->button);
        tickUntil(
            [&] {
              PlayLevelWindow *panel = levelSelect->getPlayLevelWindow();
              return !panel || !panel->getTransition();
            },
            50);
        return levelSelect->getPlayLevelWindow();
      }
    ADD_FAILURE() << levelId << " has no button";
    return nullptr;
  }
  // Ticks, each followed by a drawn frame as in the game's loop, until the
  // condition holds; the ticks taken, or -1 after limit.
  template <typename Condition> int playUntil(Condition done, int limit) {
    for (int i = 1; i <= limit; ++i) {
      tick();
      manager->draw();
      if (done())
        return i;
    }
    return -1;
  }
  bool gameShown() const { return game->isVisible() && !game->getTransition(); }
  // The game window, or the comic window when the level starts with a
  // comic, has faded in.
  bool levelShown() const {
    if (levelSelect->isVisible() || loading->isVisible())
      return false;
    HGUI::Window *comics = manager->findWindow("comicwindow");
    return gameShown() || (comics && comics->isVisible() && !comics->getTransition());
  }
  // What is on screen once the level has started: its first comic, or the
  // running game with the focus.
  void expectLevelOnScreen() {
    auto *comics = dynamic_cast<ComicWindow *>(manager->findWindow("comicwindow"));
    ASSERT_NE(comics, nullptr);
    if (game->getComicSet()->hasComic()) {
      EXPECT_TRUE(comics->isVisible());
      EXPECT_TRUE(comics->isFocusLocked());
      EXPECT_EQ(comics->getComicSet(), game->getComicSet());
      EXPECT_EQ(comics->getFinishMode(), ComicWindow::ToGame);
      EXPECT_FALSE(game->isVisible());
    } else {
      EXPECT_TRUE(game->isVisible());
      EXPECT_TRUE(game->isFocusLocked());
      EXPECT_FALSE(game->isPaused());
    }
  }
  // Levels of the level table made from the generated lab2: lab3 of one
  // part and lab4 of two parts, "lab2" and its copy "lab2b".
  void useOwnLevels() {
    const std::string from = AppFolders::getInstance()->getLevelsFolder();
    fs::create_directories(levels.path() + "/multilevels");
    for (const char *file : {"lab2.xml", "lab2.bin", "multilevels/lab2.xml"})
      fs::copy_file(from + file, levels.file(file));
    fs::copy_file(from + "lab2.xml", levels.file("lab2b.xml"));
    fs::copy_file(from + "lab2.bin", levels.file("lab2b.bin"));
    std::string one = testsupport::readFile(from + "multilevels/lab2.xml");
    // None of them starts with a comic but lab1, whose script queues one.
    const size_t comic = one.find(" comicstartfunction=\"");
    if (comic != std::string::npos)
      one.erase(comic, one.find('"', comic + 21) + 1 - comic);
    ASSERT_TRUE(testsupport::writeFile(levels.file("multilevels/lab3.xml"), one));
    std::string withComic = one;
    withComic.insert(withComic.find("<multilevel") + 11, " comicstartfunction=\"testcomicstart\"");
    ASSERT_TRUE(testsupport::writeFile(levels.file("multilevels/lab1.xml"), withComic));
    ASSERT_EQ(luaL_dostring(ScriptManager::getInstance()->getState(),
                            "function testcomicstart() createComicNonChunked('nocomic') end"),
              0);
    const size_t part = one.find("<level ");
    const size_t end = one.find("/>", part) + 2;
    std::string second = one.substr(part, end - part);
    second.replace(second.find("name=\"lab2\""), 11, "name=\"lab2b\"");
    std::string two = one;
    two.insert(end, "\n" + second);
    ASSERT_TRUE(testsupport::writeFile(levels.file("multilevels/lab4.xml"), two));
    game->setLevelsFolder(levels.path() + "/");
    ASSERT_EQ(game->countLevelParts("lab4", 1, 1, false), 2);
  }

  LevelSelect *levelSelect = nullptr;
  LevelLoadingWindow *loading = nullptr;
  GameWindow *game = nullptr;
  testsupport::TempDir levels;
};

TEST_F(LevelRoadTest, Lab2GoesFromTheLevelSelectThroughThePanelAndTheLoadingWindowIntoTheGame) {
  ASSERT_GT(skipToMainMenu(), 0);
  menu->onButtonClicked(menu->getPlayButton());
  ASSERT_GT(
      playUntil([&] { return levelSelect->isVisible() && !levelSelect->getTransition(); }, 100), 0);
  ASSERT_EQ(levelSelect->getEntries()[0]->levelId, "lab2");
  PlayLevelWindow *panel = openPanel("lab2");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->getPlayButton()->isVisible());
  EXPECT_FALSE(panel->getContinueButton()->isVisible());
  EXPECT_FALSE(PlayLevelWindow::levelStartedOnce());

  panel->onButtonClicked(panel->getPlayButton());
  EXPECT_TRUE(PlayLevelWindow::levelStartedOnce());
  EXPECT_EQ(loading->getPendingLevel(), "lab2");
  EXPECT_TRUE(loading->isVisible());
  EXPECT_FALSE(loading->isStarted());
  EXPECT_FALSE(game->isPlaying());

  // Counted in updates and frames: the level starts in the update right
  // after the first frame that showed the text fully opaque.
  int opaqueFrame = -1, startUpdate = -1;
  for (int i = 1; i <= 100 && startUpdate < 0; ++i) {
    tick();
    if (loading->isStarted()) {
      startUpdate = i;
      EXPECT_FALSE(levelSelect->isVisible());
      break;
    }
    manager->draw();
    if (loading->isTextShown() && opaqueFrame < 0) {
      opaqueFrame = i;
      graphictest::Screen screen(KWindowSDL::getGraphicsWindow()->getRenderer(), 1024, 768,
                                 "frontend_level_loading_window.png");
      // Black, with the light loading text across the middle.
      EXPECT_EQ(screen.at(40, 700).r, 0);
      int light = 0;
      for (int y = 360; y < 410; ++y)
        for (int x = 0; x < 1024; ++x)
          light += screen.at(x, y).r > 120 ? 1 : 0;
      EXPECT_GT(light, 50);
    }
  }
  ASSERT_GT(opaqueFrame, 0);
  EXPECT_EQ(startUpdate, opaqueFrame + 1);
  EXPECT_TRUE(game->isPlaying());
  EXPECT_EQ(game->getGameMode(), 1);

  ASSERT_GT(playUntil([&] { return levelShown(); }, 100), 0);
  EXPECT_FALSE(loading->isVisible());
  EXPECT_FALSE(levelSelect->isVisible());
  expectLevelOnScreen();
  // Hidden by its fade, the level select let its page go.
  EXPECT_EQ(levelSelect->getPlayLevelWindow(), nullptr);
  EXPECT_NE(sandbox.debugLog().find("\n\nSetTransitionToLevel: lab2"), std::string::npos);
}

TEST_F(LevelRoadTest, AfterTheFirstStartOnlyLongLevelsAndLab2TakeTheLoadingWindow) {
  useOwnLevels();
  const struct {
    const char *level;
    bool throughLoading;
  } starts[] = {
      {"lab3", true}, // the first start of the run
      {"lab3", false}, {"lab2", true}, {"lab4", true}, {"lab3", false},
  };
  for (const auto &start : starts) {
    SCOPED_TRACE(std::string(start.level) + (start.throughLoading ? " loading" : " at once"));
    showLevelSelect();
    PlayLevelWindow *panel = openPanel(start.level);
    ASSERT_NE(panel, nullptr);
    panel->onButtonClicked(panel->getPlayButton());
    EXPECT_EQ(loading->isVisible(), start.throughLoading);
    // At once means the level is already loaded.
    EXPECT_EQ(game->isPlaying() && game->getMultiLevel()->getName() == start.level,
              !start.throughLoading);
    ASSERT_GT(playUntil([&] { return levelShown(); }, 100), 0);
    EXPECT_EQ(game->getMultiLevel()->getName(), start.level);
    EXPECT_FALSE(levelSelect->isVisible());
    EXPECT_FALSE(loading->isVisible());
  }
}

TEST_F(LevelRoadTest, ACheckpointOffersContinueWhichKeepsItAndRestartWhichDropsIt) {
  useOwnLevels();
  MidLevelProgress *checkpoints = MidLevelProgress::getInstance();
  for (bool restart : {false, true}) {
    SCOPED_TRACE(restart ? "restart" : "continue");
    checkpoints->recordCheckpoint("lab4", "lab2b", 1, 1, false, 12.0);
    showLevelSelect();
    PlayLevelWindow *panel = openPanel("lab4");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->getPlayButton()->isVisible());
    EXPECT_TRUE(panel->getRestartButton()->isVisible());
    EXPECT_TRUE(panel->getContinueButton()->isVisible());
    panel->onButtonClicked(restart ? panel->getRestartButton() : panel->getContinueButton());
    EXPECT_EQ(checkpoints->hasCheckpoint("lab4", 1, 1, false), !restart);
    EXPECT_EQ(loading->getPendingLevel(), "lab4");
    ASSERT_GT(playUntil([&] { return levelShown(); }, 100), 0);
    ASSERT_NE(game->getCurrentPart(), nullptr);
    // Continued on the part reached, at the time then; restarted from the
    // beginning.
    EXPECT_EQ(game->getCurrentPart()->getName(), restart ? "lab2" : "lab2b");
    if (restart)
      EXPECT_LT(game->getLevelTime(), 5.0);
    else
      EXPECT_GE(game->getLevelTime(), 12.0);
  }
  // Without a checkpoint the panel offers play.
  showLevelSelect();
  PlayLevelWindow *panel = openPanel("lab4");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->getPlayButton()->isVisible());
  EXPECT_FALSE(panel->getRestartButton()->isVisible());
}

TEST_F(LevelRoadTest, ThePanelShowsTheBestTimeWithItsMedalAndTheMedalTimes) {
  ImageMaps *maps = ImageMaps::getInstance();
  auto showsCell = [&](HGUI::Graphic *g, const char *cell) {
    const CellRef *ref = maps->getCell(cell);
    return ref && g->getImageMap() == ref->getMap() && g->getCellIndex() == ref->getIndex();
  };
  LevelProgress *progress = LevelProgress::getInstance();
  showLevelSelect();
  PlayLevelWindow *panel = openPanel("lab2");
  ASSERT_NE(panel, nullptr);
  // lab2: gold 35 s, silver 38 s, bronze 45 s.
  EXPECT_FALSE(panel->getMedalPicture()->isVisible());
  EXPECT_EQ(panel->getBestTimeLabel()->getText(), "-");
  EXPECT_EQ(panel->getGoldTimeLabel()->getText(), "0:35.00");
  EXPECT_EQ(panel->getSilverTimeLabel()->getText(), "0:38.00");
  EXPECT_EQ(panel->getBronzeTimeLabel()->getText(), "0:45.00");

  const struct {
    int ms;
    const char *clock, *cell;
  } results[] = {
      {50004, "0:50.00", "medalbronzesmall"}, // slower than bronze: a faint bronze
      {44995, "0:45.00", "medalbronzesmall"},
      {38004, "0:38.00", "medalsilversmall"},
      {35004, "0:35.00", "medalgoldsmall"}, // equal to the hundredth
  };
  for (const auto &r : results) {
    SCOPED_TRACE(r.ms);
    progress->recordResult(1, "lab2", 1, false, true, r.ms);
    panel->showMedalTimes();
    EXPECT_TRUE(panel->getMedalPicture()->isVisible());
    EXPECT_TRUE(showsCell(panel->getMedalPicture(), r.cell));
    EXPECT_EQ(panel->getBestTimeLabel()->getText(), r.clock);
  }
}

TEST_F(LevelRoadTest, LoadLevelStartsALevelStraightFromTheVisibleLevelSelect) {
  lua_State *L = ScriptManager::getInstance()->getState();
  ASSERT_NE(L, nullptr);
  auto run = [&](const char *code) { ASSERT_EQ(luaL_dostring(L, code), 0) << code; };
  showLevelSelect(0);
  // Ignored: no id, an id of another type, and ids that are no level of
  // the table (or would leave the levels folder).
  for (const char *code :
       {"loadLevel()", "loadLevel({})", "loadLevel(2)", "loadLevel('LAB2')",
        "loadLevel('../levels/lab2')", "loadLevel('nolevel')", "loadLevel('lab2 ')"}) {
    SCOPED_TRACE(code);
    run(code);
    tick();
    EXPECT_FALSE(game->isPlaying());
    EXPECT_EQ(levelSelect->getTransition(), nullptr);
    EXPECT_TRUE(levelSelect->isVisible());
  }
  // The empty id still leaves its line in the debug log.
  EXPECT_NE(sandbox.debugLog().find("\n\nSetTransitionToLevel: \n"), std::string::npos);

  // Hidden, the level select starts nothing.
  levelSelect->setVisible(false);
  run("loadLevel('lab2')");
  EXPECT_FALSE(game->isPlaying());

  // Visible: at once, without the loading window, in the level select's
  // mode; a deadly flag counts only as a boolean.
  for (const char *code : {"loadLevel('lab2', 1)", "loadLevel('lab2', true)"}) {
    SCOPED_TRACE(code);
    showLevelSelect(0);
    run(code);
    EXPECT_TRUE(game->isPlaying());
    EXPECT_EQ(game->getGameMode(), 0);
    EXPECT_EQ(game->isDeadly(), std::string(code).find("true") != std::string::npos);
    EXPECT_FALSE(loading->isVisible());
    ASSERT_GT(playUntil([&] { return levelShown(); }, 100), 0);
    EXPECT_FALSE(levelSelect->isVisible());
    expectLevelOnScreen();
  }
  // The script road does not count as a first start.
  EXPECT_FALSE(PlayLevelWindow::levelStartedOnce());
}

TEST_F(LevelRoadTest, ALevelThatCannotStartLeavesTheScreenWhereItWasWithANotice) {
  testsupport::TempDir empty;
  game->setLevelsFolder(empty.path() + "/");
  // Through the loading window: back to the level select.
  showLevelSelect();
  PlayLevelWindow *panel = openPanel("lab2");
  ASSERT_NE(panel, nullptr);
  panel->onButtonClicked(panel->getPlayButton());
  ASSERT_GT(playUntil([&] { return loading->isStarted(); }, 100), 0);
  ASSERT_GT(
      playUntil([&] { return levelSelect->isVisible() && !levelSelect->getTransition(); }, 100), 0);
  EXPECT_FALSE(loading->isVisible());
  EXPECT_FALSE(game->isVisible());
  EXPECT_TRUE(levelSelect->getNotice()->isVisible());
  EXPECT_NE(levelSelect->getPlayLevelWindow(), nullptr);

  // At once (the second start of the run): the level select stays.
  showLevelSelect();
  levelSelect->getNotice()->setVisible(false);
  panel = openPanel("lab3");
  ASSERT_NE(panel, nullptr);
  panel->onButtonClicked(panel->getPlayButton());
  EXPECT_FALSE(loading->isVisible());
  EXPECT_EQ(levelSelect->getTransition(), nullptr);
  EXPECT_TRUE(levelSelect->getNotice()->isVisible());

  // From a script: the same.
  levelSelect->getNotice()->setVisible(false);
  ASSERT_EQ(luaL_dostring(ScriptManager::getInstance()->getState(), "loadLevel('lab3')"), 0);
  EXPECT_EQ(levelSelect->getTransition(), nullptr);
  EXPECT_TRUE(levelSelect->getNotice()->isVisible());
  tick();
  EXPECT_TRUE(levelSelect->isVisible());
  EXPECT_FALSE(game->isVisible());
}

TEST_F(LevelRoadTest, ALevelStartingWithAComicShowsTheComicWindowFirst) {
  useOwnLevels();
  for (bool fromScript : {false, true}) {
    SCOPED_TRACE(fromScript ? "loadLevel" : "panel");
    showLevelSelect();
    if (fromScript) {
      ASSERT_EQ(luaL_dostring(ScriptManager::getInstance()->getState(), "loadLevel('lab1')"), 0);
    } else {
      PlayLevelWindow *panel = openPanel("lab1");
      ASSERT_NE(panel, nullptr);
      panel->onButtonClicked(panel->getPlayButton());
    }
    ASSERT_GT(playUntil([&] { return levelShown(); }, 100), 0);
    ASSERT_TRUE(game->getComicSet()->hasComic());
    expectLevelOnScreen();
    EXPECT_EQ(game->getMultiLevel()->getName(), "lab1");
    manager->findWindow("comicwindow")->setVisible(false);
  }
}

TEST_F(LevelRoadTest, ControllerAStartsTheLevelOnlyOnceThePanelHasFadedIn) {
  // The dummy window never has the focus; SDL would drop the presses.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // As the program's entry does.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  const int index = SDL_JoystickAttachVirtual(
      SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
  KWindowSDL *window = KWindowSDL::getGraphicsWindow();
  window->processEvents();
  SDL_Joystick *pad = SDL_JoystickFromInstanceID(id);
  ASSERT_NE(pad, nullptr);
  auto pressA = [&](bool down) {
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, down ? SDL_PRESSED : SDL_RELEASED);
    window->processEvents();
    tick();
  };

  showLevelSelect();
  levelSelect->onButtonClicked(levelSelect->getEntries()[0]->button);
  PlayLevelWindow *panel = levelSelect->getPlayLevelWindow();
  ASSERT_NE(panel->getTransition(), nullptr);
  // During the panel's fade-in: nothing.
  pressA(true);
  pressA(false);
  EXPECT_FALSE(loading->isVisible());
  EXPECT_FALSE(PlayLevelWindow::levelStartedOnce());
  playUntil([&] { return !panel->getTransition(); }, 50);
  // After it: the level starts.
  pressA(true);
  EXPECT_TRUE(PlayLevelWindow::levelStartedOnce());
  EXPECT_TRUE(loading->isVisible());
  EXPECT_EQ(loading->getPendingLevel(), levelSelect->getEntries()[0]->levelId);
  pressA(false);

  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id)
      SDL_JoystickDetachVirtual(i);
  window->processEvents();
}

TEST_F(LevelRoadTest, TheLoadingWindowStartsOnlyAfterAnOpaqueFrameAndOncePerPendingLevel) {
  useOwnLevels();
  menu->setVisible(false);
  levelSelect->setVisible(false);
  loading->setPendingLevel("lab3", 0, 1, false);
  loading->setVisible(true);
  manager->bringWindowToFront(loading);
  // Never opaque: never started.
  loading->setAlpha(0.5);
  for (int i = 0; i < 10; ++i) {
    tick();
    manager->draw();
  }
  EXPECT_FALSE(loading->isTextShown());
  EXPECT_FALSE(loading->isStarted());
  EXPECT_FALSE(game->isPlaying());

  // Opaque and without a transition: the update after the first frame.
  loading->setAlpha(1.0);
  tick();
  EXPECT_FALSE(loading->isStarted());
  manager->draw();
  tick();
  EXPECT_TRUE(loading->isStarted());
  // Always timed, whatever mode was pending.
  EXPECT_EQ(game->getGameMode(), 1);
  ASSERT_GT(playUntil([&] { return levelShown(); }, 100), 0);

  // One more start for a new pending level, none without.
  game->setVisible(false);
  loading->setVisible(true);
  loading->setAlpha(1.0);
  manager->draw();
  tick();
  EXPECT_TRUE(game->getTransition() == nullptr && !game->isVisible());
  loading->setPendingLevel("lab3", 1, 1, false);
  EXPECT_FALSE(loading->isStarted());
  manager->draw();
  tick();
  EXPECT_TRUE(loading->isStarted());
  EXPECT_GT(playUntil([&] { return levelShown(); }, 100), 0);
}

// lab3 (one part of lab2) with the script functions and part attributes
// given instead of its own.
void writeLab3(const std::string &levelsFolder, const std::string &scripts,
               const std::string &partAttributes) {
  std::string lab3 = testsupport::readFile(levelsFolder + "multilevels/lab3.xml");
  lab3 = std::regex_replace(
      lab3,
      std::regex(" (tipscriptfunction|levelmusicscript|comicstartfunction|triggerarea)=\"[^\"]*\""),
      "");
  lab3.insert(lab3.find("<multilevel") + 11, " " + scripts);
  lab3.insert(lab3.find("<level ") + 7, partAttributes + " ");
  ASSERT_TRUE(testsupport::writeFile(levelsFolder + "multilevels/lab3.xml", lab3));
}

TEST_F(LevelRoadTest, RunawayLevelScriptsAreStoppedAndTheLevelPlaysWithItsTipCut) {
  useOwnLevels();
  writeLab3(levels.path() + "/", "tipscriptfunction=\"testtip\" levelmusicscript=\"testmusic\"",
            "triggerarea=\"100000\"");
  lua_State *L = ScriptManager::getInstance()->getState();
  // Music that never ends, and a tip of a megabyte.
  ASSERT_EQ(luaL_dostring(L, "function testmusic() addAllowedSong('redcat') while true do end end\n"
                             "function testtip() local s = 'tip.' for i = 1, 18 do s = s .. s end\n"
                             "  setTipText(s) activateTipWindow() end"),
            0);
  showLevelSelect(0);
  LogCapture log;
  ASSERT_EQ(luaL_dostring(L, "loadLevel('lab3')"), 0);
  EXPECT_TRUE(game->isPlaying());
  ASSERT_GT(playUntil([&] { return levelShown(); }, 100), 0);
  TipWindow *tip = game->getTipWindow();
  ASSERT_TRUE(tip->isVisible());
  tick();
  manager->draw();
  const std::string shown = tip->getTextBox()->getText();
  EXPECT_EQ(shown.size(), kMaxScriptText);
  EXPECT_EQ(shown.compare(0, 8, "tip.tip."), 0);
  int stopped = 0, cut = 0;
  for (const std::string &line : log.lines) {
    stopped += line.find("stopped: it ran over") != std::string::npos;
    cut += line == "Script text of 1048576 bytes cut to 4096";
  }
  EXPECT_EQ(stopped, 1);
  EXPECT_EQ(cut, 1);
  // The game plays on: the tip closes and the level time runs.
  tip->close();
  const double before = game->getLevelTime();
  ASSERT_GT(playUntil([&] { return game->getLevelTime() > before; }, 200), 0);
}

// A script asking for a speed the physics cannot take is refused: the level
// plays on at the old speed instead of being won by a goo flung to no
// number, with a result time beyond any int.
TEST_F(LevelRoadTest, ALevelScriptAskingForAHugeSpeedIsRefusedAndTheLevelPlaysOn) {
  useOwnLevels();
  writeLab3(levels.path() + "/", "tipscriptfunction=\"testtip\"", "triggerarea=\"100000\"");
  lua_State *L = ScriptManager::getInstance()->getState();
  ASSERT_EQ(luaL_dostring(L, "function testtip() setSpeed(1e300) end"), 0);
  showLevelSelect(0);
  LogCapture log;
  ASSERT_EQ(luaL_dostring(L, "loadLevel('lab3')"), 0);
  ASSERT_GT(playUntil([&] { return levelShown(); }, 100), 0);
  EXPECT_EQ(FrameTimer::getInstance()->getSpeed(), 1.0);
  const double before = game->getLevelTime();
  for (int i = 0; i < 30; ++i) {
    tick();
    manager->draw();
  }
  EXPECT_FALSE(game->isVictory());
  EXPECT_GT(game->getLevelTime(), before);
  EXPECT_LE(game->getLevelTime() - before, 30 * 0.016 + 1e-9);
  ASSERT_FALSE(game->getGoos().empty());
  const Point at = game->getGoos()[0]->getPosition();
  EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y));
  int refused = 0;
  for (const std::string &line : log.lines)
    refused += line == "Game speed 1e+300 refused; it stays 1";
  EXPECT_EQ(refused, 1);
}

// lab2's own trigger area written with an exponent is that area, not its
// leading digits: the level does not end at once.
TEST_F(LevelRoadTest, ATriggerAreaWithAnExponentIsTheWholeNumber) {
  useOwnLevels();
  writeLab3(levels.path() + "/", "", "triggerarea=\"8.381e3\"");
  showLevelSelect(0);
  ASSERT_EQ(luaL_dostring(ScriptManager::getInstance()->getState(), "loadLevel('lab3')"), 0);
  ASSERT_TRUE(game->isPlaying());
  EXPECT_EQ(game->getCurrentPart()->getTriggerArea(), 8381.0);
  ASSERT_GT(playUntil([&] { return levelShown(); }, 100), 0);
  for (int i = 0; i < 30; ++i) {
    tick();
    manager->draw();
  }
  EXPECT_FALSE(game->isVictory());
  EXPECT_TRUE(game->isVisible());
}

TEST_F(LevelRoadTest, ALevelWhoseTriggerAreaWouldWinAtOnceIsRefusedWithANotice) {
  useOwnLevels();
  writeLab3(levels.path() + "/", "", "triggerarea=\"-5\"");
  showLevelSelect(0);
  LogCapture log;
  ASSERT_EQ(luaL_dostring(ScriptManager::getInstance()->getState(), "loadLevel('lab3')"), 0);
  EXPECT_FALSE(game->isPlaying());
  EXPECT_TRUE(levelSelect->getNotice()->isVisible());
  tick();
  EXPECT_TRUE(levelSelect->isVisible());
  EXPECT_FALSE(game->isVisible());
  int refused = 0;
  for (const std::string &line : log.lines)
    refused += line == "Multi-level: part lab2 has the trigger area -5; level refused";
  EXPECT_EQ(refused, 1);
}

} // namespace

// Each compare of two 16 MiB strings is one instruction of the budget yet
// takes a while: such a tip script is stopped by its running time, at the
// level start, and the level plays on. The script clock moves a second at
// each look once the strings are built.
int startClock(lua_State *) {
  scriptclock::step = std::chrono::seconds(1);
  return 0;
}

TEST_F(LevelRoadTest, ALevelScriptOfCostlyStepsIsStoppedByItsTimeAndTheLevelPlaysOn) {
  useOwnLevels();
  writeLab3(levels.path() + "/", "tipscriptfunction=\"testtip\"", "triggerarea=\"100000\"");
  lua_State *L = ScriptManager::getInstance()->getState();
  lua_register(L, "startClock", startClock);
  ASSERT_EQ(luaL_dostring(L, "function testtip()\n"
                             "  local a, b = 'x', 'x'\n"
                             "  for i = 1, 24 do a = a .. a b = b .. b end\n"
                             "  startClock()\n"
                             "  local n = 0\n"
                             "  while true do if a < b then n = n + 1 end end\n"
                             "end"),
            0);
  showLevelSelect(0);
  LogCapture log;
  ASSERT_EQ(luaL_dostring(L, "loadLevel('lab3')"), 0);
  EXPECT_TRUE(game->isPlaying());
  ASSERT_GT(playUntil([&] { return levelShown(); }, 100), 0);
  scriptclock::step = std::chrono::seconds(0);
  int stopped = 0;
  for (const std::string &line : log.lines)
    stopped += line.find("stopped: it ran longer than 20 seconds") != std::string::npos;
  EXPECT_EQ(stopped, 1);
  const double before = game->getLevelTime();
  ASSERT_GT(playUntil([&] { return game->getLevelTime() > before; }, 200), 0);
}

// What a level's scripts keep in the game and make it log is bounded: the
// call that goes past a bound is stopped with one line, what came before
// it stays, and the level starts.
TEST_F(LevelRoadTest, WhatLevelScriptsKeepAndLogIsBoundedAndTheLevelStarts) {
  struct Case {
    const char *attribute; // the multilevel's script attribute
    const char *script;    // defines testscript
    const char *stop;      // the stop line ends so
    int songLines;         // "no song" lines logged
    size_t tracks, texts, blocks, mouseOvers;
  };
  const std::string longName = "local n = 'n' for i = 1, 12 do n = n .. n end\n";
  const Case cases[] = {
      {"levelmusicscript", "for i = 1, 100000 do addAllowedSong(n) end",
       "stopped: the game functions it called logged over 20 lines", 20, 0, 0, 0, 0},
      {"levelmusicscript", "for i = 1, 1000 do addAllowedSong('redcat') end",
       "stopped: a level holds at most 64 songs", 0, 64, 0, 0, 0},
      {"comicstartfunction",
       "local p = createComicNonChunked('nocomic')\n"
       "for i = 1, 500000 do addMouseOver(p, n, 0, 0, 10, 10, 0, 0) end",
       "stopped: a comic page holds at most 32 mouse-overs", 0, 0, 0, 0, 32},
      {"comicstartfunction",
       "local p = createComicNonChunked('nocomic')\n"
       "for i = 1, 20000 do addText(p, n, 0, 0, 100, 100) addWhiteBlock(p, 0, 0, 9, 9) end",
       "stopped: a comic page holds at most 32 texts", 0, 0, 32, 32, 0},
      {"comicstartfunction", "for i = 1, 100 do createComicNonChunked('nocomic') end",
       "stopped: a level queues at most 16 comics", 0, 0, 0, 0, 0},
  };
  useOwnLevels();
  lua_State *L = ScriptManager::getInstance()->getState();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.script);
    writeLab3(levels.path() + "/", std::string(c.attribute) + "=\"testscript\"",
              "triggerarea=\"100000\"");
    ASSERT_EQ(luaL_dostring(L, ("function testscript()\n" + longName + c.script + "\nend").c_str()),
              0);
    showLevelSelect(0);
    LogCapture log;
    ASSERT_EQ(luaL_dostring(L, "loadLevel('lab3')"), 0);
    ASSERT_TRUE(game->isPlaying());
    ASSERT_GT(playUntil([&] { return levelShown(); }, 100), 0);
    int stops = 0, songLines = 0;
    for (const std::string &line : log.lines) {
      stops += line.find(" stopped: ") != std::string::npos;
      songLines += line.find("MusicSystem: no song named") == 0;
      if (line.find(" stopped: ") != std::string::npos)
        EXPECT_THAT(line, ::testing::EndsWith(c.stop));
    }
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(songLines, c.songLines);
    if (c.tracks)
      EXPECT_EQ(game->getMultiLevel()->getMusicTracks().size(), c.tracks);
    ComicSet *comics = game->getComicSet();
    if (c.texts || c.mouseOvers) {
      ASSERT_EQ(comics->getCount(), 1);
      EXPECT_EQ(comics->getComic(0)->getTexts().size(), c.texts);
      EXPECT_EQ(comics->getComic(0)->getWhiteBlocks().size(), c.blocks);
      EXPECT_EQ(comics->getComic(0)->getMouseOvers().size(), c.mouseOvers);
    } else if (std::string(c.attribute) == "comicstartfunction") {
      EXPECT_EQ(comics->getCount(), ComicSet::kMaxComics);
    }
    // The level goes on: past its comics into play.
    auto *comicWindow = dynamic_cast<ComicWindow *>(manager->findWindow("comicwindow"));
    if (comicWindow && comicWindow->isVisible())
      comicWindow->finish();
    ASSERT_GT(playUntil([&] { return gameShown() && !comicWindow->isVisible(); }, 200), 0);
    const double before = game->getLevelTime();
    ASSERT_GT(playUntil([&] { return game->getLevelTime() > before; }, 200), 0);
  }
}
