#pragma once
// The online high-score boards: one per level of the level table, for its
// player count and deadly flag, in the order of the table's four lists.
// Built on first use.
#include <string>
#include <vector>

class HighScoreLevels {
public:
  struct Board {
    std::string displayName;
    std::string levelName;
    // "one" or "two", with "_deadly" for a deadly level.
    std::string boardType;
    int numPlayers = 1;
    bool deadly = false;
  };

  // The player-facing name of a level (the level select knows it); until
  // one is installed a board shows the level's id.
  using DisplayNamer = std::string (*)(const std::string &levelName, bool deadly);
  static void setDisplayNamer(DisplayNamer namer);
  // Through the installed namer; the level's id without one.
  static std::string displayNameOf(const std::string &levelName, bool deadly);

  static HighScoreLevels *getInstance();
  static HighScoreLevels *peekInstance();
  static void destroyInstance();

  // The index of the first board of that level, count and flag; -1 when none.
  int find(const std::string &levelName, int numPlayers, bool deadly) const;
  const std::vector<Board> &getBoards() const { return boards; }

  static std::string boardTypeFor(int numPlayers, bool deadly);

private:
  HighScoreLevels();
  std::vector<Board> boards;
};
