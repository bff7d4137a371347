#include "services/host/ServiceTicks.h"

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
  if (others_)
    others_->updateIntroLoop(step);
}

void ServiceTicks::updateMusic(double step) {
  if (others_)
    others_->updateMusic(step);
}

void ServiceTicks::clearControllerBackRequests() {
  if (others_)
    others_->clearControllerBackRequests();
}
