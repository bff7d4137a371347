// Damaged saved files, the same for every kind: a damaged file is moved
// aside under a name of its own, its backup is read and written back, and
// one log line tells so.
#include "tests/services/SavedProgressFixture.h"

#include "services/eaten/EatenCounts.h"
#include "services/savefile/SaveFile.h"
#include "services/splashads/SplashShownRecords.h"
#include "tests/engine/EngineLogCapture.h"
#include "tests/services/FileSizeLimit.h"
#include "tests/support/KillPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// One kind of saved file: how to store version v of it and how to tell
// which version a fresh start reads (0: nothing, the defaults).
struct Kind {
  const char *name;
  std::string file; // in the user folder
  const char *root;
  std::function<void(int v)> store;
  std::function<int()> loadedVersion;
  // The saved text with numbers the game cannot use added; null: a kind
  // without numbers.
  std::function<std::string(std::string)> spoil;
  // Older files of the kind may carry another root name: any is read.
  bool anyRoot = false;
  // How the log line for the spoiled file begins after the path.
  std::string spoiledNote = ": 2 values the game cannot use left at the default";
};

// The text with more inserted before its root's closing tag.
std::function<std::string(std::string)> inserting(std::string more) {
  return [more](std::string text) { return text.insert(text.rfind("</"), more); };
}

