// The first screen of the start-up stand-in: the window an installed
// factory makes (its loading stepping the boot bar), or a blank one.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "gui/shell/AppShell.h"
#include "gui/standin/DisplayModesStandIn.h"
#include "gui/standin/FrontEndStandIn.h"
#include "engine/sdl/KMain.h"
#include "engine/platform/KRandom.h"
#include "gui/manager/Manager.h"
#include "gui/standin/OptionsStandIn.h"
#include "tests/gui/UserFolderSandbox.h"
#include "gui/window/Window.h"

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

} // namespace
