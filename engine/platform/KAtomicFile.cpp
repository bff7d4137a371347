#include "engine/platform/KAtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace KAtomicFile {

namespace {

// mkstemp's six random characters follow this after the target's name.
const char kTempMarker[] = ".tmp.";
const size_t kRandomLength = 6;

PointHook g_pointHook = nullptr;

bool writeAll(int fd, const char *p, size_t left) {
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

void splitPath(const std::string &path, std::string &folder, std::string &name) {
  std::string::size_type slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    folder = ".";
    name = path;
  } else {
    folder = path.substr(0, slash == 0 ? 1 : slash);
    name = path.substr(slash + 1);
  }
}

// Makes the rename itself durable.
void syncFolder(const std::string &folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

bool isOurTempName(const std::string &entry, const std::string &prefix) {
  if (entry.size() != prefix.size() + kRandomLength || entry.compare(0, prefix.size(), prefix) != 0)
    return false;
  for (size_t i = prefix.size(); i < entry.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(entry[i]);
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
      return false;
  }
  return true;
}

// A writer holds an exclusive lock on its temporary file until the rename
// is done, so a file whose lock can be taken was left by a save that died.
// Only that file is removed, and only while the name still leads to it.
void removeIfStale(const std::string &tempPath) {
  int fd = ::open(tempPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return;
  struct stat opened, named;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
      S_ISREG(opened.st_mode) && ::lstat(tempPath.c_str(), &named) == 0 &&
      named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
    ::unlink(tempPath.c_str());
  ::close(fd);
}

void removeStaleTemps(const std::string &folder, const std::string &prefix) {
  DIR *dir = ::opendir(folder.c_str());
  if (!dir)
    return;
  while (struct dirent *entry = ::readdir(dir)) {
    std::string entryName = entry->d_name;
    if (isOurTempName(entryName, prefix))
      removeIfStale(folder + "/" + entryName);
  }
  ::closedir(dir);
}

// A temporary file of a name of its own (two saves of the same file never
// share one), locked for as long as it is being written. Another save may
// take a file for stale in the moment between its creation and the lock:
// then the name no longer leads to it and the caller tries a new one.
int createLockedTemp(const std::string &prefix, std::string &tmp) {
  tmp = prefix + std::string(kRandomLength, 'X');
  int fd = ::mkostemp(&tmp[0], O_CLOEXEC);
  if (fd < 0)
    return -1;
  // Where the file system has no locks, no save can take the lock either,
  // so nothing removes the file while it is written.
  ::flock(fd, LOCK_EX);
  struct stat opened, named;
  if (::fstat(fd, &opened) == 0 && ::lstat(tmp.c_str(), &named) == 0 &&
      named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
    return fd;
  ::close(fd);
  return -1;
}

} // namespace

void setPointHook(PointHook hook) { g_pointHook = hook; }

void reachPoint(const char *point) {
  if (g_pointHook)
    g_pointHook(point);
}

bool write(const std::string &path, const void *data, size_t size) {
  if (path.empty())
    return false;
  std::string folder, name;
  splitPath(path, folder, name);
  if (name.empty())
    return false;
  const std::string prefix = name + kTempMarker;
  removeStaleTemps(folder, prefix);
  reachPoint("before-temp");

  int fd = -1;
  std::string tmp;
  for (int attempt = 0; attempt < 5 && fd < 0; ++attempt)
    fd = createLockedTemp(path + kTempMarker, tmp);
  if (fd < 0)
    return false;
  const char *bytes = static_cast<const char *>(data);
  const size_t half = size / 2;
  bool ok = ::fchmod(fd, 0644) == 0 && writeAll(fd, bytes, half);
  if (ok)
    reachPoint("half-written");
  ok = ok && writeAll(fd, bytes + half, size - half) && ::fsync(fd) == 0;
  if (ok)
    reachPoint("synced");
  ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
  if (ok)
    reachPoint("renamed");
  else
    ::unlink(tmp.c_str());
  // The lock goes only now, after the rename.
  ::close(fd);
  if (!ok)
    return false;
  syncFolder(folder);
  return true;
}

} // namespace KAtomicFile
