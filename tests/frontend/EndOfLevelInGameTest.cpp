// The windows after a level in the started game: lab2 entered through the
// level select, won, counted in the victory window, and continue writes the
// player's progress and eaten totals and brings the level select back with
// the keys; a pause key in the next attempt still reaches the game. Leaving
// a paused level hands the music to the menu loop, and retry takes it back.
#include <gtest/gtest.h>

#include <string>

#include "engine/src/generic/KEvent.h"
#include "frontend/levelselect/GraphicButtonHoverText.h"
#include "frontend/levelselect/LevelSelect.h"
#include "gui/widgets/GraphicButton.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/TextButton.h"
#include "gui/window/Transition.h"
#include "screens/comics/ComicWindow.h"
#include "screens/endlevel/FailureWindow.h"
#include "screens/endlevel/VictoryWindow.h"
#include "screens/game/GameWindow.h"
#include "screens/pause/GamePaused.h"
#include "screens/playlevel/PlayLevelWindow.h"
#include "services/audio/IntroLoop.h"
#include "services/audio/MusicSystem.h"
#include "services/eaten/EatenCounts.h"
#include "services/profiles/Profiles.h"
#include "tests/frontend/StartedGameTest.h"
#include "tests/screens/LevelWithoutItsEntities.h"
#include "tests/support/TestSupport.h"

namespace {

class EndOfLevelInGameTest : public StartedGameTest {
protected:
  void SetUp() override {
    StartedGameTest::SetUp();
    PlayLevelWindow::resetLevelStartedOnce();
    levelSelect = dynamic_cast<LevelSelect *>(manager->findWindow("levelselect"));
    game = dynamic_cast<GameWindow *>(manager->findWindow("gamewindow"));
    victory = dynamic_cast<VictoryWindow *>(manager->findWindow("victorywindow"));
    paused = dynamic_cast<GamePaused *>(manager->findWindow("gamepaused"));
    ASSERT_TRUE(levelSelect && game && victory && paused);
  }
  void TearDown() override {
    PlayLevelWindow::resetLevelStartedOnce();
    StartedGameTest::TearDown();
  }
  // Ticks, each with its drawn frame, until the condition holds.
  template <typename Condition> int playUntil(Condition done, int limit) {
    return tickUntil(
        [&] {
          manager->draw();
          return done();
        },
        limit);
  }
  // From the level select through lab2's panel into the running game.
  void enterLab2() {
    ASSERT_GT(playUntil([&] { return levelSelect->isVisible() && !levelSelect->getTransition(); },
                        100),
              0);
    for (const auto &entry : levelSelect->getEntries())
      if (entry->levelId == "lab2")
        levelSelect->onButtonClicked(entry->button);
    PlayLevelWindow *panel = levelSelect->getPlayLevelWindow();
    ASSERT_TRUE(panel && panel->isVisible());
    tickUntil([&] { return !panel->getTransition(); }, 50);
    panel->onButtonClicked(panel->getPlayButton());
    // The first level opens with the story's comic: page through it.
    auto *comic = dynamic_cast<ComicWindow *>(manager->findWindow("comicwindow"));
    ASSERT_NE(comic, nullptr);
    ASSERT_GT(playUntil([&] { return (game->isVisible() || comic->isVisible()) && !game->getTransition() &&
                                     !comic->getTransition(); },
                        200),
              0);
    for (int page = 0; page < 10 && comic->isVisible(); ++page) {
      comic->advance();
      playUntil([&] { return !comic->getTransition(); }, 100);
    }
    ASSERT_GT(playUntil([&] { return game->isVisible() && !game->getTransition(); }, 200), 0);
    ASSERT_EQ(game->getLevelName(), "lab2");
  }
  std::string userFile(const std::string &base) const {
    return testsupport::readFile(sandbox.userFolder() + base + ".xml");
  }

