// Mid-level checkpoints: recording, the delayed write in game time, and
// which stored times are kept.
#include "tests/services/SavedProgressFixture.h"

#include "gui/time/FrameTimer.h"
#include "services/savefile/SaveFile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class MidLevelProgressTest : public SavedProgressTest {
protected:
  MidLevelProgressTest() {
    startWith({"ann"}, "ann");
    checkpoints->load("ann");
    g_gameStep = 0.016;
  }
  ~MidLevelProgressTest() override { g_gameStep = savedStep_; }

  // Ticks for a span of game time; true when the file was written in it.
  bool tickFor(double seconds) {
    const std::string before = readUserFile(fileOf("ann", "ml"));
    for (double t = 0; t + 1e-9 < seconds; t += g_gameStep)
      checkpoints->update();
    return readUserFile(fileOf("ann", "ml")) != before;
  }
  std::string partOf(const std::string &level, int type = 1, int players = 1, bool deadly = false) {
    std::string part = "(none)";
    checkpoints->getCheckpoint(level, type, players, deadly, &part, nullptr);
    return part;
  }

  MidLevelProgress *checkpoints = MidLevelProgress::getInstance();
  const double savedStep_ = g_gameStep;
};

TEST_F(MidLevelProgressTest, AChangeIsWrittenFiveSecondsOfGameTimeLater) {
  checkpoints->recordCheckpoint("dinofull", "dino3", 1, 1, false, 42.5);
  EXPECT_FALSE(tickFor(4.99));
  EXPECT_TRUE(tickFor(0.02));
  EXPECT_FALSE(checkpoints->isSavePending());

  // A slower game takes longer in wall time but not in game time.
  g_gameStep = 0.004;
  checkpoints->recordCheckpoint("dinofull", "dino4", 1, 1, false, 50);
  EXPECT_FALSE(tickFor(4.99));
  EXPECT_TRUE(tickFor(0.012));
}

TEST_F(MidLevelProgressTest, ABurstOfChangesGivesOneWriteAfterTheLast) {
  checkpoints->recordCheckpoint("dinofull", "dino2", 1, 1, false, 10);
  EXPECT_FALSE(tickFor(2));
  checkpoints->recordCheckpoint("dinofull", "dino3", 1, 1, false, 20);
  EXPECT_FALSE(tickFor(2));
  checkpoints->recordCheckpoint("egyptfull", "egypt2", 1, 1, false, 30);
  EXPECT_FALSE(tickFor(4.99));
  EXPECT_TRUE(tickFor(0.02));
  EXPECT_NE(readUserFile(fileOf("ann", "ml")).find("egypt2"), std::string::npos);
}

TEST_F(MidLevelProgressTest, OneEntryPerLevelGameTypePlayersAndDeadly) {
  checkpoints->recordCheckpoint("dinofull", "dino2", 1, 1, false, 10);
  checkpoints->recordCheckpoint("romefull", "rome2", 1, 1, false, 10);
  checkpoints->recordCheckpoint("dinofull", "dino3", 1, 1, false, 20); // in place
  checkpoints->recordCheckpoint("dinofull", "dino4", 1, 2, false, 30);
  checkpoints->recordCheckpoint("dinofull", "dino5", 1, 1, true, 40);
  checkpoints->recordCheckpoint("dinofull", "dino6", 0, 1, false, 50);
  checkpoints->recordCheckpoint("dinofull", "dino7", 1, 1, false, 60); // excluded part

  ASSERT_EQ(checkpoints->getCheckpoints().size(), 5u);
  EXPECT_EQ(checkpoints->getCheckpoints()[0].levelName, "dino3");
  EXPECT_EQ(partOf("dinofull"), "dino3");
  EXPECT_EQ(partOf("dinofull", 1, 2), "dino4");
  EXPECT_EQ(partOf("dinofull", 1, 1, true), "dino5");
  EXPECT_EQ(partOf("dinofull", 0), "dino6");
  EXPECT_EQ(partOf("japanfull"), "(none)");
  double time = -1;
  checkpoints->getCheckpoint("dinofull", 1, 1, false, nullptr, &time);
  EXPECT_EQ(time, 20);
}

TEST_F(MidLevelProgressTest, RemovingSchedulesAWriteOnlyWhenSomethingWentAway) {
  checkpoints->removeCheckpoint("dinofull", 1, 1, false);
  EXPECT_FALSE(checkpoints->isSavePending());
  checkpoints->recordCheckpoint("dinofull", "dino2", 1, 1, false, 10);
  checkpoints->flush();
  checkpoints->removeCheckpoint("dinofull", 1, 1, false);
  EXPECT_TRUE(checkpoints->isSavePending());
  EXPECT_FALSE(checkpoints->hasCheckpoint("dinofull", 1, 1, false));
}