// The kind's file with its root element named x.
std::string renamedRoot(const Kind &kind, std::string text) {
  const std::string open = std::string("<") + kind.root,
                    close = std::string("</") + kind.root + ">";
  text.replace(text.find(open), open.size(), "<x");
  const size_t end = text.rfind(close);
  if (end != std::string::npos)
    text.replace(end, close.size(), "</x>");
  return text;
}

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
  std::string pathOf(const Kind &kind) const { return userFile(kind.file); }

  // A fresh folder holding only the profile list.
  void startAfresh() {
    crash();
    for (const auto &entry : std::filesystem::directory_iterator(sandbox.userFolder()))
      if (entry.path().filename() != "debugfile.txt")
        std::filesystem::remove_all(entry.path());
    startWith({"ann"}, "ann");
  }
  // A kind saved twice in a fresh folder, so that its backup holds the
  // first version; the file's path.
  std::string savedTwice(const Kind &kind) {
    startAfresh();
    loadAll();
    kind.store(1);
    kind.store(2);
    return pathOf(kind);
  }

  // Every kind of file the game reads back.
  std::vector<Kind> kinds() {
    return {
        {"progress", fileOf("ann", "pr"), "levelprogress",
         [](int v) {
           LevelProgress::getInstance()->recordResult(0, "lab2", 1, false, true, 100000 - v);
           ASSERT_TRUE(LevelProgress::getInstance()->save());
         },
         [] {
           int time = 0;
           LevelProgress::getInstance()->getResult(0, "lab2", 1, false, nullptr, &time);
           return time ? 100000 - time : 0;
         },
         inserting("<level name=\"lab3\" gameversion=\"99999999999\" numplayers=\"nan\" />")},
        {"checkpoints", fileOf("ann", "ml"), "midlevelprogress",
         [](int v) {
           MidLevelProgress::getInstance()->recordCheckpoint("dinofull", "dino3", 1, 1, false, v);
           MidLevelProgress::getInstance()->flush();
         },
         [] {
           double time = 0;
           MidLevelProgress::getInstance()->getCheckpoint("dinofull", 1, 1, false, nullptr, &time);
           return static_cast<int>(time);
         },
         // A checkpoint without a usable time is dropped, not kept at 0.
         inserting("<midlevel multilevelname=\"rome\" numplayers=\"x\" leveltime=\"1\" />"
                   "<midlevel multilevelname=\"egypt\" numplayers=\"y\" leveltime=\"-1\" />"),
         false,
         ": 1 value the game cannot use left at the default (first: <midlevel> numplayers=\"x\"); "
         "1 entry dropped for lacking a value the game can use (first: <midlevel> "
         "leveltime=\"-1\")"},
        {"eaten", fileOf("ann", "ea"), "eatenentities",
         [](int v) {
           EatenList list;
           for (int n = TotalEntitiesEaten::getInstance()->getCounts()->find("dog")->count; n < v;
                ++n)
             list.add(3);
           TotalEntitiesEaten::getInstance()->addEatenCounts(list);
           ASSERT_TRUE(TotalEntitiesEaten::getInstance()->save());
         },
         [] { return TotalEntitiesEaten::getInstance()->getCounts()->find("dog")->count; },
         inserting(
             "<eatenentity name=\"cat\" num=\"nan\" /><eatenentity name=\"bee\" num=\"-4\" />"),
         true},
        {"profile list", "02332p123.xml", "profiles",
         [](int v) {
           Profiles *profiles = Profiles::getInstance();
           profiles->addProfile("v" + std::to_string(v));
           ASSERT_TRUE(profiles->writeXML());
         },
         [] {
           const std::vector<std::string> &names = Profiles::getInstance()->getNames();
           return !names.empty() && names.back()[0] == 'v' ? std::stoi(names.back().substr(1)) : 0;
         },
         nullptr},
        {"settings", "options.xml", "options",
         [](int v) {
           Options::getInstance()->setMusicVolumeValue(v / 10.0);
           ASSERT_TRUE(Options::getInstance()->writeXML());
         },
         [] {
           // A fresh start's read, without the rewrite that follows it.
           Options options;
           options.readXML();
           const double volume = options.getMusicVolume();
           return volume == 0.55 ? 0 : static_cast<int>(std::lround(volume * 10));
         },
         [](std::string text) {
           const std::string effect = "effectvolume=\"";
           text.insert(text.find(effect) + effect.size(), "loud");
           return text.insert(text.find("v1=\"") + 4, "x");
         },
         true},
        {"shown adverts", "splashads.xml", "splashesshown",
         [this](int v) {
           SplashShownRecords records;
           for (int i = 0; i < v; ++i)
             records.markShown("ad");
           ASSERT_TRUE(records.save(userFile("splashads.xml")));
         },
         [this] {
           SplashShownRecords records;
           records.load(userFile("splashads.xml"));
           const SplashShownRecord *ad = records.find("ad");
           return ad ? ad->timesshown : 0;
         },
         inserting("<splashshown name=\"other\" timesshown=\"nan\" runssincelastshown=\"\" />")},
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
    // The cut file is kept aside, not overwritten; the backup stays and is
    // the file again.
    EXPECT_EQ(testsupport::readFile(SaveFile::damagedPath(path)), cut);
    EXPECT_EQ(testsupport::readFile(path), testsupport::readFile(SaveFile::backupPath(path)));
    kind.store(3);
    crash();
    loadAll();
    EXPECT_EQ(kind.loadedVersion(), 3);
    EXPECT_EQ(testsupport::readFile(SaveFile::damagedPath(path)), cut);
    crash();
  }
}

