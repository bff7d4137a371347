#pragma once
// Vorbis decoding from bytes in memory: the reader's position and the
// callbacks the decoder reads through.
#include <vorbis/vorbisfile.h>

#include <cstddef>

struct KVorbisMemory {
  const unsigned char *bytes = nullptr;
  size_t size = 0;
  size_t at = 0;

  // Callbacks whose source is a KVorbisMemory.
  static ov_callbacks callbacks();
};
