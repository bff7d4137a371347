#include "frontend/app/Composition.h"

#include "entities/store/StoreCatalogueHost.h"
#include "frontend/loading/LoadingText.h"
#include "services/host/ServiceTicks.h"
#include "services/host/ServicesHosts.h"
#include "services/host/SettingsHosts.h"
#include "standin/FrontEndStandIn.h"
#include "standin/LevelPreviewStandIn.h"
#include "standin/StandInHosts.h"

namespace Composition {

namespace {
LoadingText g_loadingText;
StoreCatalogueHost g_entityCatalogue;
SettingsAdapter g_settings;
DisplayModesAdapter g_displayModes;
} // namespace

void install() {
  HGUI::GameHost game = StandInHosts::gameHost();
  game.loadingText = &g_loadingText;
  game.settings = &g_settings;
  game.displayModes = &g_displayModes;
  game.script = ServicesHosts::scriptHost();
  // HTTP requests, splash adverts, the intro loop and the music are ours;
  // the rest still stand in.
  static ServiceTicks ticks(game.tickServices);
  game.tickServices = &ticks;
  HGUI::installGameHost(game);
  FrontEndStandIn::setServicesSteps(&ServicesHosts::playIntroLoop, &ServicesHosts::deleteInstances);

  WorldHost world = StandInHosts::worldHost();
  world.entityCatalogue = &g_entityCatalogue;
  installWorldHost(world);

  // Until the front end's own screens exist, the first screen shows a level.
  LevelPreviewStandIn::install();
}

} // namespace Composition