// Every kind of damage to every kind of file: the game reads the backup's
// version, the backup is the file again (so the next start reads it
// without a word), the damaged file is kept beside an earlier one it must
// not replace, and exactly one line is logged.
TEST_F(SaveFileTest, EveryDamageToEveryKindIsKeptAsideAndTheBackupWrittenBack) {
  enum class Left { Bytes, Folder, Link };
  struct Damage {
    const char *name;
    Left left;
    // The damaged text to write over a good file of the kind ("" for a
    // folder or a link).
    std::function<std::string(const Kind &, const std::string &good)> text;
  };
  const Damage damages[] = {
      {"empty", Left::Bytes, [](const Kind &, const std::string &) { return std::string(); }},
      {"cut", Left::Bytes,
       [](const Kind &, const std::string &good) { return good.substr(0, good.size() / 2); }},
      {"junk", Left::Bytes,
       [](const Kind &, const std::string &) {
         return std::string("\x89PNG\r\n\x1a\n\0\xff\xfe<", 12);
       }},
      {"wrong root", Left::Bytes,
       [](const Kind &kind, const std::string &good) { return renamedRoot(kind, good); }},
      // A whole file of the kind, padded past any size a real one reaches.
      {"100 MB", Left::Bytes,
       [](const Kind &, const std::string &good) { return good + std::string(100u << 20, '\n'); }},
      {"folder", Left::Folder, nullptr},
      {"link to a good file", Left::Link, nullptr},
  };
  for (const Kind &kind : kinds()) {
    for (const Damage &damage : damages) {
      if (std::string(damage.name) == "wrong root" && kind.anyRoot)
        continue; // no damage to such a kind
      SCOPED_TRACE(std::string(kind.name) + ", " + damage.name);
      const std::string path = savedTwice(kind);
      const std::string backup = testsupport::readFile(SaveFile::backupPath(path));
      const std::string good = testsupport::readFile(path);
      ASSERT_FALSE(backup.empty());
      ASSERT_NE(backup, good);
      ASSERT_TRUE(testsupport::writeFile(SaveFile::damagedPath(path), "earlier"));

      std::string damaged;
      std::filesystem::remove(path);
      if (damage.left == Left::Folder) {
        std::filesystem::create_directory(path);
        ASSERT_TRUE(testsupport::writeFile(path + "/inside", "x"));
      } else if (damage.left == Left::Link) {
        ASSERT_TRUE(testsupport::writeFile(userFile("elsewhere"), good));
        std::filesystem::create_symlink(userFile("elsewhere"), path);
      } else {
        damaged = damage.text(kind, good);
        ASSERT_TRUE(testsupport::writeFile(path, damaged));
      }

      crash();
      {
        LogCapture log;
        loadAll();
        EXPECT_EQ(kind.loadedVersion(), 1);
        EXPECT_EQ(log.lines.size(), 1u) << ::testing::PrintToString(log.lines);
      }
      EXPECT_EQ(testsupport::readFile(path), backup);
      EXPECT_EQ(testsupport::readFile(SaveFile::backupPath(path)), backup);
      EXPECT_EQ(testsupport::readFile(SaveFile::damagedPath(path)), "earlier");
      const std::string aside = SaveFile::damagedPath(path, 2);
      if (damage.left == Left::Folder)
        EXPECT_TRUE(std::filesystem::is_directory(aside));
      else if (damage.left == Left::Link)
        EXPECT_TRUE(std::filesystem::is_symlink(aside));
      else if (damaged.size() > 1000000)
        EXPECT_EQ(std::filesystem::file_size(aside), damaged.size());
      else
        EXPECT_EQ(testsupport::readFile(aside), damaged);

      // The next start finds a good file.
      crash();
      LogCapture log;
      loadAll();
      EXPECT_EQ(kind.loadedVersion(), 1);
      EXPECT_TRUE(log.lines.empty()) << ::testing::PrintToString(log.lines);
    }
  }
}

// A value the game cannot use costs that value alone (or its entry, when
// the entry is of no use without it): the rest of the file is read, the
// file stays with its backup, and one line tells how many values were left
// at their defaults and how many entries were dropped.
TEST_F(SaveFileTest, AValueTheGameCannotUseKeepsItsDefaultAndTheRestIsRead) {
  for (const Kind &kind : kinds()) {
    if (!kind.spoil)
      continue;
    SCOPED_TRACE(kind.name);
    const std::string path = savedTwice(kind);
    const std::string backup = testsupport::readFile(SaveFile::backupPath(path));
    const std::string spoiled = kind.spoil(testsupport::readFile(path));
    ASSERT_TRUE(testsupport::writeFile(path, spoiled));
    crash();
    {
      LogCapture log;
      loadAll();
      EXPECT_EQ(kind.loadedVersion(), 2);
      ASSERT_EQ(log.lines.size(), 1u) << ::testing::PrintToString(log.lines);
      EXPECT_NE(log.lines[0].find(path + kind.spoiledNote), std::string::npos) << log.lines[0];
    }
    EXPECT_EQ(testsupport::readFile(path), spoiled);
    EXPECT_EQ(testsupport::readFile(SaveFile::backupPath(path)), backup);
    EXPECT_FALSE(std::filesystem::exists(SaveFile::damagedPath(path)));
    crash();
  }
}

