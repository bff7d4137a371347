// Profiles: file names, the list file, and switching, renaming and deleting
// a profile together with its files.
#include "tests/services/SavedProgressFixture.h"

#include "services/eaten/EatenCounts.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

// Checks Profiles against real files in a private user folder, from the key that names a profile's
// files to moving and removing them. The later tests also fill the LevelProgress, MidLevelProgress
// and TotalEntitiesEaten singletons, which hold the data of the active profile. The helper play
// makes a profile active, records and saves, so the order of play calls decides which profile
// stays loaded. Results are checked in the loaded stores, in the list of files on disk, or after
// destroying the singletons so that everything is read afresh.
TEST(ProfileFileKey, MatchesTheKeysFilesWereNamedWith) {
  struct Row {
    std::string name;
    std::string key;
  } rows[] = {
      {"Player 1", "0210365"},
      {"", "0005381"},
      {"player 1", "5332067"}, // case matters
      {"\xe9", "0177550"},     // bytes count as signed
      {"The quick brown fox jumps over the lazy dog", "5799134"},
      {"ewmjsta", "-7483648"}, // the hash is INT_MIN: sign kept, no padding
  };
  // The empty name gives 5381 padded to seven digits. The byte e9 counts as -23, and 5381 * 33 -
  // 23 = 177550; as an unsigned 233 it would give another key. INT_MIN is -2147483648, of which
  // the last seven digits and the sign remain.
  for (const Row &row : rows)
    EXPECT_EQ(Profiles::getFileKey(row.name), row.key) << row.name;
}

class ProfilesTest : public SavedProgressTest {};

TEST_F(ProfilesTest, FileNamesStartWithTheInstallKey) {
  Profiles *profiles = Profiles::getInstance();
  EXPECT_EQ(Options::getInstance()->getInstallKey(), "02332");
  EXPECT_EQ(profiles->getProfileListPath(), userFile("02332p123.xml"));
  // A base is the install key, the profile's key and a two-letter suffix: 02332 + 0210365 + pr.
  // Unlike the list path, it carries no folder.
  EXPECT_EQ(profiles->getProgressFileBase("Player 1"), "023320210365pr");
  EXPECT_EQ(profiles->getCheckpointFileBase("Player 1"), "023320210365ml");
  EXPECT_EQ(profiles->getEatenFileBase("Player 1"), "023320210365ea");
}

TEST_F(ProfilesTest, ReadsTheListFile) {
  struct Case {
    const char *what;
    std::string text;
    Names names;
    std::string active;
  } cases[] = {
      {"active listed",
       "<profiles active=\"b\"><profile name=\"a\"/><profile name=\"b\"/></profiles>",
       {"a", "b"},
       "b"},
      {"active not listed",
       "<profiles active=\"z\"><profile name=\"a\"/><profile name=\"b\"/></profiles>",
       {"a", "b"},
       "a"},
      {"any child names", "<profiles><p name=\"a\"/><q/></profiles>", {"a", ""}, "a"},
      {"another root is no list", "<x><p name=\"a\"/><q/></x>", {}, ""},
      {"more than seven",
       "<profiles active=\"h\"><p name=\"a\"/><p name=\"b\"/><p name=\"c\"/><p name=\"d\"/>"
       "<p name=\"e\"/><p name=\"f\"/><p name=\"g\"/><p name=\"h\"/></profiles>",
       {"a", "b", "c", "d", "e", "f", "g"},
       "a"},
      {"empty list", "<profiles active=\"a\"/>", {}, ""},
  };
  for (const Case &c : cases) {
    // The file must be in place before getInstance, which reads the list when it creates the
    // instance. Destroying the instance at the end of the row makes the next row read its own
    // text.
    writeUserFile("02332p123.xml", c.text);
    Profiles *profiles = Profiles::getInstance();
    EXPECT_EQ(profiles->getNames(), c.names) << c.what;
    // An active name that is not among the names kept gives way to the first one. In the row with
    // eight names, h is cut off by the limit of seven, so a becomes active.
    EXPECT_EQ(profiles->getActiveName(), c.active) << c.what;
    Profiles::destroyInstance();
  }
}

