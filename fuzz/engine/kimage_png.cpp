// Fuzz target: the PNG decoder on outside data.
#include "fuzz/engine/KImageFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  return kimagefuzz::run(KImage::FormatPng, data, size);
}
