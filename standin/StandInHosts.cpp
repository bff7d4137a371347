#include "standin/StandInHosts.h"

#include "standin/CheatsServicesStandIn.h"
#include "standin/FrontEndStandIn.h"
#include "standin/GameServicesStandIn.h"
#include "standin/GooSizingStandIn.h"
#include "standin/LevelEntityStandIn.h"
#include "standin/ScriptManagerStandIn.h"
#include "standin/WorldServicesStandIn.h"

namespace {

class Script : public HGUI::ScriptHost {
public:
  lua_State *getState() override { return ScriptManagerStandIn::getInstance()->getState(); }
  lua_State *newThread() override { return ScriptManagerStandIn::getInstance()->newThread(); }
  int callProtected(lua_State *L, int nargs, int nresults) override {
    return ScriptManagerStandIn::callLuaProtected(L, nargs, nresults);
  }
};

class TickServices : public HGUI::TickServicesHost {
public:
  void updateSplashAds() override { GameServicesStandIn::updateSplashAds(); }
  void updateHttpRequests() override { GameServicesStandIn::updateHttpRequests(); }
  void updateIntroLoop(double step) override { GameServicesStandIn::updateIntroLoop(step); }
  void updateMusic(double step) override { GameServicesStandIn::updateMusic(step); }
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

class EntityCatalogue : public EntityCatalogueHost {
public:
  bool readsRecords() const override { return true; }
  ElementPtr readEntity(const std::string &definition, BinaryFile &file, int version,
                        LayerLevel *level, LevelRecordContext &context) override {
    return EntityDefsStandIn::readEntity(definition, file, version, level, context);
  }
  bool hasGooDefinition() const override { return GooSizingStandIn::hasGooDefinition(); }
  double gooAreaToScale(double area) const override { return GooSizingStandIn::areaToScale(area); }
  double gooScaleToArea(double width) const override { return GooSizingStandIn::scaleToArea(width); }
};

Script g_script;
TickServices g_tickServices;
FrontEnd g_frontEnd;
ViewSettings g_viewSettings;
EntityCatalogue g_entityCatalogue;

} // namespace

namespace StandInHosts {

HGUI::GameHost gameHost() {
  HGUI::GameHost host;
  host.script = &g_script;
  host.tickServices = &g_tickServices;
  host.frontEnd = &g_frontEnd;
  return host;
}

WorldHost worldHost() {
  WorldHost host;
  host.viewSettings = &g_viewSettings;
  host.entityCatalogue = &g_entityCatalogue;
  return host;
}

} // namespace StandInHosts
