#include "services/savefile/SaveFile.h"

#include "engine/platform/KAtomicFile.h"
#include "engine/src/generic/KEngine.h"
#include "gui/app/AppFolders.h"
#include "gui/data/XmlDocument.h"
#include "services/savefile/UserFolderLock.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace SaveFile {

namespace {

// Present in any form: a file we cannot open still must not be replaced.
bool exists(const std::string &path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

bool isRegularFile(const std::string &path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool readAll(const std::string &path, std::string *bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool parse(const std::string &path, const Reader &reader) {
  XmlDocument document;
  return document.loadFile(path) && reader(document);
}

void moveAside(const std::string &path, const char *what) {
  if (!UserFolderLock::mayWrite()) {
    KEngine::log("Damaged %s file %s left in place", what, path.c_str());
    return;
  }
  const std::string aside = damagedPath(path);
  if (std::rename(path.c_str(), aside.c_str()) == 0)
    KEngine::log("Damaged %s file %s moved aside to %s", what, path.c_str(), aside.c_str());
  else
    KEngine::log("Damaged %s file %s could not be moved aside", what, path.c_str());
}

// The file about to be replaced becomes the backup. A hard link shares the
// bytes already on disk, so the backup is as complete as the file was; the
// link is renamed into place so an old backup is replaced in one step.
void keepBackup(const std::string &path, const char *what) {
  if (!isRegularFile(path))
    return;
  const std::string backup = backupPath(path);
  const std::string link = backup + ".tmp";
  ::unlink(link.c_str());
  if (::link(path.c_str(), link.c_str()) == 0) {
    if (std::rename(link.c_str(), backup.c_str()) == 0)
      return;
    ::unlink(link.c_str());
  }
  // No hard links here: copy the bytes instead.
  std::string bytes;
  if (!readAll(path, &bytes) || !KAtomicFile::write(backup, bytes))
    KEngine::log("Could not keep a backup of the %s file %s", what, path.c_str());
}

} // namespace

std::string userPath(const std::string &base) {
  return AppFolders::getInstance()->getUserFolder() + base + ".xml";
}

std::string backupPath(const std::string &path) { return path + ".bak"; }
std::string damagedPath(const std::string &path) { return path + ".bad"; }

ReadResult read(const std::string &path, const char *what, const Reader &reader) {
  if (!exists(path))
    return ReadResult::Missing;
  if (parse(path, reader))
    return ReadResult::Read;
  KEngine::log("The %s file %s could not be read", what, path.c_str());
  moveAside(path, what);
  const std::string backup = backupPath(path);
  if (!exists(backup))
    return ReadResult::Unreadable;
  if (parse(backup, reader)) {
    KEngine::log("Read the %s backup %s instead", what, backup.c_str());
    return ReadResult::FromBackup;
  }
  KEngine::log("The %s backup %s could not be read either", what, backup.c_str());
  moveAside(backup, what);
  return ReadResult::Unreadable;
}

bool write(const std::string &path, const char *what, const XmlDocument &document) {
  if (!UserFolderLock::mayWrite())
    return false;
  KAtomicFile::reachPoint("lock-held");
  keepBackup(path, what);
  KAtomicFile::reachPoint("backup-kept");
  if (!document.saveFile(path)) {
    KEngine::log("Could not write the %s file %s", what, path.c_str());
    return false;
  }
  KAtomicFile::reachPoint("saved");
  return true;
}

void remove(const std::string &path) {
  if (!UserFolderLock::mayWrite())
    return;
  ::unlink(path.c_str());
  ::unlink(backupPath(path).c_str());
}

} // namespace SaveFile
