#include "frontend/app/Composition.h"

#include "frontend/loading/LoadingText.h"
#include "standin/LevelPreviewStandIn.h"
#include "standin/StandInHosts.h"

namespace Composition {

namespace {
LoadingText g_loadingText;
} // namespace

void install() {
  HGUI::GameHost game = StandInHosts::gameHost();
  game.loadingText = &g_loadingText;
  HGUI::installGameHost(game);

  WorldHost world = StandInHosts::worldHost();
  installWorldHost(world);

  // Until the front end's own screens exist, the first screen shows a level.
  LevelPreviewStandIn::install();
}

} // namespace Composition
