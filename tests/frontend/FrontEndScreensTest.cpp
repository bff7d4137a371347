// The game started through its hooks on the generated content: the window
// table, the logo screens handing over to the main menu, the main menu's
// exit through the exit question with the saved state written, and no
// settings built again after shut-down, and a text for every key the
// screens look up. The main menu is drawn into the test output.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/sdl/KMain.h"
#include "engine/sdl/KWindowSDL.h"
#include "frontend/app/Composition.h"
#include "frontend/dialogs/ConfirmExitWindow.h"
#include "frontend/levelselect/LevelSelect.h"
#include "frontend/logos/LogoScreens.h"
#include "frontend/mainmenu/MainMenu.h"
#include "frontend/modeselect/ModeSelectWindow.h"
#include "frontend/startup/GameStartUp.h"
#include "frontend/table/WindowTable.h"
#include "gui/app/AppFolders.h"
#include "gui/cheats/Cheats.h"
#include "gui/data/StringTable.h"
#include "gui/host/GameHost.h"
#include "gui/image/ChunkedImage.h"
#include "gui/manager/Manager.h"
#include "gui/shell/AppShell.h"
#include "gui/time/FrameTimer.h"
#include "gui/widgets/GraphicButton.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/TextBox.h"
#include "gui/widgets/TextButton.h"
#include "gui/window/GuiEvent.h"
#include "services/display/DisplayModes.h"
#include "services/options/Options.h"
#include "services/profiles/Profiles.h"
#include "services/progress/MidLevelProgress.h"
#include "tests/engine/GraphicTestSupport.h"
#include "tests/frontend/StartedGameTest.h"
#include "tests/gui/UserFolderSandbox.h"

namespace fs = std::filesystem;