  LevelSelect *levelSelect = nullptr;
  GameWindow *game = nullptr;
  VictoryWindow *victory = nullptr;
  GamePaused *paused = nullptr;
};

TEST_F(EndOfLevelInGameTest, AWonLevelIsCountedWrittenAndLeavesTheLevelSelectTakingInput) {
  ASSERT_GT(skipToMainMenu(), 0);
  menu->onButtonClicked(menu->getPlayButton());
  enterLab2();

  // Twenty things of two kinds eaten, and nothing else, then the goo
  // outgrows the level.
  testlevels::removeLevelEntities(*game->getCurrentPart());
  for (int i = 0; i < 20; ++i)
    game->getEatenList().add(i % 2);
  game->setGooArea(0, 1e12);
  ASSERT_GT(playUntil([&] { return victory->isVisible() && !victory->getTransition(); }, 300), 0);
  EXPECT_EQ(victory->getLevelName(), "lab2");
  EXPECT_NE(victory->getClickSound(), nullptr) << "the effects are loaded before the windows";
  EXPECT_GT(victory->getTimeLabel()->getX(), 48 + 40) << "the captions were measured when built";
  ASSERT_GT(playUntil([&] { return victory->isFinished(); }, 400), 0);
  EXPECT_EQ(victory->getCountedTotal(), 20);

  Profiles *profiles = Profiles::getInstance();
  ASSERT_TRUE(profiles->hasActiveProfile());
  const std::string name = profiles->getActiveName();
  victory->onButtonClicked(victory->getContinueButton());
  EXPECT_NE(userFile(profiles->getProgressFileBase(name)).find("lab2"), std::string::npos);
  EXPECT_NE(userFile(profiles->getEatenFileBase(name)).find("num=\"10\""), std::string::npos);
  ASSERT_GT(playUntil([&] { return levelSelect->isVisible() && !levelSelect->getTransition(); },
                      100),
            0);
  EXPECT_FALSE(victory->isVisible());
  EXPECT_TRUE(levelSelect->isFocusLocked());

  // The next attempt: a pause key reaches the game and brings the dialog.
  enterLab2();
  GuiEvent escape;
  escape.kind = GuiEvent::KeyDown;
  escape.key = K_VK_ESCAPE;
  manager->getRootWindow()->handleEvent(&escape);
  EXPECT_TRUE(game->isPaused());
  ASSERT_GT(playUntil([&] { return paused->isVisible() && !paused->getTransition(); }, 100), 0);
}

TEST_F(EndOfLevelInGameTest, LeavingThePausedLevelFadesTheMusicToTheLoopAndRetryBringsItBack) {
  ASSERT_GT(skipToMainMenu(), 0);
  menu->onButtonClicked(menu->getPlayButton());
  enterLab2();
  MusicSystem *music = MusicSystem::getInstance();
  IntroLoop *loop = IntroLoop::getInstance();
  music->setActive(true);

  game->pauseGame();
  ASSERT_GT(playUntil([&] { return paused->isVisible() && !paused->getTransition(); }, 100), 0);
  paused->onButtonClicked(paused->getLevelSelectButton());
  EXPECT_FALSE(music->isActive());
  EXPECT_TRUE(loop->isFadingIn());
  ASSERT_GT(playUntil([&] { return levelSelect->isVisible() && !levelSelect->getTransition(); },
                      100),
            0);
  EXPECT_TRUE(game->isPaused()) << "the level waits, paused and hidden";
  EXPECT_FALSE(game->isVisible());

  // A lost attempt: the failure dialog's retry plays the level music again.
  enterLab2();
  auto *failure = dynamic_cast<FailureWindow *>(manager->findWindow("failurewindow"));
  ASSERT_NE(failure, nullptr);
  game->setPaused(true);
  game->setVisible(false);
  failure->setVisible(true);
  failure->setFocusLock(true);
  tick();
  failure->onButtonClicked(failure->getRetryButton());
  EXPECT_TRUE(music->isActive());
  EXPECT_TRUE(music->isForceNewSong());
  EXPECT_TRUE(loop->isFadingOut());
  ASSERT_GT(playUntil([&] { return game->isVisible() && !game->getTransition(); }, 100), 0);
  EXPECT_FALSE(game->isPaused());
}

} // namespace
