/*
 * Fills a level select entry from its row of the level table and weighs the entry's requirements
 * against the player's progress counts.
 */
#include "frontend/levelselect/LevelSelectEntry.h"

#include "services/progress/LevelProgress.h"
#include "world/levels/LevelDefinitions.h"

void LevelSelectEntry::takeDefinition(const LevelDefinition &definition) {
  levelId = definition.id;
  numPlayers = definition.numPlayers;
  deadly = definition.deadly;
  hasUnlockRequirements = definition.hasRequirement;
  requiredCompleted = definition.requiredCompleted;
  requiredMedals = definition.requiredMedals;
  requiredSilverOrBetter = definition.requiredSilver;
  requiredGold = definition.requiredGold;
}

// All four requirements must hold together: with 3 medals and 1 gold required, 3 medals without a
// gold leave the level closed. hasUnlockRequirements is not looked at here, so an entry whose four
// requirements are 0 passes with any counts from 0 up.
bool LevelSelectEntry::isUnlockedByMedals(const LevelProgress &progress) const {
  const bool one = numPlayers == 1;
  const int completedCount =
      one ? progress.getTimedCompletedCount() : progress.getTwoPlayerTimedCompletedCount();
  const int medals = one ? progress.getMedalCount() : progress.getTwoPlayerMedalCount();
  const int silver =
      one ? progress.getSilverOrBetterCount() : progress.getTwoPlayerSilverOrBetterCount();
  const int gold = one ? progress.getGoldCount() : progress.getTwoPlayerGoldCount();
  return completedCount >= requiredCompleted && medals >= requiredMedals &&
         silver >= requiredSilverOrBetter && gold >= requiredGold;
}
