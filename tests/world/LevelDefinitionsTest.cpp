/*
 * Checks the shared level table: which levels its four lists hold and in what order, their times,
 * map positions and unlock requirements, and which medal a finishing time earns. The table is
 * built on the first getInstance call and then kept, and its bonus grid depends on the window size
 * at that moment. The fixture therefore drops it around each test, and a test that changes the
 * window drops it first. The one player lists are written out here, and the two player lists are
 * derived from them.
 */
#include "world/levels/LevelDefinitions.h"
#include "tests/support/world/WorldTestServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

namespace {

class LevelTable : public ::testing::Test {
protected:
  // The services are reset before the old table is dropped, so the next getInstance builds from
  // the default window size and not from one left by an earlier test.
  void SetUp() override {
    WorldTestServices::reset();
    LevelDefinitions::deleteInstance();
  }
  void TearDown() override {
    LevelDefinitions::deleteInstance();
    WorldTestServices::reset();
  }
  // A deadly entry gets a star, so that lab4 and its deadly variant lab4* stay apart when lists
  // are compared.
  static std::vector<std::string> ids(const LevelDefinitions::List &list) {
    std::vector<std::string> out;
    for (const auto &e : list)
      out.push_back(e->id + (e->deadly ? "*" : ""));
    return out;
  }
  // Joins the four lists into plain pointers that belong to the table. They are valid only until
  // deleteInstance.
  static std::vector<const LevelDefinition *> all(const LevelDefinitions &t) {
    std::vector<const LevelDefinition *> out;
    for (const auto *list : {&t.getMapLevels(), &t.getBonusLevels(), &t.getTwoPlayerMapLevels(),
                             &t.getTwoPlayerBonusLevels()})
      for (const auto &e : *list)
        out.push_back(e.get());
    return out;
  }
};

// The order is part of the check, since the whole vector is compared.
const std::vector<std::string> kOnePlayerMap = {
    "lab2", "lab3", "lab4", "lab1", "dinopart1", "bone1", "dinopart2", "dinowater1", "dinoegg1",
    "dinopart3", "dinotrex1", "bone2", "dinofull", "egyptpart1", "egyptsnake1", "egyptmummy1",
    "egyptpart2", "egyptcat1", "egyptcow1", "egypthorse1", "egypthippo1", "egyptratcat1",
    "egyptfull", "romepart1", "romerat1", "rometoga1", "romepart2", "romeglad1", "romelionfish1",
    "romebal1", "romefull", "japanpart1", "japanmouse1", "japanninja1", "japanpart2",
    "japanstatue1", "japanblossom1", "japanfull", "futurepart1", "futurepart2", "futurecatrat1",
    "futuretank1", "futurecatrapid1", "futuretank2", "futurepart3", "futureshuttlelaser1",
    "futurepart4", "futurefull"};

// A level's place in this list decides what unlocks it, as BonusRequirements shows, so moving a
// line changes requirements too.
const std::vector<std::string> kOnePlayerBonus = {
    "labcalliper1", "labcandy1", "labcatcompete1", "labcats1", "labchalk1", "labpaper1",
    "labreplicant1", "lab4*", "lab1*", "ant_explode1", "dinoegg1*", "dinoegg2", "dinopart2*",
    "dinopart3*", "dinoegg2*", "dinotrex1*", "worm1", "dinogoo1", "dinofull*", "egyptgoo1",
    "egyptpush1", "egyptpush2", "egypttable1", "egyptsnake1*", "egypthippo1*", "egyptratcat1*",
    "egyptcow1*", "romemosaik1", "romeglad1*", "romelionfish1*", "japanmonster1", "japansword1",
    "japantea1", "japanmonster1*", "japanfull*", "futurepart1*", "futurebrain1", "futurepart2*",
    "futurehoverboard1", "futuregoo1", "futurelaser1", "futurepart3*", "futurevacuum1",
    "futuretank2*", "futurepart4*", "futurecatrat1*", "futurecatrapiddead1", "futurefull*"};

} // namespace

