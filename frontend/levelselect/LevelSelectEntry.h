#pragma once
// One level button of the level select with what decides whether it is
// open and which medal it shows.
#include <string>

class LevelProgress;
class GraphicButtonHoverText;
struct LevelDefinition;

struct LevelSelectEntry {
  int medal = 3; // 0 gold, 1 silver, 2 bronze, 3 none
  std::string levelId;
  int numPlayers = 1;
  bool deadly = false;
  GraphicButtonHoverText *button = nullptr; // owned by the page
  bool completed = false;
  int bestTime = 0;
  int goldTime = 0;
  int silverTime = 0;
  int bronzeTime = 0;
  int timeLimit = 0;
  bool hasUnlockRequirements = false;
  int requiredCompleted = 0;
  int requiredMedals = 0;
  int requiredSilverOrBetter = 0;
  int requiredGold = 0;

  // Copies id, players, deadly flag and requirements of the definition.
  void takeDefinition(const LevelDefinition &definition);
  // Every requirement is met by the medal counts of the entry's player
  // count (the two-player counts for anything but one player).
  bool isUnlockedByMedals(const LevelProgress &progress) const;
};
