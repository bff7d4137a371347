// The first screen of the start-up stand-in: the window an installed
// factory makes (its loading stepping the boot bar), or a blank one.
#include <gtest/gtest.h>

#include <SDL.h>

#include "AppShell.h"
#include "DisplayModesStandIn.h"
#include "FrontEndStandIn.h"
#include "KMain.h"
#include "Manager.h"
#include "OptionsStandIn.h"
#include "UserFolderSandbox.h"
#include "Window.h"

namespace {

int g_firstScreensAlive = 0;

class FirstScreen : public HGUI::Window {
public:
  FirstScreen() {
    setName("firstscreen");
    ++g_firstScreensAlive;
    // Its own loading takes boot steps of the seventeen.
    for (int i = 0; i < 3; ++i)
      Manager::stepBootProgress();
  }
  ~FirstScreen() override { --g_firstScreensAlive; }
};

HGUI::Window *makeFirstScreen() { return new FirstScreen(); }
HGUI::Window *makeNothing() { return nullptr; }

class FrontEndFirstScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    reset();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    OptionsStandIn::setDisplay(320, 240, 32, true, false);
  }
  void TearDown() override {
    FrontEndStandIn::setFirstScreenFactory(nullptr);
    KMain::shutDownSdl();
    reset();
  }
  static void reset() {
    OptionsStandIn::reset();
    DisplayModesStandIn::reset();
    AppShell::resetSwitches();
    Manager::resetBootProgress();
  }
  UserFolderSandbox sandbox;
};

TEST_F(FrontEndFirstScreenTest, InstalledFactoryMakesTheFirstScreenDeletedAtShutDown) {
  FrontEndStandIn::setFirstScreenFactory(&makeFirstScreen);
  ASSERT_NE(AppShell::startUp(""), nullptr);
  Manager *m = Manager::getInstance();
  EXPECT_NE(m->findWindow("firstscreen"), nullptr);
  EXPECT_EQ(m->findWindow("logoscreens"), nullptr);
  EXPECT_EQ(g_firstScreensAlive, 1);
  // The bar ends full whatever the screen's own loading took.
  EXPECT_EQ(Manager::getBootStepCount(), FrontEndStandIn::kBootSteps);
  AppShell::shutDown();
  EXPECT_EQ(g_firstScreensAlive, 0);
}

TEST_F(FrontEndFirstScreenTest, WithoutAScreenFromTheFactoryTheScreenIsBlank) {
  for (auto factory : {static_cast<FrontEndStandIn::FirstScreenFactory>(nullptr), &makeNothing}) {
    FrontEndStandIn::setFirstScreenFactory(factory);
    Manager::resetBootProgress();
    ASSERT_NE(AppShell::startUp(""), nullptr);
    EXPECT_NE(Manager::getInstance()->findWindow("logoscreens"), nullptr);
    AppShell::shutDown();
    EXPECT_EQ(Manager::peekInstance(), nullptr);
  }
}

} // namespace
