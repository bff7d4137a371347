// The in-game dialogs over the real game window playing the generated level
// lab2 headless: a pause key brings the pause dialog up and another resumes,
// restart removes the level's checkpoint and plays again from the start,
// retry after a failure starts the same level again, and a won level shows
// the victory window whose continue writes the progress and eaten files.
// After every road the game window takes the keys again.
#include "tests/screens/DialogTreeTest.h"
#include "tests/screens/EntityStoreReset.h"

#include "catalogue/Catalogue.h"
#include "engine/src/generic/KEvent.h"
#include "entities/eaten/EatenCatalogueAdapter.h"
#include "entities/eaten/EatenEntityDefs.h"
#include "entities/host/EntityHost.h"
#include "entities/store/ElementEntityDefs.h"
#include "entities/store/StoreCatalogueHost.h"
#include "entities/types/EntityAICategories.h"
#include "gui/anim/AnimationDefs.h"
#include "gui/data/StringTable.h"
#include "gui/data/XmlDocument.h"
#include "gui/image/ImageMaps.h"
#include "gui/particles/ParticleEngine.h"
#include "gui/widgets/TextButton.h"
#include "screens/endlevel/FailureWindow.h"
#include "screens/endlevel/VictoryWindow.h"
#include "screens/game/GameWindow.h"
#include "screens/pause/GamePaused.h"
#include "services/eaten/EatenCounts.h"
#include "services/eaten/TotalEntitiesEaten.h"
#include "services/host/ViewSettingsAdapter.h"
#include "services/options/Options.h"
#include "services/profiles/Profiles.h"
#include "services/progress/LevelProgress.h"
#include "services/progress/MidLevelProgress.h"
#include "services/script/ScriptManager.h"
#include "tests/screens/LevelWithoutItsEntities.h"
#include "world/host/WorldHost.h"

#include <filesystem>
#include <memory>

namespace {

using windowtest::RecordingWindow;

// Holds the real game window and its three dialogs under one manager, with a recording window in
// place of the level selection. A test starts through play(), goes down its road by key or button
// handler, lets settleAll() run the transitions out, and in most cases ends with
// expectGameTakesKeys(). Profile, progress, eaten counts and entity definitions live in singletons
// shared by the whole process, so SetUp fills them in order and TearDown must drop each again, or
// one test's results would reach the next.
class EndOfLevelRoadsTest : public DialogTreeTest {
protected:
  static void resetStore() { testlevels::resetEntityStore(); }

  void SetUp() override {
    DialogTreeTest::SetUp();
    // Built again for every test: the prototypes hold animations of this
    // test's pictures.
    resetStore();
    // Builders and world host are set before the getInstance() call that ends this group, so
    // whatever that call loads can already reach them.
    ElementEntityDefs::setBuilders(Catalogue::builders());
    WorldHost world;
    // The host carries addresses of fixture members, which stay alive until after TearDown has
    // called resetWorldHost().
    world.viewSettings = &viewSettings;
    world.entityCatalogue = &catalogue;
    installWorldHost(world);
    ElementEntityDefs::getInstance();

    // A profile whose results are written to the sandbox.
    TotalEntitiesEaten::setCatalogue(&eatenCatalogue);
    Profiles *profiles = Profiles::getInstance();
    ASSERT_TRUE(profiles->addProfile("tester"));
    profiles->selectProfile("tester");
    TotalEntitiesEaten::getInstance()->load("tester", "");
    LevelProgress::getInstance()->load("tester");
    MidLevelProgress::getInstance()->load("tester");

    game = std::make_unique<GameWindow>();
    game->setLevelsFolder(assetsFolder() + "levels/");
    paused = std::make_unique<GamePaused>();
    failure = std::make_unique<FailureWindow>();
    victory = std::make_unique<VictoryWindow>();
    // The casts give the braced list a single element type, since the five pointers differ in
    // class. Each window starts hidden and without the focus lock, so the road under test alone
    // decides which one shows and holds the input.
    for (HGUI::Window *w :
         {static_cast<HGUI::Window *>(game.get()), static_cast<HGUI::Window *>(&levelSelect),
          static_cast<HGUI::Window *>(paused.get()), static_cast<HGUI::Window *>(failure.get()),
          static_cast<HGUI::Window *>(victory.get())}) {
      manager->addWindow(w);
      w->setVisible(false);
      w->setFocusLock(false);
    }
    tick();
  }
  void TearDown() override {
    // The windows go first, while the singletons they work with still exist.
    paused.reset();
    failure.reset();
    victory.reset();
    game.reset();
    MidLevelProgress::destroyInstance();
    TotalEntitiesEaten::destroyInstance();
    // The catalogue was given as a static pointer to a member of this fixture; left set, it would
    // dangle once the test object is gone.
    TotalEntitiesEaten::setCatalogue(nullptr);
    LevelProgress::destroyInstance();
    Profiles::destroyInstance();
    ScriptManager::destroyInstance();
    ScriptManager::clearRegistrations();
    resetStore();
    AnimationDefs::destroy();
    DialogTreeTest::TearDown();
    resetWorldHost();
    resetEntityHost();
  }

