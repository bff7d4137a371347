#pragma once
// The game started through the shell with the composition root, nothing
// drawn; a test puts levels on by hand as the level select would. The frame
// timer reads a clock that moves one game step a tick, so transitions and
// fades take the same ticks on a fast or a busy machine.
#include "tests/gui/UserFolderSandbox.h"

class PlayedGame {
protected:
  void startUp();
  void shutDown();
  UserFolderSandbox sandbox;
};
