// Decode time of a large PNG and JPEG through the engine's image handlers
// against libpng and libjpeg-turbo called bare (RGBA into a new buffer on
// both sides); prints engine / bare ratios (JPEG goal: within 1.1).
#include "bench/support/BenchReport.h"
#include "engine/src/generic/KImage.h"
#include "engine/src/generic/KImageHandlerJpg.h"
#include "engine/src/generic/KImageHandlerPng.h"

#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace {

const int kSide = 2048;

// A picture with smooth areas and some noise, like a photo-ish advert.
std::vector<unsigned char> encodeTestPicture(KImageHandler &handler, bool alpha) {
  uint32_t *pixels = new uint32_t[size_t(kSide) * kSide];
  uint32_t seed = 12345;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      seed = seed * 1103515245u + 12345u;
      const int noise = int((seed >> 16) & 15);
      pixels[size_t(y) * kSide + x] =
          KImage::rgba(uint8_t(x / 8 + noise), uint8_t(y / 8 + noise), uint8_t((x + y) / 16), uint8_t(alpha ? 255 - x / 16 : 255));
    }
  KImage image;
  image.setPicture(kSide, kSide, alpha, pixels);
  unsigned char *out = nullptr;
  size_t size = 0;
  if (!handler.encode(out, size, &image, 90))
    std::abort();
  std::vector<unsigned char> bytes(out, out + size);
  delete[] out;
  return bytes;
}

const std::vector<unsigned char> &pngFile() {
  static std::vector<unsigned char> bytes = [] {
    KImageHandlerPng handler;
    return encodeTestPicture(handler, true);
  }();
  return bytes;
}

const std::vector<unsigned char> &jpegFile() {
  static std::vector<unsigned char> bytes = [] {
    KImageHandlerJpg handler;
    return encodeTestPicture(handler, false);
  }();
  return bytes;
}

void BM_EnginePng(benchmark::State &state) {
  const auto &file = pngFile();
  for (auto _ : state) {
    KImage image;
    if (!image.decodeImage(KImage::FormatPng, file.data(), file.size()))
      state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(image.getPixels());
  }
}

struct PngReader {
  const unsigned char *data;
  size_t pos;
};

void BM_BarePng(benchmark::State &state) {
  const auto &file = pngFile();
  std::vector<unsigned char> pixels(size_t(kSide) * kSide * 4);
  std::vector<png_bytep> rows(kSide);
  for (int y = 0; y < kSide; ++y)
    rows[size_t(y)] = pixels.data() + size_t(y) * kSide * 4;
  for (auto _ : state) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PngReader reader{file.data(), 0};
    if (setjmp(png_jmpbuf(png))) {
      png_destroy_read_struct(&png, &info, nullptr);
      state.SkipWithError("decode failed");
      break;
    }
    png_set_read_fn(png, &reader, [](png_structp p, png_bytep out, png_size_t n) {
      PngReader *r = static_cast<PngReader *>(png_get_io_ptr(p));
      std::memcpy(out, r->data + r->pos, n);
      r->pos += n;
    });
    png_read_info(png, info);
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(pixels.data());
  }
}

void BM_EngineJpeg(benchmark::State &state) {
  const auto &file = jpegFile();
  for (auto _ : state) {
    KImage image;
    if (!image.decodeImage(KImage::FormatJpg, file.data(), file.size()))
      state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(image.getPixels());
  }
}

// libjpeg-turbo called bare, writing RGBA itself into a new buffer, as the
// engine's picture is.
std::unique_ptr<unsigned char[]> bareJpegDecode(const std::vector<unsigned char> &file, size_t *size) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  const size_t pitch = size_t(cinfo.output_width) * 4;
  *size = pitch * cinfo.output_height;
  // Not zero-filled, as the engine's is not.
  std::unique_ptr<unsigned char[]> pixels(new unsigned char[*size]);
  std::vector<JSAMPROW> rows(cinfo.output_height);
  for (size_t y = 0; y < rows.size(); ++y)
    rows[y] = pixels.get() + y * pitch;
  while (cinfo.output_scanline < cinfo.output_height)
    jpeg_read_scanlines(&cinfo, rows.data() + cinfo.output_scanline, cinfo.output_height - cinfo.output_scanline);
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return pixels;
}

void BM_BareJpeg(benchmark::State &state) {
  const auto &file = jpegFile();
  for (auto _ : state) {
    size_t size = 0;
    std::unique_ptr<unsigned char[]> pixels = bareJpegDecode(file, &size);
    benchmark::DoNotOptimize(pixels.get());
  }
}

// Both sides must give the same pixels, or the ratio means nothing.
bool sameJpegPixels() {
  const auto &file = jpegFile();
  KImage image;
  if (!image.decodeImage(KImage::FormatJpg, file.data(), file.size()))
    return false;
  size_t size = 0;
  std::unique_ptr<unsigned char[]> bare = bareJpegDecode(file, &size);
  return size == size_t(image.getWidth()) * size_t(image.getHeight()) * 4 &&
         std::memcmp(bare.get(), image.getPixels(), size) == 0;
}

BENCHMARK(BM_EnginePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareJpeg)->Unit(benchmark::kMillisecond);


} // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  const bool same = sameJpegPixels();
  std::printf("JPEG: engine and bare pixels %s\n", same ? "match" : "DIFFER");
  benchreport::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto ratio = [&](const char *label, const char *engine, const char *bare) {
    if (reporter.times.count(engine) && reporter.times.count(bare) && reporter.times[bare] > 0)
      std::printf("%s: engine / bare = %.2f\n", label, reporter.times[engine] / reporter.times[bare]);
  };
  std::printf("PNG %d x %d RGBA (%zu bytes), JPEG %d x %d (%zu bytes)\n", kSide, kSide, pngFile().size(), kSide, kSide,
              jpegFile().size());
  ratio("PNG", "BM_EnginePng", "BM_BarePng");
  ratio("JPEG", "BM_EngineJpeg", "BM_BareJpeg");
  benchmark::Shutdown();
  return same ? 0 : 1;
}
