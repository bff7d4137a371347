/*
 * Keeps one process-wide map of background decodes, keyed by path and channel count. start()
 * queues jobs that decode and widen a picture, take() moves a finished one out to the caller and
 * counts it, and dropAll() empties the map.
 */
#include "engine/sdl/KPicturePrefetch.h"

#include "engine/sdl/KPictureDecoder.h"
#include "engine/src/generic/KFutureMap.h"

#include <atomic>
#include <memory>
#include <utility>

namespace {

// Null when the decode failed.
using Decodes = KFutureMap<std::pair<std::string, int>, std::unique_ptr<KPictureDecoder>>;

std::atomic<size_t> g_handedOver{0};

Decodes &decodes() {
  static Decodes map;
  return map;
}

} // namespace

void KPicturePrefetch::start(const std::vector<std::string> &paths, int wantedChannels) {
  for (const std::string &path : paths)
    decodes().start({path, wantedChannels}, [path, wantedChannels] {
      auto picture = std::make_unique<KPictureDecoder>();
      if (!picture->decodeFileNow(path.c_str(), wantedChannels))
        picture.reset();
      else
        picture->widenRgb();
      return picture;
    });
}

bool KPicturePrefetch::take(const char *path, int wantedChannels, KPictureDecoder &picture) {
  std::optional<std::unique_ptr<KPictureDecoder>> decoded = decodes().take({path, wantedChannels});
  // Two kinds of miss end here: no job was started for this key, or its decode failed and left a
  // null pointer. The counter stays unchanged for both.
  if (!decoded || !*decoded)
    return false;
  picture = std::move(**decoded);
  ++g_handedOver;
  return true;
}

void KPicturePrefetch::dropAll() {
  // Waiting here frees the pixels now rather than whenever a worker ends.
  decodes().dropAll(true);
}

size_t KPicturePrefetch::pendingCount() { return decodes().pendingCount(); }

size_t KPicturePrefetch::handedOverCount() { return g_handedOver.load(); }
