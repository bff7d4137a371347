// Tiny GIF and run-length BMP files that announce a picture. The largest the
// engine accepts (16384 x 4096) is far more than their data can fill: they
// are refused from the header. The largest any file may announce (1024 x
// 1024) is allocated and cleared once in bulk; compared with allocating the
// same pixels and setting each one.
#include "engine/src/generic/KImage.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <new>
#include <string>

namespace {

const int kHugeWidth = 16384, kHugeHeight = 4096;
const int kFreeWidth = 1024, kFreeHeight = 1024;

void putLe16(std::string &s, unsigned v) {
  s += char(v & 0xFF);
  s += char(v >> 8);
}

void putLe32(std::string &s, uint32_t v) {
  putLe16(s, v & 0xFFFF);
  putLe16(s, v >> 16);
}

// Screen and frame of the full size, no colour table, no image data.
std::string tinyGif(int width, int height) {
  std::string s = "GIF89a";
  putLe16(s, width);
  putLe16(s, height);
  s += std::string("\0\0\0", 3);
  s += '\x2C';
  putLe16(s, 0);
  putLe16(s, 0);
  putLe16(s, width);
  putLe16(s, height);
  s += '\0';
  return s;
}

// An RLE8 bitmap whose data is one run and the end of the bitmap.
std::string tinyRleBmp(int width, int height) {
  std::string s = "BM";
  putLe32(s, 0);
  putLe32(s, 0);
  putLe32(s, 54 + 4 * 256);
  putLe32(s, 40);
  putLe32(s, width);
  putLe32(s, height);
  putLe16(s, 1);
  putLe16(s, 8);
  putLe32(s, 1);
  s.append(20, '\0');
  s.append(4 * 256, '\x40');
  s += std::string("\x04\x01\x00\x01", 4);
  return s;
}

void quietLog(void *, int, SDL_LogPriority, const char *) {}

void decode(benchmark::State &state, int kind, const std::string &file, bool decodes) {
  // A refusal's log line would be most of what is measured.
  SDL_LogSetOutputFunction(quietLog, nullptr);
  for (auto _ : state) {
    KImage image;
    if (image.decodeImage(kind, reinterpret_cast<const unsigned char *>(file.data()), file.size()) != decodes)
      state.SkipWithError(decodes ? "decode failed" : "decoded");
    benchmark::DoNotOptimize(image.getPixels());
  }
}

void BM_TinyGifRefused(benchmark::State &state) {
  decode(state, KImage::FormatGif, tinyGif(kHugeWidth, kHugeHeight), false);
}
void BM_TinyRleBmpRefused(benchmark::State &state) {
  decode(state, KImage::FormatBmp, tinyRleBmp(kHugeWidth, kHugeHeight), false);
}
void BM_TinyGif(benchmark::State &state) { decode(state, KImage::FormatGif, tinyGif(kFreeWidth, kFreeHeight), true); }
void BM_TinyRleBmp(benchmark::State &state) {
  decode(state, KImage::FormatBmp, tinyRleBmp(kFreeWidth, kFreeHeight), true);
}

void BM_AllocateAndSetEachPixel(benchmark::State &state) {
  const size_t count = size_t(kFreeWidth) * kFreeHeight;
  for (auto _ : state) {
    std::unique_ptr<uint32_t[]> pixels(new (std::nothrow) uint32_t[count]);
    for (size_t i = 0; i < count; ++i)
      pixels[i] = 0xFF000000u;
    benchmark::DoNotOptimize(pixels.get());
  }
}

} // namespace

BENCHMARK(BM_TinyGifRefused)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TinyRleBmpRefused)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TinyGif)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TinyRleBmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllocateAndSetEachPixel)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
