#pragma once
// GREYGOO_EXIT_AT: ends the program at a chosen point, for the start-up
// benchmark and for the check that the build players run gets through a
// level.
//   first-screen  ends at the first screen presented;
//   main-menu     ends at the main menu presented, the logos skipped;
//   level         plays the first level of the map through the menus, with
//                 the clicks a player makes, then closes the window and
//                 shuts down as a player's quit does.
#include "engine/sdl/KMain.h"

namespace ExitAt {

// The shell that stops at `where`; an unknown name leaves it as it is
// (with a log line).
KShell wrap(const KShell &shell, const char *where);

// After a run of "level": false when the road did not reach the level's
// play before its time ran out (logged).
bool roadCompleted();

} // namespace ExitAt
