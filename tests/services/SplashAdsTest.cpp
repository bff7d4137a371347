#include "engine/sdl/KGraphicSDL.h"
#include "services/http/OnlineSettings.h"
#include "services/http/WinHttpHelperManager.h"
#include "services/splashads/SplashAds.h"
#include "tests/engine/EngineLogCapture.h"
#include "tests/engine/EngineTestWindow.h"
#include "tests/gui/UserFolderSandbox.h"
#include "tests/services/BmpTestPicture.h"
#include "tests/services/LoopbackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace {

using bmptest::bmp;

const char kList[] =
    "<splashes>"
    "<splash splashname=\"elsewhere\" url=\"x.bmp\"><showonlywhen><os>mac</os></showonlywhen></splash>"
    "<splash splashname=\"spring\" url=\"spring.bmp\" showtimes=\"1\">"
    "<buttons><button x1=\"0\" y1=\"0\" x2=\"8\" y2=\"8\" action=\"url\" url=\"https://example.org/spring\"/>"
    "<button x1=\"8\" y1=\"8\" x2=\"16\" y2=\"16\" action=\"close\"/></buttons></splash>"
    "<splash splashname=\"later\" url=\"later.bmp\"/>"
    "</splashes>";

class SplashAdsTest : public EngineWindowTest {
protected:
  void SetUp() override {
    EngineWindowTest::SetUp();
    ASSERT_TRUE(server.ok()) << "the loopback server did not start";
    setenv(OnlineSettings::kAdvertServerVariable, server.url("files").c_str(), 1);
    testsupport::writeFile(files.file("splash_release.xml"), kList);
    testsupport::writeFile(files.file("spring.bmp"), bmp(16, 12, 5000));
  }
  void TearDown() override {
    SplashAds::destroyInstance();
    WinHttpHelperManager::destroyInstance();
    unsetenv(OnlineSettings::kAdvertServerVariable);
    EngineWindowTest::TearDown();
  }
  // Update ticks until the downloads are over. Ticks are not paced by
  // real time, so there is no time-out to meet; two minutes only bound a
  // hang.
  int settle(SplashAds *ads) {
    WinHttpHelperManager::getInstance()->disableTimeLimits();
    const auto hang = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < hang) {
      if (ads->getState() != SplashAds::kListRequested && ads->getState() != SplashAds::kPictureRequested)
        return ads->getState();
      ads->update();
      WinHttpHelperManager::getInstance()->pump(0.016);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ads->getState();
  }
  std::string stateFile() const {
    return testsupport::readFile(AppFolders::getInstance()->getUserFolder() + "splashads.xml");
  }

  UserFolderSandbox sandbox;
  testsupport::TempDir files;
  LoopbackServer server{files.path()};
};

TEST_F(SplashAdsTest, FirstRunAsksForNothing) {
  SplashAds *ads = SplashAds::createInstance(1);
  for (int i = 0; i < 5; ++i) {
    ads->update();
    WinHttpHelperManager::getInstance()->pump(0.016);
  }
  EXPECT_EQ(ads->getState(), SplashAds::kIdle);
  EXPECT_FALSE(ads->isReady());
  EXPECT_EQ(ads->getImage(), nullptr);
  EXPECT_EQ(server.requestLog(), "");
}

TEST_F(SplashAdsTest, SecondRunShowsTheAdvertAndLaterRunsRememberIt) {
  SplashAds *ads = SplashAds::createInstance(2);
  EXPECT_EQ(ads->getState(), SplashAds::kListRequested);
  ASSERT_EQ(settle(ads), SplashAds::kReady);
  EXPECT_TRUE(ads->isReady());
  EXPECT_FALSE(ads->isSuppressed());
  EXPECT_EQ(ads->getChosenName(), "spring");
  ASSERT_NE(ads->getImage(), nullptr);
  EXPECT_EQ(ads->getImage()->getWidth(), 16.0f);
  EXPECT_EQ(ads->getImage()->getHeight(), 12.0f);
  ASSERT_EQ(ads->getButtonCount(), 2);
  EXPECT_FALSE(ads->getButton(0)->closes);
  EXPECT_EQ(ads->getButton(0)->url, "https://example.org/spring");
  EXPECT_TRUE(ads->getButton(1)->closes);
  EXPECT_EQ(ads->getButton(-1), nullptr);
  EXPECT_EQ(ads->getButton(2), nullptr);
  EXPECT_NE(sandbox.debugLog().find("spring.bmp\n"), std::string::npos);
  const std::string requests = server.requestLog();
  EXPECT_NE(requests.find("GET /files/splash_release.xml"), std::string::npos);
  EXPECT_NE(requests.find("GET /files/spring.bmp"), std::string::npos);
  EXPECT_EQ(requests.find("x.bmp"), std::string::npos);
  // The one after the chosen advert was passed over.
  EXPECT_NE(stateFile().find("name=\"later\" timesshown=\"0\" runssincelastshown=\"10000\""), std::string::npos);
  EXPECT_EQ(stateFile().find("elsewhere"), std::string::npos);

  ads->markShown();
  EXPECT_EQ(ads->getState(), SplashAds::kShown);
  EXPECT_NE(stateFile().find("name=\"spring\" timesshown=\"1\" runssincelastshown=\"1\""), std::string::npos);
  ads->dismiss();
  EXPECT_EQ(ads->getState(), SplashAds::kFinished);
  EXPECT_EQ(ads->getImage(), nullptr);

  // Next run: spring was shown its one time, so "later" comes.
  SplashAds::destroyInstance();
  testsupport::writeFile(files.file("later.bmp"), bmp(10, 10, 4096));
  ads = SplashAds::createInstance(3);
  ASSERT_EQ(settle(ads), SplashAds::kReady);
  EXPECT_EQ(ads->getChosenName(), "later");
  EXPECT_EQ(ads->getButtonCount(), 0);
  EXPECT_NE(stateFile().find("name=\"spring\" timesshown=\"1\" runssincelastshown=\"2\""), std::string::npos);
}

