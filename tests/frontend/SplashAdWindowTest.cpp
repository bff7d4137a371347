// The advert window: the picture fitted into the screen with its buttons
// laid over it, the input guard after it appears, and a whole second run
// against a loopback advert server in which the advert shows and closes,
// or ends the game with its address pending.
#include "tests/frontend/FrontEndWindowTest.h"

#include "engine/sdl/KMain.h"
#include "engine/sdl/KWindowSDL.h"
#include "engine/src/generic/KEngine.h"
#include "engine/src/generic/KEvent.h"
#include "frontend/splash/SplashAdWindow.h"
#include "gui/text/Fonts.h"
#include "gui/shapes/Shapes.h"
#include "gui/window/GuiEvent.h"
#include "services/http/OnlineSettings.h"
#include "services/http/WinHttpHelperManager.h"
#include "services/splashads/SplashAds.h"
#include "tests/engine/GraphicTestSupport.h"
#include "tests/services/BmpTestPicture.h"
#include "tests/services/LoopbackServer.h"

#include <chrono>
#include <thread>

namespace {

TEST(SplashAdLayout, ThePictureFillsTheScreenLessABorderKeepingItsShape) {
  struct Case {
    double w, h, W, H;
    float x1, y1, x2, y2;
  } cases[] = {
      {1000, 500, 800, 600, 8, 104, 792, 496},  // wider than the screen
      {500, 1000, 800, 600, 253, 6, 547, 594},  // taller
      {800, 600, 800, 600, 8, 6, 792, 594},     // the screen's shape
      {100, 50, 1366, 768, 13.66f, 49.34f, 1352.34f, 718.67f},
  };
  for (const Case &c : cases) {
    const SplashAdWindow::Fit f = SplashAdWindow::fitPicture(c.w, c.h, c.W, c.H);
    EXPECT_NEAR(f.x1, c.x1, 0.01) << c.w << "x" << c.h;
    EXPECT_NEAR(f.y1, c.y1, 0.01) << c.w << "x" << c.h;
    EXPECT_NEAR(f.x2, c.x2, 0.01) << c.w << "x" << c.h;
    EXPECT_NEAR(f.y2, c.y2, 0.01) << c.w << "x" << c.h;
  }
}

// A 100 x 50 picture: on 800 x 600 the scale is 7.84 and it fills
// (8, 104)-(792, 496). Buttons: a closing one, a web address, and an
// upper-case "URL" that only closes.
const char kList[] =
    "<splashes><splash splashname=\"spring\" url=\"spring.bmp\">"
    "<buttons><button x1=\"0\" y1=\"0\" x2=\"10\" y2=\"10\" action=\"close\"/>"
    "<button x1=\"50\" y1=\"25\" x2=\"100\" y2=\"50\" action=\"url\" url=\"https://example.org/spring\"/>"
    "<button x1=\"10\" y1=\"10\" x2=\"20\" y2=\"20\" action=\"URL\" url=\"https://example.org/other\"/>"
    "</buttons></splash></splashes>";

class SplashAdRunTest : public FrontEndWindowTest {
protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = KEngine::createWindow();
    ASSERT_TRUE(window->createGameWindow(800, 600, 32, true, "advert"));
    FrontEndWindowTest::SetUp();
    manager->setScreenSize(800, 600);
    ASSERT_TRUE(server.ok());
    setenv(OnlineSettings::kAdvertServerVariable, server.url("files").c_str(), 1);
    testsupport::writeFile(files.file("splash_release.xml"), kList);
    testsupport::writeFile(files.file("spring.bmp"), bmptest::bmp(100, 50, 20000));
    SplashAdWindow::clearPendingUrl();

    // The second run asks for the advert and its picture.
    ads = SplashAds::createInstance(2);
    // Ticks not paced by real time: no time-out; two minutes bound a hang.
    WinHttpHelperManager::getInstance()->disableTimeLimits();
    const auto hang = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while ((ads->getState() == SplashAds::kListRequested ||
            ads->getState() == SplashAds::kPictureRequested) &&
           std::chrono::steady_clock::now() < hang) {
      ads->update();
      WinHttpHelperManager::getInstance()->pump(0.016);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(ads->isReady());

    manager->addWindow(&menu);
    menu.setFocusLock(false);
    advert = new SplashAdWindow();
    // As large as the screen, as the settings in effect give it in the game.
    advert->setSize(800, 600);
    hidden(*advert);
    // As the main menu shows it.
    advert->layoutAdvert();
    ads->markShown();
    open(*advert);
  }
  void TearDown() override {
    delete advert;
    SplashAds::destroyInstance();
    WinHttpHelperManager::destroyInstance();
    unsetenv(OnlineSettings::kAdvertServerVariable);
    SplashAdWindow::clearPendingUrl();
    FrontEndWindowTest::TearDown();
    delete window;
    KMain::shutDownSdl();
  }
  HGUI::Button *button(int i) { return advert->getButtons().at(size_t(i)); }
  void ticksFor(double seconds) {
    const double start = advert->getShownTime();
    while (advert->getShownTime() - start < seconds)
      tick(16);
  }