// Another whole XML file copied over the settings or the eaten totals holds
// nothing they read: like a damaged file it is kept aside and its good
// backup is read and written back in its place, with one line. Only
// without a good backup does the kind start from its defaults.
TEST_F(SaveFileTest, AFileHoldingNothingItsReaderKnowsIsReplacedByItsBackup) {
  const std::string others[] = {"<profiles active=\"ann\"><profile name=\"ann\" /></profiles>",
                                "<x>text</x>"};
  int checked = 0;
  for (const Kind &kind : kinds()) {
    if (!kind.anyRoot)
      continue;
    for (const std::string &other : others) {
      for (const bool goodBackup : {true, false}) {
        SCOPED_TRACE(kind.name + (", " + other) + (goodBackup ? ", good backup" : ", no backup"));
        ++checked;
        const std::string path = savedTwice(kind);
        const std::string backup = testsupport::readFile(SaveFile::backupPath(path));
        if (!goodBackup)
          std::filesystem::remove(SaveFile::backupPath(path));
        ASSERT_TRUE(testsupport::writeFile(path, other));
        const int expected = goodBackup ? 1 : 0;
        crash();
        {
          LogCapture log;
          loadAll();
          EXPECT_EQ(kind.loadedVersion(), expected);
          ASSERT_EQ(log.lines.size(), 1u) << ::testing::PrintToString(log.lines);
          EXPECT_NE(log.lines[0].find(path + " holds nothing the game reads; kept as " +
                                      SaveFile::damagedPath(path)),
                    std::string::npos)
              << log.lines[0];
        }
        EXPECT_EQ(testsupport::readFile(SaveFile::damagedPath(path)), other);
        if (goodBackup)
          EXPECT_EQ(testsupport::readFile(path), backup);
        else
          EXPECT_FALSE(std::filesystem::exists(path));

        // The next start reads the same without a word; saves go on from it.
        crash();
        {
          LogCapture log;
          loadAll();
          EXPECT_EQ(kind.loadedVersion(), expected);
          EXPECT_TRUE(log.lines.empty()) << ::testing::PrintToString(log.lines);
        }
        kind.store(3);
        crash();
        loadAll();
        EXPECT_EQ(kind.loadedVersion(), 3);
        EXPECT_EQ(testsupport::readFile(SaveFile::damagedPath(path)), other);
        crash();
      }
    }
  }
  EXPECT_EQ(checked, 8);
}

// Without a usable backup a kind starts from its defaults; each damaged
// file (the backup too) is kept aside with one line of its own.
TEST_F(SaveFileTest, AnUnreadableFileWithoutBackupIsMovedAsideAndStartsEmpty) {
  for (const bool damagedBackup : {false, true}) {
    for (const Kind &kind : kinds()) {
      SCOPED_TRACE(std::string(kind.name) + (damagedBackup ? ", damaged backup" : ", no backup"));
      const std::string path = pathOf(kind);
      const std::string backup = SaveFile::backupPath(path);
      // The second round finds the first round's damaged copy.
      const std::string aside = SaveFile::damagedPath(path, damagedBackup ? 2 : 1);
      const std::string garbage = "<levelprogress><level name=\"lab2\"";
      ASSERT_TRUE(testsupport::writeFile(path, garbage));
      std::filesystem::remove(backup);
      if (damagedBackup)
        ASSERT_TRUE(testsupport::writeFile(backup, "<x>"));
      {
        LogCapture log;
        loadAll();
        EXPECT_EQ(kind.loadedVersion(), 0);
        EXPECT_EQ(log.lines.size(), damagedBackup ? 2u : 1u) << ::testing::PrintToString(log.lines);
      }
      EXPECT_EQ(testsupport::readFile(aside), garbage);
      if (damagedBackup) {
        EXPECT_EQ(testsupport::readFile(SaveFile::damagedPath(backup)), "<x>");
        EXPECT_FALSE(std::filesystem::exists(backup));
      }
      kind.store(5);
      EXPECT_EQ(testsupport::readFile(aside), garbage);
      crash();
    }
  }
}

