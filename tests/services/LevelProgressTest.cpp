// Level results: recording, merging untimed and timed results, medal
// counts and the progress file.
#include "tests/services/SavedProgressFixture.h"

#include "world/levels/LevelDefinitions.h"

#include <gtest/gtest.h>

namespace {

// One entry: name, game type, players, deadly, completed, time, version.
struct Row {
  std::string name;
  int type;
  int players;
  bool deadly;
  bool completed;
  int timeMs;
  int version;
};

bool operator==(const Row &a, const Row &b) {
  return a.name == b.name && a.type == b.type && a.players == b.players && a.deadly == b.deadly &&
         a.completed == b.completed && a.timeMs == b.timeMs && a.version == b.version;
}
void PrintTo(const Row &r, std::ostream *os) {
  *os << "{" << r.name << " type " << r.type << " players " << r.players
      << (r.deadly ? " deadly" : "") << (r.completed ? " completed " : " open ") << r.timeMs << " v"
      << r.version << "}";
}

class LevelProgressTest : public SavedProgressTest {
protected:
  LevelProgressTest() { progress->load(""); }
  // The entries in list order, as rows.
  std::vector<Row> rows() const {
    std::vector<Row> out;
    for (const auto &e : progress->getData()->entries)
      out.push_back({e->name, e->levelType, e->numPlayers, e->deadly, e->completed, e->timeMs,
                     e->gameVersion});
    return out;
  }
  // A file with one "level" per row, each with a matching check value.
  static std::string fileWith(const std::vector<Row> &list) {
    LevelProgressData data;
    for (const Row &r : list) {
      auto e = std::make_unique<LevelProgressEntry>();
      *e = {r.name, r.version, r.completed, r.timeMs, r.type, r.players, r.deadly};
      data.entries.push_back(std::move(e));
    }
    XmlDocument doc;
    LevelProgress::fillDocument(doc, data);
    return doc.toText();
  }
  void readText(const std::string &text) {
    XmlDocument doc;
    doc.parse(text);
    LevelProgressData *data = const_cast<LevelProgressData *>(progress->getData());
    ASSERT_TRUE(LevelProgress::readDocument(doc, data));
    LevelProgress::mergeResults(data);
  }

