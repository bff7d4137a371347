// The game window on the player's roads through the front end: a deadly
// level's own entities bite as deadly ones, the level's pictures come back
// after the options and the gallery, resuming lets go of what the goo was
// told to chase, the victory window over a level shows only itself, and
// SIGTERM while a level script runs away ends the game.
#include <gtest/gtest.h>

#include "entities/controllers/ControllerGreyGoo.h"
#include "entities/controllers/GooInput.h"
#include "entities/eaten/EatenEntityDefs.h"
#include "entities/entity/ElementEntity.h"
#include "frontend/gallery/EntityGallery.h"
#include "frontend/options/OptionsWindow.h"
#include "gui/widgets/TextButton.h"
#include "screens/endlevel/VictoryWindow.h"
#include "screens/game/GameWindow.h"
#include "screens/pause/GamePaused.h"
#include "services/eaten/EatenCounts.h"
#include "services/options/InputMethod.h"
#include "services/options/Options.h"
#include "services/script/ScriptManager.h"
#include "tests/frontend/support/GameRoad.h"
#include "tests/frontend/support/GameRun.h"
#include "tests/gui/UserFolderSandbox.h"
#include "world/engine/ElementEngine.h"
#include "world/level/Level.h"
#include "world/level/MultiLevel.h"

#include <lua.hpp>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace gameroad;

GamePaused *pauseWindow() { return top<GamePaused>("gamepaused"); }
OptionsWindow *optionsWindow() { return top<OptionsWindow>("optionswindow"); }
EntityGallery *gallery() { return top<EntityGallery>("entitygallery"); }
VictoryWindow *victoryWindow() { return top<VictoryWindow>("victorywindow"); }

std::vector<ElementEntity *> levelEntities(GameWindow &game) {
  std::vector<ElementEntity *> entities;
  MultiLevel *levels = game.getMultiLevel();
  for (int i = 0; levels && i < levels->getNumParts(); ++i) {
    std::vector<ElementPtr> all;
    if (ElementEngine *engine = levels->getPart(i)->getElementEngine())
      engine->collectEntities(all);
    for (const ElementPtr &element : all)
      if (auto *entity = dynamic_cast<ElementEntity *>(element.get()))
        entities.push_back(entity);
  }
  return entities;
}

ControllerGreyGoo *gooController() {
  GameWindow *game = gameWindow();
  ElementEntity *goo = game ? game->getGoo(0) : nullptr;
  return goo ? dynamic_cast<ControllerGreyGoo *>(goo->getActiveController().get()) : nullptr;
}

class GameWindowRoadsTest : public ::testing::Test {
protected:
  void finish(GameRun &run) {
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(run.failure(), "");
  }
  // From the logos into a level with one goo, past its tip.
  void intoPlayingLevel(GameRun &run, const std::string &level, bool deadly = false) {
    skipLogos(run);
    playFromMenu(run, 1);
    intoLevel(run, level, deadly);
    levelPlays(run, 1, 1500);
    pastTheTip(run);
  }

  UserFolderSandbox sandbox;
};

TEST_F(GameWindowRoadsTest, ADeadlyLevelsOwnEntitiesTakeTheDeadlyMode) {
  GameRun run;
  intoPlayingLevel(run, "bone1", true);
  int flagged = 0, stillBiting = 0, eatsGoo = 0;
  std::string biters;
  run.act("look at the level's rules", [&] {
    GameWindow *game = gameWindow();
    ASSERT_TRUE(game->isDeadly());
    for (ElementEntity *entity : levelEntities(*game))
      for (const InteractionRule &rule : entity->getInteractionRules().getRules()) {
        if (!rule.deadlyEat)
          continue;
        ++flagged;
        // Bites flagged for deadly mode eat, in the entities the level
        // file made as in those spawned later.
        if (rule.result == 3) {
          ++stillBiting;
          biters += " " + entity->getName();
        }
        if (rule.typeName == "goo" && rule.condition == SizeSmaller)
          eatsGoo += rule.result == 2;
      }
  });
  finish(run);
  EXPECT_GT(flagged, 0) << "bone1 holds things whose bites deadly mode turns into eating";
  EXPECT_EQ(stillBiting, 0) << "still biting:" << biters;
  EXPECT_GT(eatsGoo, 0) << "no flagged bite of a smaller goo became eating";
}