TEST_F(LevelTable, ListsHoldTheLevelsInOrder) {
  const LevelDefinitions &t = *LevelDefinitions::getInstance();
  // The two player sizes follow from the changes made below: the map list loses two levels and
  // gains one, 48 - 2 + 1 = 47, and the bonus list gains one, 48 + 1 = 49.
  EXPECT_EQ(48u, t.getMapLevels().size());
  EXPECT_EQ(48u, t.getBonusLevels().size());
  EXPECT_EQ(47u, t.getTwoPlayerMapLevels().size());
  EXPECT_EQ(49u, t.getTwoPlayerBonusLevels().size());
  EXPECT_EQ(kOnePlayerMap, ids(t.getMapLevels()));
  EXPECT_EQ(kOnePlayerBonus, ids(t.getBonusLevels()));

  // Built from the one player list with two levels left out and egypttwopath1 put in right after
  // egyptmummy1. All others keep their order.
  std::vector<std::string> twoMap;
  for (const std::string &id : kOnePlayerMap) {
    if (id == "dinowater1" || id == "bone2")
      continue;
    twoMap.push_back(id);
    if (id == "egyptmummy1")
      twoMap.push_back("egypttwopath1");
  }
  EXPECT_EQ(twoMap, ids(t.getTwoPlayerMapLevels()));
  std::vector<std::string> twoBonus;
  for (const std::string &id : kOnePlayerBonus) {
    twoBonus.push_back(id);
    // lab1* is the ninth entry, so the added level becomes the tenth and each later one moves down
    // by one place.
    if (id == "lab1*")
      twoBonus.push_back("dinotwoflush1");
  }
  EXPECT_EQ(twoBonus, ids(t.getTwoPlayerBonusLevels()));

  // Map levels are never deadly and need nothing to unlock, while each bonus level has a
  // requirement, deadly or not.
  for (const auto &e : t.getMapLevels())
    EXPECT_TRUE(e->numPlayers == 1 && !e->deadly && !e->hasRequirement) << e->id;
  for (const auto &e : t.getTwoPlayerMapLevels())
    EXPECT_TRUE(e->numPlayers == 2 && !e->deadly && !e->hasRequirement) << e->id;
  for (const auto &e : t.getBonusLevels())
    EXPECT_TRUE(e->numPlayers == 1 && e->hasRequirement) << e->id;
  for (const auto &e : t.getTwoPlayerBonusLevels())
    EXPECT_TRUE(e->numPlayers == 2 && e->hasRequirement) << e->id;
}

TEST_F(LevelTable, EveryEntryIsUniqueAndSetsSaneTimes) {
  const LevelDefinitions &t = *LevelDefinitions::getInstance();
  // An id alone is not unique: futurefull appears for one and two players, each both plain and
  // deadly. Only id, player count and deadly flag together name one entry.
  std::set<std::tuple<std::string, int, bool>> triples;
  std::set<std::string> distinct;
  for (const LevelDefinition *e : all(t)) {
    EXPECT_TRUE(triples.insert({e->id, e->numPlayers, e->deadly}).second) << e->id;
    distinct.insert(e->id);
    EXPECT_TRUE(e->goldTime > 0 && e->goldTime <= e->silverTime &&
                e->silverTime <= e->bronzeTime && e->bronzeTime <= e->timeLimit)
        << e->id;
    EXPECT_FALSE(e->goldTime == 50 && e->silverTime == 70 && e->bronzeTime == 90 &&
                 e->timeLimit == 120)
        << e->id << " keeps the default times";
    EXPECT_TRUE(e->mapX > 0 && e->mapX < 1366 && e->mapY > 0 && e->mapY < 768) << e->id;
    // The lookup must return this very entry, so a find that ignored the player count or the
    // deadly flag would fail here.
    EXPECT_EQ(e, t.find(e->id, e->numPlayers, e->deadly));
  }
  // 48 + 48 + 47 + 49 = 192 entries. The ids are fewer because 48 come from the one player map, 25
  // more from its bonus list, and one each from the two levels made for two players: 75.
  EXPECT_EQ(192u, triples.size());
  EXPECT_EQ(75u, distinct.size());

  // Map buttons of one page never overlap.
  for (const auto *list : {&t.getMapLevels(), &t.getTwoPlayerMapLevels()}) {
    // Starting j at i + 1 visits each pair once and never compares a button with itself.
    for (size_t i = 0; i < list->size(); ++i)
      for (size_t j = i + 1; j < list->size(); ++j) {
        const auto &a = (*list)[i], &b = (*list)[j];
        // The straight distance between two map positions counts. For egyptfull at 767, 332 and
        // romepart1 at 725, 422 it is the root of 42 * 42 + 90 * 90, about 99, well above 55.
        EXPECT_GE(std::hypot(a->mapX - b->mapX, a->mapY - b->mapY), 55.0)
            << a->id << " and " << b->id;
      }
  }
}

