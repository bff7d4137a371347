// A level's whole road through the program's own code path: the level
// select, the play-level panel, the loading window, play, a pause with a
// restart, the victory and back to the level select, with the saved results
// checked afterwards.
#include <gtest/gtest.h>

#include "frontend/levelselect/LevelSelect.h"
#include "entities/entity/ElementEntity.h"
#include "frontend/levelselect/GraphicButtonHoverText.h"
#include "frontend/levelselect/LevelSelectEntry.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/TextButton.h"
#include "screens/endlevel/VictoryWindow.h"
#include "screens/game/GameWindow.h"
#include "screens/pause/GamePaused.h"
#include "screens/playlevel/PlayLevelWindow.h"
#include "services/profiles/Profiles.h"
#include "services/script/ScriptManager.h"
#include "tests/frontend/support/GameRoad.h"
#include "tests/frontend/support/GameRun.h"
#include "tests/gui/UserFolderSandbox.h"
#include "world/level/Level.h"

#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace gameroad;

LevelSelect *levelSelect() { return dynamic_cast<LevelSelect *>(GameRun::window("levelselect")); }
GamePaused *pauseWindow() { return dynamic_cast<GamePaused *>(GameRun::window("gamepaused")); }
VictoryWindow *victoryWindow() { return dynamic_cast<VictoryWindow *>(GameRun::window("victorywindow")); }

HGUI::Window *levelButton(const std::string &id) {
  LevelSelect *select = levelSelect();
  if (select)
    for (const auto &entry : select->getEntries())
      if (entry->levelId == id)
        return entry->button;
  return nullptr;
}

// The level select's button, then the panel's play button.
void chooseLevel(GameRun &run, const std::string &id) {
  run.waitShown("levelselect");
  run.click(id, "levelselect", [id] { return levelButton(id); });
  run.waitFor("the play-level panel", [] {
    PlayLevelWindow *panel = levelSelect()->getPlayLevelWindow();
    return panel && panel->isVisible() && !panel->getTransition();
  });
  run.screenshot("road_play_level_panel.png");
  run.click("play", "levelselect", [] { return levelSelect()->getPlayLevelWindow()->getPlayButton(); });
}

// Two seconds of play, then the goo is given its goal size: whether each
// level can be won by playing is the level bot's test.
void winLevel(GameRun &run) {
  run.waitFor(
      "victory",
      [] {
        GameWindow *game = gameWindow();
        if (game->isVictory())
          return true;
        if (game->getLevelTime() > 2.0 && game->getCurrentPart() && game->getGoo(0))
          game->getGoo(0)->setArea(game->getCurrentPart()->getTriggerArea());
        return false;
      },
      int(20 / 0.016));
}

TEST(LevelRoadRun, ALevelIsChosenPausedRestartedWonAndItsResultSaved) {
  UserFolderSandbox sandbox;
  // The victory window lays out its values only for its first result.
  struct Victory {
    bool placedInMenus = true;
    int timeLeft = 0;
  };
  auto victory = std::make_shared<Victory>();
  GameRun run;
  skipLogos(run);
  playFromMenu(run, 1);
  run.waitShown("levelselect");
  run.act("the menus are through", [victory] { victory->placedInMenus = victoryWindow()->areValuesPlaced(); });
  run.screenshot("road_level_select.png");
  chooseLevel(run, "lab2");
  levelPlays(run, 1, 1500);
  run.waitTicks(60);
  run.screenshot("road_level_tip.png");
  pastTheTip(run);
  run.waitTicks(30);

  run.act("pause", [] { GameRun::key(SDL_SCANCODE_ESCAPE); });
  run.waitShown("gamepaused");
  run.screenshot("road_pause.png");
  run.click("restart", "gamepaused", [] { return pauseWindow()->getRestartButton(); });
  run.waitFor("the level starts again",
              [] { return GameRun::isShown("gamewindow") && gameWindow()->getLevelTime() < 0.5; }, 1500);
  pastTheTip(run);

  winLevel(run);
  run.waitShown("victorywindow", 900);
  run.screenshot("road_victory.png");
  run.act("the result shows", [victory] {
    victory->timeLeft = victoryWindow()->getTimeLabel()->getScreenLeft() - victoryWindow()->getScreenLeft();
  });
  run.click("continue", "victorywindow", [] { return victoryWindow()->getContinueButton(); });
  run.waitShown("levelselect", 900);
  run.screenshot("road_level_select_after_victory.png");
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(run.failure(), "");
  EXPECT_FALSE(victory->placedInMenus);
  // Right of its caption, which starts 40 pixels in.
  EXPECT_GT(victory->timeLeft, 48 + 40);

  // The result of lab2 is in the profile's progress file.
  bool saved = false;
  for (const auto &entry : std::filesystem::directory_iterator(sandbox.userFolder())) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 6 && name.compare(name.size() - 6, 6, "pr.xml") == 0)
      saved = testsupport::readFile(entry.path().string()).find("lab2") != std::string::npos;
  }
  EXPECT_TRUE(saved);
  const std::vector<std::string> missing = GameRun::missingContentLines(sandbox.debugLog(), run.engineLog());
  for (const std::string &line : missing)
    ADD_FAILURE() << line;
}

// The menus run no script: the script host and its start-up scripts come
// up with the first level, whose opening comic the scripts set up.
TEST(LevelRoadRun, TheScriptsStartWithTheFirstLevelAndSetUpItsComic) {
  UserFolderSandbox sandbox;
  auto hostInMenus = std::make_shared<bool>(true);
  GameRun run;
  skipLogos(run);
  playFromMenu(run, 1);
  run.waitShown("levelselect");
  run.act("the menus are through", [hostInMenus] { *hostInMenus = ScriptManager::peekInstance() != nullptr; });
  chooseLevel(run, "lab2");
  run.waitShown("comicwindow", 900);
  run.screenshot("road_first_comic.png");
  EXPECT_EQ(run.run(), 0);
  EXPECT_EQ(run.failure(), "");
  EXPECT_FALSE(*hostInMenus);
}

} // namespace
