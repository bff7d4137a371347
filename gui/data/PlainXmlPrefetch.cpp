#include "gui/data/PlainXmlPrefetch.h"

#include "engine/src/generic/KWorkerPool.h"
#include "gui/data/PlainXml.h"

#include <exception>
#include <future>
#include <map>
#include <mutex>

namespace {

std::mutex g_lock;
std::map<std::string, std::future<std::unique_ptr<PlainXmlFile>>> g_pending;
size_t g_taken = 0;

} // namespace

void PlainXmlPrefetch::start(const std::string &path) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (g_pending.count(path) != 0)
    return;
  g_pending.emplace(path, KWorkerPool::submit([path] { return PlainXmlFile::read(path); }));
}

std::unique_ptr<PlainXmlFile> PlainXmlPrefetch::take(const std::string &path) {
  std::future<std::unique_ptr<PlainXmlFile>> read;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = g_pending.find(path);
    if (it == g_pending.end())
      return nullptr;
    read = std::move(it->second);
    g_pending.erase(it);
    ++g_taken;
  }
  try {
    return read.get();
  } catch (const std::exception &) {
    // Out of memory on the worker: the caller reads the file itself.
    return nullptr;
  }
}

void PlainXmlPrefetch::dropUnclaimed() {
  std::map<std::string, std::future<std::unique_ptr<PlainXmlFile>>> dropped;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    dropped.swap(g_pending);
  }
}

size_t PlainXmlPrefetch::pendingCount() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_pending.size();
}

size_t PlainXmlPrefetch::takenCount() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_taken;
}
