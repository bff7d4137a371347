// The whole game through the program's own code path, headless: the logos,
// the main menu, a level in the game window, the player dialogs and the
// exit question, driven by pushed keyboard and mouse events; the files of
// the run are checked afterwards and the run's logs name no missing
// content. Screenshots of what a player sees go to the test output.
#include <gtest/gtest.h>

#include "entities/controllers/ControllerGreyGoo.h"
#include "entities/entity/ElementEntity.h"
#include "frontend/dialogs/ConfirmExitWindow.h"
#include "frontend/mainmenu/MainMenu.h"
#include "frontend/options/OptionsWindow.h"
#include "frontend/profiles/ChangePlayerWindow.h"
#include "frontend/profiles/DeletePlayerWindow.h"
#include "frontend/profiles/EnterNameWindow.h"
#include "gui/widgets/GraphicButton.h"
#include "gui/widgets/TextButton.h"
#include "screens/game/GameWindow.h"
#include "services/options/InputMethod.h"
#include "services/options/Options.h"
#include "services/profiles/Profiles.h"
#include "tests/gui/UserFolderSandbox.h"
#include "tests/support/StderrCapture.h"
#include "tests/frontend/support/GameRoad.h"
#include "tests/frontend/support/GameRun.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace gameroad;

ChangePlayerWindow *players() { return top<ChangePlayerWindow>("changeplayerwindow"); }
EnterNameWindow *nameEntry() { return top<EnterNameWindow>("enternamewindow"); }
DeletePlayerWindow *deletion() { return top<DeletePlayerWindow>("deleteplayerwindow"); }
ConfirmExitWindow *exitQuestion() { return top<ConfirmExitWindow>("confirmexitwindow"); }
OptionsWindow *options() { return top<OptionsWindow>("optionswindow"); }

class GameRoadTest : public ::testing::Test {
protected:
  void TearDown() override {
    // Whatever ran, no run may leave missing content behind.
    for (const std::string &line : GameRun::missingContentLines(sandbox.debugLog(), engineLog))
      ADD_FAILURE() << line;
  }
  void finish(GameRun &run) {
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(run.failure(), "");
    engineLog = run.engineLog();
  }
  std::vector<std::string> userFiles() const {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(sandbox.userFolder()))
      names.push_back(entry.path().filename().string());
    return names;
  }
  // The profile's file of that kind ("pr", "ml", "ea") exists.
  bool hasProfileFile(const std::string &name, const std::string &kind) const {
    const std::string key = Profiles::getFileKey(name) + kind;
    for (const std::string &file : userFiles())
      if (file.find(key) != std::string::npos)
        return true;
    return false;
  }
  std::string profileList() const {
    for (const std::string &file : userFiles())
      if (file.size() > 8 && file.compare(file.size() - 8, 8, "p123.xml") == 0)
        return testsupport::readFile(sandbox.userFolder() + file);
    return "";
  }

  UserFolderSandbox sandbox;
  std::vector<std::string> engineLog;
};

