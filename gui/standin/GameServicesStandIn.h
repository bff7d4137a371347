#pragma once
// Stand-ins for the per-tick hooks of the game services the Manager calls
// (advertisements, HTTP requests, menu music, level music, the controller
// back-request record) and for the start-up loading text of the boot bar,
// until those services exist. The hooks only note that they were called
// (StandInCallLog); the loading text really draws.
namespace GameServicesStandIn {

void updateSplashAds();
void updateHttpRequests();
void updateIntroLoop(double step);
void updateMusic(double step);
void clearControllerBackRequests();

// The string-table text "startgameloading" centred at half the window
// width, 84 pixels above the bottom edge, in the loading font.
void drawLoadingText(float r, float g, float b);
// Frees the loading font; the next draw loads it again.
void destroyLoadingText();

} // namespace GameServicesStandIn
