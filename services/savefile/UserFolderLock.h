#pragma once
// Only one running copy of the game may write the user folder: the copy
// that holds an exclusive flock on the folder itself. A second copy plays
// on but saves nothing, so two copies never overwrite each other's profiles.
// The kernel drops the lock when the holder exits or is killed.
#include <string>

class UserFolderLock {
public:
  UserFolderLock() = default;
  ~UserFolderLock();
  UserFolderLock(const UserFolderLock &) = delete;
  UserFolderLock &operator=(const UserFolderLock &) = delete;

  // Takes the lock on folder without waiting; true when held afterwards.
  // A lock held on another folder is given up first. heldElsewhere tells
  // whether a failure was another copy's lock.
  bool acquire(const std::string &folder, bool *heldElsewhere = nullptr);
  void release();
  bool isHeldFor(const std::string &folder) const { return fd_ >= 0 && folder_ == folder; }

  // The process's own lock, on the current user folder: taken at the first
  // ask. A copy refused once saves nothing in that folder for the rest of
  // its run, even after the other copy quits, so it never writes back what
  // it read before the other copy's last saves. Every writer of the user
  // folder asks here first. Logs once.
  static bool mayWrite();
  // Gives up the process's lock (shut-down, tests).
  static void releaseProcessLock();

private:
  int fd_ = -1;
  std::string folder_;
};
