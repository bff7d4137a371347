// Damaged save files: a cut file is read from its backup, an unreadable
// one is moved aside and never overwritten.
#include "tests/services/SavedProgressFixture.h"

#include "services/eaten/EatenCounts.h"
#include "services/savefile/SaveFile.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One kind of save file: how to store version v of it and how to tell
// which version a fresh load found (0: nothing).
struct Kind {
  const char *name;
  const char *suffix; // of the profile's file; empty for the list file
  std::function<void(int v)> store;
  std::function<int()> loadedVersion;
};

class SaveFileTest : public SavedProgressTest {
protected:
  SaveFileTest() { startWith({"ann"}, "ann"); }

  // The game stops without saving anything more.
  static void crash() {
    Profiles::destroyInstance();
    destroyStores();
  }
  static void loadAll() {
    LevelProgress::getInstance()->load("ann");
    MidLevelProgress::getInstance()->load("ann");
    TotalEntitiesEaten::getInstance()->load("ann", "");
  }
  std::string pathOf(const Kind &kind) const {
    return *kind.suffix ? userFile(fileOf("ann", kind.suffix)) : userFile("02332p123.xml");
  }

  std::vector<Kind> kinds() {
    return {
        {"progress", "pr",
         [](int v) {
           LevelProgress::getInstance()->recordResult(0, "lab2", 1, false, true, 100000 - v);
           ASSERT_TRUE(LevelProgress::getInstance()->save());
         },
         [] {
           int time = 0;
           LevelProgress::getInstance()->getResult(0, "lab2", 1, false, nullptr, &time);
           return time ? 100000 - time : 0;
         }},
        {"checkpoints", "ml",
         [](int v) {
           MidLevelProgress::getInstance()->recordCheckpoint("dinofull", "dino3", 1, 1, false, v);
           MidLevelProgress::getInstance()->flush();
         },
         [] {
           double time = 0;
           MidLevelProgress::getInstance()->getCheckpoint("dinofull", 1, 1, false, nullptr, &time);
           return static_cast<int>(time);
         }},
        {"eaten", "ea",
         [](int v) {
           EatenList list;
           for (int n = TotalEntitiesEaten::getInstance()->getCounts()->find("dog")->count; n < v;
                ++n)
             list.add(3);
           TotalEntitiesEaten::getInstance()->addEatenCounts(list);
           ASSERT_TRUE(TotalEntitiesEaten::getInstance()->save());
         },
         [] { return TotalEntitiesEaten::getInstance()->getCounts()->find("dog")->count; }},
        {"profile list", "",
         [](int v) {
           Profiles *profiles = Profiles::getInstance();
           profiles->addProfile("v" + std::to_string(v));
           ASSERT_TRUE(profiles->writeXML());
         },
         [] {
           const std::string last = Profiles::getInstance()->getNames().back();
           return last[0] == 'v' ? std::stoi(last.substr(1)) : 0;
         }},
    };
  }
};

TEST_F(SaveFileTest, ACutFileIsReadFromItsBackup) {
  for (const Kind &kind : kinds()) {
    SCOPED_TRACE(kind.name);
    loadAll();
    kind.store(1);
    kind.store(2);
    const std::string path = pathOf(kind);
    const std::string full = testsupport::readFile(path);
    const std::string cut = full.substr(0, full.size() / 2);
    crash();
    ASSERT_TRUE(testsupport::writeFile(path, cut));
    loadAll();
    EXPECT_EQ(kind.loadedVersion(), 1);
    // The cut file is kept aside, not overwritten; the backup stays.
    EXPECT_EQ(testsupport::readFile(SaveFile::damagedPath(path)), cut);
    EXPECT_FALSE(std::filesystem::exists(path));
    kind.store(3);
    crash();
    loadAll();
    EXPECT_EQ(kind.loadedVersion(), 3);
    EXPECT_EQ(testsupport::readFile(SaveFile::damagedPath(path)), cut);
    crash();
  }
}

TEST_F(SaveFileTest, AnUnreadableFileWithoutBackupIsMovedAsideAndStartsEmpty) {
  for (const Kind &kind : kinds()) {
    SCOPED_TRACE(kind.name);
    const std::string path = pathOf(kind);
    const std::string garbage = "<levelprogress><level name=\"lab2\"";
    ASSERT_TRUE(testsupport::writeFile(path, garbage));
    loadAll();
    if (*kind.suffix)
      EXPECT_EQ(kind.loadedVersion(), 0);
    else
      EXPECT_TRUE(Profiles::getInstance()->getNames().empty());
    EXPECT_EQ(testsupport::readFile(SaveFile::damagedPath(path)), garbage);
    kind.store(5);
    EXPECT_EQ(testsupport::readFile(SaveFile::damagedPath(path)), garbage);
    crash();
  }
}

TEST_F(SaveFileTest, ReadResultsTellWhereTheDataCameFrom) {
  const std::string path = userFile("x.xml");
  auto reader = [](const XmlDocument &doc) { return doc.getRootElement().getName() == "ok"; };
  EXPECT_EQ(SaveFile::read(path, "test", reader), SaveFile::ReadResult::Missing);
  ASSERT_TRUE(testsupport::writeFile(path, "<ok/>"));
  EXPECT_EQ(SaveFile::read(path, "test", reader), SaveFile::ReadResult::Read);

  XmlDocument doc;
  doc.parse("<ok/>");
  ASSERT_TRUE(SaveFile::write(path, "test", doc));
  ASSERT_TRUE(testsupport::writeFile(path, "<wrong/>")); // well-formed, but not ours
  EXPECT_EQ(SaveFile::read(path, "test", reader), SaveFile::ReadResult::FromBackup);

  ASSERT_TRUE(testsupport::writeFile(path, ""));
  ASSERT_TRUE(testsupport::writeFile(SaveFile::backupPath(path), "<ok"));
  EXPECT_EQ(SaveFile::read(path, "test", reader), SaveFile::ReadResult::Unreadable);
  EXPECT_EQ(testsupport::readFile(SaveFile::backupPath(path) + ".bad"), "<ok");

  // A folder where the file should be is no file to read or replace.
  std::filesystem::create_directory(userFile("d.xml"));
  EXPECT_EQ(SaveFile::read(userFile("d.xml"), "test", reader), SaveFile::ReadResult::Unreadable);
  EXPECT_TRUE(std::filesystem::is_directory(userFile("d.xml.bad")));
}

} // namespace
