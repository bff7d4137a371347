#pragma once
// Reading and writing of the per-user save files (profile list, level
// progress, checkpoints, eaten totals).
//
// Writing goes through the atomic XML save and first keeps the file it
// replaces as NAME.bak. Reading falls back to NAME.bak when NAME exists but
// cannot be read; the unreadable file is moved aside as NAME.bad, never
// overwritten. Nothing is written, moved or removed unless this copy of the
// game holds the user-folder lock.
#include <functional>
#include <string>

class XmlDocument;

namespace SaveFile {

enum class ReadResult {
  Missing,    // no such file: start empty
  Read,       // the file itself
  FromBackup, // the file was damaged; its backup was read
  Unreadable  // damaged, and no usable backup
};

// Takes a parsed document and returns false when it is not the kind of
// file expected; it must leave the caller's data untouched in that case.
using Reader = std::function<bool(const XmlDocument &)>;

// what names the file in log lines ("level progress").
ReadResult read(const std::string &path, const char *what, const Reader &reader);

// Replaces path with the document; false (logged) when nothing was written.
bool write(const std::string &path, const char *what, const XmlDocument &document);

// Removes the file and its backup. A missing file is no error.
void remove(const std::string &path);

// user folder + base + ".xml": where a save file named by its base lies.
std::string userPath(const std::string &base);
std::string backupPath(const std::string &path);
std::string damagedPath(const std::string &path);

} // namespace SaveFile
