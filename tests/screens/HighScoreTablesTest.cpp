// The high-score boards built from the level table, and the limits file
// written when the limits table goes.
#include <gtest/gtest.h>

#include "screens/highscores/HighScoreLevels.h"
#include "screens/highscores/HighScoreLimits.h"
#include "tests/gui/UserFolderSandbox.h"
#include "world/levels/LevelDefinitions.h"

namespace {

// The "!" sets a level's deadly board apart from its plain one: "lab2" gives "Level lab2" or
// "Level lab2!", so a wrong flag handed to the namer shows in the text.
std::string namer(const std::string &level, bool deadly) {
  return "Level " + level + (deadly ? "!" : "");
}

class HighScoreLevelsTest : public ::testing::Test {
protected:
  // Both the boards and the namer are static state that outlives a test, so they are dropped here
  // and the next test builds its boards afresh.
  void TearDown() override {
    HighScoreLevels::destroyInstance();
    HighScoreLevels::setDisplayNamer(nullptr);
  }
};

TEST_F(HighScoreLevelsTest, OneBoardPerLevelOfTheFourListsInOrder) {
  LevelDefinitions *table = LevelDefinitions::getInstance();
  std::vector<const LevelDefinition *> levels;
  // The order of these four lists is the order expected of the boards, as the loop below pairs
  // them by index.
  for (const auto *list : {&table->getMapLevels(), &table->getBonusLevels(),
                           &table->getTwoPlayerMapLevels(), &table->getTwoPlayerBonusLevels()})
    for (const auto &level : *list)
      levels.push_back(level.get());
  ASSERT_FALSE(levels.empty());

  HighScoreLevels::setDisplayNamer(&namer);
  const auto &boards = HighScoreLevels::getInstance()->getBoards();
  // This has to stop the test on a mismatch, since the loop indexes levels with the positions of
  // boards.
  ASSERT_EQ(boards.size(), levels.size());
  bool sawTwo = false;
  for (size_t i = 0; i < boards.size(); ++i) {
    EXPECT_EQ(boards[i].levelName, levels[i]->id);
    EXPECT_EQ(boards[i].numPlayers, levels[i]->numPlayers);
    EXPECT_EQ(boards[i].deadly, levels[i]->deadly);
    EXPECT_EQ(boards[i].displayName, namer(levels[i]->id, levels[i]->deadly));
    sawTwo = sawTwo || levels[i]->numPlayers == 2;
  }
  // Without a two-player level in the table, the two-player lists would pass untested.
  EXPECT_TRUE(sawTwo);
  // The first board of a level answers find.
  const auto &first = boards.front();
  EXPECT_EQ(HighScoreLevels::getInstance()->find(first.levelName, first.numPlayers, first.deadly),
            0);
  // Name and deadliness match a real board here, so the player count alone makes the answer -1.
  EXPECT_EQ(HighScoreLevels::getInstance()->find(first.levelName, 3, first.deadly), -1);
  EXPECT_EQ(HighScoreLevels::getInstance()->find("nosuchlevel", 1, false), -1);
}

TEST_F(HighScoreLevelsTest, BoardTypeNamesCountAndDeadliness) {
  struct Case {
    int players;
    bool deadly;
    const char *type;
  } cases[] = {
      {1, false, "one"}, {1, true, "one_deadly"}, {2, false, "two"}, {2, true, "two_deadly"}};
  for (const Case &c : cases)
    EXPECT_EQ(HighScoreLevels::boardTypeFor(c.players, c.deadly), c.type);
}

TEST(HighScoreLimitsTest, DeletingTheTableWritesItsFileOnlyWhenItExists) {
  UserFolderSandbox sandbox;
  const std::string path = sandbox.userFolder() + "limits.xml";
  HighScoreLimits::destroyInstance();
  EXPECT_TRUE(testsupport::readFile(path).empty());

  HighScoreLimits::createInstance("limits.xml");
  HighScoreLimits::destroyInstance();
  std::string empty = testsupport::readFile(path);
  EXPECT_NE(empty.find("<highscorelimits"), std::string::npos) << empty;
  // The space after the name matters: the root element also begins with "<highscorelimit", and
  // only an entry goes on with a space.
  EXPECT_EQ(empty.find("<highscorelimit "), std::string::npos) << empty;

  HighScoreLimits *limits = HighScoreLimits::createInstance("limits.xml");
  // The values come back as the attributes below in the same order: level, players, deadly, game
  // version 3 and 45000 ms.
  limits->add({"lab2", 2, true, 3, 45000});
  HighScoreLimits::destroyInstance();
  EXPECT_EQ(HighScoreLimits::peekInstance(), nullptr);
  std::string written = testsupport::readFile(path);
  EXPECT_NE(written.find("<highscorelimit levelname=\"lab2\" numplayers=\"2\" deadly=\"true\" "
                         "beforegameversion=\"3\" limittimems=\"45000\""),
            std::string::npos)
      << written;
}

} // namespace
