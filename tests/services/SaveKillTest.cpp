// A copy of the game that saves in a loop is killed at every named point
// of a save (holding the folder lock, after the backup, before the
// temporary, half written, synced, renamed, saved) and at random moments;
// every file read back afterwards must be one complete version, and no
// kill may lose what an earlier save had written.
//
// Runs under the "stress" label only (its own CTest entry sets
// GAME_STRESS); elsewhere it is skipped.
#include "tests/services/SavedProgressFixture.h"

#include "services/eaten/EatenCounts.h"
#include "services/savefile/SaveFile.h"
#include "tests/support/KillPoints.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <random>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kKills = 220;
constexpr int kLevels = 5;
constexpr int kBaseTime = 7000000;
const char *const kProfile = "kill";

// The version each file holds: -1 when it is not one complete version.
struct Versions {
  int progress = 0;
  int checkpoints = 0;
  int eaten = 0;
};

class SaveKillTest : public SavedProgressTest {
protected:
  // In the child: load the profile as start-up does, then save a new
  // version of every file, over and over, until killed; each round of
  // saves is reported.
  [[noreturn]] void saveForever(const killpoints::SavingChild::Report &report) {
    if (!UserFolderLock::mayWrite())
      _exit(3);
    Profiles *profiles = Profiles::getInstance();
    LevelProgress *progress = LevelProgress::getInstance();
    MidLevelProgress *checkpoints = MidLevelProgress::getInstance();
    TotalEntitiesEaten *eaten = TotalEntitiesEaten::getInstance();
    progress->load(kProfile);
    checkpoints->load(kProfile);
    eaten->load(kProfile, "");
    int time = kBaseTime;
    progress->getResult(0, "k0", 1, false, nullptr, &time);
    int v = time ? kBaseTime - time : 0;
    for (;;) {
      ++v;
      EatenList list;
      for (int i = 0; i < kLevels; ++i) {
        const std::string level = "k" + std::to_string(i);
        progress->recordResult(0, level, 1, false, true, kBaseTime - v);
        checkpoints->recordCheckpoint(level, level + "b", 1, 1, false, v * 0.001);
        if (i < catalogue.size())
          list.add(i);
      }
      eaten->addEatenCounts(list);
      if (!progress->save() || !eaten->save())
        _exit(4);
      checkpoints->flush();
      for (const std::string &name : std::vector<std::string>(profiles->getNames()))
        if (name != kProfile)
          profiles->deleteProfile(name);
      profiles->addProfile("n" + std::to_string(v));
      if (!profiles->writeXML())
        _exit(5);
      report();
    }
  }

  static bool load(const std::string &path, XmlDocument *doc) { return doc->loadFile(path); }

  // Reads the files as they lie on disk, without any fallback.
  Versions readBack(const std::string &suffix = "") const {
    Versions v;
    XmlDocument doc;
    const std::string pr = userFile(fileOf(kProfile, "pr")) + suffix;
    if (std::filesystem::exists(pr)) {
      LevelProgressData data;
      v.progress = -1;
      if (load(pr, &doc) && LevelProgress::readDocument(doc, &data) &&
          data.entries.size() == 2 * kLevels) {
        const int time = data.entries[0]->timeMs;
        v.progress = kBaseTime - time;
        for (const auto &e : data.entries)
          if (e->timeMs != time || !e->completed)
            v.progress = -1;
      }
    }
    const std::string ml = userFile(fileOf(kProfile, "ml")) + suffix;
    if (std::filesystem::exists(ml)) {
      std::vector<MidLevelCheckpoint> list;
      v.checkpoints = -1;
      if (load(ml, &doc) && MidLevelProgress::readDocument(doc, &list) && list.size() == kLevels) {
        const double time = list[0].levelTime;
        v.checkpoints = static_cast<int>(time * 1000 + 0.5);
        for (const MidLevelCheckpoint &c : list)
          if (c.levelTime != time)
            v.checkpoints = -1;
      }
    }
    const std::string ea = userFile(fileOf(kProfile, "ea")) + suffix;
    if (std::filesystem::exists(ea)) {
      EatenCounts counts(&catalogue);
      v.eaten = -1;
      if (load(ea, &doc) && TotalEntitiesEaten::readDocument(doc, &counts)) {
        v.eaten = counts.find("apple")->count;
        for (const auto &record : counts.getRecords())
          if (record.second->count != v.eaten)
            v.eaten = -1;
      }
    }
    return v;
  }

  // The list always names the profile first and at most one other.
  bool listIsWhole(const std::string &suffix = "") const {
    const std::string path = userFile("02332p123.xml") + suffix;
    if (!std::filesystem::exists(path))
      return true;
    XmlDocument doc;
    std::vector<std::string> names;
    std::string active;
    return load(path, &doc) && Profiles::readDocument(doc, &names, &active) && active == kProfile &&
           !names.empty() && names[0] == kProfile && names.size() <= 2;
  }
};

TEST_F(SaveKillTest, EveryFileReadAfterAKillIsOneCompleteVersion) {
  if (!std::getenv("GAME_STRESS"))
    GTEST_SKIP() << "runs under the stress label";
  startWith({kProfile}, kProfile);
  Profiles::destroyInstance();
  UserFolderLock::releaseProcessLock();
  (void)Options::getInstance(); // the child must not rewrite the settings

  // Each point is reached once per file saved, four files a round.
  const char *const points[] = {"lock-held", "backup-kept", "before-temp", "half-written",
                                "synced",    "renamed",     "saved"};
  std::mt19937 random(25);
  std::uniform_int_distribution<int> skips(0, 7);
  std::uniform_int_distribution<int> delayUs(0, 5000);
  Versions last;
  int rounds = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    // Every tenth kill lands at a random moment after a finished round.
    const bool atRandom = kill % 10 == 9;
    const std::string point = atRandom ? "" : points[kill % 7];
    killpoints::SavingChild child(point, skips(random),
                                  [this](const killpoints::SavingChild::Report &report) {
                                    saveForever(report);
                                  });
    ASSERT_TRUE(child.started());
    if (atRandom) {
      ASSERT_TRUE(child.waitSaves(1)) << "kill " << kill;
      std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    } else {
      ASSERT_TRUE(child.waitStopped()) << "kill " << kill << " at " << point;
    }
    ASSERT_TRUE(child.kill()) << "the saving copy stopped by itself";
    rounds += child.finishedSaves();

    // The kill let go of the folder.
    UserFolderLock probe;
    ASSERT_TRUE(probe.acquire(sandbox.userFolder()));
    probe.release();

    const Versions now = readBack();
    ASSERT_GE(now.progress, last.progress) << "after kill " << kill;
    ASSERT_GE(now.checkpoints, last.checkpoints) << "after kill " << kill;
    ASSERT_GE(now.eaten, last.eaten) << "after kill " << kill;
    ASSERT_TRUE(listIsWhole()) << "after kill " << kill;
    const Versions backup = readBack(".bak");
    ASSERT_TRUE(backup.progress >= 0 && backup.checkpoints >= 0 && backup.eaten >= 0 &&
                listIsWhole(".bak"))
        << "a backup is damaged after kill " << kill;
    last = now;
  }
  // Saving went on across the kills: every finished round is in the files.
  EXPECT_GT(rounds, 50);
  EXPECT_GE(last.progress, rounds);
  EXPECT_GE(last.checkpoints, rounds);
  EXPECT_GE(last.eaten, rounds);
  EXPECT_FALSE(std::filesystem::exists(SaveFile::damagedPath(userFile(fileOf(kProfile, "pr")))));
}

} // namespace