TEST_F(LevelTable, TellingRows) {
  const LevelDefinitions &t = *LevelDefinitions::getInstance();
  // Times are whole seconds here, while medalForLevel takes milliseconds.
  struct Row {
    const char *id;
    int players;
    bool deadly;
    int x, y; // -1: a bonus grid cell, checked elsewhere
    int gold, silver, bronze, limit;
  } rows[] = {
      {"lab2", 1, false, 212, 159, 35, 38, 45, 70},
      {"lab1", 1, false, 500, 162, 105, 115, 140, 194},
      {"lab4", 1, false, -1, -1, 65, 70, 85, 120},
      {"dinopart1", 1, false, 591, 251, 160, 176, 210, 295},
      {"dinofull", 1, false, 1051, 231, 430, 470, 545, 700},
      {"egyptpart1", 1, false, 1138, 161, 162, 180, 205, 245},
      {"egyptfull", 1, false, 767, 332, 328, 360, 415, 520},
      {"romepart1", 1, false, 725, 422, 50, 55, 60, 75},
      {"romefull", 1, false, 288, 447, 215, 235, 265, 325},
      {"japanpart1", 1, false, 397, 428, 110, 120, 140, 165},
      {"japanfull", 1, false, 479, 638, 240, 264, 300, 360},
      {"futurepart1", 1, false, 539, 552, 255, 280, 320, 380},
      {"futurefull", 1, false, 1142, 553, 1280, 1400, 1620, 1950},
      {"futuretank1", 1, false, -1, -1, 43, 47, 54, 85},
      {"lab2", 2, false, 212, 159, 25, 28, 33, 46},
      {"lab4", 2, false, -1, -1, 60, 66, 79, 111},
      {"egypttwopath1", 2, false, 1145, 342, 53, 58, 67, 84},
      {"futuretank1", 2, false, 692, 637, 43, 47, 54, 85},
      {"futurefull", 2, false, 1142, 553, 1020, 1122, 1290, 1550},
      {"labcalliper1", 1, false, -1, -1, 55, 58, 64, 75},
      {"labcatcompete1", 1, false, -1, -1, 13, 14, 15, 16},
      {"lab4", 1, true, -1, -1, 65, 68, 75, 85},
      {"dinoegg2", 1, false, -1, -1, 75, 79, 87, 100},
      {"dinoegg2", 1, true, -1, -1, 80, 84, 93, 106},
      {"japantea1", 1, false, -1, -1, 20, 22, 26, 40},
      {"futurefull", 1, true, -1, -1, 1350, 1400, 1550, 1800},
      {"labcalliper1", 2, false, -1, -1, 45, 47, 52, 60},
      {"dinotwoflush1", 2, false, -1, -1, 28, 29, 32, 37},
      {"futurefull", 2, true, -1, -1, 1320, 1422, 1590, 1850},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(std::string(r.id) + " players " + std::to_string(r.players));
    const LevelDefinition *e = t.find(r.id, r.players, r.deadly);
    ASSERT_NE(nullptr, e);
    // A negative x skips both coordinates, so y needs no check of its own.
    if (r.x >= 0) {
      EXPECT_EQ(r.x, e->mapX);
      EXPECT_EQ(r.y, e->mapY);
    }
    EXPECT_EQ(r.gold, e->goldTime);
    EXPECT_EQ(r.silver, e->silverTime);
    EXPECT_EQ(r.bronze, e->bronzeTime);
    EXPECT_EQ(r.limit, e->timeLimit);
  }
  // dinowater1 exists for one player only, and the lookup does not fall back to that entry.
  EXPECT_EQ(nullptr, t.find("dinowater1", 2, false));
  // Ids must match exactly: other case, a trailing space or just the beginning of an id finds
  // nothing.
  for (const char *near : {"LAB4", "lab4 ", "lab", ""})
    EXPECT_EQ(nullptr, t.find(near, 1, false)) << near;
}

