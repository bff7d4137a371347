/*
 * Lets vorbisfile read a byte array as if it were a file: read, seek and tell all work on the one
 * position in the KVorbisMemory given as source.
 */
#include "engine/sdl/KVorbisMemory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

size_t readMemory(void *out, size_t size, size_t count, void *source) {
  auto *reader = static_cast<KVorbisMemory *>(source);
  if (size == 0)
    return 0;
  // Copies whole items only: with 10 bytes left and a size of 4, it reads 2 items and at moves by
  // 8.
  size_t items = std::min(count, (reader->size - reader->at) / size);
  std::memcpy(out, reader->bytes + reader->at, items * size);
  reader->at += items * size;
  return items;
}

int seekMemory(void *source, ogg_int64_t offset, int whence) {
  auto *reader = static_cast<KVorbisMemory *>(source);
  ogg_int64_t base = whence == SEEK_SET   ? 0
                     : whence == SEEK_CUR ? static_cast<ogg_int64_t>(reader->at)
                                          : static_cast<ogg_int64_t>(reader->size);
  ogg_int64_t to = base + offset;
  // at may equal size but never pass it, or size - at in readMemory would wrap.
  if (to < 0 || to > static_cast<ogg_int64_t>(reader->size))
    return -1;
  reader->at = static_cast<size_t>(to);
  return 0;
}

long tellMemory(void *source) {
  return static_cast<long>(static_cast<KVorbisMemory *>(source)->at);
}

} // namespace

ov_callbacks KVorbisMemory::callbacks() {
  return ov_callbacks{readMemory, seekMemory, nullptr, tellMemory};
}
