#include "frontend/app/Composition.h"

#include "entities/eaten/EatenCatalogueAdapter.h"
#include "frontend/loading/LoadingText.h"
#include "services/eaten/TotalEntitiesEaten.h"
#include "services/host/SavedProgressAdapter.h"
#include "services/host/ServiceTicks.h"
#include "services/host/ServicesHosts.h"
#include "services/host/SettingsHosts.h"
#include "standin/FrontEndStandIn.h"
#include "standin/LevelPreviewStandIn.h"
#include "standin/StandInHosts.h"

namespace Composition {

namespace {
LoadingText g_loadingText;
SettingsAdapter g_settings;
DisplayModesAdapter g_displayModes;
SavedProgressAdapter g_savedProgress;
EatenCatalogueAdapter g_eatenCatalogue;
} // namespace

void install() {
  HGUI::GameHost game = StandInHosts::gameHost();
  game.loadingText = &g_loadingText;
  game.settings = &g_settings;
  game.displayModes = &g_displayModes;
  game.savedProgress = &g_savedProgress;
  game.script = ServicesHosts::scriptHost();
  // HTTP requests, splash adverts, the intro loop and the music are ours;
  // the rest still stand in.
  static ServiceTicks ticks(game.tickServices);
  game.tickServices = &ticks;
  HGUI::installGameHost(game);
  TotalEntitiesEaten::setCatalogue(&g_eatenCatalogue);
  FrontEndStandIn::setServicesSteps(&ServicesHosts::playIntroLoop, &ServicesHosts::deleteInstances);

  WorldHost world = StandInHosts::worldHost();
  installWorldHost(world);

  // Until the front end's own screens exist, the first screen shows a level.
  LevelPreviewStandIn::install();
}

} // namespace Composition