TEST_F(LevelTable, BonusRequirements) {
  const LevelDefinitions &t = *LevelDefinitions::getInstance();
  // The order of these four numbers is the one used for the expected vectors below: completed,
  // medals, silver, gold.
  auto req = [](const LevelDefinition &e) {
    return std::vector<int>{e.requiredCompleted, e.requiredMedals, e.requiredSilver,
                            e.requiredGold};
  };
  const auto &one = t.getBonusLevels();
  const int oneMedals[] = {10, 20, 30, 40, 48};
  // n counts from 1. Entries 1 to 5 ask for medals and 6 to 10 for silver, both from the same
  // steps, and the rest for gold in steps of two: entry 11 needs 2 and entry 48 needs 2 * 38 = 76.
  // Each entry has exactly one requirement, as the other three numbers stay zero.
  for (int n = 1; n <= 48; ++n) {
    const LevelDefinition &e = *one[n - 1];
    std::vector<int> want = {0, 0, 0, 0};
    if (n <= 5)
      want[1] = oneMedals[n - 1];
    else if (n <= 10)
      want[2] = oneMedals[n - 6];
    else
      want[3] = 2 * (n - 10);
    EXPECT_EQ(want, req(e)) << "entry " << n;
  }
  EXPECT_EQ(76, one.back()->requiredGold);
  // Spot checks by name against the rule: the deadly lab4 is entry 8, so it takes the third step,
  // 30. japantea1 is entry 33 and needs 2 * 23 = 46.
  EXPECT_EQ(30, t.find("lab4", 1, true)->requiredSilver);
  EXPECT_EQ(46, t.find("japantea1", 1, false)->requiredGold);

  const auto &two = t.getTwoPlayerBonusLevels();
  const int twoMedals[] = {10, 20, 30, 40, 47};
  // Silver has six steps here because the added level takes entry 10 with 44. That moves 47 to
  // entry 11, and gold begins one place later than for one player. The last step, 47, equals the
  // number of two player map levels.
  const int twoSilver[] = {10, 20, 30, 40, 44, 47};
  for (int n = 1; n <= 49; ++n) {
    std::vector<int> want = {0, 0, 0, 0};
    if (n <= 5)
      want[1] = twoMedals[n - 1];
    else if (n <= 11)
      want[2] = twoSilver[n - 6];
    else
      want[3] = 2 * (n - 11);
    EXPECT_EQ(want, req(*two[n - 1])) << "entry " << n;
  }
  EXPECT_EQ(44, t.find("dinotwoflush1", 2, false)->requiredSilver);
  EXPECT_EQ(76, two.back()->requiredGold);
}

// The grid has 11 columns, 93 apart, from 217, 130. Only the row distance changes between the two
// windows. The last one player entry has index 47, thus column 3 and row 4: x is 217 + 279 = 496,
// and y is 130 + 372 = 502 or 130 + 340 = 470.
TEST_F(LevelTable, BonusGridFollowsTheLayoutHeightWhenBuilt) {
  struct Case {
    int w, h;
    int rowStep;
  } cases[] = {{1024, 768, 93}, {800, 600, 85}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.w);
    // The table has to go before the next getInstance, or the one built for the previous window
    // would be returned unchanged.
    LevelDefinitions::deleteInstance();
    WorldTestServices::setWindowSize(c.w, c.h);
    const LevelDefinitions &t = *LevelDefinitions::getInstance();
    for (const auto *list : {&t.getBonusLevels(), &t.getTwoPlayerBonusLevels()}) {
      for (size_t k = 0; k < list->size(); ++k) {
        EXPECT_EQ(217 + 93 * int(k % 11), (*list)[k]->mapX) << k;
        EXPECT_EQ(130 + c.rowStep * int(k / 11), (*list)[k]->mapY) << k;
      }
    }
    // Index 11 is the first cell of the second row, so its x is back at the left and its y shows
    // one row step.
    const LevelDefinition *egg = t.getBonusLevels()[11].get();
    EXPECT_EQ("dinoegg2", egg->id);
    EXPECT_EQ(217, egg->mapX);
    EXPECT_EQ(130 + c.rowStep, egg->mapY);
    EXPECT_EQ(496, t.getBonusLevels().back()->mapX);
    EXPECT_EQ(c.rowStep == 93 ? 502 : 470, t.getBonusLevels().back()->mapY);
    // A later window change does not move a built table.
    WorldTestServices::setWindowSize(640, 480);
    EXPECT_EQ(130 + c.rowStep, LevelDefinitions::getInstance()->getBonusLevels()[11]->mapY);
  }
}

