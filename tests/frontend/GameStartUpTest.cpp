// The game's start-up and shut-down hooks behind the composition root: the
// first screen an installed factory makes (its loading stepping the boot
// bar) or a blank one, first and later runs of the profiles, a whole
// headless run with its start-up and shut-down log, and the script host the
// root installs.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "gui/data/PlainXmlPrefetch.h"
#include "entities/intersections/IntersectionsAhead.h"
#include "gui/anim/AnimationDefs.h"
#include "gui/shell/AppShell.h"
#include "frontend/app/Composition.h"
#include "frontend/startup/GameStartUp.h"
#include "screens/game/GameWindow.h"
#include "screens/hud/UnitConverter.h"
#include "services/profiles/Profiles.h"
#include "engine/sdl/KMain.h"
#include "engine/sdl/KMixerLibrary.h"
#include "engine/sdl/KPicturePrefetch.h"
#include "engine/src/generic/KWorkerPool.h"
#include "engine/platform/KRandom.h"
#include "gui/manager/Manager.h"
#include "services/display/DisplayModes.h"
#include "services/options/Options.h"
#include "tests/engine/EngineLogCapture.h"
#include "tests/gui/UserFolderSandbox.h"
#include "tests/support/TestSupport.h"
#include "gui/window/Window.h"
#include "gui/host/GameHost.h"
#include "engine/sdl/KWindowSDL.h"
#include "services/audio/IntroLoop.h"
#include "services/audio/MusicSystem.h"
#include "services/options/Options.h"
#include "services/script/ScriptManager.h"

namespace {

int g_firstScreensAlive = 0;

class FirstScreen : public HGUI::Window {
public:
  FirstScreen() {
    setName("gamewindow");
    ++g_firstScreensAlive;
    // Its own loading takes boot steps of the seventeen.
    for (int i = 0; i < 3; ++i)
      Manager::stepBootProgress();
  }
  ~FirstScreen() override { --g_firstScreensAlive; }
};

HGUI::Window *makeFirstScreen() { return new FirstScreen(); }
HGUI::Window *makeNothing() { return nullptr; }

// The settings and the display list are the real ones; each test builds
// them anew from its own user folder and screen.
void resetSettings() {
  Options::destroyInstance();
  DisplayModes::destroyInstance();
}

void resetAll() {
  resetSettings();
  AppShell::resetSwitches();
  Manager::resetBootProgress();
  Manager::setSafeAreaInsets(0, 0, 0, 0);
}

// Counts the update ticks on their way to the game's services.
class CountingTicks : public HGUI::TickServicesHost {
public:
  explicit CountingTicks(HGUI::TickServicesHost &services) : services(services) {}
  void updateSplashAds() override { services.updateSplashAds(); }
  void updateHttpRequests() override { services.updateHttpRequests(); }
  void updateIntroLoop(double step) override { services.updateIntroLoop(step); }
  void updateMusic(double step) override { services.updateMusic(step); }
  void clearControllerBackRequests() override {
    ++ticks;
    services.clearControllerBackRequests();
  }
  HGUI::TickServicesHost &services;
  int ticks = 0;
};

class FrontEndFirstScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    reset();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override {
    Composition::startUp().getWindowTable().replaceFactory("gamewindow", nullptr);
    KMain::shutDownSdl();
    reset();
  }
  static void reset() {
    resetSettings();
    AppShell::resetSwitches();
    Manager::resetBootProgress();
  }
  UserFolderSandbox sandbox;
};

TEST_F(FrontEndFirstScreenTest, ReplacedTableWindowIsMadeByItsFactoryAndDeletedAtShutDown) {
  Composition::startUp().getWindowTable().replaceFactory("gamewindow", &makeFirstScreen);
  ASSERT_NE(AppShell::startUp(""), nullptr);
  Manager *m = Manager::getInstance();
  EXPECT_NE(dynamic_cast<FirstScreen *>(m->findWindow("gamewindow")), nullptr);
  EXPECT_NE(m->findWindow("logoscreens"), nullptr);
  EXPECT_EQ(g_firstScreensAlive, 1);
  // The bar ends full whatever the screens' own loading took.
  EXPECT_GE(Manager::getBootStepCount(), GameStartUp::kBootSteps);
  AppShell::shutDown();
  EXPECT_EQ(g_firstScreensAlive, 0);
}

