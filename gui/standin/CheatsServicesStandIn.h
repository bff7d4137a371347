#pragma once
// Stand-in for what the cheat codes call but whose owners do not exist yet:
// the manager's console switch, and the refreshes of the level select and of
// the bonus-mode locks in the game's menu windows. The console is a plain
// open/shut value and the refreshes are only counted; the real manager and
// game windows replace these calls.
namespace CheatsServicesStandIn {

bool isConsoleOpen();
void setConsoleVisible(bool visible);

void refreshLevelSelect();
void refreshModeSelectLocks();
int levelSelectRefreshes();
int modeSelectRefreshes();

// Back to the start-up values (tests call this between cases).
void reset();

} // namespace CheatsServicesStandIn
