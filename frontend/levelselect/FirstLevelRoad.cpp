/*
 * Waits in its update until the window is visible and its transition has ended, then makes one
 * attempt to start the first level and shows the game or the main menu in its place.
 */
#include "frontend/levelselect/FirstLevelRoad.h"

#include "engine/src/generic/KEngine.h"
#include "gui/manager/Manager.h"
#include "screens/game/GameWindow.h"
#include "services/options/Options.h"
#include "world/levels/LevelDefinitions.h"

FirstLevelRoad::FirstLevelRoad() { setName("levelselect"); }

void FirstLevelRoad::update() {
  HGUI::Window::update();
  if (!isVisible()) {
    // Being hidden arms the start again, so a later showing makes a new attempt.
    started = false;
    return;
  }
  // The fade into this window ends first.
  if (started || getTransition())
    return;
  started = true;
  Manager *manager = Manager::getInstance();
  auto *game = dynamic_cast<GameWindow *>(manager->findWindow("gamewindow"));
  const LevelDefinitions::List &levels = LevelDefinitions::getInstance()->getMapLevels();
  const Options *options = Options::getInstance();
  const int players = options ? options->getNumPlayers() : 1;
  HGUI::Window *next = manager->findWindow("mainmenu");
  // The order of the tests matters: front() may only be read from a list that isn't empty.
  if (game && !levels.empty() && game->startLevel(levels.front()->id, 0, players, false))
    next = game;
  else
    KEngine::log("Level select: the first level could not start");
  setVisible(false);
  if (next) {
    next->setVisible(true);
    manager->bringWindowToFront(next);
  }
  // Play starts: the game takes the focus and, with the mouse, its motion.
  if (next == game)
    game->setPaused(false);
}
