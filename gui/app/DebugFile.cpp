#include "gui/app/DebugFile.h"

#include "gui/app/AppFolders.h"
#include "engine/src/generic/KEngine.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
DebugFile *g_instance = nullptr;
}

DebugFile *DebugFile::getInstance() {
  if (!g_instance)
    g_instance = new DebugFile(AppFolders::getInstance()->getUserFolder() + "debugfile.txt");
  return g_instance;
}

void DebugFile::close() {
  delete g_instance;
  g_instance = nullptr;
}

namespace {

// Opens path for a new log unless another running copy of the game holds
// it; the lock lasts as long as the file is open. Never through a link nor
// into anything but a plain file: the log is truncated at every start, and
// a link would have that done to whatever it leads to.
std::FILE *openOwnLog(const std::string &path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0)
    return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
      ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return nullptr;
  }
  std::FILE *file = ::fdopen(fd, "w");
  if (!file)
    ::close(fd);
  return file;
}

} // namespace

DebugFile::DebugFile(std::string path) : path_(std::move(path)) {
  file_ = openOwnLog(path_);
  // A second copy of the game keeps its own log ("debugfile2.txt", ...)
  // and leaves the first copy's alone.
  const std::string::size_type dot = path_.rfind(".txt");
  for (int copy = 2; !file_ && copy <= 9 && dot != std::string::npos; ++copy) {
    std::string own = path_.substr(0, dot) + std::to_string(copy) + ".txt";
    struct stat st;
    if (::lstat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
      break; // not held by another copy: it cannot be opened at all
    file_ = openOwnLog(own);
    if (file_)
      path_ = own;
  }
  struct stat st;
  if (!file_ && ::lstat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    KEngine::log("Debug log %s is not a plain file; no debug log this run", path_.c_str());
}

DebugFile::~DebugFile() {
  if (file_)
    std::fclose(file_);
}

void DebugFile::write(const std::string &text) {
  if (!file_)
    return;
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
}
