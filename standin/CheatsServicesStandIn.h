#pragma once
// Stand-in for what the cheat codes call but whose owners do not exist yet:
// the refreshes of the level select and of the bonus-mode locks in the
// game's menu windows. The refreshes are only counted; the real game
// windows replace these calls.
namespace CheatsServicesStandIn {

void refreshLevelSelect();
void refreshModeSelectLocks();
int levelSelectRefreshes();
int modeSelectRefreshes();

// Back to the start-up values (tests call this between cases).
void reset();

} // namespace CheatsServicesStandIn