// Settings and eaten totals of older versions may carry another root
// name: such a file is read as it is, without a word (for the other kinds
// it is damage, above).
TEST_F(SaveFileTest, SettingsAndEatenTotalsAreReadUnderAnyRootName) {
  int checked = 0;
  for (const Kind &kind : kinds()) {
    if (!kind.anyRoot)
      continue;
    SCOPED_TRACE(kind.name);
    ++checked;
    const std::string path = savedTwice(kind);
    const std::string older = renamedRoot(kind, testsupport::readFile(path));
    ASSERT_TRUE(testsupport::writeFile(path, older));
    crash();
    LogCapture log;
    loadAll();
    EXPECT_EQ(kind.loadedVersion(), 2);
    EXPECT_TRUE(log.lines.empty()) << ::testing::PrintToString(log.lines);
    EXPECT_EQ(testsupport::readFile(path), older);
    EXPECT_FALSE(std::filesystem::exists(SaveFile::damagedPath(path)));
  }
  EXPECT_EQ(checked, 2);
}

// A file that is gone while its backup is not (what a copy killed between
// moving a damaged file aside and writing its backup back leaves) is the
// backup again, with one log line, and later saves keep it as their
// backup. A damaged backup is kept aside with one line; with no backup
// nothing is said.
TEST_F(SaveFileTest, AMissingFileIsRecoveredFromItsBackup) {
  enum class Backup { Good, Damaged, None };
  for (const Backup state : {Backup::Good, Backup::Damaged, Backup::None}) {
    for (const Kind &kind : kinds()) {
      SCOPED_TRACE(std::string(kind.name) + (state == Backup::Good      ? ", good backup"
                                             : state == Backup::Damaged ? ", damaged backup"
                                                                        : ", no backup"));
      const std::string path = savedTwice(kind);
      const std::string backup = SaveFile::backupPath(path);
      const std::string saved = testsupport::readFile(backup);
      std::filesystem::remove(path);
      if (state == Backup::Damaged)
        ASSERT_TRUE(testsupport::writeFile(backup, "<x>"));
      if (state == Backup::None)
        std::filesystem::remove(backup);
      const int expected = state == Backup::Good ? 1 : 0;

      crash();
      {
        LogCapture log;
        loadAll();
        EXPECT_EQ(kind.loadedVersion(), expected);
        EXPECT_EQ(log.lines.size(), state == Backup::None ? 0u : 1u)
            << ::testing::PrintToString(log.lines);
      }
      if (state == Backup::Good) {
        EXPECT_EQ(testsupport::readFile(path), saved);
        EXPECT_EQ(testsupport::readFile(backup), saved);
      } else if (state == Backup::Damaged) {
        EXPECT_EQ(testsupport::readFile(SaveFile::damagedPath(backup)), "<x>");
        EXPECT_FALSE(std::filesystem::exists(backup));
      }

      // The next start reads the same without a word, and a save there
      // keeps what it read as the backup.
      crash();
      LogCapture log;
      loadAll();
      EXPECT_EQ(kind.loadedVersion(), expected);
      EXPECT_TRUE(log.lines.empty()) << ::testing::PrintToString(log.lines);
      if (state == Backup::Good) {
        kind.store(3);
        EXPECT_EQ(testsupport::readFile(backup), saved);
      }
    }
  }
}

// A copy killed while it recovers a damaged file, after moving the file
// aside and before writing the backup back, loses nothing: the next start
// reads the backup's version and writes it back.
TEST_F(SaveFileTest, ACopyKilledWhileRecoveringLosesNothing) {
  for (const Kind &kind : kinds()) {
    SCOPED_TRACE(kind.name);
    const std::string path = savedTwice(kind);
    const std::string backup = SaveFile::backupPath(path);
    const std::string saved = testsupport::readFile(backup);
    const std::string good = testsupport::readFile(path);
    ASSERT_TRUE(testsupport::writeFile(path, good.substr(0, good.size() / 2)));
    crash();
    {
      // The child holds the folder's lock with this process.
      killpoints::SavingChild child("moved-aside", 0,
                                    [&kind](const killpoints::SavingChild::Report &) {
                                      loadAll();
                                      kind.loadedVersion();
                                    });
      ASSERT_TRUE(child.started());
      ASSERT_TRUE(child.waitStopped());
      ASSERT_TRUE(child.kill());
    }
    ASSERT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(testsupport::readFile(backup), saved);
    {
      LogCapture log;
      loadAll();
      EXPECT_EQ(kind.loadedVersion(), 1);
      EXPECT_EQ(log.lines.size(), 1u) << ::testing::PrintToString(log.lines);
    }
    EXPECT_EQ(testsupport::readFile(path), saved);
    crash();
  }
}