  // The level started and shown, taking the input, as a level-entry road
  // leaves it.
  void play(int mode, int players) {
    // ASSERT macros return from the function they stand in, which is why this helper returns void.
    ASSERT_TRUE(game->startLevel("lab2", mode, players, false)) << "no lab2 in the assets";
    game->setVisible(true);
    game->setPaused(false);
    tick();
  }
  // A pause key reaches the game: the pause dialog comes up over it.
  void expectGameTakesKeys() {
    // A game already paused would pass the check below without having seen the key. The helper
    // leaves the game paused with the dialog up, so it belongs at the end of a test.
    ASSERT_FALSE(game->isPaused());
    tick();
    key(K_VK_P);
    EXPECT_TRUE(game->isPaused()) << "the game window did not take the key";
    EXPECT_TRUE(paused->isFocusLocked());
    settleAll();
    EXPECT_TRUE(paused->isVisible());
  }
  // Reads the file from disk on each call, so a check sees what has really been written, not what
  // a singleton holds. The base name comes without its extension.
  std::string userFile(const std::string &base) const {
    return testsupport::readFile(sandbox.userFolder() + base + ".xml");
  }

  ViewSettingsAdapter viewSettings;
  StoreCatalogueHost catalogue;
  EatenCatalogueAdapter eatenCatalogue;
  RecordingWindow levelSelect{"levelselect", 0, 0, W, H};
  std::unique_ptr<GameWindow> game;
  std::unique_ptr<GamePaused> paused;
  std::unique_ptr<FailureWindow> failure;
  std::unique_ptr<VictoryWindow> victory;
};

TEST_F(EndOfLevelRoadsTest, APauseKeyPausesAnotherResumesAndTheClockWaitsMeanwhile) {
  play(1, 1);
  ticks(10);
  const double before = game->getLevelTime();
  EXPECT_GT(before, 0.1);
  key(K_VK_ESCAPE);
  ASSERT_TRUE(game->isPaused());
  settleAll();
  ASSERT_TRUE(paused->isVisible());
  ticks(10);
  // The clock was read before the key, so neither the key itself, the ticks inside settleAll() nor
  // these ten may move it.
  EXPECT_DOUBLE_EQ(game->getLevelTime(), before) << "no play while paused";

  key(K_VK_SPACE);
  EXPECT_FALSE(game->isPaused());
  settleAll();
  EXPECT_FALSE(paused->isVisible());
  ticks(5);
  EXPECT_GT(game->getLevelTime(), before);
  expectGameTakesKeys();
}

TEST_F(EndOfLevelRoadsTest, RestartRemovesTheCheckpointAndPlaysFromTheStart) {
  MidLevelProgress *checkpoints = MidLevelProgress::getInstance();
  // Level, mode, players and flag match the later hasCheckpoint() query, and mode and players
  // match play(1, 1).
  checkpoints->recordCheckpoint("lab2", "lab2", 1, 1, false, 30.0);
  checkpoints->flush();
  const std::string file = Profiles::getInstance()->getCheckpointFileBase("tester");
  // Proves the checkpoint reached the disk; without this, its absence after the restart would show
  // nothing.
  ASSERT_NE(userFile(file).find("lab2"), std::string::npos);

  play(1, 1);
  ticks(20);
  game->pauseGame();
  settleAll();
  ASSERT_TRUE(paused->isVisible());
  paused->onButtonClicked(paused->getRestartButton());
  EXPECT_FALSE(checkpoints->hasCheckpoint("lab2", 1, 1, false));
  EXPECT_EQ(userFile(file).find("lab2"), std::string::npos) << "written at once";
  EXPECT_FALSE(game->isPaused());
  // Read before any further tick. Twenty-one ticks had run by the pause, and the first test finds
  // more than 0.1 s after eleven, so a clock that merely ran on would fail here.
  EXPECT_LT(game->getLevelTime(), 0.05) << "the level started again";
  EXPECT_EQ(game->getLevelName(), "lab2");
  EXPECT_EQ(game->getGameMode(), 1);
  EXPECT_EQ(game->getNumPlayers(), 1);
  settleAll();
  EXPECT_FALSE(paused->isVisible());
  expectGameTakesKeys();
}

TEST_F(EndOfLevelRoadsTest, RetryStartsTheSameLevelAgainAndTheGameFadesIn) {
  // Mode 0 with two players differs from the 1, 1 of the other tests, so a retry that fell back to
  // those values would be caught.
  play(0, 2);
  ticks(20);
  // The failure hand-over: the game fades out paused, the dialog slides in.
  game->setPaused(true);
  game->setVisible(false);
  failure->setReason(FailureWindow::Eaten);
  // The hand-over is set up by hand, as no goo is really eaten here.
  failure->setFocusLock(true);
  failure->setVisible(true);
  settleAll();
  failure->onButtonClicked(failure->getRetryButton());
  EXPECT_FALSE(game->isPaused());
  EXPECT_LT(game->getLevelTime(), 0.05);
  EXPECT_EQ(game->getGameMode(), 0);
  EXPECT_EQ(game->getNumPlayers(), 2);
  EXPECT_EQ(game->getGoos().size(), 2u);
  settleAll();
  EXPECT_FALSE(failure->isVisible());
  EXPECT_TRUE(game->isVisible());
  expectGameTakesKeys();
}

TEST_F(EndOfLevelRoadsTest, AWonLevelShowsTheVictoryAndContinueWritesProgressAndEaten) {
  play(1, 1);
  // Only the meals below count.
  testlevels::removeLevelEntities(*game->getCurrentPart());
  ticks(3);
  // Things eaten in this attempt: three kinds of the catalogue.
  EatenList &eaten = game->getEatenList();
  // Twelve meals over i % 3 give kinds 0, 1 and 2 four each: the 12 of the counted total and the
  // num="4" looked for in the eaten file.
  for (int i = 0; i < 12; ++i)
    eaten.add(i % 3);
  ASSERT_TRUE(game->getGoos().size() == 1 && game->getGoos()[0]);
  // An area this large stands in for playing to the goal; the win itself is left to the game's own
  // ticks.
  game->setGooArea(0, 1e12);
  // Bounded, so a missing hand-over ends in the assertion below instead of a hang.
  for (int i = 0; i < 200 && !victory->isVisible(); ++i)
    tick();
  ASSERT_TRUE(victory->isVisible()) << "no victory hand-over";
  settleAll();
  EXPECT_EQ(victory->getLevelName(), "lab2");
  // The total is counted up over ticks, so it is compared only after the count has had time to
  // finish.
  for (int i = 0; i < 400 && !victory->isFinished(); ++i)
    tick();
  EXPECT_EQ(victory->getCountedTotal(), 12);

  screen.clear(0, 0, 0);
  victory->draw();
  // Particles are drawn after the window so that they lie over it. No pixel is checked here.
  manager->getParticleEngine()->draw(nullptr);
  graphictest::Screen shot(screen.renderer(), W, H, "dialog_victory_lab2.png");

  Profiles *profiles = Profiles::getInstance();
  const std::string eatenFile = profiles->getEatenFileBase("tester");
  const std::string progressFile = profiles->getProgressFileBase("tester");
  // With both files gone first, the text found below can only come from the continue button.
  // Removing a file that does not exist is no error.
  std::filesystem::remove(sandbox.userFolder() + eatenFile + ".xml");
  std::filesystem::remove(sandbox.userFolder() + progressFile + ".xml");
  victory->onButtonClicked(victory->getContinueButton());
  EXPECT_NE(userFile(progressFile).find("lab2"), std::string::npos);
  EXPECT_NE(userFile(eatenFile).find("num=\"4\""), std::string::npos) << userFile(eatenFile);
  settleAll();
  EXPECT_FALSE(victory->isVisible());
  EXPECT_TRUE(levelSelect.isVisible());
  // Continue must hand over the input as well as the picture, or the level selection would show
  // without taking keys.
  EXPECT_TRUE(levelSelect.isFocusLocked());
}

} // namespace
