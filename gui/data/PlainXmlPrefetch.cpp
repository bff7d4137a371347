/*
 * Holds reads in one shared map keyed by path: start queues a PlainXmlFile::read there, and take
 * moves the result out to its caller, where null makes readXmlFile read the file itself.
 */
#include "gui/data/PlainXmlPrefetch.h"

#include "engine/src/generic/KFutureMap.h"
#include "gui/data/PlainXml.h"

namespace {

using Reads = KFutureMap<std::string, std::unique_ptr<PlainXmlFile>>;

Reads &reads() {
  static Reads map;
  return map;
}

} // namespace

void PlainXmlPrefetch::start(const std::string &path) {
  // The job gets its own copy of path, as it may outlive the caller's string.
  reads().start(path, [path] { return PlainXmlFile::read(path); });
}

std::unique_ptr<PlainXmlFile> PlainXmlPrefetch::take(const std::string &path) {
  std::optional<std::unique_ptr<PlainXmlFile>> read = reads().take(path);
  return read ? std::move(*read) : nullptr;
}

void PlainXmlPrefetch::dropUnclaimed() {
  // A job still running finishes unseen.
  reads().dropAll(false);
}

size_t PlainXmlPrefetch::pendingCount() { return reads().pendingCount(); }

size_t PlainXmlPrefetch::takenCount() { return reads().takenCount(); }
