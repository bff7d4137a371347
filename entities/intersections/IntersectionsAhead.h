#pragma once
// "entityintersections.xml" read on the worker pool while the store's
// first builders run, so that the store's reading only applies it: the
// build queues the file at its start, and EntityIntersections::readFile
// takes the reading when it gets there (waiting while it runs).
#include "entities/intersections/IntersectionsReading.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

class IntersectionsAhead {
public:
  // The file's reading; none when the quick reader did not take the file
  // (missing, broken or not plain XML): the main thread then reads it as
  // it always did.
  using Result = std::optional<IntersectionsReading>;
  using Job = std::function<Result()>;

  // The job's work: reads and parses the file, then reads its entries.
  // Touches nothing but the file, so it may run on any thread.
  static Result read(const std::string &path);

  // Queues read(path) (or job, for tests) unless one for path is waiting.
  static void start(const std::string &path);
  static void start(const std::string &path, Job job);
  // The reading for path, taken out: none when none was started for path,
  // it was taken already, or the job failed (out of memory).
  static Result take(const std::string &path);
  // Forgets a reading nobody took (a job still running finishes unseen).
  static void dropUnclaimed();
  // A read started and not yet taken.
  static bool pending();
  // Reads taken since the program started.
  static size_t takenCount();
};
