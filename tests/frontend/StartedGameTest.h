#pragma once
// The game started through its hooks on the generated content (a headless
// 1024 x 768 screen) over a private user folder, driven tick by tick on a
// hand-set clock; shut down after each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/sdl/KMain.h"
#include "frontend/logos/LogoScreens.h"
#include "frontend/mainmenu/MainMenu.h"
#include "gui/manager/Manager.h"
#include "gui/shell/AppShell.h"
#include "gui/time/FrameTimer.h"
#include "gui/window/GuiEvent.h"
#include "services/display/DisplayModes.h"
#include "services/options/Options.h"
#include "tests/gui/UserFolderSandbox.h"

class StartedGameTest : public ::testing::Test {
protected:
  void SetUp() override {
    reset();
    FrameTimer::setClock(&testClock);
    now() = 1000;
    ASSERT_NE(AppShell::startUp(""), nullptr);
    manager = Manager::getInstance();
    logos = dynamic_cast<LogoScreens *>(manager->findWindow("logoscreens"));
    menu = dynamic_cast<MainMenu *>(manager->findWindow("mainmenu"));
    ASSERT_NE(logos, nullptr);
    ASSERT_NE(menu, nullptr);
  }
  void TearDown() override {
    if (Manager::peekInstance())
      AppShell::shutDown();
    KMain::shutDownSdl();
    FrameTimer::setClock(nullptr);
    reset();
  }
  static void reset() {
    Options::destroyInstance();
    DisplayModes::destroyInstance();
    AppShell::resetSwitches();
    Manager::resetBootProgress();
  }
  static uint32_t &now() {
    static uint32_t value = 0;
    return value;
  }
  static uint32_t testClock() { return now(); }
  // One update tick of 16 ms.
  void tick() {
    now() += 16;
    manager->update();
  }
  // Ticks until the condition holds; the ticks taken, or -1 after limit.
  template <typename Condition> int tickUntil(Condition done, int limit) {
    for (int i = 1; i <= limit; ++i) {
      tick();
      if (done())
        return i;
    }
    return -1;
  }
  int skipToMainMenu() {
    return tickUntil(
        [&] {
          if (logos->isVisible() && !logos->isSkipRequested()) {
            GuiEvent up;
            up.kind = GuiEvent::KeyUp;
            logos->handleEvent(&up);
          }
          return menu->isVisible() && !menu->getTransition();
        },
        400);
  }
  std::vector<std::string> userFiles() const {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(sandbox.userFolder()))
      names.push_back(entry.path().filename().string());
    return names;
  }

  UserFolderSandbox sandbox;
  Manager *manager = nullptr;
  LogoScreens *logos = nullptr;
  MainMenu *menu = nullptr;
};
