#pragma once
// XML files read and run through the quick reader on the worker threads
// ahead of the readers that want them: start-up names its big files first
// thing, and readXmlFile takes each one when its reader gets there.
#include <memory>
#include <string>

struct PlainXmlFile;

class PlainXmlPrefetch {
public:
  // Queues the file's read and parse, unless one for that path is waiting.
  static void start(const std::string &path);
  // The prefetched read of path, taken out (waiting while it runs); null
  // when none was started, it was taken already or the worker ran out of
  // memory (the caller then reads the file itself).
  static std::unique_ptr<PlainXmlFile> take(const std::string &path);
  // Forgets every read nobody took (a job still running finishes unseen).
  static void dropUnclaimed();
  // Reads started and not yet taken.
  static size_t pendingCount();
  // Reads taken since the program started: a reader that asks for another
  // path than the one read ahead leaves this behind.
  static size_t takenCount();
};