TEST_F(GameWindowRoadsTest, TheLevelsPicturesComeBackAfterTheOptionsAndTheGallery) {
  GameRun run;
  intoPlayingLevel(run, "lab2");
  run.waitTicks(20);
  std::shared_ptr<FrameShot> before = capture(run, "roads_level_before_options.png");

  run.act("pause", [] { GameRun::key(SDL_SCANCODE_ESCAPE); });
  run.click("options", "gamepaused", [] { return pauseWindow()->getOptionsButton(); });
  run.click("gallery", "optionswindow", [] { return optionsWindow()->getGalleryButton(); });
  run.waitShown("entitygallery");
  run.waitTicks(10);
  run.click("back", "entitygallery", [] { return gallery()->getBackButton(); });
  run.waitHidden("entitygallery");
  run.click("ok", "optionswindow", [] { return optionsWindow()->getOkButton(); });
  run.waitHidden("optionswindow");
  run.click("resume", "gamepaused", [] { return pauseWindow()->getResumeButton(); });
  run.waitHidden("gamepaused");
  run.waitFor("the level runs again", [] { return !gameWindow()->isPaused(); });
  run.waitTicks(20);
  std::shared_ptr<FrameShot> after = capture(run, "roads_level_after_options.png");
  finish(run);

  ASSERT_TRUE(before->taken() && after->taken());
  const int w = after->width(), h = after->height();
  // The lab's floor is light: a level drawn again has hardly anything black.
  EXPECT_LT(before->darkShare(0, 0, w, h), 0.2);
  EXPECT_LT(after->darkShare(0, 0, w, h), 0.2) << "the level is black after the options";
}

// Down for one tick at the top left of the screen, then up: the goo is
// sent toward a far point of the level and nothing else is pressed.
class OneClick : public GooInput {
public:
  bool isKeyDown(int) const override { return false; }
  bool isConsoleOpen() const override { return false; }
  Point getMouseMotion() const override { return Point(); }
  Point getMousePosition() const override { return Point(40, 40); }
  bool isLeftButtonDown() const override { return down; }
  bool isRightButtonDown() const override { return false; }
  Point getLeftStick(int) const override { return Point(); }
  bool isDpadLeft(int) const override { return false; }
  bool isDpadRight(int) const override { return false; }
  bool isDpadUp(int) const override { return false; }
  bool isDpadDown(int) const override { return false; }
  bool down = false;
};

TEST_F(GameWindowRoadsTest, ResumingLetsGoOfWhereTheGooWasSent) {
  OneClick click;
  GameRun run;
  intoPlayingLevel(run, "lab2");
  run.act("touch steering and a click on the level", [&click] {
    Options::getInstance()->setControlMethod(kInputTouch);
    GooInput::install(&click);
    click.down = true;
  });
  run.waitFor("the goo is on its way", [&click] {
    ControllerGreyGoo *controller = gooController();
    if (!controller || !controller->isMovingToPoint())
      return false;
    click.down = false;
    return true;
  });
  run.act("pause", [] { GameRun::key(SDL_SCANCODE_ESCAPE); });
  run.waitShown("gamepaused");
  bool heldWhilePaused = false;
  run.act("held while paused", [&heldWhilePaused] { heldWhilePaused = gooController()->isMovingToPoint(); });
  run.click("resume", "gamepaused", [] { return pauseWindow()->getResumeButton(); });
  bool heldAfterResume = true;
  run.waitFor("resumed", [&heldAfterResume] {
    if (gameWindow()->isPaused())
      return false;
    heldAfterResume = gooController()->isMovingToPoint();
    return true;
  });
  run.act("the framework's input again", [] { GooInput::install(nullptr); });
  finish(run);
  GooInput::install(nullptr);

  EXPECT_TRUE(heldWhilePaused) << "the pause itself keeps the goo's errand";
  EXPECT_FALSE(heldAfterResume) << "the goo still heads where it was sent before the pause";
}

