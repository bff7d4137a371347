// Two real copies of the game on one user folder: the copy that started
// second saves nothing, even after the first has quit, and keeps a debug
// log of its own.
#include "tests/gui/UserFolderSandbox.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Starts the game headless with its output in outFile.
pid_t startCopy(const std::string &outFile) {
  pid_t pid = fork();
  if (pid == 0) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    if (!freopen(outFile.c_str(), "w", stdout) || !freopen(outFile.c_str(), "a", stderr))
      _exit(126);
    execl(GAME_PROGRAM, GAME_PROGRAM, static_cast<char *>(nullptr));
    _exit(127);
  }
  return pid;
}

bool contains(const std::string &path, const char *text) {
  return testsupport::readFile(path).find(text) != std::string::npos;
}

// Waits until the file holds the text; minutes only bound a hang.
bool waitForText(const std::string &path, const char *text, pid_t copy) {
  const auto hang = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while (!contains(path, text)) {
    int status = 0;
    if (std::chrono::steady_clock::now() > hang || waitpid(copy, &status, WNOHANG) == copy)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// SIGTERM ends the game as closing its window does; true on a clean end.
bool quit(pid_t copy) {
  kill(copy, SIGTERM);
  int status = 0;
  return waitpid(copy, &status, 0) == copy && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Stamp {
  std::string bytes;
  ino_t inode = 0;
  bool operator==(const Stamp &o) const { return bytes == o.bytes && inode == o.inode; }
};

// Every file of the folder but the debug logs, with its bytes and inode:
// an atomic save replaces the inode even when the bytes are the same.
std::map<std::string, Stamp> savedFiles(const std::string &folder) {
  std::map<std::string, Stamp> files;
  for (const auto &entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("debugfile", 0) == 0)
      continue;
    struct stat st;
    lstat(entry.path().c_str(), &st);
    files[name] = {testsupport::readFile(entry.path().string()), st.st_ino};
  }
  return files;
}

TEST(SecondCopy, WritesNothingEvenAfterTheFirstQuitsAndLogsToItsOwnFile) {
  UserFolderSandbox sandbox;
  const std::string folder = sandbox.userFolder();
  testsupport::TempDir out;

  const pid_t first = startCopy(out.file("first.txt"));
  ASSERT_GT(first, 0);
  ASSERT_TRUE(waitForText(folder + "debugfile.txt", "Add All Windows", first));
  const pid_t second = startCopy(out.file("second.txt"));
  ASSERT_GT(second, 0);
  ASSERT_TRUE(waitForText(folder + "debugfile2.txt", "Add All Windows", second));
  EXPECT_TRUE(contains(out.file("second.txt"), "Another copy of the game is using the user folder"));

  ASSERT_TRUE(quit(first));
  const auto afterFirst = savedFiles(folder);
  EXPECT_FALSE(afterFirst.empty());
  ASSERT_TRUE(quit(second));
  EXPECT_EQ(savedFiles(folder), afterFirst) << "the second copy wrote a file";

  // Each copy's log is whole: from the start to the end of its shut-down.
  for (const char *log : {"debugfile.txt", "debugfile2.txt"}) {
    SCOPED_TRACE(log);
    const std::string text = testsupport::readFile(folder + log);
    EXPECT_EQ(text.find('\0'), std::string::npos);
    EXPECT_NE(text.find("Add All Windows"), std::string::npos);
    EXPECT_NE(text.find("Delete Manager"), std::string::npos);
  }
}

} // namespace