TEST_F(GameRoadTest, NewPlayerGoesFromTheLogosThroughTheMenuIntoTheFirstLevel) {
  GameRun run;
  skipLogos(run);
  run.screenshot("road_main_menu.png");
  playFromMenu(run, 1);
  intoLevel(run, "lab2");
  levelPlays(run, 1);
  pastTheTip(run);
  run.waitTicks(90);
  run.screenshot("road_level_one_player.png");
  finish(run);
  EXPECT_GT(run.ticks(), 90);

  // The shut-down wrote the settings, the profile list and the first
  // player's results.
  EXPECT_NE(testsupport::readFile(sandbox.userFolder() + "options.xml").find("numruns=\"1\""), std::string::npos);
  const std::string list = profileList();
  ASSERT_FALSE(list.empty());
  const std::string log = sandbox.debugLog();
  for (const char *line : {"Write TotalEntitiesEaten", "Write LevelProgress", "Delete Manager"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(GameRoadTest, TwoPlayersShareTheFirstLevel) {
  GameRun run;
  skipLogos(run);
  playFromMenu(run, 2);
  intoLevel(run, "lab2");
  levelPlays(run, 2);
  pastTheTip(run);
  run.waitTicks(90);
  run.screenshot("road_level_two_players.png");
  finish(run);
}

TEST_F(GameRoadTest, TwoPlayersOnASplitScreen) {
  GameRun run;
  skipLogos(run);
  // As the display window's split-screen box would set it.
  run.act("split screen", [] { Options::getInstance()->setSavedSplitScreen(true); });
  playFromMenu(run, 2);
  intoLevel(run, "lab2");
  levelPlays(run, 2);
  run.waitFor("two views", [] { return gameWindow()->getNumViews() == 2; });
  pastTheTip(run);
  run.waitTicks(90);
  run.screenshot("road_level_split_screen.png");
  finish(run);
}

TEST_F(GameRoadTest, TwoPlayersSteerByMouseAndKeyboardWhenClickToGoIsSelected) {
  struct Seen {
    int effectiveInMenu = -1, effectiveInGame = -1;
    bool threeFingerInMenu = false, threeFingerInGame = true;
    Point start, afterKeys;
    // Ticks after the click in which the keyboard goo steered by the mouse
    // or made for a clicked point or thing.
    int steeredByClick = 0;
  };
  auto seen = std::make_shared<Seen>();
  auto keyboardGoo = [] { return gameWindow()->getGoos().at(1)->getPosition(); };
  GameRun run;
  skipLogos(run);
  // As the controls window's "click to go" box selects it.
  run.act("click to go", [seen] {
    Options *options = Options::getInstance();
    options->setControlMethod(kInputTouch);
    seen->effectiveInMenu = options->getEffectiveControlMethod();
    seen->threeFingerInMenu = options->isThreeFingerTapPauseOnlyMode();
  });
  playFromMenu(run, 2);
  intoLevel(run, "lab2");
  levelPlays(run, 2);
  pastTheTip(run);
  run.act("the keyboard player holds the right arrow", [seen, keyboardGoo] {
    Options *options = Options::getInstance();
    seen->effectiveInGame = options->getEffectiveControlMethod();
    seen->threeFingerInGame = options->isThreeFingerTapPauseOnlyMode();
    seen->start = keyboardGoo();
    GameRun::pressKey(SDL_SCANCODE_RIGHT);
  });
  run.waitTicks(60);
  run.act("lets go", [] { GameRun::releaseKey(SDL_SCANCODE_RIGHT); });
  // Time to come to rest, then a click far from the keyboard goo.
  run.waitTicks(90);
  run.act("a click", [seen, keyboardGoo] {
    seen->afterKeys = keyboardGoo();
    GameRun::clickAt(60, 700);
  });
  // A hunter may push the keyboard goo about from here on; its own
  // steering is watched instead of where it goes.
  auto ticks = std::make_shared<int>(0);
  run.waitFor("sixty ticks after the click", [seen, ticks] {
    const auto *steering =
        dynamic_cast<const ControllerGreyGoo *>(gameWindow()->getGoos().at(1)->getActiveController().get());
    if (!steering || steering->isMouseSteered() || steering->isMovingToPoint() || steering->isChasing())
      ++seen->steeredByClick;
    return ++*ticks > 60;
  });
  run.screenshot("road_two_players_click_to_go.png");
  finish(run);

  EXPECT_EQ(seen->effectiveInMenu, kInputTouch);
  EXPECT_TRUE(seen->threeFingerInMenu);
  EXPECT_EQ(seen->effectiveInGame, kInputMouseKeyboard);
  EXPECT_FALSE(seen->threeFingerInGame);
  const double byKeys = seen->afterKeys.x - seen->start.x;
  EXPECT_GT(byKeys, 50.0);
  EXPECT_EQ(seen->steeredByClick, 0);
}

TEST_F(GameRoadTest, WithoutASoundDeviceTheGamePlaysQuietlyOnTheDummyDriver) {
  // As on a machine without sound: ALSA finds no such device.
  const char *oldDriver = std::getenv("SDL_AUDIODRIVER");
  const std::string driver = oldDriver ? oldDriver : "";
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  setenv("AUDIODEV", "nosuchdevice", 1);
  GameRun run;
  skipLogos(run);
  playFromMenu(run, 1);
  intoLevel(run, "lab2");
  levelPlays(run, 1);
  run.waitTicks(30);
  std::string errors;
  {
    StderrCapture stderrText;
    finish(run);
    errors = stderrText.text();
  }
  if (oldDriver)
    setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
  unsetenv("AUDIODEV");

  int dummyLines = 0;
  for (const std::string &line : engineLog) {
    dummyLines += line.find("dummy driver") != std::string::npos;
    for (const char *noise : {"SDL_mixer", "ailed to load file", "Mix_"})
      EXPECT_EQ(line.find(noise), std::string::npos) << line;
  }
  EXPECT_EQ(dummyLines, 1);
  EXPECT_EQ(errors.find("ALSA"), std::string::npos) << errors;
}

TEST_F(GameRoadTest, APlayerIsCreatedRenamedAndDeletedAndTheExitQuestionWritesEveryFile) {
  GameRun run;
  skipLogos(run);
  run.act("open the player list", [] { GameRun::clickOn(mainMenu()->getChangePlayerButton()); });
  run.waitShown("changeplayerwindow");
  run.screenshot("road_change_player.png");

  // A new player.
  run.click("new player", "changeplayerwindow", [] { return players()->getNewPlayerButton(); });
  run.waitShown("enternamewindow");
  run.act("type a name", [] { GameRun::type("Alice"); });
  run.click("ok", "enternamewindow", [] { return nameEntry()->getOkButton(); });
  run.screenshot("road_enter_name.png");
  run.waitFor("Alice exists", [] { return hasProfile("Alice"); });
  run.waitShown("changeplayerwindow");

  // Renamed: the field starts with the old name.
  run.clickText("changeplayerwindow", "Alice");
  run.click("edit name", "changeplayerwindow", [] { return players()->getEditNameButton(); });
  run.waitShown("enternamewindow");
  run.act("type the new name", [] {
    for (int i = 0; i < 5; ++i)
      GameRun::key(SDL_SCANCODE_BACKSPACE);
    GameRun::type("Bob");
  });
  run.waitTicks(12);
  run.screenshot("road_rename_player.png");
  run.click("ok", "enternamewindow", [] { return nameEntry()->getOkButton(); });
  run.waitFor("Alice is Bob", [] { return hasProfile("Bob") && !hasProfile("Alice"); });
  run.waitShown("changeplayerwindow");

  // Deleted.
  run.clickText("changeplayerwindow", "Bob");
  run.click("delete player", "changeplayerwindow", [] { return players()->getDeletePlayerButton(); });
  run.waitShown("deleteplayerwindow");
  run.screenshot("road_delete_player.png");
  run.click("yes", "deleteplayerwindow", [] { return deletion()->getYesButton(); });
  run.waitFor("Bob is gone", [] { return !hasProfile("Bob"); });
  run.waitShown("changeplayerwindow");
  run.click("ok", "changeplayerwindow", [] { return players()->getOkButton(); });
  run.waitShown("mainmenu");

  // The exit question; yes ends the game.
  run.act("exit", [] { GameRun::clickOn(mainMenu()->getExitButton()); });
  run.waitShown("confirmexitwindow");
  run.screenshot("road_confirm_exit.png");
  run.click("yes", "confirmexitwindow", [] { return exitQuestion()->getYesButton(); });
  run.expectQuit();
  finish(run);

  const std::string list = profileList();
  EXPECT_EQ(list.find("Alice"), std::string::npos) << list;
  EXPECT_EQ(list.find("Bob"), std::string::npos) << list;
  for (const char *kind : {"pr", "ml", "ea"}) {
    EXPECT_FALSE(hasProfileFile("Bob", kind)) << kind;
    EXPECT_FALSE(hasProfileFile("Alice", kind)) << kind;
  }
  const std::string log = sandbox.debugLog();
  for (const char *line : {"Options->writeXML", "Write TotalEntitiesEaten", "Write LevelProgress", "Delete Manager"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
  EXPECT_TRUE(std::filesystem::exists(sandbox.userFolder() + "options.xml"));
}

TEST_F(GameRoadTest, GalleryAndCreditsForPeopleToLookAt) {
  GameRun run;
  skipLogos(run);
  run.act("options", [] { GameRun::clickOn(mainMenu()->getOptionsButton()); });
  run.waitShown("optionswindow");
  run.screenshot("road_options.png");
  run.click("gallery", "optionswindow", [] { return options()->getGalleryButton(); });
  run.waitShown("entitygallery");
  run.waitTicks(10);
  run.screenshot("road_gallery.png");
  // The credits follow the last comic; shown here directly.
  run.act("credits", [] { showAlone("creditswindow"); });
  run.waitShown("creditswindow");
  run.waitTicks(360);
  run.screenshot("road_credits.png");
  finish(run);
}

} // namespace
