// The windows after a level in the started game: lab2 entered through the
// level select, won, counted in the victory window, and continue writes the
// player's progress and eaten totals and brings the level select back with
// the keys; a pause key in the next attempt still reaches the game. Leaving
// a paused level hands the music to the menu loop, and retry takes it back.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/sdl/KWindowSDL.h"
#include "engine/src/generic/KEvent.h"
#include "entities/eaten/EatenEntityDefs.h"
#include "entities/entity/ElementEntity.h"
#include "frontend/levelselect/GraphicButtonHoverText.h"
#include "frontend/levelselect/LevelSelect.h"
#include "gui/widgets/GraphicButton.h"
#include "gui/widgets/GroupBox.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/TextButton.h"
#include "gui/time/FrameTimer.h"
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
#include "tests/engine/GraphicTestSupport.h"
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

// A level won after more than 24.8 days of level time, more milliseconds
// than an int holds, shows and records the longest time there is.
TEST_F(EndOfLevelInGameTest, AWinAfterWeeksOfLevelTimeShowsTheLongestTime) {
  ASSERT_GT(skipToMainMenu(), 0);
  menu->onButtonClicked(menu->getPlayButton());
  enterLab2();
  testlevels::removeLevelEntities(*game->getCurrentPart());
  game->setGooArea(0, 1e12);
  // The level clock advances by the game step: one tick of 26 days.
  const double step = g_gameStep;
  g_gameStep = 26 * 24 * 3600.0;
  game->update();
  g_gameStep = step;
  ASSERT_TRUE(game->isVictory());
  EXPECT_GT(game->getLevelTime(), 25 * 24 * 3600.0);
  EXPECT_EQ(game->getResultTimeMs(), INT_MAX);
  ASSERT_GT(playUntil([&] { return victory->isVisible() && !victory->getTransition(); }, 300), 0);
  EXPECT_EQ(victory->getTimeLabel()->getText(), "35791:23.65");
}

// The largest difference of one colour channel between what two frames drew
// in the rectangle.
int largestDifference(const std::vector<graphictest::Rgba> &a,
                      const std::vector<graphictest::Rgba> &b) {
  int largest = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    largest = std::max(
        {largest, std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b)});
  return largest;
}

std::vector<graphictest::Rgba> readBack(const SDL_Rect &area) {
  std::vector<graphictest::Rgba> pixels(size_t(area.w * area.h));
  EXPECT_EQ(SDL_RenderReadPixels(KWindowSDL::getGraphicsWindow()->getRenderer(), &area,
                                 SDL_PIXELFORMAT_RGBA32, pixels.data(), area.w * 4),
            0)
      << SDL_GetError();
  return pixels;
}

TEST_F(EndOfLevelInGameTest, AKindJoinsTheVictoryGridFadingInWithItsShadow) {
  ASSERT_GT(skipToMainMenu(), 0);
  menu->onButtonClicked(menu->getPlayButton());
  enterLab2();

  // Ten of a kind that casts a shadow eaten, then the goo outgrows the level.
  EatenEntityDefs *defs = EatenEntityDefs::getInstance();
  int kind = -1;
  for (int i = 0; i < defs->getCount() && kind < 0; ++i)
    if (EatenEntityDefPtr def = defs->getEatenDef(i))
      if (def->getEntity() && def->getEntity()->getShadowType() != 0 &&
          def->getEntity()->getShadowOpacity() >= 0.2)
        kind = i;
  ASSERT_GE(kind, 0) << "some kind casts a shadow";
  testlevels::removeLevelEntities(*game->getCurrentPart());
  for (int i = 0; i < 10; ++i)
    game->getEatenList().add(kind);
  game->setGooArea(0, 1e12);

  // Every frame while the window slides in and its first kind fades in,
  // against the same frame drawn with nothing eaten: before the kind's fade
  // begins nothing of it shows, its shadow included.
  EatenList nothing;
  int unfadedFrames = 0, fadingFrames = 0;
  for (int i = 0; i < 600 && !(victory->isCounting() &&
                               victory->getRecordTimer() >= victory->getRecordDelay());
       ++i) {
    tick();
    manager->draw();
    if (!victory->isVisible())
      continue;
    HGUI::Window *grid = victory->getGridFrame();
    SDL_Rect area{std::max(0, grid->getScreenLeft()), std::max(0, grid->getScreenTop()), 0, 0};
    area.w = std::min(1024, grid->getScreenLeft() + grid->getWidth()) - area.x;
    area.h = std::min(768, grid->getScreenTop() + grid->getHeight()) - area.y;
    if (area.w <= 0 || area.h <= 0)
      continue;
    if (victory->getRecordTimer() > 0.0) {
      ++fadingFrames;
      continue;
    }
    ++unfadedFrames;
    const std::vector<graphictest::Rgba> shown = readBack(area);
    EatenList *list = victory->getEatenList();
    victory->setEatenList(&nothing);
    manager->draw();
    const std::vector<graphictest::Rgba> empty = readBack(area);
    victory->setEatenList(list);
    EXPECT_LE(largestDifference(shown, empty), 2)
        << "frame " << i << ": the kind shows before its fade";
  }
  EXPECT_GT(unfadedFrames, 5) << "the slide-in was seen";
  EXPECT_GT(fadingFrames, 5) << "the fade was seen";
  // Faded in, the kind shows.
  HGUI::Window *grid = victory->getGridFrame();
  const SDL_Rect area{grid->getScreenLeft(), grid->getScreenTop(), grid->getWidth(),
                      grid->getHeight()};
  EatenList *list = victory->getEatenList();
  victory->setEatenList(&nothing);
  manager->draw();
  const std::vector<graphictest::Rgba> empty = readBack(area);
  victory->setEatenList(list);
  manager->draw();
  EXPECT_GT(largestDifference(readBack(area), empty), 40);
  graphictest::Screen shot(KWindowSDL::getGraphicsWindow()->getRenderer(), 1024, 768,
                           "victory_kind_faded_in.png");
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
