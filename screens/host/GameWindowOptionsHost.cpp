/*
 * Finds the window named "gamewindow" afresh on each call, so no pointer to a closed window is
 * kept.
 */
#include "screens/host/GameWindowOptionsHost.h"

#include "gui/manager/Manager.h"
#include "screens/game/GameWindow.h"

int GameWindowOptionsHost::getGameWindowPlayers() const {
  Manager *manager = Manager::peekInstance();
  auto *game = manager ? dynamic_cast<GameWindow *>(manager->findWindow("gamewindow")) : nullptr;
  return game ? game->getNumPlayers() : 0;
}
