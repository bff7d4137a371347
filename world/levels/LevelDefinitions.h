#pragma once
// The built-in table of every playable level: where its button sits on the
// level-select pages, its medal times and time limit, and what a bonus level
// asks before it opens. Levels are addressed by (id, players, deadly).
#include <memory>
#include <string>
#include <vector>

struct LevelDefinition {
  std::string id;
  bool deadly = false;
  // Button centre on a 1366-pixel-wide level-select page.
  int mapX = 0;
  int mapY = 0;
  int numPlayers = 1;
  // Seconds; a finishing time up to each earns that medal.
  int goldTime = 50;
  int silverTime = 70;
  int bronzeTime = 90;
  int timeLimit = 120;
  // When set, the level stays locked until every count below is reached
  // (timed results for the entry's number of players).
  bool hasRequirement = false;
  int requiredCompleted = 0;
  int requiredMedals = 0;
  int requiredSilver = 0; // silver or gold
  int requiredGold = 0;
};

class LevelDefinitions {
public:
  enum Medal { Gold = 0, Silver = 1, Bronze = 2, NoMedal = 3 };
  using List = std::vector<std::unique_ptr<LevelDefinition>>;

  static LevelDefinitions *getInstance();
  static void deleteInstance();

  // The entry, searched through the four lists in order; null when absent.
  const LevelDefinition *find(const std::string &id, int numPlayers, bool deadly) const;

  // Compared in hundredths of a second, each value rounded half up; a tie
  // earns the better medal.
  static int medalForTime(int timeMs, int goldMs, int silverMs, int bronzeMs);
  // A level not in the table compares against times of 0 ms.
  int medalForLevel(const std::string &id, int numPlayers, bool deadly, int timeMs) const;

  const List &getMapLevels() const { return mapLevels; }
  const List &getBonusLevels() const { return bonusLevels; }
  const List &getTwoPlayerMapLevels() const { return twoPlayerMapLevels; }
  const List &getTwoPlayerBonusLevels() const { return twoPlayerBonusLevels; }

  // The bonus grid: 11 buttons to a row from x 217, rows from y 130.
  static constexpr int kGridLeft = 217;
  static constexpr int kGridTop = 130;
  static constexpr int kGridStep = 93;

private:
  LevelDefinitions();
  LevelDefinition *addLevel(List &list, const std::string &id, bool deadly, int mapX, int mapY,
                            int numPlayers);
  static void setMedalTimes(LevelDefinition *entry, double gold, double silver, double bronze,
                            double limit);
  static void setRequirement(LevelDefinition *entry, int completed, int medals, int silver,
                             int gold);
  void nextGridPosition(int &x, int &y) const;

  int layoutHeight;
  List mapLevels;
  List bonusLevels;
  List twoPlayerMapLevels;
  List twoPlayerBonusLevels;
};
