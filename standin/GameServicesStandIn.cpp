#include "standin/GameServicesStandIn.h"

#include "standin/StandInCallLog.h"

namespace GameServicesStandIn {

void updateSplashAds() { StandInCallLog::record("SplashAds::update"); }
void updateHttpRequests() { StandInCallLog::record("WinHttpHelperManager::update"); }
void updateIntroLoop(double) { StandInCallLog::record("IntroLoop::update"); }
void updateMusic(double) { StandInCallLog::record("MusicSystem::update"); }
void clearControllerBackRequests() { StandInCallLog::record("IOSGameController::clear"); }

} // namespace GameServicesStandIn
