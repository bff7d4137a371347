// Fuzz target: any bytes as a picture file, decoded the way picture loads
// decode them (own channel count, and forced to RGBA as masked loads do).
#include "engine/sdl/KPictureDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  for (int channels : {0, 4}) {
    KPictureDecoder decoder;
    if (!decoder.decodeMemory(data, size, channels)) {
      if (decoder.pixels() != nullptr || decoder.failureReason()[0] == 0)
        __builtin_trap();
      continue;
    }
    // Every pixel the decoder claims must be readable.
    size_t count = static_cast<size_t>(decoder.width()) * static_cast<size_t>(decoder.height()) *
                   static_cast<size_t>(decoder.channels());
    if (decoder.width() > KPictureDecoder::kMaxSide || decoder.height() > KPictureDecoder::kMaxSide ||
        decoder.channels() < 1 || decoder.channels() > 4)
      __builtin_trap();
    volatile unsigned sum = 0;
    const unsigned char *pixels = decoder.pixels();
    for (size_t i = 0; i < count; i += 61)
      sum = sum + pixels[i];
    sum = sum + pixels[count - 1];
  }
  return 0;
}
