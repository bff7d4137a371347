#pragma once
// A window tree drawn into a software-rendered 1024 x 768 window, with the
// generated pictures and captions of the game, for the dialogs over the game
// window: ticks until transitions end, and key presses as the Manager hands
// them down.
#include "tests/gui/UserFolderSandbox.h"
#include "tests/gui/WindowTestFixture.h"
#include "tests/screens/DrawnScreen.h"

#include "gui/data/StringTable.h"
#include "gui/data/XmlDocument.h"
#include "gui/image/ImageMaps.h"
#include "gui/window/GuiEvent.h"
#include "services/options/Options.h"

class DialogTreeTest : public windowtest::WindowTreeTest {
protected:
  static constexpr int W = 1024, H = 768;

  static std::string assetsFolder() { return GAME_ASSETS_DIR; }

  void SetUp() override {
    // The pictures first: the Manager's particles look theirs up once.
    ImageMaps::destroy();
    ImageMaps::createInstance(assetsFolder() + "graphics/");
    windowtest::WindowTreeTest::SetUp();
    screen.loadFonts();
    manager->setScreenSize(W, H);
    DrawnScreen::useDisplay(sandbox.userFolder(), W, H);
    XmlDocument strings;
    ASSERT_TRUE(strings.loadFile(assetsFolder() + "strings.xml"));
    StringTable::getInstance()->load(strings);
  }
  void TearDown() override {
    ImageMaps::destroy();
    StringTable::destroy();
    windowtest::WindowTreeTest::TearDown();
    Options::destroyInstance();
  }

  // Ticks until no window of the tree has a transition left.
  void settleAll() {
    for (int i = 0; i < 300; ++i) {
      bool busy = false;
      for (HGUI::Window *w : root->getChildren())
        busy = busy || w->getTransition();
      if (!busy)
        break;
      tick();
    }
    tick();
  }
  void key(int engineKey) {
    GuiEvent event;
    event.kind = GuiEvent::KeyDown;
    event.key = engineKey;
    root->handleEvent(&event);
  }

  UserFolderSandbox sandbox;
  DrawnScreen screen{W, H};
};
