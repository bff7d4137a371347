/*
 * Each hook does nothing but pass a fixed text to StandInCallLog, which keeps it only while
 * recording is on.
 */
#include "standin/GameServicesStandIn.h"

#include "standin/StandInCallLog.h"

namespace GameServicesStandIn {

void updateSplashAds() { StandInCallLog::record("SplashAds::update"); }
void updateHttpRequests() { StandInCallLog::record("WinHttpHelperManager::update"); }
void clearControllerBackRequests() { StandInCallLog::record("IOSGameController::clear"); }

} // namespace GameServicesStandIn
