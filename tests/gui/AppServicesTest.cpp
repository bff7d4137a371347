/*
 * Checks the log, folder, language, platform and random-number services that the application
 * reaches mostly through shared instances. The log and folder tests build a UserFolderSandbox
 * before they ask for an instance, because the expected paths are formed from its user folder. A
 * shared instance outlives the statement that fetches it, so a test that needs a fresh start
 * closes the log between runs, and the language and random tests destroy theirs at the end. The
 * remaining tests work on local objects, whose results depend on the constructor argument alone.
 */
#include "gui/app/AppFolders.h"
#include "gui/app/DebugFile.h"
#include "gui/app/Languages.h"
#include "gui/app/PlatformServices.h"
#include "gui/app/Random.h"
#include "tests/support/TestSupport.h"
#include "tests/gui/UserFolderSandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(DebugLog, LinesAreVerbatimAndOnDiskAtOnce) {
  UserFolderSandbox sandbox;
  DebugFile *log = DebugFile::getInstance();
  // The file name is appended without a separator, so the user folder string has to end in one.
  EXPECT_EQ(log->getPath(), sandbox.userFolder() + "debugfile.txt");
  log->write("CreateGameWindow");
  // Read while the file is still open: every line is flushed as written.
  EXPECT_EQ(sandbox.debugLog(), "CreateGameWindow\n");
  // The text must be copied, not used as a format: %s and %n would otherwise reach for arguments
  // that were not passed.
  log->write("path C:/100%s/%d done %n");
  // An empty line still writes its newline, hence the two newlines that end the expected text.
  log->write("");
  EXPECT_EQ(sandbox.debugLog(), "CreateGameWindow\npath C:/100%s/%d done %n\n\n");
}

TEST(DebugLog, NewRunTruncatesOldLog) {
  UserFolderSandbox sandbox;
  DebugFile::getInstance()->write("first run");
  // Closing ends the first run. The next getInstance() starts a new log over the same path, so
  // "first run" is gone.
  DebugFile::close();
  DebugFile::getInstance()->write("second run");
  EXPECT_EQ(sandbox.debugLog(), "second run\n");
}

TEST(DebugLog, UnopenableFileSkipsWrites) {
  UserFolderSandbox sandbox;
  // A folder where the log file should be.
  std::filesystem::create_directories(sandbox.userFolder() + "debugfile.txt");
  // There is no value to check: the test passes if the call returns although the path cannot be
  // opened as a file.
  DebugFile::getInstance()->write("nowhere to go");
  SUCCEED();
}

// A link where the log belongs is never followed: not to a file, which
// the truncation at start would empty, nor to nothing, which would create it.
TEST(DebugLog, ALinkInItsPlaceIsNotFollowed) {
  // The first pass links to an existing file, the second to a path where nothing exists.
  for (bool dangling : {false, true}) {
    SCOPED_TRACE(dangling);
    UserFolderSandbox sandbox;
    testsupport::TempDir outside;
    const std::string target = outside.file("elsewhere.txt");
    if (!dangling)
      ASSERT_TRUE(testsupport::writeFile(target, "kept\n"));
    // The folder has to exist before the link can be placed in it, and the link before the log is
    // first used.
    std::filesystem::create_directories(sandbox.userFolder());
    std::filesystem::create_symlink(target, sandbox.userFolder() + "debugfile.txt");
    DebugFile::getInstance()->write("not here");
    EXPECT_EQ(std::filesystem::exists(target), !dangling);
    if (!dangling)
      EXPECT_EQ(testsupport::readFile(target), "kept\n");
    // The log is shared between passes, so it is closed here to let the next sandbox start with
    // its own.
    DebugFile::close();
  }
}

