#include "engine/sdl/KPicturePrefetch.h"

#include "engine/sdl/KPictureDecoder.h"
#include "engine/src/generic/KWorkerPool.h"

#include <future>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace {

using Key = std::pair<std::string, int>;
// Null when the decode failed.
using Decode = std::future<std::unique_ptr<KPictureDecoder>>;

std::mutex g_mutex;
size_t g_handedOver = 0;

std::map<Key, Decode> &pending() {
  static std::map<Key, Decode> decodes;
  return decodes;
}

} // namespace

void KPicturePrefetch::start(const std::vector<std::string> &paths, int wantedChannels) {
  for (const std::string &path : paths) {
    Key key(path, wantedChannels);
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      if (pending().count(key))
        continue;
    }
    Decode decode = KWorkerPool::submit([path, wantedChannels] {
      auto picture = std::make_unique<KPictureDecoder>();
      if (!picture->decodeFileNow(path.c_str(), wantedChannels))
        picture.reset();
      else
        picture->widenRgb();
      return picture;
    });
    std::lock_guard<std::mutex> lock(g_mutex);
    pending().emplace(std::move(key), std::move(decode));
  }
}

bool KPicturePrefetch::take(const char *path, int wantedChannels, KPictureDecoder &picture) {
  Decode decode;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (pending().empty())
      return false;
    auto found = pending().find(Key(path, wantedChannels));
    if (found == pending().end())
      return false;
    decode = std::move(found->second);
    pending().erase(found);
  }
  std::unique_ptr<KPictureDecoder> decoded;
  try {
    decoded = decode.get();
  } catch (const std::exception &) {
    // Out of memory on the worker: the caller reads the file itself.
    return false;
  }
  if (!decoded)
    return false;
  picture = std::move(*decoded);
  std::lock_guard<std::mutex> lock(g_mutex);
  ++g_handedOver;
  return true;
}

void KPicturePrefetch::dropAll() {
  std::map<Key, Decode> dropped;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    dropped.swap(pending());
  }
  // Waiting here frees the pixels now rather than whenever a worker ends.
  for (auto &entry : dropped)
    entry.second.wait();
}

size_t KPicturePrefetch::pendingCount() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return pending().size();
}

size_t KPicturePrefetch::handedOverCount() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_handedOver;
}
