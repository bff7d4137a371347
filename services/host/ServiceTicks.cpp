#include "services/host/ServiceTicks.h"

#include "services/audio/IntroLoop.h"
#include "services/audio/MusicSystem.h"
#include "services/controller/IOSGameController.h"
#include "services/http/WinHttpHelperManager.h"
#include "services/splashads/SplashAds.h"

void ServiceTicks::updateSplashAds() {
  if (SplashAds *ads = SplashAds::getInstance())
    ads->update();
}

void ServiceTicks::updateHttpRequests() {
  if (WinHttpHelperManager *manager = WinHttpHelperManager::peekInstance())
    manager->update();
}

void ServiceTicks::updateIntroLoop(double step) {
  if (IntroLoop *loop = IntroLoop::peekInstance())
    loop->update(step);
}

void ServiceTicks::updateMusic(double step) {
  // Made by its first user (a level, or the front end once its menu shows):
  // until then there is nothing to fade or keep going.
  if (MusicSystem *music = MusicSystem::peekInstance())
    music->update(step);
}

void ServiceTicks::clearControllerBackRequests() { IOSGameController::getInstance()->clear(); }
