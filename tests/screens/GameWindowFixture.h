#pragma once
// The game window over the generated level content, headless: a settings
// screen of a chosen size, an engine window and the entity store.
#include "catalogue/Catalogue.h"
#include "tests/screens/EntityStoreReset.h"
#include "entities/eaten/EatenEntityDefs.h"
#include "entities/entity/BodyUnits.h"
#include "entities/entity/ElementEntity.h"
#include "entities/host/EntityHost.h"
#include "entities/store/ElementEntityDefs.h"
#include "entities/store/StoreCatalogueHost.h"
#include "entities/types/EntityAICategories.h"
#include "screens/game/GameWindow.h"
#include "services/host/ViewSettingsAdapter.h"
#include "services/options/Options.h"
#include "gui/anim/AnimationDefs.h"
#include "gui/time/FrameTimer.h"
#include "tests/engine/EngineLogCapture.h"
#include "tests/gui/PictureTestSupport.h"
#include "tests/services/FakeDisplaySource.h"
#include "world/camera/GameCamera.h"
#include "world/goostart/ElementGooStart.h"
#include "world/level/Level.h"
#include "world/level/MultiLevel.h"
#include "world/path/ElementPath.h"
#include "world/path/PathList.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace gamewindowtest {

inline std::string assetsFolder() { return GAME_ASSETS_DIR; }
inline std::string levelsFolder() { return assetsFolder() + "levels/"; }

inline double distance(const Point &a, const Point &b) { return std::hypot(a.x - b.x, a.y - b.y); }

class GameWindowTest : public ::testing::Test {
protected:
  static void resetStore() { testlevels::resetEntityStore(); }

  void SetUp() override {
    // Entity definitions point at animations, which point at the image
    // maps of the test that made them: all three go with each test.
    resetStore();
    ElementEntityDefs::setBuilders(Catalogue::builders());
    picturetest::resetPictureServices();
    WorldHost host;
    host.viewSettings = &viewSettings;
    host.entityCatalogue = &catalogue;
    installWorldHost(host);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override {
    game.reset();
    resetStore();
    AnimationDefs::destroy();
    ImageMaps::destroy();
    delete window;
    KMain::shutDownSdl();
    Options::destroyInstance();
    display.reset();
    resetWorldHost();
    resetEntityHost();
    picturetest::resetPictureServices();
  }

  // The screen the settings report, and an engine window of that size.
  void screen(int width, int height, bool split, bool stacked) {
    // The settings choose the desktop's size when it is the only mode.
    Options::destroyInstance();
    display.reset();
    display.reset(new FakeDisplaySource(width, height, {KDisplayMode{width, height, 32, 60}}));
    Options *options = Options::getInstance();
    ASSERT_EQ(options->getWidth(), width);
    ASSERT_EQ(options->getScreenHeight(), height);
    options->setSavedSplitScreen(split);
    options->setSavedSplitScreenHorizontal(stacked);
    if (!window) {
      window = KEngine::createWindow();
      ASSERT_NE(window, nullptr);
      ASSERT_TRUE(window->createGameWindow(width, height, 32, true, "game"));
      // Pictures are made for the newest window.
      ImageMaps::createInstance(assetsFolder() + "graphics/");
    }
    window->setClearColor(0, 0, 0, 1);
    window->setWorldView(0, 0, 0, 1, true);
    window->resetWorldView();
  }

  bool start(int players, const std::string &level = "lab2") {
    game.reset(new GameWindow());
    game->setLevelsFolder(levelsFolder());
    return game->startLevel(level, 0, players, false);
  }

  UserFolderSandbox sandbox;
  ViewSettingsAdapter viewSettings;
  StoreCatalogueHost catalogue;
  std::unique_ptr<FakeDisplaySource> display;
  KWindowSDL *window = nullptr;
  std::unique_ptr<GameWindow> game;
};

// A two-part level made of lab2 twice, the second part at half the metres
// per pixel, so lengths double and areas grow fourfold across the switch.
class GameWindowPartSwitch : public GameWindowTest {
protected:
  void writeLevel(bool gooToStart) {
    namespace fs = std::filesystem;
    const std::string levels = dir.path() + "/";
    fs::create_directories(levels + "multilevels");
    for (const char *ext : {".xml", ".bin"}) {
      fs::copy_file(levelsFolder() + "lab2" + ext, levels + "lab2" + ext, fs::copy_options::overwrite_existing);
      fs::copy_file(levelsFolder() + "lab2" + ext, levels + "lab2b" + ext, fs::copy_options::overwrite_existing);
    }
    testsupport::writeFile(
        levels + "multilevels/twoparts.xml",
        std::string("<multilevel timelimit=\"70\" victorytype=\"0\">"
                    "<level name=\"lab2\" meterperpix=\"1\" posx=\"100\" posy=\"50\" triggerarea=\"400\" "
                    "gootostart=\"false\" />"
                    "<level name=\"lab2b\" meterperpix=\"0.5\" posx=\"0\" posy=\"0\" triggerarea=\"400\" "
                    "gootostart=\"") +
            (gooToStart ? "true" : "false") + "\" /></multilevel>");
  }
  bool startTwoParts(bool gooToStart) {
    writeLevel(gooToStart);
    game.reset(new GameWindow());
    game->setLevelsFolder(dir.path() + "/");
    return game->startLevel("twoparts", 0, 1, false);
  }
  testsupport::TempDir dir;
};

} // namespace gamewindowtest