TEST_F(FrontEndFirstScreenTest, WithoutAWindowFromTheFactoryTheTablesOwnIsMade) {
  for (auto factory : {static_cast<WindowTable::Factory>(nullptr), &makeNothing}) {
    Composition::startUp().getWindowTable().replaceFactory("gamewindow", factory);
    Manager::resetBootProgress();
    ASSERT_NE(AppShell::startUp(""), nullptr);
    HGUI::Window *window = Manager::getInstance()->findWindow("gamewindow");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(dynamic_cast<FirstScreen *>(window), nullptr);
    AppShell::shutDown();
    EXPECT_EQ(Manager::peekInstance(), nullptr);
  }
}

// Each big XML file start-up reads ahead reaches the reader that wants it
// (one asking for another path would read the file again), and nothing is
// left waiting once the first screen is up. The files only the entity
// definitions need wait for them.
TEST_F(FrontEndFirstScreenTest, EveryFileReadAheadIsTakenByItsReader) {
  const size_t taken = PlainXmlPrefetch::takenCount();
  const size_t intersectionsTaken = IntersectionsAhead::takenCount();
  const size_t animationsTaken = AnimationDefs::readAheadsTaken();
  ASSERT_NE(AppShell::startUp(""), nullptr);
  // The image maps and the string table.
  EXPECT_EQ(PlainXmlPrefetch::takenCount() - taken, 2u);
  EXPECT_EQ(PlainXmlPrefetch::pendingCount(), 0u);
  // Neither the intersections nor the animation definitions are read.
  EXPECT_EQ(IntersectionsAhead::takenCount() - intersectionsTaken, 0u);
  EXPECT_FALSE(IntersectionsAhead::pending());
  EXPECT_EQ(AnimationDefs::readAheadsTaken() - animationsTaken, 0u);
  EXPECT_EQ(AnimationDefs::peekInstance(), nullptr);
  AppShell::shutDown();
}

TEST_F(FrontEndFirstScreenTest, StartUpSeedsTheGameGeneratorFromTheClock) {
  // Without a new seed, the draws after start-up would continue the fixed
  // sequence somewhere in its first few thousand values.
  KRandom::seed(1);
  std::vector<int> fixed;
  for (int i = 0; i < 20000; ++i)
    fixed.push_back(KRandom::next());
  KRandom::seed(1);
  ASSERT_NE(AppShell::startUp(""), nullptr);
  std::vector<int> after;
  for (int i = 0; i < 8; ++i)
    after.push_back(KRandom::next());
  AppShell::shutDown();
  EXPECT_EQ(std::search(fixed.begin(), fixed.end(), after.begin(), after.end()), fixed.end());
}

TEST_F(FrontEndFirstScreenTest, FirstRunMakesTheDefaultProfileALaterRunKeepsIt) {
  ASSERT_NE(AppShell::startUp(""), nullptr);
  Profiles *profiles = Profiles::getInstance();
  EXPECT_TRUE(profiles->isFirstRun());
  ASSERT_TRUE(profiles->hasActiveProfile());
  const std::string name = profiles->getActiveName();
  AppShell::shutDown();
  EXPECT_EQ(Profiles::peekInstance(), nullptr);

  Manager::resetBootProgress();
  ASSERT_NE(AppShell::startUp(""), nullptr);
  EXPECT_FALSE(Profiles::getInstance()->isFirstRun());
  EXPECT_EQ(Profiles::getInstance()->getActiveName(), name);
  AppShell::shutDown();
}

// The first screens' pictures decoded ahead at the top of start-up are the
// very files the logo screen and the main menu load, and by the end of
// start-up nothing decoded is held back.
TEST_F(FrontEndFirstScreenTest, StartUpTakesThePicturesItDecodedAheadAndKeepsNone) {
  KWorkerPool::setWorkerCount(3);
  const size_t before = KPicturePrefetch::handedOverCount();
  ASSERT_NE(AppShell::startUp(""), nullptr);
  EXPECT_EQ(KPicturePrefetch::pendingCount(), 0u);
  // The logo, the menu's two halves and the always-needed image maps.
  EXPECT_GE(KPicturePrefetch::handedOverCount() - before, 3u + 8u);
  AppShell::shutDown();
  KWorkerPool::setWorkerCount(-1);
}

