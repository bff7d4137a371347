#include "frontend/app/Composition.h"

#include "catalogue/Catalogue.h"
#include "entities/eaten/EatenCatalogueAdapter.h"
#include "entities/eaten/EatenEntityDefs.h"
#include "entities/host/AudioEntitySounds.h"
#include "entities/store/ElementEntityDefs.h"
#include "entities/store/StoreCatalogueHost.h"
#include "frontend/app/FrontEndRoads.h"
#include "frontend/levelselect/LevelSelect.h"
#include "frontend/loading/LoadingText.h"
#include "frontend/options/OptionsWindow.h"
#include "frontend/startup/GameStartUp.h"
#include "gui/window/Window.h"
#include "screens/game/GameWindow.h"
#include "screens/game/PartNameTables.h"
#include "screens/highscores/HighScoreLevels.h"
#include "screens/host/GameWindowOptionsHost.h"
#include "services/eaten/TotalEntitiesEaten.h"
#include "services/host/SavedProgressAdapter.h"
#include "services/host/ServiceTicks.h"
#include "services/host/ServicesHosts.h"
#include "services/host/SettingsHosts.h"
#include "services/host/ViewSettingsAdapter.h"
#include "services/options/Options.h"

namespace Composition {

namespace {
// The kinds of eatable things are filed while the definitions are built:
// asking for them while there are none builds the store first.
class BuiltEatenCatalogue : public EatenCatalogueAdapter {
public:
  int size() const override {
    build();
    return EatenCatalogueAdapter::size();
  }
  bool getEntry(int index, std::string *name, int *eatenIndex) const override {
    build();
    return EatenCatalogueAdapter::getEntry(index, name, eatenIndex);
  }

private:
  static void build() {
    if (EatenEntityDefs::getInstance()->getCount() == 0)
      ElementEntityDefs::getInstance();
  }
};

LoadingText g_loadingText;
StoreCatalogueHost g_entityCatalogue;
SettingsAdapter g_settings;
DisplayModesAdapter g_displayModes;
SavedProgressAdapter g_savedProgress;
ServiceTicks g_ticks;
GameStartUp g_startUp;
BuiltEatenCatalogue g_eatenCatalogue;
ViewSettingsAdapter g_viewSettings;
PartNameTables g_partTables;
AudioEntitySounds g_entitySounds;
FrontEndRoads g_inGameRoads;
GameWindowOptionsHost g_gamePlayers;
// Back from the options into a paused level: the level's pictures again,
// whatever the gallery or a detail setting did to them.
void reloadLevelImages(HGUI::Window *window) {
  if (auto *game = dynamic_cast<GameWindow *>(window))
    game->reloadImages();
}
} // namespace

void install() {
  HGUI::GameHost game;
  game.settings = &g_settings;
  game.displayModes = &g_displayModes;
  game.script = ServicesHosts::scriptHost();
  game.savedProgress = &g_savedProgress;
  game.tickServices = &g_ticks;
  game.loadingText = &g_loadingText;
  game.frontEnd = &g_startUp;
  HGUI::installGameHost(game);
  TotalEntitiesEaten::setCatalogue(&g_eatenCatalogue);
  // A two-player game steers by mouse and keyboard whatever is selected.
  Options::setHost(&g_gamePlayers);
  // The game window installs itself as the entities' window while it plays.
  EntityHost entities;
  entities.sounds = &g_entitySounds;
  installEntityHost(entities);
  // The store runs these when it is first asked for.
  ElementEntityDefs::setBuilders(Catalogue::builders());

  WorldHost world;
  world.viewSettings = &g_viewSettings;
  world.partTables = &g_partTables;
  world.entityCatalogue = &g_entityCatalogue;
  installWorldHost(world);
  installInGameRoads(&g_inGameRoads);
  OptionsWindow::setImageReloader(&reloadLevelImages);
  HighScoreLevels::setDisplayNamer(&LevelSelect::levelDisplayName);
}

GameStartUp &startUp() { return g_startUp; }

} // namespace Composition