TEST_F(ProfilesTest, FirstRunCreatesTheDefaultProfile) {
  Profiles *profiles = Profiles::getInstance();
  EXPECT_FALSE(profiles->hasActiveProfile());
  profiles->addDefaultProfile();
  profiles->selectDefaultProfile();
  EXPECT_EQ(profiles->getActiveName(), "Player 1");
  // Only what is written here can reach the second instance, which starts from the file.
  ASSERT_TRUE(profiles->writeXML());
  Profiles::destroyInstance();
  EXPECT_EQ(Profiles::getInstance()->getNames(), Names{"Player 1"});
  EXPECT_EQ(Profiles::getInstance()->getActiveName(), "Player 1");
}

TEST_F(ProfilesTest, AddRefusesDuplicatesAndAnEighthProfile) {
  Profiles *profiles = Profiles::getInstance();
  for (const char *name : {"a", "b", "c", "d", "e", "f"})
    EXPECT_TRUE(profiles->addProfile(name));
  EXPECT_FALSE(profiles->addProfile("a"));
  // "A" differs from "a" by case and takes the seventh place, so it is "h" that gets refused. The
  // size check below confirms that "A" went in, since a refused "A" would also make this line
  // pass.
  EXPECT_FALSE(profiles->addProfile("A") && profiles->addProfile("h"));
  EXPECT_EQ(profiles->getNames().size(), 7u);
  EXPECT_FALSE(profiles->hasActiveProfile()); // adding selects nothing
}

// Each profile gets results, a checkpoint and eaten counts on disk.
class ProfileFilesTest : public SavedProgressTest {
protected:
  // As start-up does for the active profile, or a switch to another one.
  static void use(const std::string &profile) {
    Profiles *profiles = Profiles::getInstance();
    // Selecting another profile loads its data as part of the switch. For the profile that is
    // already active no switch takes place, so the three stores are loaded by hand below.
    if (profiles->getActiveName() != profile) {
      profiles->selectProfile(profile);
      return;
    }
    LevelProgress::getInstance()->load(profile);
    MidLevelProgress::getInstance()->load(profile);
    TotalEntitiesEaten::getInstance()->load(profile, "");
  }
  void play(const std::string &profile, int timeMs, int eatenApples) {
    use(profile);
    LevelProgress::getInstance()->recordResult(1, "lab2", 1, false, true, timeMs);
    MidLevelProgress::getInstance()->recordCheckpoint("dinofull", "dino3", 1, 1, false, 12.5);
    // Entity 0 is the one expectLoaded looks up as "apple", so adding it eatenApples times gives
    // the count checked there.
    EatenList list;
    for (int i = 0; i < eatenApples; ++i)
      list.add(0);
    TotalEntitiesEaten::getInstance()->addEatenCounts(list);
    ASSERT_TRUE(LevelProgress::getInstance()->save());
    // Writes the checkpoint now, so a later switch finds nothing pending and makes no backup of
    // the ml file, as filesOfUnloaded expects.
    MidLevelProgress::getInstance()->flush();
    ASSERT_TRUE(TotalEntitiesEaten::getInstance()->save());
  }
  // What the active profile has loaded.
  void expectLoaded(int timeMs, int apples) {
    // Starts from values that no played profile has, so a result that is not found fails the
    // checks.
    bool completed = false;
    int time = 0;
    LevelProgress::getInstance()->getResult(1, "lab2", 1, false, &completed, &time);
    EXPECT_TRUE(completed);
    EXPECT_EQ(time, timeMs);
    EXPECT_TRUE(MidLevelProgress::getInstance()->hasCheckpoint("dinofull", 1, 1, false));
    EXPECT_EQ(TotalEntitiesEaten::getInstance()->getCounts()->find("apple")->count, apples);
  }
  Names filesOf(const std::string &profile) const {
    return {fileOf(profile, "ea"), fileOf(profile, "ml"), fileOf(profile, "pr")};
  }
  // A profile played and then switched away from: unloading wrote its
  // results and counts once more (keeping backups); its checkpoints had
  // nothing pending.
  Names filesOfUnloaded(const std::string &profile) const {
    return {fileOf(profile, "ea"), fileOf(profile, "ea") + ".bak", fileOf(profile, "ml"),
            fileOf(profile, "pr"), fileOf(profile, "pr") + ".bak"};
  }
  static Names sorted(std::initializer_list<Names> parts) {
    Names all;
    for (const Names &part : parts)
      all.insert(all.end(), part.begin(), part.end());
    // Comparing vectors also compares order, so the merged names are sorted to line up with
    // savedFiles.
    std::sort(all.begin(), all.end());
    return all;
  }
  const Names listFiles{"02332p123.xml", "02332p123.xml.bak"};
};

