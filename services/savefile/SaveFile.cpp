#include "services/savefile/SaveFile.h"

#include "engine/platform/KAtomicFile.h"
#include "engine/src/generic/KEngine.h"
#include "gui/app/AppFolders.h"
#include "gui/data/XmlDocument.h"
#include "gui/data/XmlValues.h"
#include "services/savefile/UserFolderLock.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace SaveFile {

namespace {

// Far more damaged copies of one file than any player keeps.
constexpr int kMaxDamagedCopies = 1000;

// Foreign: whole XML of the kind holding nothing its reader knows.
enum class State { Missing, Good, Foreign, Damaged };

struct Inspection {
  State state = State::Missing;
  std::string reason; // why it is damaged
  std::string bytes;  // the file as stored, when good
  std::string note;   // what the reader could not use, for the log line
};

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

// At most limit + 1 bytes of a plain file, never through a link.
bool readBounded(const std::string &path, size_t limit, std::string *bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return false;
  bytes->clear();
  char buffer[16384];
  bool ok = true;
  while (bytes->size() <= limit) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      ok = false;
    if (n <= 0)
      break;
    bytes->append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return ok;
}

// Line ends made LF, as the XML file loader reads them.
std::string withPlainLineEnds(std::string text) {
  size_t out = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      c = '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
    }
    text[out++] = c;
  }
  text.resize(out);
  return text;
}

// For a file's log line: the values it held that the game cannot use, and
// the entries left out for them; empty when there were none.
std::string valuesNote(const Values &values) {
  std::string note;
  const int left = values.leftCount(), dropped = values.droppedCount();
  if (left > 0)
    note = std::to_string(left) + (left == 1 ? " value" : " values") +
           " the game cannot use left at the default (first: " + values.firstLeft() + ")";
  if (dropped > 0)
    note += (note.empty() ? "" : "; ") + std::to_string(dropped) +
            (dropped == 1 ? " entry" : " entries") +
            " dropped for lacking a value the game can use (first: " + values.firstDropped() + ")";
  return note.empty() ? note : ": " + note;
}

Inspection inspect(const std::string &path, const Kind &kind, const Reader &reader) {
  Inspection result;
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) {
      result.state = State::Damaged;
      result.reason = "cannot be examined";
    }
    return result;
  }
  result.state = State::Damaged;
  if (S_ISDIR(st.st_mode)) {
    result.reason = "a folder";
    return result;
  }
  if (S_ISLNK(st.st_mode)) {
    result.reason = "a link";
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    result.reason = "not a plain file";
    return result;
  }
  const std::string tooBig = "larger than " + std::to_string(kMaxBytes >> 20) + " MB";
  if (static_cast<unsigned long long>(st.st_size) > kMaxBytes) {
    result.reason = tooBig;
    return result;
  }
  std::string bytes;
  if (!readBounded(path, kMaxBytes, &bytes)) {
    result.reason = "unreadable";
    return result;
  }
  if (bytes.size() > kMaxBytes) {
    result.reason = tooBig;
    return result;
  }
  if (bytes.empty()) {
    result.reason = "empty";
    return result;
  }
  XmlDocument document;
  if (!document.loadFileText(withPlainLineEnds(bytes), path)) {
    result.reason = "not whole XML";
    return result;
  }
  const XmlElement root = document.getRootElement();
  if (!root.isValid()) {
    result.reason = "no root element";
    return result;
  }
  if (kind.root && root.getName() != kind.root) {
    result.reason = std::string("no <") + kind.root + "> root";
    return result;
  }
  Values values;
  reader(document, values);
  result.note = valuesNote(values);
  // A named root is itself something the reader knows.
  result.state = kind.root || values.isKnown() ? State::Good : State::Foreign;
  result.bytes = std::move(bytes);
  return result;
}