// Medals are numbered 0 gold, 1 silver, 2 bronze, 3 none. A time is rounded to hundredths before
// it is compared, and a limit itself still earns its medal: 35004 rounds to 35.00 and is gold,
// 35005 rounds to 35.01 and is silver. The largest int is included because adding 5 to it for
// rounding would overflow an int.
TEST_F(LevelTable, MedalBoundariesInRoundedHundredths) {
  struct Case {
    int time, medal;
  } cases[] = {{35000, 0}, {35004, 0}, {35005, 1}, {38004, 1}, {38005, 2},
               {45000, 2}, {45004, 2}, {45005, 3}, {-5, 0},    {2147483647, 3}};
  for (const Case &c : cases)
    EXPECT_EQ(c.medal, LevelDefinitions::medalForTime(c.time, 35000, 38000, 45000)) << c.time;
  // Limits are rounded too: 35005 ms of gold counts as 35.01 s.
  EXPECT_EQ(0, LevelDefinitions::medalForTime(35010, 35005, 38000, 45000));
  // 35015 rounds to 35.02, just past the rounded gold limit of 35.01.
  EXPECT_EQ(1, LevelDefinitions::medalForTime(35015, 35005, 38000, 45000));

  const LevelDefinitions &t = *LevelDefinitions::getInstance();
  EXPECT_EQ(0, t.medalForLevel("lab2", 1, false, 35004));
  EXPECT_EQ(1, t.medalForLevel("lab2", 1, false, 35005));
  EXPECT_EQ(0, t.medalForLevel("futurefull", 1, false, 1280000));
  // The deadly entry has its own gold time of 1350 seconds, so 1280 seconds is well within it.
  EXPECT_EQ(0, t.medalForLevel("futurefull", 1, true, 1280000));
  EXPECT_EQ(1, t.medalForLevel("futurefull", 1, false, 1280005));
  EXPECT_EQ(3, t.medalForLevel("futurefull", 1, false, 1620005)); // the limit plays no part
  // Not in the table: compared with 0 ms.
  EXPECT_EQ(3, t.medalForLevel("nosuchlevel", 1, false, 1000));
  // With limits of 0 even 5 ms, which rounds up to 0.01 s, misses them all. 4 ms rounds down to 0
  // and meets the gold limit.
  EXPECT_EQ(3, t.medalForLevel("nosuchlevel", 1, false, 5));
  EXPECT_EQ(0, t.medalForLevel("nosuchlevel", 1, false, 4));
}

// A second delete finds no table and must do nothing. The next getInstance then builds a complete
// one with the same values.
TEST_F(LevelTable, DeleteTwiceThenRebuild) {
  const LevelDefinition *before = LevelDefinitions::getInstance()->find("lab4", 2, false);
  // Copied as a number, because the entry that before points to goes away with the table.
  int gold = before->goldTime;
  LevelDefinitions::deleteInstance();
  LevelDefinitions::deleteInstance();
  const LevelDefinitions *fresh = LevelDefinitions::getInstance();
  // Two calls without a delete between them give the same object.
  EXPECT_EQ(fresh, LevelDefinitions::getInstance());
  EXPECT_EQ(gold, fresh->find("lab4", 2, false)->goldTime);
  EXPECT_EQ(192u, all(*fresh).size());
}
