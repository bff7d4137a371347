#include "engine/sdl/KPictureDecoder.h"

#include "engine/sdl/KPicturePrefetch.h"
#include "engine/src/generic/KImage.h"
#include "engine/src/generic/KImageHandlerPng.h"

#include <stb_image.h>

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <tmmintrin.h>
#endif

namespace {

#if defined(__x86_64__) && defined(__GNUC__)
// Eight pixels a step, each four by one byte shuffle (R G B into B G R 0);
// a load reads four bytes past its four pixels, so the last two pixels
// are left to the caller. Returns how many pixels it widened.
__attribute__((target("ssse3"))) size_t widenByShuffle(const unsigned char *p, uint32_t *out, size_t count) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, -128, 5, 4, 3, -128, 8, 7, 6, -128, 11, 10, 9, -128);
  size_t i = 0;
  for (; i + 10 <= count; i += 8, p += 24) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 12));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_shuffle_epi8(a, order));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 4), _mm_shuffle_epi8(b, order));
  }
  return i;
}
#endif

// stb's reason can be missing or, for a chunk type of zero bytes, empty.
const char *stbReason(const char *fallback) {
  const char *why = stbi_failure_reason();
  return why && *why ? why : fallback;
}

// Most pixels a file of this size can fill, by the format its first bytes
// name (as stb tells them apart).
double fillablePixels(const unsigned char *bytes, size_t size) {
  auto startsWith = [&](const char *magic, size_t n) { return size >= n && std::memcmp(bytes, magic, n) == 0; };
  const double n = double(size);
  if (startsWith("\x89PNG", 4))
    return n * KImage::kDeflateBytesPerByte * 8; // one bit a pixel at best
  if (startsWith("\xFF\xD8", 2))
    return n * KImage::kJpegPixelsPerByte;
  if (startsWith("GIF", 3))
    return n * KImage::kLzwPixelsPerByte;
  if (startsWith("BM", 2))
    return n * 8; // stb reads no run-length bitmaps
  // TGA, PSD, HDR and the rest code runs of at most 128 pixels.
  return n * KImage::kRunPixelsPerByte;
}

// stb makes room for a PNG chunk's whole announced length before it reads
// the chunk: one whose body runs past the end of the data is refused first.
bool pngChunksFit(const unsigned char *bytes, size_t size) {
  for (size_t pos = 8; pos <= size && size - pos >= 8;) {
    const uint64_t length = uint64_t(bytes[pos]) << 24 | uint64_t(bytes[pos + 1]) << 16 |
                            uint64_t(bytes[pos + 2]) << 8 | bytes[pos + 3];
    if (length > size - pos - 8)
      return false;
    if (std::memcmp(bytes + pos + 4, "IEND", 4) == 0)
      break;
    pos += 12 + size_t(length);
  }
  return true;
}

} // namespace

KPictureDecoder::~KPictureDecoder() { reset(); }

KPictureDecoder::KPictureDecoder(KPictureDecoder &&other) noexcept { *this = std::move(other); }

KPictureDecoder &KPictureDecoder::operator=(KPictureDecoder &&other) noexcept {
  if (this != &other) {
    reset();
    std::swap(pixels_, other.pixels_);
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    std::swap(channels_, other.channels_);
    words_.swap(other.words_);
    reason_.swap(other.reason_);
  }
  return *this;
}

void KPictureDecoder::reset() {
  if (pixels_)
    stbi_image_free(pixels_);
  pixels_ = nullptr;
  width_ = height_ = channels_ = 0;
  words_.reset();
  reason_.clear();
}

