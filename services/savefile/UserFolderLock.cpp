#include "services/savefile/UserFolderLock.h"

#include "engine/src/generic/KEngine.h"
#include "gui/app/AppFolders.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

UserFolderLock g_processLock;
// The folder whose lock another copy held at the last ask, to log once.
std::string g_refusedFolder;
// Whether another copy held it then (rather than the folder being missing).
bool g_otherCopy = false;

} // namespace

UserFolderLock::~UserFolderLock() { release(); }

bool UserFolderLock::acquire(const std::string &folder, bool *heldElsewhere) {
  if (heldElsewhere)
    *heldElsewhere = false;
  if (isHeldFor(folder))
    return true;
  release();
  if (folder.empty())
    return false;
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return false;
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    if (heldElsewhere)
      *heldElsewhere = errno == EWOULDBLOCK;
    ::close(fd);
    return false;
  }
  fd_ = fd;
  folder_ = folder;
  return true;
}

void UserFolderLock::release() {
  if (fd_ >= 0)
    ::close(fd_); // closing the only descriptor drops the flock
  fd_ = -1;
  folder_.clear();
}

bool UserFolderLock::mayWrite() {
  const std::string folder = AppFolders::getInstance()->getUserFolder();
  if (g_processLock.isHeldFor(folder))
    return true;
  // A copy refused once never writes there: what it read at start-up may
  // be older than what the other copy saves before it quits.
  if (g_refusedFolder == folder && g_otherCopy)
    return false;
  if (g_processLock.acquire(folder, &g_otherCopy)) {
    g_refusedFolder.clear();
    return true;
  }
  if (g_refusedFolder != folder) {
    if (folder.empty())
      KEngine::log("No user folder; nothing is saved");
    else if (g_otherCopy)
      KEngine::log("Another copy of the game is using the user folder %s; this copy saves nothing",
                   folder.c_str());
    else
      KEngine::log("The user folder %s cannot be opened; nothing is saved", folder.c_str());
    g_refusedFolder = folder;
  }
  return false;
}

void UserFolderLock::releaseProcessLock() {
  g_processLock.release();
  g_refusedFolder.clear();
  g_otherCopy = false;
}
