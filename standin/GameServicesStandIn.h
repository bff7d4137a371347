#pragma once
// Stand-ins for the per-tick hooks of the game services the Manager calls
// (advertisements, HTTP requests, the controller back-request record),
// until those services exist. The hooks only note
// that they were called (StandInCallLog).
namespace GameServicesStandIn {

void updateSplashAds();
void updateHttpRequests();
void clearControllerBackRequests();

} // namespace GameServicesStandIn
