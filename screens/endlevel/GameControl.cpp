#include "screens/endlevel/GameControl.h"

#include "screens/game/GameWindow.h"

namespace GameControl {

void resume(HGUI::Window *game) {
  if (!game)
    return;
  game->setFocusLock(true);
}

void restart(HGUI::Window *game, bool clearCheckpoint) {
  if (!game)
    return;
  game->setFocusLock(true);
}

} // namespace GameControl
