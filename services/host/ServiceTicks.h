#pragma once
// The game services the Manager ticks every update: the HTTP requests, the
// splash adverts, the intro loop, the music and the controller requests.
#include "gui/host/GameHost.h"

class ServiceTicks : public HGUI::TickServicesHost {
public:
  // One step of the advert state machine, once SplashAds exists.
  void updateSplashAds() override;
  // Moves the bytes of every request with the game step, once a request
  // was ever made.
  void updateHttpRequests() override;

  // Fades the intro loop, once start-up has made it.
  void updateIntroLoop(double step) override;
  // The music system comes with the first tick.
  void updateMusic(double step) override;
  void clearControllerBackRequests() override;
};