  KWindowSDL *window = nullptr;
  testsupport::TempDir files;
  LoopbackServer server{files.path()};
  SplashAds *ads = nullptr;
  windowtest::RecordingWindow menu{"mainmenu", 0, 0, 800, 600};
  SplashAdWindow *advert = nullptr;
};

TEST_F(SplashAdRunTest, TheAdvertShowsFittedAndItsCloseButtonBringsTheMenuBack) {
  EXPECT_FLOAT_EQ(advert->getFittedX1(), 8);
  EXPECT_FLOAT_EQ(advert->getFittedY1(), 104);
  EXPECT_FLOAT_EQ(advert->getFittedX2(), 792);
  EXPECT_FLOAT_EQ(advert->getFittedY2(), 496);
  ASSERT_EQ(advert->getButtons().size(), 3u);
  // (50, 25)-(100, 50) of the picture: left 50 x 7.84 + 8 = 400, top 25 x
  // 7.84 + 104 = 300, to (792, 496).
  EXPECT_EQ(button(1)->getX(), 400);
  EXPECT_EQ(button(1)->getY(), 300);
  EXPECT_EQ(button(1)->getWidth(), 392);
  EXPECT_EQ(button(1)->getHeight(), 196);

  SDL_SetRenderDrawColor(window->getRenderer(), 255, 255, 255, 255);
  SDL_RenderClear(window->getRenderer());
  advert->draw();
  graphictest::Screen shot(window->getRenderer(), 800, 600, "splash_advert.png");
  EXPECT_NEAR(shot.at(400, 200).r, 0x80, 8) << "the picture";
  EXPECT_LT(shot.at(4, 50).r, 8) << "the dark backdrop";

  // The first 0.33 s after appearing take no input.
  ticksFor(0.2);
  advert->onButtonClicked(button(0));
  EXPECT_EQ(advert->getTransition(), nullptr);
  ticksFor(0.2);
  advert->onButtonClicked(button(0));
  ASSERT_NE(advert->getTransition(), nullptr);
  EXPECT_EQ(advert->getTransition()->getType(), 5);
  EXPECT_TRUE(menu.isFocusLocked());
  settle(*advert);
  EXPECT_FALSE(advert->isVisible());
  EXPECT_EQ(ads->getState(), SplashAds::kFinished);
  EXPECT_FALSE(manager->isQuitting());
  EXPECT_FALSE(SplashAdWindow::hasPendingUrl());
}

TEST_F(SplashAdRunTest, AWebAddressEndsTheGameWithTheAddressPending) {
  ticksFor(0.4);
  advert->onButtonClicked(button(1));
  ASSERT_NE(advert->getTransition(), nullptr);
  EXPECT_FALSE(menu.isFocusLocked());
  EXPECT_EQ(SplashAdWindow::getPendingUrl(), "https://example.org/spring");
  // Escape while the window fades changes nothing.
  GuiEvent escape;
  escape.kind = GuiEvent::KeyDown;
  escape.key = K_VK_ESCAPE;
  advert->handleEvent(&escape);
  EXPECT_FALSE(menu.isFocusLocked());
  settle(*advert);
  EXPECT_TRUE(manager->isQuitting());
}

TEST_F(SplashAdRunTest, UpperCaseUrlAndEscapeOnlyClose) {
  ticksFor(0.4);
  advert->onButtonClicked(button(2));
  EXPECT_TRUE(menu.isFocusLocked());
  EXPECT_FALSE(SplashAdWindow::hasPendingUrl());
  settle(*advert);
  EXPECT_FALSE(manager->isQuitting());

  open(*advert);
  ticksFor(0.4);
  GuiEvent escape;
  escape.kind = GuiEvent::KeyDown;
  escape.key = K_VK_ESCAPE;
  advert->handleEvent(&escape);
  EXPECT_NE(advert->getTransition(), nullptr);
}

} // namespace