// However a write fails, the file gets one log line.
TEST_F(SaveFileTest, AFailedWriteLogsOneLine) {
  const std::string path = userFile("x.xml");
  const std::string backup = SaveFile::backupPath(path);
  ASSERT_TRUE(testsupport::writeFile(path, "<ok/>"));
  // A folder where the backup goes: no backup can be kept.
  std::filesystem::create_directory(backup);
  ASSERT_TRUE(testsupport::writeFile(backup + "/inside", "x"));
  XmlDocument doc;
  doc.parse("<ok a=\"1\"/>");
  LogCapture log;
  {
    // Nor can the file be written.
    FileSizeLimit tiny(1);
    EXPECT_FALSE(SaveFile::write(path, "test", doc));
  }
  EXPECT_EQ(log.lines, std::vector<std::string>{"Could not write the test file " + path});
  EXPECT_EQ(testsupport::readFile(path), "<ok/>");
  log.lines.clear();
  EXPECT_TRUE(SaveFile::write(path, "test", doc));
  EXPECT_EQ(log.lines,
            std::vector<std::string>{"Could not keep a backup of the test file " + path});
}

TEST_F(SaveFileTest, ReadResultsTellWhereTheDataCameFrom) {
  const std::string path = userFile("x.xml");
  const SaveFile::Kind kind{"test", "ok"};
  auto reader = [](const XmlDocument &, SaveFile::Values &) {};
  EXPECT_EQ(SaveFile::read(path, kind, reader), SaveFile::ReadResult::Missing);
  ASSERT_TRUE(testsupport::writeFile(path, "<ok/>"));
  EXPECT_EQ(SaveFile::read(path, kind, reader), SaveFile::ReadResult::Read);

  XmlDocument doc;
  doc.parse("<ok/>");
  ASSERT_TRUE(SaveFile::write(path, "test", doc));
  ASSERT_TRUE(testsupport::writeFile(path, "<wrong/>")); // well-formed, but not ours
  EXPECT_EQ(SaveFile::read(path, kind, reader), SaveFile::ReadResult::FromBackup);
  // Under any root, a file holding nothing the reader knows is no better.
  ASSERT_TRUE(testsupport::writeFile(path, "<wrong/>"));
  auto knowsOk = [](const XmlDocument &document, SaveFile::Values &values) {
    if (document.getRootElement().getName() == "ok")
      values.noteKnown();
  };
  EXPECT_EQ(SaveFile::read(path, SaveFile::Kind{"test", nullptr}, knowsOk),
            SaveFile::ReadResult::FromBackup);
  EXPECT_EQ(testsupport::readFile(path), "<ok/>");

  ASSERT_TRUE(testsupport::writeFile(path, ""));
  ASSERT_TRUE(testsupport::writeFile(SaveFile::backupPath(path), "<ok"));
  EXPECT_EQ(SaveFile::read(path, kind, reader), SaveFile::ReadResult::Unreadable);
  EXPECT_EQ(testsupport::readFile(SaveFile::backupPath(path) + ".bad"), "<ok");

  // A folder where the file should be is no file to read or replace.
  std::filesystem::create_directory(userFile("d.xml"));
  EXPECT_EQ(SaveFile::read(userFile("d.xml"), kind, reader), SaveFile::ReadResult::Unreadable);
  EXPECT_TRUE(std::filesystem::is_directory(userFile("d.xml.bad")));
}

} // namespace
