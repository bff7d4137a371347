#pragma once
// The game services the Manager ticks every update. The HTTP requests, the
// splash adverts, the intro loop and the music are served here; the hooks
// of services not built yet go on to the host given at construction (none:
// they do nothing).
#include "gui/host/GameHost.h"

class ServiceTicks : public HGUI::TickServicesHost {
public:
  explicit ServiceTicks(HGUI::TickServicesHost *others = nullptr) : others_(others) {}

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

private:
  HGUI::TickServicesHost *others_;
};
