#include "engine/platform/KAtomicFile.h"
#include "engine/platform/KRandom.h"
#include "tests/support/KillPoints.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::readFile;
using testsupport::TempDir;

namespace {

// Every name in the folder.
std::set<std::string> folderEntries(const TempDir &dir) {
  std::set<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
    names.insert(entry.path().filename().string());
  return names;
}

// Temporary files of target in the folder.
int tempCount(const TempDir &dir, const std::string &target) {
  int n = 0;
  for (const std::string &name : folderEntries(dir))
    n += name.compare(0, target.size() + 5, target + ".tmp.") == 0;
  return n;
}

// Version i of a file large enough that a save takes a while: its number,
// then filler, then an end mark.
std::string version(int i) {
  std::string text = "v" + std::to_string(i) + ":";
  text.append(size_t(64 * 1024 + (i % 7) * 1000), char('a' + i % 26));
  return text + ":end";
}

bool isWholeVersion(const std::string &text) {
  if (text.size() < 6 || text[0] != 'v' || text.compare(text.size() - 4, 4, ":end") != 0)
    return false;
  return text == version(std::atoi(text.c_str() + 1));
}

// Saves versions first, first + 1, ... of path, reporting each, until
// the child is killed.
void saveVersions(const std::string &path, int first, const killpoints::SavingChild::Report &report) {
  for (int i = first;; ++i)
    if (KAtomicFile::write(path, version(i)))
      report();
}

} // namespace

TEST(KAtomicFile, WritesAndReplacesWholeFilesWithoutLeavingTemporaries) {
  TempDir dir;
  std::string path = dir.file("options.xml");
  ASSERT_TRUE(KAtomicFile::write(path, std::string("first version, rather long")));
  ASSERT_TRUE(KAtomicFile::write(path, std::string("second")));
  EXPECT_EQ("second", readFile(path));
  ASSERT_TRUE(KAtomicFile::write(dir.file("empty"), std::string()));
  EXPECT_TRUE(std::filesystem::exists(dir.file("empty")));
  EXPECT_EQ(folderEntries(dir), (std::set<std::string>{"options.xml", "empty"}));
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0644));
}

TEST(KAtomicFile, FailureIsReportedAndKeepsTheOldFile) {
  TempDir dir;
  std::string path = dir.file("profile.xml");
  ASSERT_TRUE(KAtomicFile::write(path, std::string("saved")));
  // A folder that does not exist cannot take the temporary file.
  EXPECT_FALSE(KAtomicFile::write(dir.file("missing/profile.xml"), std::string("x")));
  // A target that is a folder cannot be replaced by a file.
  std::filesystem::create_directory(dir.file("folder"));
  EXPECT_FALSE(KAtomicFile::write(dir.file("folder"), std::string("x")));
  EXPECT_FALSE(KAtomicFile::write("", std::string("x")));
  EXPECT_FALSE(KAtomicFile::write(dir.file(""), std::string("x")));
  EXPECT_EQ("saved", readFile(path));
  EXPECT_EQ(folderEntries(dir), (std::set<std::string>{"profile.xml", "folder"}));
}

// A save removes the temporary files of its own target that no live save
// holds, and nothing else.
TEST(KAtomicFile, RemovesOnlyItsOwnStaleTemporaries) {
  TempDir dir;
  const std::set<std::string> kept = {
      "options.xml.tmp.live01", // held by a save in progress
      "options.xml.tmp.ab12",   // not the temporary pattern
      "options.xml.tmp.ab12!x", "options.xml.tmp.ab12345", "options.xml.tmp",
      "other.xml.tmp.dead01",   // another target's
      "xoptions.xml.tmp.dead01"};
  for (const std::string &name : kept)
    ASSERT_TRUE(testsupport::writeFile(dir.file(name), "x"));
  ASSERT_TRUE(testsupport::writeFile(dir.file("options.xml.tmp.dead01"), "half"));
  ASSERT_TRUE(testsupport::writeFile(dir.file("options.xml.tmp.Dead02"), "half"));
  int live = open(dir.file("options.xml.tmp.live01").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);

  ASSERT_TRUE(KAtomicFile::write(dir.file("options.xml"), std::string("saved")));
  std::set<std::string> expected = kept;
  expected.insert("options.xml");
  EXPECT_EQ(folderEntries(dir), expected);
  close(live);
}