TEST_F(ProfileFilesTest, RenamingTheActiveProfileMovesItsFiles) {
  Profiles *profiles = startWith({"ann", "bob"}, "ann");
  // Playing bob first and ann last leaves ann active and bob unloaded, which is why bob's files
  // are expected with backups.
  play("bob", 40000, 2);
  play("ann", 30000, 5);
  profiles->renameProfile("ann", "cat");

  EXPECT_EQ(profiles->getNames(), (Names{"cat", "bob"}));
  EXPECT_EQ(profiles->getActiveName(), "cat");
  expectLoaded(30000, 5);
  // The comparison covers the whole folder: five files for bob, three for cat and two for the
  // list. A file left under ann's key, or a backup carried along for cat, would fail it.
  EXPECT_EQ(savedFiles(), sorted({filesOfUnloaded("bob"), filesOf("cat"), listFiles}));

  // The new files hold the data: a fresh start finds it.
  destroyStores();
  Profiles::destroyInstance();
  EXPECT_EQ(Profiles::getInstance()->getActiveName(), "cat");
  // cat is already active after the restart, so this takes the branch that loads the stores from
  // disk.
  use("cat");
  expectLoaded(30000, 5);
}

TEST_F(ProfileFilesTest, RenamingAnotherProfileMakesItActiveAndSavesTheActiveOneFirst) {
  Profiles *profiles = startWith({"ann", "bob"}, "ann");
  play("bob", 40000, 2);
  play("ann", 30000, 5);
  // Exists only in memory when the rename starts. The rename makes the other profile active, so
  // this time would be lost unless ann is saved before her data is unloaded.
  LevelProgress::getInstance()->recordResult(1, "lab2", 1, false, true, 25000); // not saved yet
  profiles->renameProfile("bob", "dan");

  EXPECT_EQ(profiles->getNames(), (Names{"ann", "dan"}));
  EXPECT_EQ(profiles->getActiveName(), "dan");
  expectLoaded(40000, 2);
  for (const std::string &f : filesOf("bob"))
    EXPECT_FALSE(exists(f)) << f;
  Profiles::getInstance()->selectProfile("ann");
  // 25000 instead of the 30000 saved by play shows that the pending result reached ann's file.
  expectLoaded(25000, 5);
}

TEST_F(ProfileFilesTest, DeletingTheActiveProfileRemovesItsFilesAndLeavesNoneActive) {
  Profiles *profiles = startWith({"ann", "bob"}, "ann");
  play("bob", 40000, 2);
  play("ann", 30000, 5);
  profiles->deleteProfile("ann");

  EXPECT_EQ(profiles->getNames(), Names{"bob"});
  EXPECT_FALSE(profiles->hasActiveProfile());
  // Seven files remain: five of bob's and the two of the list. Nothing under ann's key is left,
  // and unloading her did not write her files again.
  EXPECT_EQ(savedFiles(), sorted({filesOfUnloaded("bob"), listFiles}));
  EXPECT_FALSE(LevelProgress::getInstance()->isLoaded());
  EXPECT_FALSE(LevelProgress::getInstance()->save()); // nobody's file to write
}