// Settings the XML reader refuses before its parser could overflow the
// stack or spend minutes on them: the start goes on, the file is set aside
// with one line saying why and the backup is read in its place.
TEST_F(FrontEndFirstScreenTest, SettingsPastTheXmlLimitsAreSetAsideAndTheBackupRead) {
  std::string deep = "<?xml version=\"><x '\" ?><options>";
  for (int i = 0; i < 60000; ++i)
    deep += "<a>";
  std::string wide = "<options><display";
  for (int i = 0; i < 5000; ++i)
    wide += " n" + std::to_string(i) + "=\"1\"";
  wide += "/></options>";
  const struct {
    const char *name, *why;
    std::string text;
  } cases[] = {{"nesting hidden behind a quoted >", "nests elements deeper than 256 levels", deep},
               {"an element with thousands of attributes", "has an element with more than 128 attributes", wide}};

  // A first run leaves settings of one run, kept as the backup.
  ASSERT_NE(AppShell::startUp(""), nullptr);
  AppShell::shutDown();
  const std::string options = sandbox.userFolder() + "options.xml";
  const std::string backup = testsupport::readFile(options);
  ASSERT_NE(backup.find("numruns=\"1\""), std::string::npos) << backup;

  for (const auto &c : cases) {
    ASSERT_TRUE(testsupport::writeFile(options + ".bak", backup));
    ASSERT_TRUE(testsupport::writeFile(options, c.text));
    std::remove((options + ".bad").c_str());
    reset();
    LogCapture log;
    ASSERT_NE(AppShell::startUp(""), nullptr) << c.name;
    EXPECT_EQ(Options::getInstance()->getNumRuns(), 2) << c.name;
    AppShell::shutDown();
    EXPECT_EQ(testsupport::readFile(options + ".bad"), c.text) << c.name;
    size_t refusals = 0, damaged = 0;
    for (const std::string &line : log.lines) {
      refusals += line.find(c.why) != std::string::npos;
      damaged += line.find("options.xml is damaged") != std::string::npos &&
                 line.find("restored from") != std::string::npos;
    }
    EXPECT_EQ(refusals, 1u) << c.name;
    EXPECT_EQ(damaged, 1u) << c.name;
  }
}

