#include "entities/intersections/IntersectionsAhead.h"

#include "engine/src/generic/KWorkerPool.h"
#include "gui/data/PlainXml.h"

#include <exception>
#include <future>
#include <mutex>
#include <utility>

namespace {

std::mutex g_lock;
std::string g_path;
std::future<IntersectionsAhead::Result> g_reading;
size_t g_taken = 0;

} // namespace

IntersectionsAhead::Result IntersectionsAhead::read(const std::string &path) {
  std::unique_ptr<PlainXmlFile> file = PlainXmlFile::read(path);
  if (!file->readable || !file->tree.isRead())
    return std::nullopt;
  return IntersectionsReader::read(file->tree.getRootElement());
}

void IntersectionsAhead::start(const std::string &path) {
  start(path, [path] { return read(path); });
}

void IntersectionsAhead::start(const std::string &path, Job job) {
  std::future<Result> dropped;
  std::lock_guard<std::mutex> hold(g_lock);
  dropped = std::move(g_reading);
  g_path = path;
  g_reading = KWorkerPool::submit(std::move(job));
}

IntersectionsAhead::Result IntersectionsAhead::take(const std::string &path) {
  std::future<Result> reading;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    if (!g_reading.valid() || g_path != path)
      return std::nullopt;
    reading = std::move(g_reading);
    ++g_taken;
  }
  try {
    return reading.get();
  } catch (const std::exception &) {
    // The worker ran out of memory: the caller reads the file itself.
    return std::nullopt;
  }
}

void IntersectionsAhead::dropUnclaimed() {
  std::future<Result> dropped;
  std::lock_guard<std::mutex> hold(g_lock);
  dropped = std::move(g_reading);
}

bool IntersectionsAhead::pending() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_reading.valid();
}

size_t IntersectionsAhead::takenCount() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_taken;
}
