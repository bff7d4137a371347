#pragma once
// Reading and writing of every file the game keeps in the user folder
// (settings, profile list, level progress, checkpoints, eaten totals,
// advert records).
//
// Writing goes through the atomic save and first keeps the file it
// replaces as NAME.bak. Every kind is read by one rule: a file that is not
// a plain file of at most kMaxBytes, not XML, without the kind's root
// element or that the kind's reader refuses is damaged. A damaged file is
// moved aside under a name of its own (NAME.bad, NAME.bad2, ...: an earlier
// one is never overwritten), NAME.bak is read instead and, when good,
// written back as NAME; one log line tells what happened. A missing file
// whose backup is there is recovered from it the same way. Nothing is
// written, moved or removed unless this copy of the game holds the
// user-folder lock.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>

class XmlDocument;
class XmlElement;

namespace SaveFile {

// Far above any file the game writes; a bigger one is not read at all.
constexpr size_t kMaxBytes = 8u << 20;

enum class ReadResult {
  Missing,    // no such file nor backup: start empty
  Read,       // the file itself
  FromBackup, // the file was damaged or missing; its backup was read
  Unreadable  // damaged or missing, and no usable backup
};

// Takes a parsed document whose root is the kind's and returns false when
// the rest of it is not that kind's shape; it must leave the caller's data
// untouched then, and log nothing.
using Reader = std::function<bool(const XmlDocument &)>;

struct Kind {
  const char *what; // names the file in log lines ("level progress")
  // The root element every file of the kind has; null for kinds whose
  // older files may carry another root name (the first element is read).
  const char *root;
};

ReadResult read(const std::string &path, const Kind &kind, const Reader &reader);

// Replaces path with the document; false (logged) when nothing was written.
bool write(const std::string &path, const char *what, const XmlDocument &document);
// The same with the file's text, for a caller that checked the folder lock
// itself; logs nothing, so it may run on a worker thread. backupKept tells
// whether the file before was kept (or there was none).
bool replace(const std::string &path, const std::string &text, bool *backupKept = nullptr);

// Removes the file and its backup. A missing file is no error.
void remove(const std::string &path);

// For readers: true when every one of the named attributes that is present
// holds a finite number (an int for ints). Logs nothing.
bool numbersUsable(const XmlElement &element, std::initializer_list<const char *> ints,
                   std::initializer_list<const char *> doubles = {});

// user folder + base + ".xml": where a save file named by its base lies.
std::string userPath(const std::string &base);
std::string backupPath(const std::string &path);
// Where the n-th damaged copy of path is kept: NAME.bad, NAME.bad2, ...
std::string damagedPath(const std::string &path, int n = 1);

} // namespace SaveFile
