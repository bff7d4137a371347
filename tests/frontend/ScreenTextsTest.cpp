// The generated string table has a text for every key the front end and
// the in-game screens look up: the whole game starts on the generated
// content, every top-level window is shown, ticked and drawn, and the
// debug log names no key the table lacks. The front-end pictures the
// screens load by name are there as well.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/sdl/KMain.h"
#include "frontend/app/Composition.h"
#include "gui/app/AppFolders.h"
#include "gui/data/StringTable.h"
#include "gui/image/ChunkedImage.h"
#include "gui/manager/Manager.h"
#include "gui/shell/AppShell.h"
#include "gui/window/Window.h"
#include "services/display/DisplayModes.h"
#include "services/options/Options.h"
#include "tests/gui/UserFolderSandbox.h"

#include <regex>
#include <set>

namespace {

const char *const kWindows[] = {
    "logoscreens",   "mainmenu",       "modeselect",       "levelselect",    "gamepaused",
    "splashad",      "comicwindow",    "creditswindow",    "victorywindow",  "failurewindow",
    "entitygallery", "optionswindow",  "displaywindow",    "soundwindow",    "controlswindow",
    "displayconfirmwindow", "enternamewindow", "changeplayerwindow", "deleteplayerwindow",
    "confirmexitwindow"};

class ScreenTextsTest : public ::testing::Test {
protected:
  void SetUp() override {
    reset();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override {
    KMain::shutDownSdl();
    reset();
  }
  static void reset() {
    Options::destroyInstance();
    DisplayModes::destroyInstance();
    AppShell::resetSwitches();
    Manager::resetBootProgress();
  }
  UserFolderSandbox sandbox;
};

TEST_F(ScreenTextsTest, EveryWindowFindsEveryTextItLooksUp) {
  ASSERT_NE(AppShell::startUp(""), nullptr);
  Manager *m = Manager::getInstance();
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

TEST_F(ScreenTextsTest, PicturesTheScreensLoadByNameAreThere) {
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
