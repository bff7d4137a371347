#pragma once
// Until the game's own application shell exists: opens the engine window,
// runs empty update ticks, clears the screen each frame and closes the
// window at shut-down.
#include "KMain.h"

namespace KStandInShell {

KShell make();

} // namespace KStandInShell
