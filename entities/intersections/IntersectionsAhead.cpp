/*
 * Runs the reading of a file as a job and keeps the result under its path until take collects it.
 * An unusable file and a missing job both end as an empty result.
 */
#include "entities/intersections/IntersectionsAhead.h"

#include "engine/src/generic/KFutureMap.h"
#include "gui/data/PlainXml.h"

#include <utility>

namespace {

KFutureMap<std::string, IntersectionsAhead::Result> g_readings;

} // namespace

IntersectionsAhead::Result IntersectionsAhead::read(const std::string &path) {
  std::unique_ptr<PlainXmlFile> file = PlainXmlFile::read(path);
  if (!file->readable || !file->tree.isRead())
    return std::nullopt;
  // The file and its tree are destroyed on return, so the reading must not point into them.
  return IntersectionsReader::read(file->tree.getRootElement());
}

void IntersectionsAhead::start(const std::string &path) {
  // The path is captured by value, since the job may run after the caller's string is gone.
  start(path, [path] { return read(path); });
}

void IntersectionsAhead::start(const std::string &path, Job job) { g_readings.start(path, std::move(job)); }

IntersectionsAhead::Result IntersectionsAhead::take(const std::string &path) {
  // A failed job comes back as no reading: the caller reads the file itself.
  std::optional<Result> reading = g_readings.take(path);
  // Two layers collapse into one: the outer optional says whether the map had a result, the inner
  // whether the file could be read.
  return reading ? std::move(*reading) : std::nullopt;
}

void IntersectionsAhead::dropUnclaimed() { g_readings.dropAll(false); }

bool IntersectionsAhead::pending() { return g_readings.pendingCount() > 0; }

size_t IntersectionsAhead::takenCount() { return g_readings.takenCount(); }
