#pragma once
// Reading and writing of every file the game keeps in the user folder
// (settings, profile list, level progress, checkpoints, eaten totals,
// advert records).
//
// Writing goes through the atomic save and first keeps the file it
// replaces as NAME.bak. Every kind is read by one rule: a file that is not
// a plain file of at most kMaxBytes, not whole XML or without the kind's
// root element is damaged. A damaged file is moved aside under a name of
// its own (NAME.bad, NAME.bad2, ...: an earlier one is never overwritten),
// NAME.bak is read instead and, when good, written back as NAME; one log
// line tells what happened. A missing file whose backup is there is
// recovered from it the same way.
//
// A file of a kind read under any root that holds nothing its reader knows
// (another file copied over it) is treated the same way: moved aside and
// replaced by its good backup. Only without one does the reader's own
// reading of it (nothing: the defaults) stand.
//
// Anything else is read value by value: a value the game cannot use keeps
// its field's default, an entry of no use without such a value is dropped,
// and the file gets one log line for all of them.
//
// Nothing is written, moved or removed unless this copy of the game holds
// the user-folder lock.
#include <cfloat>
#include <climits>
#include <cstddef>
#include <functional>
#include <string>

class XmlDocument;
class XmlElement;

namespace SaveFile {

// Far above any file the game writes; a bigger one is not read at all.
constexpr size_t kMaxBytes = 8u << 20;

enum class ReadResult {
  Missing,    // no such file nor backup: start empty
  Read,       // the file itself
  FromBackup, // the file was damaged, held nothing known or was missing; its backup was read
  Unreadable  // damaged, holding nothing known or missing, and no usable backup
};

// What a reader met in one file, for the one line the file gets.
class Values {
public:
  // The named number into *value when it is one within lowest..highest.
  // A missing attribute leaves *value as it is; so does text that is no
  // number, or a number out of range, and that one is counted. True when
  // *value was set. Logs nothing.
  bool readInt(const XmlElement &element, const char *name, int *value, int lowest = INT_MIN,
               int highest = INT_MAX);
  bool readDouble(const XmlElement &element, const char *name, double *value,
                  double lowest = -DBL_MAX, double highest = DBL_MAX);
  // As readDouble, for a value its entry is of no use without: when it is
  // missing or unusable the entry is counted as dropped (not as a value
  // left), and the caller leaves the entry out.
  bool readNeededDouble(const XmlElement &element, const char *name, double *value, double lowest,
                        double highest);

  // The file holds something the reader knows.
  void noteKnown() { known_ = true; }
  bool isKnown() const { return known_; }
  // The values left at their defaults, and the first of them as
  // <element> name="text".
  int leftCount() const { return left_; }
  const std::string &firstLeft() const { return firstLeft_; }
  // The entries dropped, and the first as <element> name="text" or
  // <element> without name.
  int droppedCount() const { return dropped_; }
  const std::string &firstDropped() const { return firstDropped_; }

private:
  template <typename T, typename Convert>
  bool readNumber(const XmlElement &element, const char *name, T *value, T lowest, T highest,
                  Convert convert, bool needed);
  void noteLeft(const XmlElement &element, const std::string &what);
  void noteDropped(const XmlElement &element, const std::string &what);

  bool known_ = false;
  int left_ = 0;
  std::string firstLeft_;
  int dropped_ = 0;
  std::string firstDropped_;
};

// Reads a parsed document whose root is the kind's into the caller's data,
// value by value, through values; logs nothing. A reader of a kind with a
// named root need not note what it knows: that root is enough.
using Reader = std::function<void(const XmlDocument &, Values &)>;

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

// user folder + base + ".xml": where a save file named by its base lies.
std::string userPath(const std::string &base);
std::string backupPath(const std::string &path);
// Where the n-th damaged copy of path is kept: NAME.bad, NAME.bad2, ...
std::string damagedPath(const std::string &path, int n = 1);

} // namespace SaveFile