  LevelProgress *progress = LevelProgress::getInstance();
};

TEST_F(LevelProgressTest, RecordKeepsTheBestTime) {
  progress->recordResult(0, "lab2", 1, false, true, 50000);
  progress->recordResult(0, "lab2", 1, false, true, 60000);
  progress->recordResult(0, "lab2", 1, false, true, 45000);
  bool completed = false;
  int time = -1;
  progress->getResult(0, "lab2", 1, false, &completed, &time);
  EXPECT_TRUE(completed);
  EXPECT_EQ(time, 45000);

  progress->getResult(1, "lab2", 1, false, &completed, &time); // not recorded timed
  EXPECT_FALSE(completed);
  EXPECT_EQ(time, 0);
  EXPECT_EQ(rows().size(), 1u);
}

TEST_F(LevelProgressTest, MergingFoldsUntimedAndTimedResultsTogether) {
  // Read in this order; the merge visits names in byte order and, per name,
  // deadly one-player, one-player, deadly two-player, two-player groups.
  readText(fileWith({
      {"zoo", 0, 1, false, true, 50000, 15},  // won untimed only: a timed copy is added
      {"lab2", 0, 2, false, true, 70000, 15}, // two players
      {"lab2", 0, 1, true, true, 40000, 14},  // deadly one player
      {"lab3", 0, 1, false, false, 9000, 15}, // not won, no timed: nothing
      {"lab4", 0, 1, false, false, 30000, 3}, // open untimed, won timed: both won,
      {"lab4", 1, 1, false, true, 20000, 15}, //   lower time both sides
      {"lab1", 0, 0, false, true, 10000, 15}, // numplayers 0 is one player here
      {"lab1", 1, 1, false, true, 12000, 9},
  }));
  EXPECT_EQ(rows(), (std::vector<Row>{
                        {"zoo", 0, 1, false, true, 50000, 15},
                        {"lab2", 0, 2, false, true, 70000, 15},
                        {"lab2", 0, 1, true, true, 40000, 14},
                        {"lab3", 0, 1, false, false, 9000, 15},
                        {"lab4", 0, 1, false, true, 20000, 15},
                        {"lab4", 1, 1, false, true, 20000, 15},
                        {"lab1", 0, 0, false, true, 10000, 15},
                        {"lab1", 1, 1, false, true, 10000, 15},
                        {"lab2", 1, 1, true, true, 40000, 14},
                        {"lab2", 1, 2, false, true, 70000, 15},
                        {"zoo", 1, 1, false, true, 50000, 15},
                    }));
}

TEST_F(LevelProgressTest, OnlyTheLastOfDuplicateEntriesMerges) {
  readText(fileWith({
      {"lab2", 1, 1, false, false, 7200000, 15},
      {"lab2", 1, 1, false, false, 7200000, 15},
      {"lab2", 0, 1, false, true, 30000, 15},
  }));
  EXPECT_EQ(rows()[0].completed, false);
  EXPECT_EQ(rows()[1].completed, true);
  EXPECT_EQ(rows()[1].timeMs, 30000);
  EXPECT_EQ(progress->findEntry(1, "lab2", 1, false), progress->getData()->entries[0].get());
}

TEST_F(LevelProgressTest, MedalsCountTimedResultsByPlayerGroup) {
  const LevelDefinition *lab2 = LevelDefinitions::getInstance()->find("lab2", 1, false);
  ASSERT_NE(lab2, nullptr);
  ASSERT_EQ(LevelDefinitions::getInstance()->find("lab2", 1, true), nullptr);
  ASSERT_EQ(LevelDefinitions::getInstance()->find("lab2", 0, false), nullptr);
  const int gold = lab2->goldTime * 1000, silver = lab2->silverTime * 1000;
  readText(fileWith({
      {"lab2", 1, 1, false, false, gold, 15},  // open but fast: gold, not completed
      {"lab2", 1, 1, true, true, silver, 15},  // no such level: compared with 0 ms, none
      {"lab3", 0, 1, false, true, 1000, 15},   // untimed: only its timed copy counts (gold)
      {"lab2", 1, 0, false, true, silver, 15}, // numplayers 0: two-player counters, none
      {"nosuch", 1, 2, false, true, 0, 15},    // no such level, 0 ms: gold
      {"nosuch", 1, 2, true, true, 10, 15},    // no such level, a hundredth: none
  }));
  progress->countMedals();
  EXPECT_EQ(progress->getTimedCompletedCount(), 2);
  EXPECT_EQ(progress->getMedalCount(), 2);
  EXPECT_EQ(progress->getSilverOrBetterCount(), 2);
  EXPECT_EQ(progress->getGoldCount(), 2);
  EXPECT_EQ(progress->getTwoPlayerTimedCompletedCount(), 3);
  EXPECT_EQ(progress->getTwoPlayerMedalCount(), 1);
  EXPECT_EQ(progress->getTwoPlayerSilverOrBetterCount(), 1);
  EXPECT_EQ(progress->getTwoPlayerGoldCount(), 1);
}

TEST_F(LevelProgressTest, MedalBoundariesEarnTheBetterMedal) {
  const LevelDefinition *def = LevelDefinitions::getInstance()->find("lab2", 1, false);
  ASSERT_NE(def, nullptr);
  struct Case {
    int timeMs;
    int medals, silverOrBetter, gold;
  } cases[] = {
      {def->goldTime * 1000, 1, 1, 1},        {def->goldTime * 1000 + 10, 1, 1, 0},
      {def->silverTime * 1000, 1, 1, 0},      {def->bronzeTime * 1000, 1, 0, 0},
      {def->bronzeTime * 1000 + 10, 0, 0, 0},
  };
  for (const Case &c : cases) {
    progress->load("");
    progress->recordResult(1, "lab2", 1, false, true, c.timeMs);
    progress->countMedals();
    EXPECT_EQ(progress->getTimedCompletedCount(), 1) << c.timeMs;
    EXPECT_EQ(progress->getMedalCount(), c.medals) << c.timeMs;
    EXPECT_EQ(progress->getSilverOrBetterCount(), c.silverOrBetter) << c.timeMs;
    EXPECT_EQ(progress->getGoldCount(), c.gold) << c.timeMs;
  }
}

TEST_F(LevelProgressTest, ReadingChecksTimesAndGameTypes) {
  const std::string good = fileWith({{"lab2", 1, 1, false, true, 30000, 15}});
  readText(good);
  EXPECT_EQ(rows()[0].timeMs, 30000);

  // An edited time no longer matches its check value.
  std::string edited = good;
  edited.replace(edited.find("30000"), 5, "10000");
  readText(edited);
  EXPECT_EQ(rows()[0].timeMs, LevelProgressEntry::kNoTime);
  EXPECT_TRUE(rows()[0].completed);

  readText("<levelprogress><level name=\"lab2\" leveltype=\"Timed\"/></levelprogress>");
  EXPECT_EQ(rows()[0].type, 0);
  EXPECT_EQ(rows()[0].players, 1);

  XmlDocument other;
  other.parse("<progress><level name=\"lab2\"/></progress>");
  LevelProgressData data;
  EXPECT_FALSE(LevelProgress::readDocument(other, &data));
}

TEST_F(LevelProgressTest, TheFileRoundTrips) {
  startWith({"ann"}, "ann");
  progress->load("ann");
  progress->recordResult(0, "lab2", 1, false, true, 30000);
  progress->recordResult(1, "dinofull", 2, true, true, 400000);
  ASSERT_TRUE(progress->save());
  const std::vector<Row> before = rows();
  ASSERT_EQ(before.size(), 3u); // the untimed win gained its timed entry

  progress->saveAndUnload();
  EXPECT_FALSE(progress->isLoaded());
  progress->load("ann");
  EXPECT_EQ(rows(), before);
  EXPECT_FALSE(progress->isBonusUnlocked(1, 1));
  progress->recordResult(1, "futurefull", 1, false, true, 1);
  EXPECT_TRUE(progress->isBonusUnlocked(1, 1));
  EXPECT_FALSE(progress->isBonusUnlocked(1, 2));
}

} // namespace
