#include "engine/src/generic/KImage.h"

#include "engine/src/generic/KEngine.h"
#include "engine/src/generic/KImageHandlerBmp.h"
#include "engine/src/generic/KImageHandlerGif.h"
#include "engine/src/generic/KImageHandlerJpg.h"
#include "engine/src/generic/KImageHandlerPng.h"
#include "engine/src/generic/KImageHandlerTga.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <new>

KImage::KImage() {}

KImage::~KImage() { delete[] pixels_; }

int KImage::detectFormat(const char *fileName) {
  if (!fileName)
    return FormatUnknown;
  char name[1025];
  size_t n = 0;
  for (; n < 1024 && fileName[n]; ++n)
    name[n] = static_cast<char>(std::tolower(static_cast<unsigned char>(fileName[n])));
  name[n] = 0;
  const char *dot = std::strrchr(name, '.');
  if (!dot)
    return FormatUnknown;
  static const struct {
    const char *ext;
    int kind;
  } kinds[] = {{".bmp", FormatBmp}, {".jpg", FormatJpg}, {".tga", FormatTga}, {".png", FormatPng}, {".gif", FormatGif}};
  for (const auto &k : kinds)
    if (std::strcmp(dot, k.ext) == 0)
      return k.kind;
  return FormatUnknown;
}

bool KImage::decodeImage(int kind, const unsigned char *data, size_t size) {
  std::unique_ptr<KImageHandler> handler;
  switch (kind) {
  case FormatBmp: handler.reset(new KImageHandlerBmp); break;
  case FormatJpg: handler.reset(new KImageHandlerJpg); break;
  case FormatTga: handler.reset(new KImageHandlerTga); break;
  case FormatPng: handler.reset(new KImageHandlerPng); break;
  case FormatGif: handler.reset(new KImageHandlerGif); break;
  default: return false;
  }
  if (!data)
    return false;
  return handler->decode(data, size, this);
}

void KImage::setPicture(int width, int height, bool alpha, uint32_t *pixels) {
  if (pixels != pixels_)
    delete[] pixels_;
  width_ = width;
  height_ = height;
  hasAlpha_ = alpha;
  pixels_ = pixels;
}

bool KImage::sizeAllowed(const char *codec, int64_t width, int64_t height) {
  if (width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels)
    return true;
  KEngine::log("%s: unsupported picture size of %lld x %lld", codec, static_cast<long long>(width),
               static_cast<long long>(height));
  return false;
}

uint32_t *KImage::allocatePixels(int width, int height) {
  return new (std::nothrow) uint32_t[static_cast<size_t>(width) * static_cast<size_t>(height)];
}

void KImage::fillPixels(uint32_t *pixels, size_t count, uint32_t value) {
  size_t filled = std::min<size_t>(count, 1024);
  for (size_t i = 0; i < filled; ++i)
    pixels[i] = value;
  while (filled < count) {
    const size_t n = std::min(filled, count - filled);
    std::memcpy(pixels + filled, pixels, n * sizeof(uint32_t));
    filled += n;
  }
}