TEST(Folders, UserAndAssetFolders) {
  UserFolderSandbox sandbox;
  AppFolders *f = AppFolders::getInstance();
  EXPECT_EQ(f->getUserFolder(), sandbox.userFolder());
  EXPECT_TRUE(std::filesystem::is_directory(f->getUserFolder())); // created for us

  std::string assets = f->getAssetsFolder();
  EXPECT_EQ(assets.front(), '/');
  // The subtraction below would wrap round for a shorter string, so the test stops here first.
  ASSERT_GE(assets.size(), 7u);
  EXPECT_EQ(assets.substr(assets.size() - 7), "assets/");
  EXPECT_EQ(assets.find('\\'), std::string::npos);
  EXPECT_EQ(f->getScriptsFolder(), assets + "scripts/");
  EXPECT_EQ(f->getLevelsFolder(), assets + "levels/");
  EXPECT_EQ(f->getGraphicsFolder(), assets + "graphics/");
  EXPECT_EQ(f->getSoundsFolder(), assets + "sounds/");
  EXPECT_EQ(f->getFontsFolder(), assets + "fonts/");
}

TEST(Folders, ListFilesSortedByBytesWithoutFolders) {
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::writeFile(dir.file("b.xml"), "b"));
  ASSERT_TRUE(testsupport::writeFile(dir.file("A.xml"), "a"));
  ASSERT_TRUE(testsupport::writeFile(dir.file("a.xml"), "a"));
  std::filesystem::create_directory(dir.file("Sub"));
  // The entry already present shows that listFiles appends. It stays in front although it would
  // sort last, so the sorting covers just the new names.
  std::vector<std::string> names{"kept"};
  AppFolders::listFiles(dir.path(), names);
  EXPECT_EQ(names, (std::vector<std::string>{"kept", "A.xml", "a.xml", "b.xml"}));

  // A missing folder adds nothing and clears nothing: the four names from before remain.
  AppFolders::listFiles(dir.file("missing"), names);
  EXPECT_EQ(names.size(), 4u);
}

TEST(Language, JapaneseAndInternational) {
  // Indexed by language number: 0 and 4 are not international, and 4 is the Japanese one.
  const bool international[] = {false, true, true, true, false, true, true, true};
  for (int i = 0; i < 8; ++i) {
    Languages lang(i);
    EXPECT_EQ(lang.isJapanese(), i == 4) << i;
    EXPECT_EQ(lang.isInternational(), international[i]) << i;
  }
  EXPECT_EQ(Languages::getInstance()->getLanguage(), 0);
  Languages::destroy();
}

TEST(Platform, EveryOtherPlatformAnswersNo) {
  PlatformServices p;
  p.init();
  p.update();
  p.setTextInputArea(1, 2, 3, 4);
  p.onVictoryShown();
  EXPECT_FALSE(p.isPauseRequested());
  EXPECT_FALSE(p.skipTextInputArea());
  EXPECT_FALSE(PlatformServices::isSteamDeck());
}

TEST(MersenneTwister, ReferenceSequence) {
  // The reference generator's outputs for its default seed.
  Random r(5489);
  EXPECT_EQ(r.next(), 3499211612u);
  EXPECT_EQ(r.next(), 581869302u);
  EXPECT_EQ(r.next(), 3890346734u);
  // 10000th output, after several regenerations of the state.
  Random s(5489);
  // The generator's state holds 624 words, so output 10000 comes from the 17th batch (16 * 624 =
  // 9984).
  uint32_t v = 0;
  for (int i = 0; i < 10000; ++i)
    v = s.next();
  EXPECT_EQ(v, 4123659995u);
}

TEST(MersenneTwister, SameSecondSameValues) {
  Random a(1700000000u), b(1700000000u), c(1700000001u);
  bool differs = false;
  for (int i = 0; i < 5; ++i) {
    uint32_t x = a.next();
    EXPECT_EQ(x, b.next());
    // One difference in five draws is enough, since a single pair from two seeds could be equal by
    // chance.
    differs |= x != c.next();
  }
  EXPECT_TRUE(differs);
  // No value is expected here, because the test does not choose the shared generator's seed.
  Random::getInstance()->next();
  Random::destroy();
}

} // namespace
