/*
 * Flattens the level table into one list of boards and finds a board by level, player count and
 * deadly flag. The list is filled in the constructor, which runs on the first getInstance, and
 * each board keeps the display name it got then. A namer installed afterwards changes what
 * displayNameOf returns but not the boards already built, so install it first.
 */
#include "screens/highscores/HighScoreLevels.h"

#include "world/levels/LevelDefinitions.h"

namespace {
HighScoreLevels *g_instance = nullptr;
HighScoreLevels::DisplayNamer g_namer = nullptr;
} // namespace

void HighScoreLevels::setDisplayNamer(DisplayNamer namer) { g_namer = namer; }

std::string HighScoreLevels::displayNameOf(const std::string &levelName, bool deadly) {
  return g_namer ? g_namer(levelName, deadly) : levelName;
}

HighScoreLevels *HighScoreLevels::getInstance() {
  if (!g_instance)
    g_instance = new HighScoreLevels();
  return g_instance;
}

// Never builds the boards; null until getInstance has run, and again after destroyInstance.
HighScoreLevels *HighScoreLevels::peekInstance() { return g_instance; }

void HighScoreLevels::destroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

std::string HighScoreLevels::boardTypeFor(int numPlayers, bool deadly) {
  // Any count other than 1 counts as two: (2, true) gives "two_deadly" and (1, false) gives "one".
  return std::string(numPlayers == 1 ? "one" : "two") + (deadly ? "_deadly" : "");
}

HighScoreLevels::HighScoreLevels() {
  LevelDefinitions *table = LevelDefinitions::getInstance();
  for (const LevelDefinitions::List *list :
       {&table->getMapLevels(), &table->getBonusLevels(), &table->getTwoPlayerMapLevels(),
        &table->getTwoPlayerBonusLevels()}) {
    for (const auto &level : *list) {
      Board board;
      board.levelName = level->id;
      board.numPlayers = level->numPlayers;
      board.deadly = level->deadly;
      board.boardType = boardTypeFor(level->numPlayers, level->deadly);
      board.displayName = displayNameOf(level->id, level->deadly);
      boards.push_back(board);
    }
  }
}

int HighScoreLevels::find(const std::string &levelName, int numPlayers, bool deadly) const {
  for (size_t i = 0; i < boards.size(); ++i) {
    const Board &b = boards[i];
    if (b.levelName == levelName && b.numPlayers == numPlayers && b.deadly == deadly)
      return static_cast<int>(i);
  }
  return -1;
}