TEST_F(SplashAdsTest, PictureRules) {
  struct Case {
    const char *what;
    std::string bytes; // empty: no such file (404)
    int state;
  };
  const Case cases[] = {
      {"4095 bytes", bmp(16, 16, 4095), SplashAds::kFailed},
      {"4096 bytes", bmp(16, 16, 4096), SplashAds::kReady},
      {"wider than 4096", bmp(4097, 1, 13000), SplashAds::kFailed},
      {"4096 wide", bmp(4096, 1, 13000), SplashAds::kReady},
      {"not a picture", std::string(5000, 'j'), SplashAds::kFailed},
      {"missing", std::string(), SplashAds::kFailed},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(files.file("spring.bmp").c_str());
    if (!c.bytes.empty())
      testsupport::writeFile(files.file("spring.bmp"), c.bytes);
    LogCapture log;
    SplashAds *ads = SplashAds::createInstance(2);
    EXPECT_EQ(settle(ads), c.state);
    EXPECT_EQ(ads->getImage() != nullptr, c.state == SplashAds::kReady);
    if (c.state == SplashAds::kFailed)
      EXPECT_FALSE(log.lines.empty());
    SplashAds::destroyInstance();
  }
}

TEST_F(SplashAdsTest, ListFailures) {
  struct Case {
    const char *what;
    std::string list; // empty: no list file
    bool serverSet;
    int state;
  };
  const Case cases[] = {
      {"no list", std::string(), true, SplashAds::kFailed},
      {"list over 64 KiB", std::string(kList) + "<!--" + std::string(65536, '-') + "-->", true, SplashAds::kFailed},
      {"list with nothing for this game",
       "<splashes><splash splashname=\"m\"><showonlywhen><os>mac</os></showonlywhen></splash>"
       "<splash splashname=\"n\" url=\"n.bmp\"/></splashes>",
       true, SplashAds::kFinished},
      {"not a list", "<html>oops</html>", true, SplashAds::kFinished},
      // Not the first advert's picture, nor the advert folder itself.
      {"list cut short inside an advert", std::string(kList).substr(0, 130), true, SplashAds::kFinished},
      {"list cut short after an advert", std::string(kList).substr(0, std::string(kList).rfind("</splashes>")), true,
       SplashAds::kFinished},
      {"no advert server set", kList, false, SplashAds::kFailed},
  };
  // "n" was already shown its one time.
  testsupport::writeFile(AppFolders::getInstance()->getUserFolder() + "splashads.xml",
                         "<splashesshown><splashshown name=\"n\" timesshown=\"1\" runssincelastshown=\"7\"/>"
                         "</splashesshown>");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(files.file("splash_release.xml").c_str());
    if (!c.list.empty())
      testsupport::writeFile(files.file("splash_release.xml"), c.list);
    if (!c.serverSet)
      unsetenv(OnlineSettings::kAdvertServerVariable);
    LogCapture log;
    SplashAds *ads = SplashAds::createInstance(2);
    EXPECT_EQ(settle(ads), c.state);
    EXPECT_EQ(ads->getImage(), nullptr);
    if (c.state == SplashAds::kFailed)
      EXPECT_EQ(log.lines.size(), c.serverSet ? 2u : 1u); // the request's line and ours
    SplashAds::destroyInstance();
  }
  // "n" was passed over in its run.
  EXPECT_NE(stateFile().find("name=\"n\" timesshown=\"1\" runssincelastshown=\"8\""), std::string::npos);
  EXPECT_EQ(stateFile().find("name=\"m\""), std::string::npos);
}

} // namespace