TEST_F(ProfileFilesTest, RenamingToTheSameNameWritesNothing) {
  Profiles *profiles = Profiles::getInstance();
  profiles->addProfile("ann");
  profiles->renameProfile("ann", "ann");
  // Not even the list is written, neither by adding the profile nor by the rename to itself.
  EXPECT_TRUE(savedFiles().empty());
}

TEST_F(ProfileFilesTest, SaveFilesNeedProgressAndEatenTotals) {
  Profiles *profiles = startWith({"ann"}, "ann");
  EXPECT_FALSE(profiles->hasSaveFiles("ann"));
  writeUserFile(fileOf("ann", "pr"), "<levelprogress/>");
  // Results alone are not enough; the answer turns true once the ea file is there too. A
  // checkpoint file is not needed.
  EXPECT_FALSE(profiles->hasSaveFiles("ann"));
  writeUserFile(fileOf("ann", "ea"), "<eatenentities/>");
  EXPECT_TRUE(profiles->hasSaveFiles("ann"));
  // The key depends on case, so "Ann" leads to other file names than "ann".
  EXPECT_FALSE(profiles->hasSaveFiles("Ann"));
}

// Each file loads on its own: results without an eaten file are neither
// ignored nor overwritten by an empty record.
TEST_F(ProfileFilesTest, ProgressWithoutItsPartnerFileIsKept) {
  startWith({"ann"}, "ann");
  play("ann", 30000, 5);
  // The stores go before the files are removed, so no loaded counts remain that could be written
  // back.
  destroyStores();
  std::filesystem::remove(userFile(fileOf("ann", "ea")));
  // The backup goes too, so it cannot stand in for the missing file.
  std::filesystem::remove(userFile(fileOf("ann", "ea") + ".bak"));
  Profiles::destroyInstance();

  use("ann");
  bool completed = false;
  int time = 0;
  LevelProgress::getInstance()->getResult(1, "lab2", 1, false, &completed, &time);
  EXPECT_TRUE(completed);
  EXPECT_EQ(time, 30000);
  // Destroying the stores comes before reading the file, so that anything they write on the way
  // out is covered by the check.
  destroyStores();
  EXPECT_NE(readUserFile(fileOf("ann", "pr")).find("time=\"30000\""), std::string::npos);
}

// While another copy of the game holds the user folder, nothing is written,
// moved or removed.
TEST_F(ProfileFilesTest, ASecondCopyWritesNothing) {
  Profiles *profiles = startWith({"ann", "bob"}, "ann");
  play("ann", 30000, 5);
  const Names before = savedFiles();
  const std::string progress = readUserFile(fileOf("ann", "pr"));
  // This process gives up its own hold on the folder so that the second lock object can take it
  // and play the other copy.
  UserFolderLock::releaseProcessLock();

  UserFolderLock otherCopy;
  ASSERT_TRUE(otherCopy.acquire(sandbox.userFolder()));
  // A better time than the saved 30000, so there is a real change that save has to refuse.
  LevelProgress::getInstance()->recordResult(1, "lab2", 1, false, true, 1000);
  EXPECT_FALSE(LevelProgress::getInstance()->save());
  EXPECT_FALSE(profiles->writeXML());
  profiles->renameProfile("ann", "cat");
  profiles->deleteProfile("bob");
  // The rename and the delete report nothing here, so the unchanged folder is the proof: the names
  // first, then the content of ann's results.
  EXPECT_EQ(savedFiles(), before);
  EXPECT_EQ(readUserFile(fileOf("ann", "pr")), progress);

  // Nor once the other copy is gone: what this copy holds may be older
  // than what the other saved last.
  otherCopy.release();
  EXPECT_FALSE(profiles->writeXML());
  EXPECT_FALSE(LevelProgress::getInstance()->save());
  EXPECT_EQ(readUserFile(fileOf("ann", "pr")), progress);
}

} // namespace
