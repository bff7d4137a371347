#include "standin/StandInHosts.h"

#include "standin/CheatsServicesStandIn.h"
#include "standin/FrontEndStandIn.h"
#include "standin/GameServicesStandIn.h"
#include "standin/SavedProgressStandIn.h"
#include "standin/WorldServicesStandIn.h"

namespace {

class SavedProgress : public HGUI::SavedProgressHost {
public:
  static SavedProgressStandIn::Store of(Store store) {
    // The cast carries the number over unchanged, so both Store enums must list the stores with
    // the same values: 1 has to mean MidLevelProgress on both sides.
    return static_cast<SavedProgressStandIn::Store>(store);
  }
  bool isLoaded(Store store) const override { return SavedProgressStandIn::isLoaded(of(store)); }
  void saveAndUnload(Store store) override { SavedProgressStandIn::saveAndUnload(of(store)); }
  void load(Store store, const std::string &profileName, const std::string &stem) override {
    SavedProgressStandIn::load(of(store), profileName, stem);
  }
  std::string getActiveProfileName() const override {
    return SavedProgressStandIn::getActiveProfileName();
  }
};

class TickServices : public HGUI::TickServicesHost {
public:
  void updateSplashAds() override { GameServicesStandIn::updateSplashAds(); }
  void updateHttpRequests() override { GameServicesStandIn::updateHttpRequests(); }
  void clearControllerBackRequests() override {
    GameServicesStandIn::clearControllerBackRequests();
  }
};

class FrontEnd : public HGUI::FrontEndHost {
public:
  void startUp() override { FrontEndStandIn::gameStartUp(); }
  void shutDown() override { FrontEndStandIn::gameShutDown(); }
  void onEvent(GuiEvent *event) override { FrontEndStandIn::gameOnEvent(event); }
  void refreshLevelSelect() override { CheatsServicesStandIn::refreshLevelSelect(); }
  void refreshModeSelectLocks() override { CheatsServicesStandIn::refreshModeSelectLocks(); }
};

class ViewSettings : public ViewSettingsHost {
public:
  int viewportWidth() const override { return WorldServicesStandIn::viewportWidth(); }
  int viewportHeight() const override { return WorldServicesStandIn::viewportHeight(); }
  bool isSplitScreenVertical() const override {
    return WorldServicesStandIn::isSplitScreenVertical();
  }
  int windowWidth() const override { return WorldServicesStandIn::windowWidth(); }
  int windowHeight() const override { return WorldServicesStandIn::windowHeight(); }
};

// These objects last until the program ends, so the addresses handed out below stay valid
// throughout the run; whoever receives a host must not delete them.
SavedProgress g_savedProgress;
TickServices g_tickServices;
FrontEnd g_frontEnd;
ViewSettings g_viewSettings;

} // namespace

namespace StandInHosts {

// Every call returns a new struct with the same three addresses, so all holders of a host share
// the same services.
HGUI::GameHost gameHost() {
  HGUI::GameHost host;
  host.savedProgress = &g_savedProgress;
  host.tickServices = &g_tickServices;
  host.frontEnd = &g_frontEnd;
  return host;
}

WorldHost worldHost() {
  WorldHost host;
  host.viewSettings = &g_viewSettings;
  return host;
}

} // namespace StandInHosts