// What closing the window sends.
void pushQuit() {
  SDL_Event quit;
  SDL_zero(quit);
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

// A whole run through the program entry: start-up with the boot bar, 120
// update ticks, an SDL quit, shut-down.
TEST(AppShellRunTest, HeadlessStartTicksQuitsAndLogsTheStartAndShutDownOrder) {
  UserFolderSandbox sandbox;
  resetAll();
  const HGUI::GameHost installed = HGUI::installedGameHost();
  CountingTicks counting(HGUI::tickServices());
  HGUI::GameHost host = installed;
  host.tickServices = &counting;
  HGUI::installGameHost(host);
  uint32_t now = 0;
  bool introDuringRun = false, musicDuringLogos = true;
  KClock clock = [&] {
    // The frame loop reads the clock once a pass; each pass gathers one
    // tick's time.
    if (counting.ticks == 60) {
      // Still the logos: the intro loop plays; the level music waits for
      // the main menu.
      introDuringRun = IntroLoop::peekInstance() != nullptr;
      musicDuringLogos = MusicSystem::peekInstance() != nullptr;
      // As the status bar's first size text makes it.
      UnitConverter::getInstance();
    }
    if (counting.ticks == 120) {
      pushQuit();
    }
    return now += 16;
  };
  std::string program = "greygoo", nomip = "-nomipmaps";
  char *argv[] = {program.data(), nomip.data()};
  EXPECT_EQ(KMain::run(2, argv, AppShell::make(), clock), 0);
  HGUI::installGameHost(installed);
  // The quit pushed during tick 121 is pumped at the start of the next
  // pass, which still ticks and draws.
  EXPECT_EQ(counting.ticks, 122);
  EXPECT_FALSE(AppShell::mipmapsEnabled());
  EXPECT_EQ(Manager::peekInstance(), nullptr);
  EXPECT_TRUE(introDuringRun);
  EXPECT_FALSE(musicDuringLogos);
  EXPECT_EQ(IntroLoop::peekInstance(), nullptr);
  EXPECT_EQ(MusicSystem::peekInstance(), nullptr);
  EXPECT_EQ(Options::peekInstance(), nullptr);
  EXPECT_EQ(Profiles::peekInstance(), nullptr);
  EXPECT_EQ(UnitConverter::peekInstance(), nullptr);
  EXPECT_EQ(KWindowSDL::getGraphicsWindow(), nullptr);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
  EXPECT_GE(Manager::getBootStepCount(), GameStartUp::kBootSteps);

  std::string log = sandbox.debugLog();
  // A first run takes the full-screen mode the headless screen offers.
  const char *order[] = {
      "Get Options Instance", "Maye init SplashAds",
      "Create Manager. Width:1024 Height:768 Depth:32 Windowed:0\n",
      "CreateGameWindow 1024 768 depth: 32 windowed: false vsync: false", "CreateGameWindow",
      "Init Root Window", "Set EngineCallback", "Play IntroLoop", "Create LogoScreen",
      "Create MainMenu", "Create GameWindow", "Create ModeSelect", "Create LevelSelect",
      "Create LevelLoadingWindow", "Create GamePaused", "Create SplashAdWindow",
      "Create ComicWindow", "Create CreditsWindow", "Create VictoryWindow",
      "Create FailureWindow", "Create EntityGallery", "Create OptionsWindow",
      "Create DisplayWindow", "Create SoundWindow", "Create ControlsWindow",
      "Create DisplayConfirmWindow", "Create EnterNameWindow", "Create ChangePlayerWindow",
      "Create DeletePlayerWindow", "Create ConfirmExitWindow", "Add All Windows",
      "Play IntroLoop", "Options->writeXML", "\n\n\n\n\n\n\n\n\n\n\n\n",
      "Write TotalEntitiesEaten", "Write LevelProgress", "Delete LogoScreen", "Delete MainMenu",
      "Delete GameWindow", "Delete LevelSelect", "Delete LevelLoadingWindow",
      "Delete ModeSelect", "Delete GamePaused", "Delete SplashAdWindow", "Delete ComicWindow",
      "Delete CreditsWindow", "Delete VictoryWindow", "Delete FailureWindow",
      "Delete EntityGallery", "Delete OptionsWindow", "Delete DisplayWindow",
      "Delete SoundWindow", "Delete ControlsWindow", "Delete DisplayConfirmWindow",
      "Delete EnterNameWindow", "Delete ChangePlayerWindow", "Delete DeletePlayerWindow",
      "Delete ConfirmExitWindow", "Delete IOSGameController Instance", "Delete Profiles Instance",
      "Delete Options Instance", "Delete Cheats Instance", "Delete DisplayModes Instance",
      "Delete ElementEntityDefs Instance", "Delete EatenEntityDefs Instance",
      "Delete EntityAICategories Instance", "Delete LevelDefinitions Instance",
      "Delete LevelProgress Instance", "Delete TotalEntitiesEaten Instance",
      "Delete MidLevelProgress Instance", "Delete HighScoreLimits Instance",
      "Delete UnitConverter Instance", "Delete CombineEffects Instance",
      "Delete HighScoreLevels Instance", "Delete LoadingDisplay Instance",
      "Delete WinHttpHelperManager Instance", "Delete ScriptManager Instance",
      "Delete MusicSystem Instance", "Delete IntroLoop Instance",
      "Delete SoundEffectSystem Instance", "Delete Random", "Delete SplashAds", "Delete Manager",
      "Delete root", "Delete tooltip", "Delete timer", "Delete particleEngine",
      "Delete consolePrompt", "Delete updateFrameRateLabel", "Delete drawFrameRateLabel",
      "Delete debugInfoBox", "Delete okButton", "Delete yesButton", "Delete noButton",
      "Delete mouseCursor", "Delete framerate timers", "Delete Fonts Instance",
      "Delete Languages Instance", "Delete window", "Delete MultiTouchTracker",
      "Delete ImageMaps", "Delete AnimationDefs", "Delete EggTimers", "Delete StringTable",
      "Delete Shapes", "Delete Input"};
  size_t at = 0;
  for (const char *line : order) {
    size_t found = log.find(std::string(line) + "\n", at);
    ASSERT_NE(found, std::string::npos) << line << " missing or out of order in:\n" << log;
    at = found + 1;
  }
  // The settings and the profile list of the run were written.
  std::string options = testsupport::readFile(sandbox.userFolder() + "options.xml");
  EXPECT_NE(options.find("<display width=\"1024\" height=\"768\" depth=\"32\""), std::string::npos) << options;
  EXPECT_NE(options.find("numruns=\"1\""), std::string::npos) << options;
  resetAll();
}

// SDL_mixer is loaded on its own thread as the game starts running, not at
// exec; the intro loop the boot bar starts is playing through it when the
// first screen shows.
TEST(AppShellRunTest, TheIntroLoopStartedDuringTheBootBarPlaysThroughTheMixerLoadedLate) {
  UserFolderSandbox sandbox;
  resetAll();
  bool playing = false, mixerLoaded = false;
  int passes = 0;
  KClock clock = [&] {
    if (++passes == 1) {
      mixerLoaded = KMixerLibrary::isLoaded();
      IntroLoop *loop = IntroLoop::peekInstance();
      playing = loop && loop->isPlaying() && Mix_Playing(-1) > 0;
      pushQuit();
    }
    return uint32_t(passes) * 16;
  };
  std::string program = "greygoo";
  char *argv[] = {program.data()};
  EXPECT_EQ(KMain::run(1, argv, AppShell::make(), clock), 0);
  EXPECT_TRUE(mixerLoaded);
  EXPECT_TRUE(playing);
  EXPECT_NE(sandbox.debugLog().find("Play IntroLoop"), std::string::npos);
  resetAll();
}

// The debug log is truncated at every start: a link in its place is not
// followed, so whatever it leads to keeps its bytes, and the game still runs.
TEST(AppShellRunTest, ADebugLogThatIsALinkIsLeftAloneAndTheGameRuns) {
  UserFolderSandbox sandbox;
  resetAll();
  testsupport::TempDir outside;
  const std::string target = outside.file("notes.txt"),
                    log = sandbox.userFolder() + "debugfile.txt";
  ASSERT_TRUE(testsupport::writeFile(target, "kept\n"));
  std::filesystem::create_directories(sandbox.userFolder());
  std::filesystem::create_symlink(target, log);
  LogCapture lines;
  int passes = 0;
  KClock clock = [&] {
    if (++passes == 1)
      pushQuit();
    return uint32_t(passes) * 16;
  };
  std::string program = "greygoo";
  char *argv[] = {program.data()};
  EXPECT_EQ(KMain::run(1, argv, AppShell::make(), clock), 0);
  EXPECT_EQ(testsupport::readFile(target), "kept\n");
  EXPECT_TRUE(std::filesystem::is_symlink(log));
  EXPECT_EQ(std::count(lines.lines.begin(), lines.lines.end(),
                       "Debug log " + log + " is not a plain file; no debug log this run"),
            1);
  resetAll();
}

// The console and the game reach the real script host through the root.
class InstalledScriptHost : public ::testing::Test {
protected:
  void TearDown() override {
    ScriptManager::destroyInstance();
    Options::destroyInstance();
  }
  UserFolderSandbox sandbox;
};

TEST_F(InstalledScriptHost, IsTheGamesScriptManagerWithoutFilesOrSystemLibraries) {
  lua_State *L = HGUI::scriptHost().newThread();
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(HGUI::scriptHost().getState(), ScriptManager::getInstance()->getState());
  for (const char *name : {"io", "os", "dofile", "loadfile", "require", "string", "print"}) {
    lua_getglobal(L, name);
    EXPECT_TRUE(lua_isnil(L, -1)) << name;
    lua_pop(L, 1);
  }
  for (const char *name : {"getString", "getGooArea", "getMusicVolume", "cout", "math"}) {
    lua_getglobal(L, name);
    EXPECT_FALSE(lua_isnil(L, -1)) << name;
    lua_pop(L, 1);
  }
}

TEST_F(InstalledScriptHost, ProtectedCallLosesTheErrorValue) {
  // What the console avoids by passing its own message handler.
  lua_State *L = HGUI::scriptHost().newThread();
  ASSERT_NE(L, nullptr);
  ASSERT_EQ(luaL_loadstring(L, "nosuch()"), LUA_OK);
  EXPECT_EQ(HGUI::scriptHost().callProtected(L, 0, 1), LUA_ERRRUN);
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_settop(L, 0);
  ASSERT_EQ(luaL_loadstring(L, "return 1 + 1"), LUA_OK);
  EXPECT_EQ(HGUI::scriptHost().callProtected(L, 0, 1), LUA_OK);
  EXPECT_EQ(lua_tointeger(L, -1), 2);
  EXPECT_EQ(lua_gettop(L), 1);
}

} // namespace
