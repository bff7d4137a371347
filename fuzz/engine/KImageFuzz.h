#pragma once
// Shared body of the picture decoder fuzz targets: read the size from the
// header, decode, and when the picture is small, encode it again with every
// encoder.
#include "engine/src/generic/KImage.h"
#include "engine/src/generic/KImageHandlerBmp.h"
#include "engine/src/generic/KImageHandlerJpg.h"
#include "engine/src/generic/KImageHandlerPng.h"
#include "engine/src/generic/KImageHandlerTga.h"

#include <SDL.h>

#include <cstdint>

namespace kimagefuzz {

inline void quietLog(void *, int, SDL_LogPriority, const char *) {}

inline int run(int kind, const uint8_t *data, size_t size) {
  // The engine's log lines would only slow the fuzzer down.
  static bool quiet = [] {
    SDL_LogSetOutputFunction(quietLog, nullptr);
    return true;
  }();
  (void)quiet;
  // The size read from the header alone is the size a decode makes.
  int width = -1, height = -1;
  const bool sized = KImage::readSize(kind, data, size, width, height);
  KImage image;
  if (!image.decodeImage(kind, data, size))
    return 0;
  if (!sized || width != image.getWidth() || height != image.getHeight())
    __builtin_trap();
  if (int64_t(image.getWidth()) * image.getHeight() > 4096)
    return 0;
  KImageHandlerBmp bmp;
  KImageHandlerTga tga;
  KImageHandlerPng png;
  KImageHandlerJpg jpg;
  KImageHandler *handlers[] = {&bmp, &tga, &png, &jpg};
  for (KImageHandler *handler : handlers) {
    unsigned char *out = nullptr;
    size_t outSize = 0;
    if (handler->encode(out, outSize, &image, 75))
      delete[] out;
  }
  return 0;
}

} // namespace kimagefuzz