void KPictureDecoder::widenRgb() {
  if (channels_ != 3 || pixels_ == nullptr)
    return;
  const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  // Not zeroed first: every word is written below.
  words_.reset(new uint32_t[count]);
  const unsigned char *p = pixels_;
  uint32_t *out = words_.get();
  size_t i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
  if (__builtin_cpu_supports("ssse3")) {
    i = widenByShuffle(p, out, count);
    p += i * 3;
  }
#endif
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && defined(__GNUC__)
  // A pixel is the top three bytes of the byte-swapped word loaded at it:
  // three steps instead of three loads, two shifts and two ors. The load
  // reads one byte past the pixel, so the last pixel is left to bytes.
  auto widen = [](const unsigned char *at) {
    uint32_t word;
    std::memcpy(&word, at, 4);
    return __builtin_bswap32(word) >> 8;
  };
  for (; i + 5 <= count; i += 4, p += 12) {
    out[i] = widen(p);
    out[i + 1] = widen(p + 3);
    out[i + 2] = widen(p + 6);
    out[i + 3] = widen(p + 9);
  }
#endif
  for (; i < count; ++i, p += 3)
    out[i] = static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}

bool KPictureDecoder::decodeMemory(const unsigned char *bytes, size_t size, int wantedChannels) {
  reset();
  if (bytes == nullptr || size == 0 || size > 0x7fffffff) {
    reason_ = size == 0 ? "empty file" : "file too large";
    return false;
  }
  // libpng reads past a chunk some phones write before the header; stb
  // does not, so it is handed the file with the header first.
  std::vector<unsigned char> headerFirst;
  if (size >= 8 && std::memcmp(bytes, "\x89PNG", 4) == 0 &&
      KImageHandlerPng::headerFirst(bytes, size, headerFirst)) {
    bytes = headerFirst.data();
    size = headerFirst.size();
  }
  int length = static_cast<int>(size);
  int w = 0, h = 0, fileChannels = 0;
  if (!stbi_info_from_memory(bytes, length, &w, &h, &fileChannels)) {
    reason_ = stbReason("unknown image type");
    return false;
  }
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide ||
      static_cast<long long>(w) * static_cast<long long>(h) > kMaxPixels) {
    reason_ = "image too large";
    return false;
  }
  const long long pixels = static_cast<long long>(w) * static_cast<long long>(h);
  if (pixels > KImage::kFreePixels && double(pixels) > fillablePixels(bytes, size)) {
    reason_ = "image larger than its data";
    return false;
  }
  if (size >= 8 && std::memcmp(bytes, "\x89PNG", 4) == 0 && !pngChunksFit(bytes, size)) {
    reason_ = "outofdata"; // as stb says it
    return false;
  }
  if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8 && KImage::countJpegScans(bytes, size) > KImage::kMaxJpegScans) {
    reason_ = "too many scans";
    return false;
  }
  pixels_ = stbi_load_from_memory(bytes, length, &width_, &height_, &fileChannels, wantedChannels);
  if (pixels_ == nullptr) {
    reason_ = stbReason("corrupt image");
    width_ = height_ = 0;
    return false;
  }
  // The header read above and the decode agree for every format stb
  // handles; check anyway so no caller ever indexes past the pixels.
  if (width_ != w || height_ != h) {
    reset();
    reason_ = "inconsistent image size";
    return false;
  }
  channels_ = wantedChannels ? wantedChannels : fileChannels;
  return true;
}

bool KPictureDecoder::decodeFile(const char *path, int wantedChannels) {
  reset();
  if (path && KPicturePrefetch::take(path, wantedChannels, *this))
    return true;
  return decodeFileNow(path, wantedChannels);
}

bool KPictureDecoder::decodeFileNow(const char *path, int wantedChannels) {
  reset();
  FILE *file = path ? std::fopen(path, "rb") : nullptr;
  if (file == nullptr) {
    reason_ = "can't fopen";
    return false;
  }
  std::vector<unsigned char> bytes;
  unsigned char chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
    if (bytes.size() > 0x7fffffff)
      break;
  }
  bool readError = std::ferror(file) != 0;
  std::fclose(file);
  if (readError) {
    reason_ = "can't read file";
    return false;
  }
  return decodeMemory(bytes.data(), bytes.size(), wantedChannels);
}