TEST_F(MidLevelProgressTest, UnloadingWritesAPendingChangeAndLoadingReadsItBack) {
  checkpoints->recordCheckpoint("dinofull", "dino3", 1, 2, true, 61.25);
  checkpoints->saveAndUnload();
  EXPECT_FALSE(checkpoints->isLoaded());
  EXPECT_FALSE(checkpoints->hasCheckpoint("dinofull", 1, 2, true));
  checkpoints->load("ann");
  std::string part;
  double time = 0;
  checkpoints->getCheckpoint("dinofull", 1, 2, true, &part, &time);
  EXPECT_EQ(part, "dino3");
  EXPECT_EQ(time, 61.25);
}

// A level time outside 0 .. two hours would start the level with a broken
// clock, and one counted from 0 at a checkpoint leaves out the time played
// before it: such checkpoints are not recorded, and one read from a file is
// dropped (a missing time too), the rest of the file read.
TEST_F(MidLevelProgressTest, OnlyUsableTimesAreKept) {
  struct Case {
    const char *attribute; // the whole leveltime attribute, or none
    bool usable;
    double time;
  } cases[] = {
      {"leveltime=\"0.000000\"", true, 0}, {"leveltime=\"7200.000000\"", true, 7200},
      {"leveltime=\"12.5\"", true, 12.5},  {"", false, 0}, // a checkpoint always has one
      {"leveltime=\"7200.5\"", false, 0},  {"leveltime=\"-0.5\"", false, 0},
      {"leveltime=\"nan\"", false, 0},     {"leveltime=\"inf\"", false, 0},
      {"leveltime=\"-inf\"", false, 0},    {"leveltime=\"1e400\"", false, 0},
      {"leveltime=\"abc\"", false, 0},     {"leveltime=\"\"", false, 0},
  };
  for (const Case &c : cases) {
    XmlDocument doc;
    doc.parse(std::string("<midlevelprogress><midlevel multilevelname=\"dinofull\" "
                          "levelname=\"dino3\" numplayers=\"x\" ") +
              c.attribute +
              "/><midlevel multilevelname=\"next\" leveltime=\"3\"/></midlevelprogress>");
    std::vector<MidLevelCheckpoint> list;
    SaveFile::Values values;
    ASSERT_TRUE(MidLevelProgress::readDocument(doc, &list, &values)) << c.attribute;
    ASSERT_EQ(list.size(), c.usable ? 2u : 1u) << c.attribute;
    EXPECT_EQ(list.back().multiLevelName, "next") << c.attribute;
    EXPECT_EQ(list.back().levelTime, 3) << c.attribute;
    if (c.usable) {
      EXPECT_EQ(list[0].levelName, "dino3") << c.attribute;
      EXPECT_EQ(list[0].levelTime, c.time) << c.attribute;
    }
    // A dropped checkpoint is counted once, its other values not at all.
    EXPECT_EQ(values.droppedCount(), c.usable ? 0 : 1) << c.attribute;
    EXPECT_EQ(values.leftCount(), c.usable ? 1 : 0) << c.attribute;
  }

  // Recording one keeps the level's earlier checkpoint.
  checkpoints->recordCheckpoint("dinofull", "dino3", 1, 1, false, 10);
  checkpoints->recordCheckpoint("dinofull", "dino4", 1, 1, false, std::nan(""));
  checkpoints->recordCheckpoint("dinofull", "dino4", 1, 1, false, 7200.01);
  checkpoints->recordCheckpoint("dinofull", "dino4", 1, 1, false, -1);
  EXPECT_EQ(partOf("dinofull"), "dino3");
  checkpoints->recordCheckpoint("romefull", "rome2", 1, 1, false, INFINITY);
  EXPECT_FALSE(checkpoints->hasCheckpoint("romefull", 1, 1, false));
}

TEST_F(MidLevelProgressTest, NothingIsWrittenWithoutAnActiveProfile) {
  Profiles::getInstance()->deleteProfile("ann");
  checkpoints->load("");
  checkpoints->recordCheckpoint("dinofull", "dino3", 1, 1, false, 10);
  checkpoints->flush();
  EXPECT_FALSE(checkpoints->isSavePending());
  EXPECT_FALSE(exists(fileOf("ann", "ml")));
  EXPECT_FALSE(exists(fileOf("", "ml")));
}

} // namespace
