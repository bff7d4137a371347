// Tiny GIF and run-length BMP files that announce a picture. The largest the
// engine accepts (16384 x 4096) is far more than their data can fill: they
// are refused from the header (checked, not timed). The largest any file
// may announce whatever its data (1024 x 1024) is allocated and cleared
// once in bulk: compared with allocating as many pixels and setting each
// one to the picture's first pixel; both sides are checked to make that
// many pixels. Sides interleaved; goal: within 1.1 (the bulk clear is no
// slower, page faults aside).
#include "bench/support/SidePair.h"
#include "engine/src/generic/KImage.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include <memory>
#include <new>
#include <string>

namespace {

const int kHugeWidth = 16384, kHugeHeight = 4096;
const int kWidth = 1024, kHeight = 1024;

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

// Pixels of the decoded picture, and its first pixel.
size_t decodedPixels(int kind, const std::string &file, uint32_t *first) {
  KImage image;
  if (!image.decodeImage(kind, reinterpret_cast<const unsigned char *>(file.data()), file.size()))
    return 0;
  *first = image.getPixels()[0];
  return size_t(image.getWidth()) * size_t(image.getHeight());
}

} // namespace

static void quietLog(void *, int, SDL_LogPriority, const char *) {}

int main(int argc, char **argv) {
  const size_t count = size_t(kWidth) * kHeight;
  // A refusal's log line is not what is measured.
  SDL_LogSetOutputFunction(quietLog, nullptr);
  bool same = true;
  uint32_t unused = 0;
  const bool hugeRefused = decodedPixels(KImage::FormatGif, tinyGif(kHugeWidth, kHugeHeight), &unused) == 0 &&
                           decodedPixels(KImage::FormatBmp, tinyRleBmp(kHugeWidth, kHugeHeight), &unused) == 0;
  std::printf("tiny files announcing %d x %d: %s\n", kHugeWidth, kHugeHeight, hugeRefused ? "refused" : "decoded");
  same = same && hugeRefused;
  struct Case {
    const char *name;
    int kind;
    std::string file;
  };
  for (const Case &c : {Case{"announced/gif", KImage::FormatGif, tinyGif(kWidth, kHeight)},
                        Case{"announced/rle_bmp", KImage::FormatBmp, tinyRleBmp(kWidth, kHeight)}}) {
    uint32_t first = 0;
    const size_t pixels = decodedPixels(c.kind, c.file, &first);
    std::printf("%s: %zu bytes decode to %zu pixels (bare side: %zu)\n", c.name, c.file.size(), pixels, count);
    same = same && pixels == count;
    const int kind = c.kind;
    const std::string file = c.file;
    sidepair::Pair &pair = sidepair::add(
        c.name, 1.1,
        [kind, file] {
          KImage image;
          if (!image.decodeImage(kind, reinterpret_cast<const unsigned char *>(file.data()), file.size()))
            std::abort();
          benchmark::DoNotOptimize(image.getPixels());
        },
        [count, first] {
          std::unique_ptr<uint32_t[]> p(new (std::nothrow) uint32_t[count]);
          for (size_t i = 0; i < count; ++i)
            p[i] = first;
          benchmark::DoNotOptimize(p.get());
        });
    pair.countedRuns = 1;
  }
  sidepair::run(argc, argv);
  return same ? 0 : 1;
}
