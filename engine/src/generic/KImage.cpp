/*
 * Turns picture files held in memory into 32-bit pixels by passing the work to a codec chosen by
 * kind. decodeImage and readSize each make a handler for one call, and the handler gives a
 * finished array back through setPicture, which makes the image its owner. The static helpers at
 * the end serve the codecs: sizeAllowed has to come before dataCanFill and allocatePixels, which
 * multiply the sides without checking them.
 */
#include "engine/src/generic/KImage.h"

#include "engine/src/generic/KEngine.h"
#include "engine/src/generic/KImageHandlerBmp.h"
#include "engine/src/generic/KImageHandlerGif.h"
#include "engine/src/generic/KImageHandlerJpg.h"
#include "engine/src/generic/KImageHandlerPng.h"
#include "engine/src/generic/KImageHandlerTga.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
std::atomic<KImage::DecodeObserver> g_decodeObserver{nullptr};

// A handler of the kind, or none.
KImageHandler *makeHandler(int kind) {
  switch (kind) {
  case KImage::FormatBmp: return new KImageHandlerBmp;
  case KImage::FormatJpg: return new KImageHandlerJpg;
  case KImage::FormatTga: return new KImageHandlerTga;
  case KImage::FormatPng: return new KImageHandlerPng;
  case KImage::FormatGif: return new KImageHandlerGif;
  default: return nullptr;
  }
}
} // namespace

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
  // Only the last dot counts: "a.bmp.PNG" is lowered to "a.bmp.png" and gives FormatPng. The whole
  // tail must match, so ".jpeg" is unknown.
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
  // Loaded once, so the pointer tested is the pointer called even if another thread changes the
  // observer in between.
  if (DecodeObserver observer = g_decodeObserver.load())
    observer(kind);
  std::unique_ptr<KImageHandler> handler(makeHandler(kind));
  if (!handler || !data)
    return false;
  return handler->decode(data, size, this);
}

bool KImage::readSize(int kind, const unsigned char *data, size_t size, int &width, int &height) {
  std::unique_ptr<KImageHandler> handler(makeHandler(kind));
  int64_t w = 0, h = 0;
  // The outputs are written only after every check, so a failed call leaves them alone. Zero sides
  // pass here; sizeAllowed is what refuses them.
  if (!handler || !data || !handler->readSize(data, size, w, h) || w < 0 || h < 0 || w > INT32_MAX ||
      h > INT32_MAX)
    return false;
  width = int(w);
  height = int(h);
  return true;
}

void KImage::setDecodeObserver(DecodeObserver observer) { g_decodeObserver.store(observer); }

void KImage::setPicture(int width, int height, bool alpha, uint32_t *pixels) {
  // Handing back the current array, say to change only the alpha flag, must not free it.
  if (pixels != pixels_)
    delete[] pixels_;
  width_ = width;
  height_ = height;
  hasAlpha_ = alpha;
  pixels_ = pixels;
}

bool KImage::sizeAllowed(const char *codec, int64_t width, int64_t height) {
  // The sides are tested before the product, which therefore stays within 2^28. 16384 x 4096 is
  // exactly kMaxPixels and passes.
  if (width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels)
    return true;
  KEngine::log("%s: unsupported picture size of %lld x %lld", codec, static_cast<long long>(width),
               static_cast<long long>(height));
  return false;
}

bool KImage::dataCanFill(const char *codec, int64_t width, int64_t height, double fillablePixels) {
  // For run-length data, 2000 x 1000 pixels exceed kFreePixels and need 2000000 / 128 = 15625
  // bytes.
  const int64_t pixels = width * height;
  if (pixels <= kFreePixels || double(pixels) <= fillablePixels)
    return true;
  KEngine::log("%s: the data cannot fill a picture of %lld x %lld", codec, static_cast<long long>(width),
               static_cast<long long>(height));
  return false;
}

int KImage::countJpegScans(const unsigned char *data, size_t size) {
  int scans = 0;
  for (size_t i = 0; i + 1 < size; ++i)
    if (data[i] == 0xFF && data[i + 1] == 0xDA)
      ++scans;
  return scans;
}

uint32_t *KImage::allocatePixels(int width, int height) {
  // The pixels start uninitialised, so the caller must set each one.
  return new (std::nothrow) uint32_t[static_cast<size_t>(width) * static_cast<size_t>(height)];
}

void KImage::fillPixels(uint32_t *pixels, size_t count, uint32_t value) {
  size_t i = 0;
#ifdef __SSE2__
  // Four pixels a store: a picture of a megapixel is cleared in a quarter
  // of the steps.
  const __m128i four = _mm_set1_epi32(static_cast<int>(value));
  for (; i + 4 <= count; i += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i *>(pixels + i), four);
#endif
  // Finishes what the bulk loop left: of 10 pixels, the last two.
  for (; i < count; ++i)
    pixels[i] = value;
}