// Moves path to the first free damaged name; never replaces anything.
bool moveAside(const std::string &path, std::string *aside) {
  for (int n = 1; n <= kMaxDamagedCopies; ++n) {
    *aside = damagedPath(path, n);
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside->c_str(), RENAME_NOREPLACE) == 0)
      return true;
    if (errno == EEXIST)
      continue;
    if (errno != EINVAL && errno != ENOSYS)
      return false;
    // A file system without the no-replace rename: the folder lock keeps
    // others out between the look and the move.
    struct stat st;
    if (::lstat(aside->c_str(), &st) == 0)
      continue;
    return std::rename(path.c_str(), aside->c_str()) == 0;
  }
  return false;
}

// The file about to be replaced becomes the backup. A hard link shares the
// bytes already on disk, so the backup is as complete as the file was; the
// link is renamed into place so an old backup is replaced in one step.
bool keepBackup(const std::string &path) {
  if (!isRegularFile(path))
    return true;
  const std::string backup = backupPath(path);
  const std::string link = backup + ".tmp";
  ::unlink(link.c_str());
  if (::link(path.c_str(), link.c_str()) == 0) {
    if (std::rename(link.c_str(), backup.c_str()) == 0)
      return true;
    ::unlink(link.c_str());
  }
  // No hard links here: copy the bytes instead.
  std::string bytes;
  return readAll(path, &bytes) && KAtomicFile::write(backup, bytes);
}

} // namespace

std::string userPath(const std::string &base) {
  return AppFolders::getInstance()->getUserFolder() + base + ".xml";
}

std::string backupPath(const std::string &path) { return path + ".bak"; }

std::string damagedPath(const std::string &path, int n) {
  return n <= 1 ? path + ".bad" : path + ".bad" + std::to_string(n);
}

namespace {

// The file is gone but its backup may not be: a copy killed between moving
// a damaged file aside and writing the backup back leaves just that, and
// the next save would replace the backup with fresh defaults.
ReadResult readMissing(const std::string &path, const Kind &kind, const Reader &reader) {
  const std::string backup = backupPath(path);
  const Inspection saved = inspect(backup, kind, reader);
  if (saved.state == State::Missing)
    return ReadResult::Missing;
  if (saved.state == State::Foreign) {
    // Of no use, yet not damaged: left where it is.
    KEngine::log("The %s file %s is missing and its backup holds nothing the game reads; "
                 "starting afresh",
                 kind.what, path.c_str());
    return ReadResult::Unreadable;
  }
  const bool mayWrite = UserFolderLock::mayWrite();
  if (saved.state == State::Damaged) {
    std::string backupAside;
    if (mayWrite && moveAside(backup, &backupAside))
      KEngine::log("The %s file %s is missing and its backup is damaged (%s); kept as %s, "
                   "starting afresh",
                   kind.what, path.c_str(), saved.reason.c_str(), backupAside.c_str());
    else
      KEngine::log("The %s file %s is missing and its backup is damaged (%s); starting afresh",
                   kind.what, path.c_str(), saved.reason.c_str());
    return ReadResult::Unreadable;
  }
  std::string done;
  if (!mayWrite)
    done = "read from " + backup;
  else if (KAtomicFile::write(path, saved.bytes))
    done = "restored from " + backup;
  else
    done = "read from " + backup + " (could not be written back)";
  KEngine::log("The %s file %s is missing; %s%s", kind.what, path.c_str(), done.c_str(),
               saved.note.c_str());
  return ReadResult::FromBackup;
}

} // namespace