// A dozen kinds of nearly square pictures eaten, then the level won; the
// victory window is counted through and the level left showing behind it.
TEST_F(GameWindowRoadsTest, TheVictoryWindowOverALevelShowsNothingOfTheLevelOrOfItsIconsOutsideTheirCells) {
  GameRun run;
  intoPlayingLevel(run, "lab2");
  int kinds = 0;
  run.act("a meal of a dozen kinds and the goal size", [&kinds] {
    GameWindow *game = gameWindow();
    EatenEntityDefs *defs = EatenEntityDefs::getInstance();
    for (int i = 0; i < defs->getCount() && kinds < 12; ++i) {
      EatenEntityDefPtr def = defs->getEatenDef(i);
      ElementEntityPtr entity = def ? def->getEntity() : ElementEntityPtr();
      if (!entity || entity->getAspectRatio() < 0.9 || entity->getAspectRatio() > 1.25)
        continue;
      game->getEatenList().add(i);
      ++kinds;
    }
    game->getGoo(0)->setArea(game->getCurrentPart()->getTriggerArea());
  });
  run.waitShown("victorywindow", 900);
  run.waitFor("counted", [] { return victoryWindow()->isFinished(); }, 900);
  // The count's bursts die away.
  run.waitTicks(160);
  run.act("the level behind the window", [] { gameWindow()->setVisible(true); });
  run.waitTicks(2);
  std::shared_ptr<FrameShot> withIcons = capture(run, "roads_victory_over_level.png");
  run.act("no icons", [] { victoryWindow()->setEatenList(nullptr); });
  run.waitTicks(2);
  std::shared_ptr<FrameShot> without = capture(run, "roads_victory_over_level_no_icons.png");
  int left = 0, top = 0, right = 0, bottom = 0, width = 0;
  run.act("where the window is", [&] {
    VictoryWindow *victory = victoryWindow();
    left = victory->getScreenLeft();
    top = victory->getScreenTop();
    right = victory->getScreenRight();
    bottom = victory->getScreenBottom();
    width = victory->getWidth();
  });
  finish(run);

  ASSERT_EQ(kinds, 12);
  ASSERT_TRUE(withIcons->taken() && without->taken());
  // The cells of the grid as the window lays them out: 320 pixels wide,
  // 136 below the window's top.
  int cell = 0, perRow = 0;
  VictoryWindow::gridFor(kinds, 320, cell, perRow);
  ASSERT_GT(cell, 0);
  const int x0 = left + (width - 320) / 2, y0 = top + 136;
  auto inOwnCell = [&](int x, int y) {
    if (x < x0 || y < y0)
      return false;
    const int column = (x - x0) / cell, row = (y - y0) / cell;
    return column < perRow && row * perRow + column < kinds;
  };
  // Inside the window, away from its rounded frame, every pixel outside the
  // icons' own cells is the same with and without the icons.
  int changed = 0;
  std::string first;
  for (int y = top + 16; y < bottom - 16; ++y)
    for (int x = left + 16; x < right - 16; ++x) {
      if (inOwnCell(x, y))
        continue;
      const graphictest::Rgba a = withIcons->at(x, y), b = without->at(x, y);
      if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 12) {
        if (!changed)
          first = std::to_string(x) + "," + std::to_string(y);
        ++changed;
      }
    }
  EXPECT_EQ(changed, 0) << "pixels drawn outside the icons' cells, the first at " << first;
}

// SIGTERM from a script, as the system would send it while the script runs;
// only when SDL catches it, else the test would end instead of the game.
bool g_termCaught = false;
int sendTerm(lua_State *) {
  struct sigaction term;
  g_termCaught = sigaction(SIGTERM, nullptr, &term) == 0 && term.sa_handler != SIG_DFL;
  if (g_termCaught)
    std::raise(SIGTERM);
  return 0;
}

TEST_F(GameWindowRoadsTest, SigtermWhileALevelScriptRunsAwayEndsTheGame) {
  GameRun run;
  intoPlayingLevel(run, "lab2");
  run.act("SIGTERM while the level's music script runs away", [] {
    lua_State *L = ScriptManager::getInstance()->getState();
    lua_register(L, "sendTerm", sendTerm);
    ASSERT_EQ(luaL_dostring(L, "function levelmusic_lab2() sendTerm() while true do end end"), 0);
    // As the game window calls a level's script function.
    const int top = lua_gettop(L);
    lua_getglobal(L, "levelmusic_lab2");
    EXPECT_NE(ScriptManager::callLuaProtected(L, 0, 0), LUA_OK);
    lua_settop(L, top);
  });
  run.expectQuit();
  finish(run);
  EXPECT_TRUE(g_termCaught) << "SDL did not catch SIGTERM";
  int stopped = 0;
  for (const std::string &line : run.engineLog())
    stopped += line.find("stopped: the game is quitting") != std::string::npos;
  EXPECT_EQ(stopped, 1);
}

} // namespace
