// Decode time of large PNG files (with and without alpha) and a JPEG
// through the engine's image handlers against libpng and libjpeg-turbo
// called bare; both sides write RGBA into a new, uncleared buffer per
// decode, and must give the same bytes. Sides interleaved; goal: within 1.02.
#include "bench/support/SidePair.h"
#include "engine/src/generic/KImage.h"
#include "engine/src/generic/KImageHandlerJpg.h"
#include "engine/src/generic/KImageHandlerPng.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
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

const std::vector<unsigned char> &pngFile(bool alpha) {
  static std::vector<unsigned char> rgba = [] {
    KImageHandlerPng handler;
    return encodeTestPicture(handler, true);
  }();
  static std::vector<unsigned char> rgb = [] {
    KImageHandlerPng handler;
    return encodeTestPicture(handler, false);
  }();
  return alpha ? rgba : rgb;
}

const std::vector<unsigned char> &jpegFile() {
  static std::vector<unsigned char> bytes = [] {
    KImageHandlerJpg handler;
    return encodeTestPicture(handler, false);
  }();
  return bytes;
}

struct PngReader {
  const unsigned char *data;
  size_t pos;
};

// libpng called bare into a new buffer, as the engine allocates its
// picture; a file without alpha gets its fourth byte from libpng's filler.
std::unique_ptr<unsigned char[]> barePngDecode(const std::vector<unsigned char> &file, size_t *size) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::unique_ptr<unsigned char[]> pixels;
  std::vector<png_bytep> rows;
  PngReader reader{file.data(), 0};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return nullptr;
  }
  png_set_read_fn(png, &reader, [](png_structp p, png_bytep out, png_size_t n) {
    PngReader *r = static_cast<PngReader *>(png_get_io_ptr(p));
    std::memcpy(out, r->data + r->pos, n);
    r->pos += n;
  });
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  if (png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB)
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  *size = size_t(width) * height * 4;
  pixels.reset(new unsigned char[*size]);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y)
    rows[y] = pixels.get() + size_t(y) * width * 4;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return pixels;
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

// The engine's picture as bytes, or empty when it does not decode.
std::vector<unsigned char> engineDecode(int format, const std::vector<unsigned char> &file) {
  KImage image;
  if (!image.decodeImage(format, file.data(), file.size()))
    return {};
  const auto *bytes = reinterpret_cast<const unsigned char *>(image.getPixels());
  return std::vector<unsigned char>(bytes, bytes + size_t(image.getWidth()) * size_t(image.getHeight()) * 4);
}

struct Case {
  const char *name;
  int format;
  const std::vector<unsigned char> *file;
  std::unique_ptr<unsigned char[]> (*bare)(const std::vector<unsigned char> &, size_t *);
};

} // namespace

int main(int argc, char **argv) {
  const Case cases[] = {{"decode/png_rgba", KImage::FormatPng, &pngFile(true), barePngDecode},
                        {"decode/png_rgb", KImage::FormatPng, &pngFile(false), barePngDecode},
                        {"decode/jpeg", KImage::FormatJpg, &jpegFile(), bareJpegDecode}};
  bool same = true;
  for (const Case &c : cases) {
    // Both sides must give the same pixels, or the ratio means nothing.
    const std::vector<unsigned char> engine = engineDecode(c.format, *c.file);
    size_t size = 0;
    std::unique_ptr<unsigned char[]> bare = c.bare(*c.file, &size);
    const bool match = !engine.empty() && bare && size == engine.size() && std::memcmp(bare.get(), engine.data(), size) == 0;
    std::printf("%s: %d x %d, %zu bytes; engine and bare pixels %s\n", c.name, kSide, kSide, c.file->size(),
                match ? "match" : "DIFFER");
    same = same && match;
    const int format = c.format;
    const std::vector<unsigned char> *file = c.file;
    auto bareDecode = c.bare;
    sidepair::add(
        c.name, 1.02,
        [format, file] {
          KImage image;
          if (!image.decodeImage(format, file->data(), file->size()))
            std::abort();
          benchmark::DoNotOptimize(image.getPixels());
        },
        [file, bareDecode] {
          size_t bytes = 0;
          std::unique_ptr<unsigned char[]> pixels = bareDecode(*file, &bytes);
          benchmark::DoNotOptimize(pixels.get());
        });
  }
  sidepair::run(argc, argv);
  return same ? 0 : 1;
}
