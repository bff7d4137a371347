/*
 * Acts on the game window through the plain window pointer the dialogs hold: the focus lock works
 * on any window, but pausing, checkpoints and level starts need the cast to GameWindow to succeed.
 */
#include "screens/endlevel/GameControl.h"

#include "screens/game/GameWindow.h"

namespace GameControl {

void resume(HGUI::Window *game) {
  if (!game)
    return;
  game->setFocusLock(true);
  if (auto *window = dynamic_cast<GameWindow *>(game))
    window->setPaused(false);
}

void restart(HGUI::Window *game, bool clearCheckpoint) {
  if (!game)
    return;
  auto *window = dynamic_cast<GameWindow *>(game);
  // Has to come before startLevel, which picks the starting point.
  if (window && clearCheckpoint)
    window->clearCheckpoint(true);
  game->setFocusLock(true);
  if (!window)
    return;
  // The level's own values, copied: starting it again replaces them.
  const std::string name = window->getLevelName();
  window->startLevel(name, window->getGameMode(), window->getNumPlayers(), window->isDeadly());
  window->setPaused(false);
}

} // namespace GameControl