ReadResult read(const std::string &path, const Kind &kind, const Reader &reader) {
  const Inspection file = inspect(path, kind, reader);
  if (file.state == State::Missing)
    return readMissing(path, kind, reader);
  if (file.state == State::Good) {
    if (!file.note.empty())
      KEngine::log("The %s file %s%s", kind.what, path.c_str(), file.note.c_str());
    return ReadResult::Read;
  }

  // Damaged, or another file copied over this one: either way its backup
  // takes its place. What the reader took from a file holding nothing it
  // knows is nothing, so reading the backup over it leaves nothing behind.
  const bool mayWrite = UserFolderLock::mayWrite();
  std::string aside;
  const bool moved = mayWrite && moveAside(path, &aside);
  if (moved)
    KAtomicFile::reachPoint("moved-aside");

  const std::string backup = backupPath(path);
  Inspection saved = inspect(backup, kind, reader);
  if (saved.state == State::Damaged) {
    // A second damaged file gets its own line.
    std::string backupAside;
    if (mayWrite && moveAside(backup, &backupAside))
      KEngine::log("The %s backup %s is damaged (%s); kept as %s", kind.what, backup.c_str(),
                   saved.reason.c_str(), backupAside.c_str());
    else
      KEngine::log("The %s backup %s is damaged (%s); left in place", kind.what, backup.c_str(),
                   saved.reason.c_str());
  }
  const bool fromBackup = saved.state == State::Good;

  std::string done;
  if (!mayWrite)
    done = "left in place";
  else if (moved)
    done = "kept as " + aside;
  else
    done = "could not be moved aside";
  if (!fromBackup)
    done += ", no usable backup: starting afresh";
  else if (moved && KAtomicFile::write(path, saved.bytes))
    done += ", restored from " + backup;
  else if (moved)
    done += ", read from " + backup + " (could not be written back)";
  else
    done += ", read from " + backup;
  if (fromBackup)
    done += saved.note;
  const std::string fault = file.state == State::Foreign ? "holds nothing the game reads"
                                                         : "is damaged (" + file.reason + ")";
  KEngine::log("The %s file %s %s; %s", kind.what, path.c_str(), fault.c_str(), done.c_str());
  return fromBackup ? ReadResult::FromBackup : ReadResult::Unreadable;
}

bool replace(const std::string &path, const std::string &text, bool *backupKept) {
  const bool kept = keepBackup(path);
  if (backupKept)
    *backupKept = kept;
  KAtomicFile::reachPoint("backup-kept");
  if (!KAtomicFile::write(path, text))
    return false;
  KAtomicFile::reachPoint("saved");
  return true;
}

bool write(const std::string &path, const char *what, const XmlDocument &document) {
  if (!UserFolderLock::mayWrite())
    return false;
  KAtomicFile::reachPoint("lock-held");
  bool backupKept = true;
  const bool written = replace(path, document.toText(), &backupKept);
  // One line per file, whatever failed.
  if (!written)
    KEngine::log("Could not write the %s file %s", what, path.c_str());
  else if (!backupKept)
    KEngine::log("Could not keep a backup of the %s file %s", what, path.c_str());
  return written;
}

void remove(const std::string &path) {
  if (!UserFolderLock::mayWrite())
    return;
  ::unlink(path.c_str());
  ::unlink(backupPath(path).c_str());
}

template <typename T, typename Convert>
bool Values::readNumber(const XmlElement &element, const char *name, T *value, T lowest, T highest,
                        Convert convert, bool needed) {
  std::string text;
  const bool there = !element.getStringAttribute(name, &text);
  T v{};
  if (there && convert(text.c_str(), &v) && v >= lowest && v <= highest) {
    *value = v;
    return true;
  }
  if (needed)
    noteDropped(element, there ? std::string(name) + "=\"" + text.substr(0, 64) + "\""
                               : std::string("without ") + name);
  else if (there)
    noteLeft(element, std::string(name) + "=\"" + text.substr(0, 64) + "\"");
  return false;
}

bool Values::readInt(const XmlElement &element, const char *name, int *value, int lowest,
                     int highest) {
  return readNumber(element, name, value, lowest, highest, XmlValues::toInt, false);
}

bool Values::readDouble(const XmlElement &element, const char *name, double *value, double lowest,
                        double highest) {
  return readNumber(element, name, value, lowest, highest, XmlValues::toDouble, false);
}

bool Values::readNeededDouble(const XmlElement &element, const char *name, double *value,
                              double lowest, double highest) {
  return readNumber(element, name, value, lowest, highest, XmlValues::toDouble, true);
}

void Values::noteLeft(const XmlElement &element, const std::string &what) {
  if (left_++ == 0)
    firstLeft_ = "<" + element.getName() + "> " + what;
}

void Values::noteDropped(const XmlElement &element, const std::string &what) {
  if (dropped_++ == 0)
    firstDropped_ = "<" + element.getName() + "> " + what;
}

} // namespace SaveFile
