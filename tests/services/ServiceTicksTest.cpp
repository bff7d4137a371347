#include "gui/time/FrameTimer.h"
#include "services/audio/IntroLoop.h"
#include "services/audio/MusicSystem.h"
#include "services/controller/IOSGameController.h"
#include "services/host/ServiceTicks.h"
#include "services/http/HttpRequest.h"
#include "services/http/WinHttpHelperManager.h"
#include "services/splashads/SplashAds.h"
#include "tests/services/LoopbackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

TEST(ServiceTicksTest, HooksNeedNoServiceUntilItExists) {
  ServiceTicks ticks;
  ticks.updateSplashAds();
  ticks.updateHttpRequests();
  // Ticking creates nothing: no curl, no advert download.
  EXPECT_EQ(WinHttpHelperManager::peekInstance(), nullptr);
  EXPECT_EQ(SplashAds::getInstance(), nullptr);
  // The intro loop waits for the start-up step that makes it, the music
  // system for its first user.
  ticks.updateIntroLoop(0.5);
  EXPECT_EQ(IntroLoop::peekInstance(), nullptr);
  ticks.updateMusic(0.25);
  EXPECT_EQ(MusicSystem::peekInstance(), nullptr);
  // The controller requests last one tick.
  ticks.clearControllerBackRequests();
  EXPECT_FALSE(IOSGameController::getInstance()->isRequested());
  IOSGameController::destroyInstance();
}

TEST(ServiceTicksTest, TheHttpTickCarriesRequests) {
  LoopbackServer server;
  ASSERT_TRUE(server.ok());
  ServiceTicks ticks;
  HttpRequest request;
  // Ticks not paced by real time: no time-out; two minutes bound a hang.
  WinHttpHelperManager::getInstance()->disableTimeLimits();
  request.get(server.url("text"), 0);
  const auto hang = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (request.getStatus() == HttpRequest::kBusy && std::chrono::steady_clock::now() < hang) {
    ticks.updateHttpRequests();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(request.getStatus(), HttpRequest::kDone);
  EXPECT_EQ(request.getText(), "hello from the loopback server");
  WinHttpHelperManager::destroyInstance();
}

} // namespace
