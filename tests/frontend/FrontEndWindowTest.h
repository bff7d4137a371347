#pragma once
// Front-end windows in a window tree on a hand-driven clock, over a private
// user folder with the real settings and profiles; everything is forgotten
// after each test and the game's hosts are installed again.
#include "tests/gui/UserFolderSandbox.h"
#include "tests/gui/WindowTestFixture.h"

#include "frontend/app/Composition.h"
#include "frontend/loading/LoadingDisplay.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Listener.h"
#include "services/display/DisplayModes.h"
#include "services/eaten/TotalEntitiesEaten.h"
#include "services/options/Options.h"
#include "services/profiles/Profiles.h"
#include "services/progress/LevelProgress.h"
#include "services/progress/MidLevelProgress.h"
#include "services/savefile/UserFolderLock.h"

#include <filesystem>
#include <string>

class FrontEndWindowTest : public windowtest::WindowTreeTest {
protected:
  void SetUp() override {
    forgetServices();
    windowtest::WindowTreeTest::SetUp();
    Options::getInstance();
  }
  void TearDown() override {
    forgetServices();
    LoadingDisplay::destroyInstance();
    windowtest::WindowTreeTest::TearDown();
    Composition::install();
  }
  static void forgetServices() {
    MidLevelProgress::destroyInstance();
    TotalEntitiesEaten::destroyInstance();
    LevelProgress::destroyInstance();
    Profiles::destroyInstance();
    UserFolderLock::releaseProcessLock();
    Options::destroyInstance();
    DisplayModes::destroyInstance();
  }
  // A top-level window shown, focus-locked and in front.
  void open(HGUI::Window &w) {
    if (!manager->findWindow(w.getName()))
      manager->addWindow(&w);
    w.setVisible(false);
    w.setVisible(true);
    w.setFocusLock(true);
    tick();
  }
  void hidden(HGUI::Window &w) {
    if (!manager->findWindow(w.getName()))
      manager->addWindow(&w);
    w.setVisible(false);
  }
  // A click as the listener hears it.
  static void click(HGUI::Listener &listener, HGUI::Window *button) { listener.onButtonClicked(button); }
  bool userFileExists(const std::string &name) const {
    return std::filesystem::exists(sandbox.userFolder() + name);
  }
  std::string userFile(const std::string &name) const {
    return testsupport::readFile(sandbox.userFolder() + name);
  }

  UserFolderSandbox sandbox;
};
