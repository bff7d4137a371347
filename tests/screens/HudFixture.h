/*
 * Sets up and takes down the window tree, screen and singletons that the heads-up tests draw with.
 * SetUp loads fonts, pictures and strings, adds the FakeGame to the window manager and fixes the
 * game step at 0.016 s. A test then sets the FakeGame's public fields to choose what the pieces
 * are told.
 */
#pragma once
// The game window's heads-up pieces on a drawn 800 x 600 screen: the
// generated pictures and texts, DejaVu fonts in the font slots, and a game
// window double that answers what the pieces ask of it.
#include "tests/gui/UserFolderSandbox.h"
#include "tests/gui/WindowTestFixture.h"
#include "tests/screens/DrawnScreen.h"

#include "gui/data/StringTable.h"
#include "gui/data/XmlDocument.h"
#include "gui/image/ImageMaps.h"
#include "gui/input/Input.h"
#include "gui/time/FrameTimer.h"
#include "screens/hud/HudHost.h"
#include "services/options/Options.h"

namespace hudtest {

inline std::string assetsFolder() { return GAME_ASSETS_DIR; }

class FakeGame : public windowtest::RecordingWindow, public HudHost {
public:
  FakeGame() : RecordingWindow("gamewindow", 0, 0, 800, 600) {}
  bool isPaused() const override { return paused; }
  int getNumViews() const override { return views; }
  int getNumGoos() override { return goos; }
  Level *getCurrentPart() const override { return part; }
  HGUI::Window *getTouchControl() const override { return touch; }
  void setTipShowing(bool showing) override { tipShowing = showing; }

  bool paused = false;
  int views = 1;
  int goos = 1;
  Level *part = nullptr;
  HGUI::Window *touch = nullptr;
  bool tipShowing = true;
};

// The static of an inline function is one object for the whole program, so the lambdas given to
// Input and the tests share this flag.
inline bool &relativeMode() {
  static bool on = false;
  return on;
}

class HudTest : public windowtest::WindowTreeTest {
protected:
  void SetUp() override {
    windowtest::WindowTreeTest::SetUp();
    screen.loadFonts();
    DrawnScreen::useDisplay(sandbox.userFolder(), 800, 600);
    ImageMaps::destroy();
    ImageMaps::createInstance(assetsFolder() + "graphics/");
    XmlDocument strings;
    ASSERT_TRUE(strings.loadFile(assetsFolder() + "strings.xml"));
    StringTable::getInstance()->load(strings);
    relativeMode() = false;
    HGUI::Input::getInstance()->setRelativeModeSwitch(
        {[] { return relativeMode(); }, [](bool on) { relativeMode() = on; }});
    manager->addWindow(&game);
    savedStep = g_gameStep;
    g_gameStep = 0.016;
  }
  void TearDown() override {
    g_gameStep = savedStep;
    // The game window is a member of the fixture, so it leaves the tree before the base class
    // takes the tree down.
    root->removeChild(&game);
    HGUI::Input::getInstance()->setRelativeModeSwitch({});
    ImageMaps::destroy();
    StringTable::destroy();
    windowtest::WindowTreeTest::TearDown();
    Options::destroyInstance();
  }
  void drawTree() {
    screen.clear(40, 90, 40);
    root->draw();
  }

  UserFolderSandbox sandbox;
  DrawnScreen screen{800, 600};
  FakeGame game;
  double savedStep = 0.0;
};

} // namespace hudtest
