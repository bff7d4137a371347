// Fuzz target: the JPG decoder on outside data.
#include "fuzz/engine/KImageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return kimagefuzz::run(KImage::FormatJpg, data, size);
}
