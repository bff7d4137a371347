#include "engine/platform/KAtomicFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using testsupport::readFile;
using testsupport::TempDir;

TEST(KAtomicFile, WritesAndReplacesWholeFilesWithoutLeavingTemporaries) {
  TempDir dir;
  std::string path = dir.file("options.xml");
  ASSERT_TRUE(KAtomicFile::write(path, std::string("first version, rather long")));
  ASSERT_TRUE(KAtomicFile::write(path, std::string("second")));
  EXPECT_EQ("second", readFile(path));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

  ASSERT_TRUE(KAtomicFile::write(dir.file("empty"), std::string()));
  EXPECT_TRUE(std::filesystem::exists(dir.file("empty")));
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
  EXPECT_FALSE(std::filesystem::exists(dir.file("folder.tmp")));
  EXPECT_FALSE(KAtomicFile::write("", std::string("x")));
  EXPECT_EQ("saved", readFile(path));
}