// A saver killed at each point of a save never leaves a damaged file: the
// file holds the last version whose rename was reached, and the
// temporaries it leaves are removed by the next save. Kills at random
// moments come on top.
TEST(KAtomicFile, SavesKilledAtEveryPointLoseNothingAndLeaveNoTemporaries) {
  struct Point {
    const char *name;
    bool renamed;   // the version being saved is already in place
    bool leavesTemp; // a temporary stays behind until the next save
  };
  const Point points[] = {{"before-temp", false, false},
                          {"half-written", false, true},
                          {"synced", false, true},
                          {"renamed", true, false}};
  TempDir dir;
  const std::string path = dir.file("progress.xml");
  int first = 0;
  std::string expected;
  for (const Point &point : points)
    for (int skip : {0, 1, 3}) {
      SCOPED_TRACE(std::string(point.name) + ", save " + std::to_string(skip));
      first += 1000;
      killpoints::SavingChild child(point.name, skip, [&](const killpoints::SavingChild::Report &report) {
        saveVersions(path, first, report);
      });
      ASSERT_TRUE(child.started());
      ASSERT_TRUE(child.waitStopped());
      ASSERT_TRUE(child.kill());
      EXPECT_EQ(child.finishedSaves(), skip);
      const int last = point.renamed ? first + skip : first + skip - 1;
      if (last >= first)
        expected = version(last);
      EXPECT_EQ(readFile(path), expected);
      EXPECT_EQ(tempCount(dir, "progress.xml"), point.leavesTemp ? 1 : 0);
    }

  KRandom::seed(22);
  for (int kill = 0; kill < 20; ++kill) {
    killpoints::SavingChild child("", 0, [&](const killpoints::SavingChild::Report &report) {
      saveVersions(path, 100000 + kill * 1000, report);
    });
    ASSERT_TRUE(child.waitSaves(1));
    usleep(useconds_t(KRandom::next() % 4000));
    ASSERT_TRUE(child.kill());
    ASSERT_TRUE(isWholeVersion(readFile(path))) << "after kill " << kill;
  }
  ASSERT_TRUE(KAtomicFile::write(path, version(7)));
  EXPECT_EQ(folderEntries(dir), std::set<std::string>{"progress.xml"});
}

// Two processes saving the same file: a reader always sees one whole
// version, and the last complete save is what stays.
TEST(KAtomicFile, TwoProcessesSavingTheSameFileNeverMixTheirVersions) {
  TempDir dir;
  const std::string path = dir.file("options.xml");
  pid_t savers[2];
  for (int s = 0; s < 2; ++s) {
    savers[s] = fork();
    ASSERT_GE(savers[s], 0);
    if (savers[s] == 0) {
      bool ok = true;
      for (int i = 0; i < 150; ++i)
        ok = KAtomicFile::write(path, version(s * 100000 + i)) && ok;
      _exit(ok ? 0 : 1);
    }
  }
  int reads = 0, running = 2;
  while (running > 0) {
    // Once there, the file never goes away.
    const bool existed = std::filesystem::exists(path);
    std::string text = readFile(path);
    if (existed) {
      ++reads;
      ASSERT_TRUE(isWholeVersion(text)) << "read " << reads << " of size " << text.size();
    }
    for (pid_t &pid : savers) {
      int status = 0;
      if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
        pid = 0;
        --running;
      }
    }
  }
  std::string last = readFile(path);
  EXPECT_TRUE(last == version(149) || last == version(100149));
  EXPECT_EQ(folderEntries(dir), std::set<std::string>{"options.xml"});
}