namespace {

using FrontEndScreensTest = StartedGameTest;

TEST_F(FrontEndScreensTest, TheTwentyTwoWindowsAreRegisteredHiddenInTheirAddingOrder) {
  const auto &entries = WindowTable::entries();
  std::vector<HGUI::Window *> table;
  for (const auto &entry : entries) {
    HGUI::Window *window = manager->findWindow(entry.registeredName);
    ASSERT_NE(window, nullptr) << entry.registeredName;
    EXPECT_EQ(window->getName(), entry.registeredName);
    // Only the logo screens are on their way in.
    EXPECT_EQ(window->isVisible(), window == logos) << entry.registeredName;
    table.push_back(window);
  }
  EXPECT_NE(logos->getTransition(), nullptr);
  // The root lists them front first, so the last added is frontmost.
  std::vector<HGUI::Window *> listed;
  for (HGUI::Window *child : manager->getRootWindow()->getChildren())
    if (std::find(table.begin(), table.end(), child) != table.end())
      listed.push_back(child);
  ASSERT_EQ(listed.size(), 22u);
  const auto &order = WindowTable::addOrder();
  for (int i = 0; i < 22; ++i)
    EXPECT_EQ(listed[21 - i]->getName(), entries[order[i]].registeredName);
  EXPECT_EQ(listed.front()->getName(), "confirmexitwindow");
  EXPECT_EQ(listed.back()->getName(), "logoscreens");
}

TEST_F(FrontEndScreensTest, TheWindowsLeaveTheRootBeforeTheyAreDeleted) {
  HGUI::Window *root = manager->getRootWindow();
  const size_t before = root->getChildren().size();
  Composition::startUp().getWindowTable().deleteAll();
  EXPECT_EQ(root->getChildren().size(), before - 22);
  for (const auto &entry : WindowTable::entries())
    EXPECT_EQ(manager->findWindow(entry.registeredName), nullptr) << entry.registeredName;
  // The root still ticks and draws what it has left.
  tick();
  manager->draw();
}

TEST_F(FrontEndScreensTest, FourLogosOfFourSecondsThenTheMainMenuFadesIn) {
  ASSERT_EQ(logos->getCurrent(), 0);
  ASSERT_TRUE(logos->getLogo(0).hasPicture()) << "the generated logos are missing";
  // 4 x 4.0 s of 0.016 s steps: the last logo ends in tick 1000.
  EXPECT_EQ(tickUntil([&] { return logos->getCurrent() == 3; }, 2000), 750);
  EXPECT_FALSE(menu->isVisible());
  const int handOver = tickUntil([&] { return menu->isVisible(); }, 400);
  EXPECT_GE(handOver, 250);
  EXPECT_LE(handOver, 256);
  EXPECT_FALSE(logos->isVisible());
  // The menu fades in over half a second, then takes clicks.
  EXPECT_NE(menu->getTransition(), nullptr);
  EXPECT_GT(tickUntil([&] { return !menu->getTransition(); }, 100), 25);
}

TEST_F(FrontEndScreensTest, EachKeyReleaseOrClickSkipsOneLogo) {
  tick();
  GuiEvent up;
  up.kind = GuiEvent::KeyUp;
  GuiEvent down;
  down.kind = GuiEvent::KeyDown;
  // Held keys repeat their presses: those skip nothing.
  for (int i = 0; i < 5; ++i)
    logos->handleEvent(&down);
  tick();
  EXPECT_EQ(logos->getCurrent(), 0);
  logos->handleEvent(&up);
  logos->handleEvent(&up);
  tick();
  EXPECT_EQ(logos->getCurrent(), 1);
  tick();
  EXPECT_EQ(logos->getCurrent(), 1);
  logos->mouseUpInside(10, 10, 1);
  tick();
  EXPECT_EQ(logos->getCurrent(), 2);
  logos->handleEvent(&up);
  tick();
  ASSERT_EQ(logos->getCurrent(), 3);
  // On the last logo the skip hands over once the start-up's fade is done.
  logos->handleEvent(&up);
  EXPECT_GT(tickUntil([&] { return menu->isVisible(); }, 100), 0);
  EXPECT_FALSE(logos->isVisible());
}

TEST_F(FrontEndScreensTest, MainMenuGreetsTheActivePlayer) {
  ASSERT_GT(skipToMainMenu(), 0);
  EXPECT_TRUE(menu->getWelcomeLabel()->isVisible());
  EXPECT_EQ(menu->getWelcomeLabel()->getText(),
            "Welcome, " + Profiles::getInstance()->getActiveName() + "!");
  EXPECT_TRUE(menu->getChangePlayerButton()->isVisible());
  // The headless screen is 1024 x 768: the menu fills it, no frame.
  EXPECT_EQ(menu->getWidth(), 1024);
  EXPECT_EQ(menu->getHeight(), 768);
  EXPECT_EQ(menu->getFrameWindow(), nullptr);
  EXPECT_EQ(menu->getPlayButton()->getScreenTop() - menu->getScreenTop(), 200);

  // Drawn for a person to look at; the background and the play button show.
  SDL_Renderer *renderer = KWindowSDL::getGraphicsWindow()->getRenderer();
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  manager->draw();
  graphictest::Screen screen(renderer, 1024, 768, "frontend_main_menu.png");
  const graphictest::Rgba corner = screen.at(5, 5);
  EXPECT_GT(corner.b, 30) << corner;
  HGUI::GraphicButton *play = menu->getPlayButton();
  const graphictest::Rgba button =
      screen.at(play->getScreenLeft() + 40, play->getScreenTop() + play->getHeight() / 2);
  EXPECT_GT(button.g, button.r) << button;
  EXPECT_GT(button.g, 100) << button;
}

TEST_F(FrontEndScreensTest, BothStartButtonsSetThePlayersAndFadeOverToTheLevelSelect) {
  ASSERT_GT(skipToMainMenu(), 0);
  auto *levelSelect = dynamic_cast<LevelSelect *>(manager->findWindow("levelselect"));
  ASSERT_NE(levelSelect, nullptr);
  menu->onButtonClicked(menu->getTwoPlayerButton());
  EXPECT_EQ(Options::getInstance()->getNumPlayers(), 2);
  EXPECT_EQ(levelSelect->getNumPlayers(), 2);
  EXPECT_EQ(levelSelect->getMode(), 1);
  EXPECT_EQ(levelSelect->getBonus(), 0);
  EXPECT_GT(tickUntil([&] { return levelSelect->isVisible() && !levelSelect->getTransition(); },
                      100),
            0);
  EXPECT_FALSE(menu->isVisible());
  EXPECT_TRUE(levelSelect->isFocusLocked());
  // The page was built for two players: the first two-player level glows.
  ASSERT_FALSE(levelSelect->getEntries().empty());
  EXPECT_EQ(levelSelect->getEntries()[0]->numPlayers, 2);
  EXPECT_EQ(levelSelect->getCurrentPage(), 0);

  // Back to the menu; its play button starts one player.
  levelSelect->onButtonClicked(levelSelect->getBackButton());
  EXPECT_GT(tickUntil([&] { return menu->isVisible() && !menu->getTransition(); }, 100), 0);
  EXPECT_FALSE(levelSelect->isVisible());
  menu->onButtonClicked(menu->getPlayButton());
  EXPECT_EQ(Options::getInstance()->getNumPlayers(), 1);
  EXPECT_EQ(levelSelect->getNumPlayers(), 1);
}

TEST_F(FrontEndScreensTest, ModeSelectBonusLocksFollowTheUnlockCodeButTheirTextsDoNot) {
  auto *modes = dynamic_cast<ModeSelectWindow *>(manager->findWindow("modeselectwindow"));
  ASSERT_NE(modes, nullptr);
  modes->refreshLocks();
  EXPECT_EQ(modes->getTimedBonusButton()->getState(), HGUI::Button::StateDisabled);
  EXPECT_EQ(modes->getUntimedBonusButton()->getState(), HGUI::Button::StateDisabled);
  // The typed code reaches the window through the game's hooks.
  Cheats::getInstance()->unlockAllLevels();
  EXPECT_NE(modes->getTimedBonusButton()->getState(), HGUI::Button::StateDisabled);
  EXPECT_NE(modes->getUntimedBonusButton()->getState(), HGUI::Button::StateDisabled);

  // Shown (which the game never does), a pointer on a bonus button still
  // reads the locked text: the texts look at the saved progress only.
  modes->setVisible(true);
  HGUI::TextButton *bonus = modes->getTimedBonusButton();
  tick();
  manager->pollMouse(bonus->getScreenLeft() + 20, bonus->getScreenTop() + 20, false);
  modes->update();
  EXPECT_EQ(modes->getDescriptionBox()->getText(),
            "Win medals in the timed levels to open the bonus levels.");
}

TEST_F(FrontEndScreensTest, ConfirmedExitQuitsAndTheShutDownWritesTheSavedState) {
  ASSERT_GT(skipToMainMenu(), 0);
  // A checkpoint of the run is still waiting for its delayed write.
  MidLevelProgress::getInstance()->recordCheckpoint("egypt2", "egypt2b", 1, 1, false, 42.0);
  ASSERT_TRUE(MidLevelProgress::getInstance()->isSavePending());
  auto *question = dynamic_cast<ConfirmExitWindow *>(manager->findWindow("confirmexitwindow"));
  ASSERT_NE(question, nullptr);
  menu->onButtonClicked(menu->getExitButton());
  EXPECT_GT(tickUntil([&] { return question->isVisible() && !question->getTransition(); }, 60), 0);
  EXPECT_TRUE(menu->isVisible());
  question->onButtonClicked(question->getYesButton());
  EXPECT_GT(tickUntil([&] { return manager->isQuitting(); }, 60), 25);
  EXPECT_FALSE(menu->isVisible());

  const std::string name = Profiles::getInstance()->getActiveName();
  AppShell::shutDown();
  std::vector<std::string> files = userFiles();
  auto has = [&](const std::string &suffix) {
    return std::any_of(files.begin(), files.end(), [&](const std::string &f) {
      return f.size() >= suffix.size() &&
             f.compare(f.size() - suffix.size(), suffix.size(), suffix) == 0;
    });
  };
  // Without a catalogue of eatable things the eaten totals stay unwritten.
  for (const char *suffix : {"options.xml", "p123.xml", "pr.xml", "ml.xml"})
    EXPECT_TRUE(has(suffix)) << suffix << " not written; " << ::testing::PrintToString(files);
  const std::string log = sandbox.debugLog();
  const size_t exitLines = log.find("Options->writeXML\n");
  ASSERT_NE(exitLines, std::string::npos);
  EXPECT_NE(log.find("Write TotalEntitiesEaten\n", exitLines), std::string::npos);
  EXPECT_NE(log.find("Write LevelProgress\n", exitLines), std::string::npos);
  EXPECT_NE(log.find("Delete Manager\n", exitLines), std::string::npos);
}

TEST_F(FrontEndScreensTest, NoSettingsOrProfileListAreBuiltAgainAfterShutDown) {
  const std::string optionsPath = sandbox.userFolder() + "options.xml";
  AppShell::shutDown();
  const std::string written = testsupport::readFile(optionsPath);
  ASSERT_NE(written.find("numruns=\"1\""), std::string::npos) << written;
  const auto stamp = fs::last_write_time(optionsPath);
  const std::vector<std::string> before = userFiles();

  // A late question gets nothing, and the settings the framework asks for
  // are the defaults, unwritten.
  EXPECT_EQ(Options::getInstance(), nullptr);
  EXPECT_EQ(Profiles::getInstance(), nullptr);
  EXPECT_GT(HGUI::settings().getWidth(), 0);
  EXPECT_FALSE(HGUI::settings().writeSettings());
  EXPECT_EQ(testsupport::readFile(optionsPath), written);
  EXPECT_EQ(fs::last_write_time(optionsPath), stamp);
  EXPECT_EQ(userFiles(), before);

  // The next start-up builds them again and counts its run.
  Manager::resetBootProgress();
  ASSERT_NE(AppShell::startUp(""), nullptr);
  ASSERT_NE(Options::getInstance(), nullptr);
  EXPECT_EQ(Options::getInstance()->getNumRuns(), 2);
}

// The generated string table has a text for every key the screens look
// up: every top-level window is shown, ticked and drawn, and the debug log
// names no key the table lacks. The pictures the screens load by name are
// there as well.
const char *const kWindows[] = {
    "logoscreens",   "mainmenu",       "modeselect",       "levelselect",    "gamepaused",
    "splashad",      "comicwindow",    "creditswindow",    "victorywindow",  "failurewindow",
    "entitygallery", "optionswindow",  "displaywindow",    "soundwindow",    "controlswindow",
    "displayconfirmwindow", "enternamewindow", "changeplayerwindow", "deleteplayerwindow",
    "confirmexitwindow"};

TEST_F(FrontEndScreensTest, EveryWindowFindsEveryTextItLooksUp) {
  Manager *m = manager;
  int shown = 0;
  for (const char *name : kWindows) {
    HGUI::Window *window = m->findWindow(name);
    if (!window)
      continue;
    ++shown;
    window->setVisible(true);
    for (int i = 0; i < 3; ++i) {
      m->update();
      m->draw();
    }
    window->setVisible(false);
  }
  EXPECT_GE(shown, 15);
  // Keys the screens read by a name they make up.
  StringTable *strings = StringTable::getInstance();
  for (int i = 1; i <= 54; ++i)
    EXPECT_TRUE(strings->contains("credits" + std::to_string(i))) << i;
  for (const char *unit : {"picometers", "meters", "astronomicalunit", "exaparsec"})
    for (const char *form : {"_abr", "_full"})
      EXPECT_TRUE(strings->contains(std::string(unit) + form)) << unit << form;
  for (const char *level : {"lab2", "dinofull", "egypttwopath1", "futurefull", "ant_explode1"})
    EXPECT_NE(strings->getString(std::string(level) + "_level", "").find_first_not_of(' '),
              std::string::npos)
        << level;
  EXPECT_NE(strings->getString("futurefull_level", strings->getString("deadlyname")).find("Deadly"),
            std::string::npos);
  AppShell::shutDown();

  const std::string log = sandbox.debugLog();
  const std::regex missing("##### ([^ ]+) not found in string table");
  std::set<std::string> keys;
  for (std::sregex_iterator it(log.begin(), log.end(), missing), end; it != end; ++it)
    keys.insert((*it)[1].str());
  std::string list;
  for (const std::string &k : keys)
    list += k + " ";
  EXPECT_TRUE(keys.empty()) << list;
}

TEST_F(FrontEndScreensTest, PicturesTheScreensLoadByNameAreThere) {
  const std::string graphics = AppFolders::getInstance()->getGraphicsFolder();
  for (const char *name : {"mainpage1366", "levelscreen1366", "comic_intro1",
                           "comic_intro2", "comic_ending1", "comic_ending2"}) {
    ChunkedImage picture;
    picture.load(graphics, name);
    ASSERT_TRUE(picture.isLoaded()) << name;
    EXPECT_GE(picture.getWidth(), 1024) << name;
    EXPECT_EQ(picture.getHeight(), 768) << name;
  }
}

} // namespace
