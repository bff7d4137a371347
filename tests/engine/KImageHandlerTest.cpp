// Decoders on hand-made files: layouts, orientation, run-length codes,
// CgBI, hostile headers, truncation; and the encoders round-tripping.
#include "tests/engine/ImageTestHelpers.h"
#include "tests/engine/LargestAllocation.h"
#include "engine/sdl/KPictureDecoder.h"
#include "engine/src/generic/KImage.h"
#include "engine/src/generic/KImageHandlerBmp.h"
#include "engine/src/generic/KImageHandlerGif.h"
#include "engine/src/generic/KImageHandlerJpg.h"
#include "engine/src/generic/KImageHandlerPng.h"
#include "engine/src/generic/KImageHandlerTga.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace imagetest;

namespace {

using Pixel = std::vector<int>;

// Appending byte by byte keeps zero bytes, where a plain string literal would end at the first
// one. The run-length tests depend on that, as most of their escape codes start with 0x00.
std::string raw(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes)
    s += char(b);
  return s;
}

// Alpha defaults to 255 because pixelAt is expected to report that for pictures without an alpha
// channel, so opaque results can be compared with three numbers.
Pixel rgbPixel(int r, int g, int b, int a = 255) { return {r, g, b, a}; }

// A picture holding one known pixel, to see that failures leave it alone.
void markImage(KImage &image) { image.setPicture(1, 1, true, new uint32_t[1]{KImage::rgba(1, 2, 3, 4)}); }

// The size checks are ASSERTs so that pixelAt isn't asked for a pixel of an empty picture. An
// ASSERT in a helper leaves only the helper: the calling test goes on.
void expectMarked(const KImage &image) {
  ASSERT_EQ(1, image.getWidth());
  ASSERT_EQ(1, image.getHeight());
  EXPECT_TRUE(image.hasAlpha());
  EXPECT_EQ(rgbPixel(1, 2, 3, 4), pixelAt(image, 0, 0));
}

// Decoding fails, logs a line holding the message, and leaves the picture.
void expectRefused(int kind, const std::string &bytes, const std::string &message) {
  SCOPED_TRACE(message);
  KImage image;
  markImage(image);
  // The capture has to exist before decode runs, or the refusal's log line would be missed.
  LogCapture log;
  EXPECT_FALSE(decode(image, kind, bytes));
  // The message may be any part of a line, so callers can give just a fixed prefix such as "PNG:
  // library error:" and leave out the library's own wording.
  EXPECT_TRUE(log.hasPart(message)) << (log.lines().empty() ? "(no log line)" : log.lines()[0]);
  expectMarked(image);
}

// ---- builders ----

// Bitmap with an info header (40 bytes), optional masks and a palette of
// 4-byte entries (blue, green, red, 0).
std::string bmp(int width, int height, int bpp, int compression, const std::vector<Pixel> &palette,
                const std::string &pixels, const std::vector<uint32_t> &masks = {}) {
  // 14 bytes of file header and 40 of info header. Fields not set below stay zero, among them the
  // colour count at offset 46, where zero stands for the full palette of the bit depth.
  std::string s(54, '\0');
  s[0] = 'B';
  s[1] = 'M';
  putLe32(s, 14, 40);
  // The casts keep negative sizes as two's complement: a height of -2 is stored as 0xFFFFFFFE,
  // which is how the tests ask for top-down rows.
  putLe32(s, 18, uint32_t(width));
  putLe32(s, 22, uint32_t(height));
  putLe16(s, 26, 1);
  putLe16(s, 28, unsigned(bpp));
  putLe32(s, 30, uint32_t(compression));
  // Masks go straight after the info header and before the palette; the order of these two loops
  // is part of the file layout.
  for (uint32_t m : masks) {
    std::string field(4, '\0');
    putLe32(field, 0, m);
    s += field;
  }
  for (const Pixel &p : palette)
    s += std::string{char(p[2]), char(p[1]), char(p[0]), 0};
  // The offset of the pixels must be taken after masks and palette are in and before the pixels
  // are added. With a palette of two entries it is 54 + 2 * 4 = 62. The file size further down
  // needs the opposite: everything appended.
  putLe32(s, 10, uint32_t(s.size()));
  s += pixels;
  putLe32(s, 2, uint32_t(s.size()));
  return s;
}

std::string tgaHeader(int mapType, int type, int mapLength, int mapBits, int width, int height, int depth,
                      int descriptor) {
  // Zeroed fields are the image ID length (byte 0), the first map entry and the picture's origin.
  // A test that wants an image ID sets byte 0 itself and puts the ID right after the header.
  std::string s(18, '\0');
  s[1] = char(mapType);
  s[2] = char(type);
  putLe16(s, 5, unsigned(mapLength));
  s[7] = char(mapBits);
  putLe16(s, 12, unsigned(width));
  putLe16(s, 14, unsigned(height));
  s[16] = char(depth);
  // Bit 0x20 stores the top row first, bit 0x10 stores columns from the right, and the low four
  // bits count the alpha bits, so a 32-bit picture passes 8.
  s[17] = char(descriptor);
  return s;
}

// LZW data of literal codes only, with a clear code often enough that the
// code size stays at minimum + 1 bits.
std::string gifLzw(int minCodeSize, const std::vector<int> &codes) {
  std::string bytes;
  uint32_t buffer = 0;
  int count = 0;
  // The size never grows here, so the caller must send a clear code before the decoder's table
  // would need longer codes; literalCodes does this.
  const int size = minCodeSize + 1;
  auto emit = [&](int code) {
    // Codes are packed from the lowest bit up. With 3-bit codes, 4, 1, 3, 5 give 4 + (1 << 3) + (3
    // << 6) = 0xCC as the first byte; one bit of the 3 is carried over, and 5 << 1 leaves 0x0A for
    // the last byte.
    buffer |= uint32_t(code) << count;
    count += size;
    while (count >= 8) {
      bytes += char(buffer & 0xFF);
      buffer >>= 8;
      count -= 8;
    }
  };
  for (int code : codes)
    emit(code);
  // Flush the bits of an unfinished byte, or the end code could be lost; the unused high bits are
  // zero.
  if (count > 0)
    bytes += char(buffer & 0xFF);
  std::string out(1, char(minCodeSize));
  // GIF data travels in sub-blocks of at most 255 bytes, each led by its length. The zero length
  // added after the loop ends the chain.
  for (size_t i = 0; i < bytes.size(); i += 255) {
    const size_t n = std::min<size_t>(255, bytes.size() - i);
    out += char(n);
    out += bytes.substr(i, n);
  }
  out += '\0';
  return out;
}

// Literal pixels with minimum code size 2 (clear 4, end 5).
std::vector<int> literalCodes(const std::vector<int> &indices) {
  std::vector<int> codes;
  // After a clear the next free code is 6. The first literal adds no table entry and the second
  // makes it 7; a third would make it 8, and the codes after that would be 4 bits long. A clear
  // before every second literal keeps all codes at 3 bits.
  for (size_t i = 0; i < indices.size(); ++i) {
    if (i % 2 == 0)
      codes.push_back(4);
    codes.push_back(indices[i]);
  }
  codes.push_back(5);
  return codes;
}

std::string gif(int screenW, int screenH, int background, const std::vector<Pixel> &globalTable, int left, int top,
                int w, int h, const std::string &lzw) {
  std::string s = "GIF89a";
  s += std::string(7, '\0');
  putLe16(s, 6, unsigned(screenW));
  putLe16(s, 8, unsigned(screenH));
  // Bit 7 announces a global table and the low three bits give its size as 2^(1 + 1) = 4. The
  // table passed in must therefore have exactly four entries, or the blocks behind it would be
  // read from the wrong place.
  s[10] = char(0x80 | 1); // four entries
  s[11] = char(background);
  for (const Pixel &p : globalTable)
    s += std::string{char(p[0]), char(p[1]), char(p[2])};
  // The block holds zero bytes, hence the explicit length. Its flags are zero, so no index is
  // transparent.
  s += std::string("\x21\xF9\x04\x00\x00\x00\x00\x00", 8); // graphic control
  // The flags in the last byte stay zero: no local colour table and no interlacing. The LZW part
  // may be empty for tests that need no more than the frame's position and size.
  std::string d(10, '\0');
  d[0] = 0x2C;
  putLe16(d, 1, unsigned(left));
  putLe16(d, 3, unsigned(top));
  putLe16(d, 5, unsigned(w));
  putLe16(d, 7, unsigned(h));
  s += d + lzw + ";";
  return s;
}

std::string pngChunk(const char *type, const std::string &body) {
  std::string s(4, '\0');
  putBe32(s, 0, uint32_t(body.size()));
  s += type;
  s += body;
  std::string crc(4, '\0');
  // The CRC covers the type and the body but not the length, so it starts 4 bytes in and runs over
  // body.size() + 4 bytes.
  putBe32(crc, 0, uint32_t(crc32(0, reinterpret_cast<const Bytef *>(s.data() + 4), uInt(body.size() + 4))));
  return s + crc;
}

std::string ihdr(uint32_t w, uint32_t h, int depth, int colorType, bool interlaced = false) {
  // Compression and filter method, bytes 10 and 11, stay zero, the one value PNG defines for each.
  std::string s(13, '\0');
  putBe32(s, 0, w);
  putBe32(s, 4, h);
  s[8] = char(depth);
  s[9] = char(colorType);
  s[12] = char(interlaced);
  return pngChunk("IHDR", s);
}

const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);

std::string deflateData(const std::string &raw, bool zlibWrapper) {
  z_stream z{};
  // A window of 15 bits writes the zlib header and checksum that a standard PNG needs; the
  // negative value writes bare deflate data, as CgBI files hold it.
  deflateInit2(&z, 9, Z_DEFLATED, zlibWrapper ? 15 : -15, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives room for the worst case, so a single deflate call with Z_FINISH completes
  // the stream. The string is then cut to the bytes really written.
  std::string out(deflateBound(&z, uLong(raw.size())), '\0');
  z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw.data()));
  z.avail_in = uInt(raw.size());
  z.next_out = reinterpret_cast<Bytef *>(&out[0]);
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A CgBI file of a known picture: colour premultiplied by alpha, stored
// blue, green, red, alpha, raw deflate, the image data split over IDATs.
std::string cgbiPng(int w, int h, const std::vector<uint8_t> &rgba, bool alpha) {
  std::string raw;
  for (int y = 0; y < h; ++y) {
    // Each row starts with its filter byte; 0 means the samples are stored as they are.
    raw += '\0';
    for (int x = 0; x < w; ++x) {
      const uint8_t *p = &rgba[(size_t(y) * w + x) * 4];
      const int a = alpha ? p[3] : 255;
      // Integer division rounds down, so the original colour can't be fully recovered: 200 at
      // alpha 100 is stored as 20000 / 255 = 78, and decoding gives 78 * 255 / 100 = 198. Tests
      // must compare with unpremultiplied, not with the source colour.
      raw += char(p[2] * a / 255);
      raw += char(p[1] * a / 255);
      raw += char(p[0] * a / 255);
      if (alpha)
        raw += char(a);
    }
  }
  const std::string data = deflateData(raw, false);
  // Cutting the stream at an arbitrary byte makes the decoder carry its inflate state from one
  // IDAT to the next.
  const size_t half = data.size() / 2;
  // The marker chunk comes before IHDR. The colour type has to agree with the loop above: 6 for
  // four samples a pixel, 2 for three.
  return kPngSignature + pngChunk("CgBI", std::string("\x50\x00\x20\x06", 4)) + ihdr(w, h, 8, alpha ? 6 : 2) +
         pngChunk("IDAT", data.substr(0, half)) + pngChunk("IDAT", data.substr(half)) + pngChunk("IEND", "");
}

// What the decoder must make of a stored premultiplied channel.
int unpremultiplied(int stored, int a) { return a ? std::min(255, stored * 255 / a) : stored; }

// ---- format detection ----

TEST(KImageFormat, DetectsKindByExtension) {
  // Kinds are written as plain numbers, so the table also pins the numbering of the formats. It
  // shows that case doesn't matter, that the last dot counts, and that a dot in a directory name
  // is no extension.
  const struct {
    const char *name;
    int kind;
  } cases[] = {{"ad.bmp", 0}, {"AD.JPG", 1}, {"a.b/c.TgA", 2}, {"x.png", 3}, {"y.gif", 4}, {"photo.jpeg", -1},
               {"noext", -1}, {"dir.png/file", -1}, {"", -1}, {"trailing.", -1}};
  for (const auto &c : cases)
    EXPECT_EQ(c.kind, KImage::detectFormat(c.name)) << c.name;
  EXPECT_EQ(-1, KImage::detectFormat(nullptr));
  // Only the first 1024 characters count.
  EXPECT_EQ(3, KImage::detectFormat((std::string(1020, 'a') + ".png").c_str()));
  // 1021 letters and ".png" make 1025 characters. Cut at 1024 the name ends in ".pn", which is no
  // known extension; one letter less and it still fits.
  EXPECT_EQ(-1, KImage::detectFormat((std::string(1021, 'a') + ".png").c_str()));
}

TEST(KImageFormat, UnknownKindOrNoDataFails) {
  KImage image;
  markImage(image);
  // A good bitmap, so that the refusals below can come only from the kind or the null pointer and
  // not from the data.
  const std::string bytes = dataFile("rgb24.bmp");
  EXPECT_FALSE(decode(image, 5, bytes));
  EXPECT_FALSE(decode(image, -1, bytes));
  EXPECT_FALSE(image.decodeImage(KImage::FormatBmp, nullptr, 100));
  expectMarked(image);
}

// ---- BMP ----

TEST(KImageBmp, OneBitRowsWriteOnlyTheirWidth) {
  // Width 10: the row's last byte has 6 unused bits set, which must not
  // spill into the next row.
  const std::string pixels = std::string("\x00\x3F\x00\x00", 4) + std::string("\xAA\xBF\x00\x00", 4);
  KImage image;
  // Ten pixels take two bytes, padded to four. The bottom row comes first: 00 3F has ten zero
  // bits, then six ones that are padding. The top row AA BF starts 10101010 10, which puts index 1
  // at the even columns.
  ASSERT_TRUE(decode(image, KImage::FormatBmp, bmp(10, 2, 1, 0, {rgbPixel(0, 0, 0), rgbPixel(255, 0, 0)}, pixels)));
  ASSERT_EQ(10, image.getWidth());
  for (int x = 0; x < 10; ++x) {
    EXPECT_EQ(x % 2 == 0 ? rgbPixel(255, 0, 0) : rgbPixel(0, 0, 0), pixelAt(image, x, 0)) << x;
    EXPECT_EQ(rgbPixel(0, 0, 0), pixelAt(image, x, 1)) << x;
  }
}

TEST(KImageBmp, BottomUp24BitRowsArePaddedToFourBytes) {
  std::string pixels;
  // Stored bottom row first; blue, green, red; 9 bytes + 3 padding.
  pixels += std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\xEE\xEE\xEE", 12);
  pixels += std::string("\x11\x12\x13\x14\x15\x16\x17\x18\x19\xEE\xEE\xEE", 12);
  KImage image;
  ASSERT_TRUE(decode(image, KImage::FormatBmp, bmp(3, 2, 24, 0, {}, pixels)));
  EXPECT_FALSE(image.hasAlpha());
  // The second stored row begins 11 12 13 with blue first, so the top left pixel has red 0x13. The
  // 0xEE padding would show up in the top row if the row length were taken as 9 bytes.
  EXPECT_EQ(rgbPixel(0x13, 0x12, 0x11), pixelAt(image, 0, 0));
  EXPECT_EQ(rgbPixel(0x19, 0x18, 0x17), pixelAt(image, 2, 0));
  EXPECT_EQ(rgbPixel(0x03, 0x02, 0x01), pixelAt(image, 0, 1));
  EXPECT_EQ(rgbPixel(0x09, 0x08, 0x07), pixelAt(image, 2, 1));

  // A negative height stores rows from the top.
  ASSERT_TRUE(decode(image, KImage::FormatBmp, bmp(3, -2, 24, 0, {}, pixels)));
  EXPECT_EQ(rgbPixel(0x03, 0x02, 0x01), pixelAt(image, 0, 0));
  EXPECT_EQ(rgbPixel(0x19, 0x18, 0x17), pixelAt(image, 2, 1));
}

TEST(KImageBmp, CoreHeaderWithThreeBytePalette) {
  // 14 bytes of file header and a 12-byte core header, which has 16-bit fields for width, height,
  // planes and depth. The bmp builder writes the 40-byte header, so this file is put together by
  // hand.
  std::string s(26, '\0');
  s[0] = 'B';
  s[1] = 'M';
  putLe32(s, 14, 12);
  putLe16(s, 18, 2);
  putLe16(s, 20, 1);
  putLe16(s, 22, 1);
  putLe16(s, 24, 8);
  // Entry i is blue i, green 255 - i, red 7, so index 5 must give (7, 250, 5). Stepping through
  // the table four bytes at a time would give other colours.
  for (int i = 0; i < 256; ++i)
    s += std::string{char(i), char(255 - i), char(7)};
  putLe32(s, 10, uint32_t(s.size()));
  s += std::string("\x05\x09\x00\x00", 4);
  KImage image;
  ASSERT_TRUE(decode(image, KImage::FormatBmp, s));
  EXPECT_EQ(rgbPixel(7, 250, 5), pixelAt(image, 0, 0));
  EXPECT_EQ(rgbPixel(7, 246, 9), pixelAt(image, 1, 0));
}

TEST(KImageBmp, SixteenAndThirtyTwoBitLayouts) {
  KImage image;
  // 5-5-5 without compression: red bits 10-14.
  ASSERT_TRUE(decode(image, KImage::FormatBmp, bmp(1, 1, 16, 0, {}, std::string("\x1F\x7C\x00\x00", 4))));
  // The bytes 1F 7C form 0x7C1F: red 31, green 0, blue 31. A five-bit value is multiplied by 8, so
  // full intensity becomes 248 and not 255.
  EXPECT_EQ(rgbPixel(248, 0, 248), pixelAt(image, 0, 0));
  // 5-6-5 bit fields.
  ASSERT_TRUE(decode(image, KImage::FormatBmp,
                     bmp(1, 1, 16, 3, {}, std::string("\xE0\x07\x00\x00", 4), {0xF800, 0x07E0, 0x001F})));
  // 0x07E0 is green 63 of 63. Six bits are multiplied by 4, which gives 252.
  EXPECT_EQ(rgbPixel(0, 252, 0), pixelAt(image, 0, 0));
  // 32-bit without compression carries alpha.
  ASSERT_TRUE(decode(image, KImage::FormatBmp, bmp(1, 1, 32, 0, {}, std::string("\x01\x02\x03\x04", 4))));
  EXPECT_TRUE(image.hasAlpha());
  EXPECT_EQ(rgbPixel(3, 2, 1, 4), pixelAt(image, 0, 0));
  // Bit fields with another layout leave the picture blank.
  ASSERT_TRUE(decode(image, KImage::FormatBmp,
                     bmp(1, 1, 32, 3, {}, std::string("\x01\x02\x03\x04", 4), {0xFF, 0xFF00, 0xFF0000})));
  // These masks put red in the lowest byte. Decoding still reports success, and the pixel is zero
  // in all four channels.
  EXPECT_EQ(rgbPixel(0, 0, 0, 0), pixelAt(image, 0, 0));
}

// Red and blue tell the entries apart. Compare low indices only: i * 10 passes 255 from i = 26 on,
// and the file keeps just the low byte, so the expected pixel would no longer match the decoded
// one.
std::vector<Pixel> rampPalette(int entries) {
  std::vector<Pixel> palette;
  for (int i = 0; i < entries; ++i)
    palette.push_back(rgbPixel(i * 10, 100, 200 - i));
  return palette;
}

TEST(KImageBmp, Rle4RunsAbsoluteRunsDeltaAndEnd) {
  const std::string rle = raw({
      // stored row 0: run of 4 alternating 1,2; absolute 3 nibbles 3,4,5
      // (the 5 falls past the row's end and is dropped); end of line.
      0x04, 0x12, 0x00, 0x03, 0x34, 0x50, 0x00, 0x00,
      // stored row 1: move right 2, run of 2 of index 6, end of line.
      0x00, 0x02, 0x02, 0x00, 0x02, 0x66, 0x00, 0x00,
      // end of bitmap: stored row 2 keeps the first palette colour.
      0x00, 0x01});
  const auto palette = rampPalette(16);
  KImage image;
  ASSERT_TRUE(decode(image, KImage::FormatBmp, bmp(4, 3, 4, 2, palette, rle)));
  // Written top row first while the data starts at the bottom, so stored row 0 is the last line
  // here. Pixels jumped over by the delta and the row never reached keep index 0.
  const int expected[3][4] = {{0, 0, 0, 0}, {0, 0, 6, 6}, {1, 2, 1, 2}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(palette[size_t(expected[y][x])], pixelAt(image, x, y)) << x << "," << y;
}

TEST(KImageBmp, Rle8OddAbsoluteRunIsPaddedAndDeltaMovesDown) {
  const std::string rle = raw({
      0x00, 0x03, 0x05, 0x06, 0x07, 0x00, // absolute 5, 6, 7 + padding byte
      0x01, 0x08,                         // run of 1
      0x00, 0x02, 0x00, 0x01,             // delta: down 1, x stays 4
      0x02, 0x09,                         // two of index 9: x 4, and x 5 is dropped
      0x00, 0x01});
  const auto palette = rampPalette(256);
  KImage image;
  ASSERT_TRUE(decode(image, KImage::FormatBmp, bmp(5, 2, 8, 1, palette, rle)));
  // Stored row 0 gets 5, 6, 7, 8 and leaves its last pixel unwritten. The delta changes only the
  // row, so the next run starts at column 4 of stored row 1.
  const int expected[2][5] = {{0, 0, 0, 0, 9}, {5, 6, 7, 8, 0}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(palette[size_t(expected[y][x])], pixelAt(image, x, y)) << x << "," << y;
}

// Width 5: rows are padded to 8 bytes, so up to 3 pixels past a row's end
// may be padding that an end-of-line code then drops.
TEST(KImageBmp, Rle8RunsCrossingTheRowEndContinueOnTheNextRow) {
  const std::string rle = raw({
      0x0A, 0x04,             // ten of index 4: stored rows 0 and 1
      0x07, 0x06,             // seven of index 6: stored row 2 and two padding pixels
      0x00, 0x00,             // end of line: the padding is dropped
      0x03, 0x07, 0x00, 0x00, // stored row 3 starts with three of index 7
      0x00, 0x01});
  const auto palette = rampPalette(256);
  KImage image;
  ASSERT_TRUE(decode(image, KImage::FormatBmp, bmp(5, 4, 8, 1, palette, rle)));
  // Read from the bottom: the ten 4s fill two whole rows, five of the seven 6s fill the third, and
  // the top row has three 7s and then the untouched index 0.
  const int expected[4][5] = {{7, 7, 7, 0, 0}, {6, 6, 6, 6, 6}, {4, 4, 4, 4, 4}, {4, 4, 4, 4, 4}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(palette[size_t(expected[y][x])], pixelAt(image, x, y)) << x << "," << y;
}

TEST(KImageBmp, UnsupportedCombinationsFailWithTheirMessage) {
  const struct {
    int bpp, compression;
    const char *message;
  } cases[] = {
      {2, 0, "BMP: unsupported bit depth of 2 for uncompressed data"},
      {4, 1, "BMP: unsupported bit depth of 4 for RLE8 method"},
      {8, 2, "BMP: unsupported bit depth of 8 for RLE4 method"},
      {24, 3, "BMP: unsupported bit depth of 24 for bitfields method"},
      {8, 4, "BMP: unsupported compression method 4"},
  };
  // 64 bytes are more than a 2 x 2 picture needs at any of these depths, so the refusal is about
  // the combination and not about missing data.
  for (const auto &c : cases)
    expectRefused(KImage::FormatBmp, bmp(2, 2, c.bpp, c.compression, {}, std::string(64, '\0')), c.message);
}

// ---- TGA ----

TEST(KImageTga, DescriptorChoosesRowAndColumnOrder) {
  const std::string body("\x01\x02\x03\x04\x05\x06", 6); // two stored pixels
  KImage image;
  ASSERT_TRUE(decode(image, KImage::FormatTga, tgaHeader(0, 2, 0, 0, 1, 2, 24, 0x20) + body));
  // The first stored pixel is blue 1, green 2, red 3. It lands at the top with 0x20, at the bottom
  // with 0, and in the right column with 0x10.
  EXPECT_EQ(rgbPixel(3, 2, 1), pixelAt(image, 0, 0));
  ASSERT_TRUE(decode(image, KImage::FormatTga, tgaHeader(0, 2, 0, 0, 1, 2, 24, 0x00) + body));
  EXPECT_EQ(rgbPixel(3, 2, 1), pixelAt(image, 0, 1));
  EXPECT_EQ(rgbPixel(6, 5, 4), pixelAt(image, 0, 0));
  ASSERT_TRUE(decode(image, KImage::FormatTga, tgaHeader(0, 2, 0, 0, 2, 1, 24, 0x10) + body));
  EXPECT_EQ(rgbPixel(6, 5, 4), pixelAt(image, 0, 0));
  EXPECT_EQ(rgbPixel(3, 2, 1), pixelAt(image, 1, 0));
  // 16 bits: 5-5-5 with the top bit ignored; 32 bits carry alpha.
  ASSERT_TRUE(decode(image, KImage::FormatTga, tgaHeader(0, 2, 0, 0, 1, 1, 16, 0) + std::string("\xE0\x83", 2)));
  // The bytes E0 83 form 0x83E0: green 31, which becomes 248, with the top bit set. That bit must
  // not turn into alpha, which the next check confirms.
  EXPECT_EQ(rgbPixel(0, 248, 0), pixelAt(image, 0, 0));
  EXPECT_FALSE(image.hasAlpha());
  ASSERT_TRUE(decode(image, KImage::FormatTga, tgaHeader(0, 2, 0, 0, 1, 1, 32, 8) + std::string("\x01\x02\x03\x80", 4)));
  EXPECT_EQ(rgbPixel(3, 2, 1, 128), pixelAt(image, 0, 0));
  EXPECT_TRUE(image.hasAlpha());
}

TEST(KImageTga, ColourMapLongerThan256EntriesIsReadUpTo256AndSkipped) {
  std::string map;
  // Green is i / 256, so it is 0 for the first 256 entries and 1 beyond. If the extra entries
  // wrapped round and overwrote the first ones, index 0 would show green 1.
  for (int i = 0; i < 300; ++i)
    map += std::string{char(i % 256), char(i / 256), char(9)}; // blue, green, red
  // Image ID of 3 bytes, then the map, then two indices.
  std::string s = tgaHeader(1, 1, 300, 24, 2, 1, 8, 0x20);
  // tgaHeader leaves the ID length at zero. The decoder must step over these 3 bytes and all 900
  // bytes of the map, not just the 256 entries it keeps, to reach the two indices.
  s[0] = 3;
  s += "id!" + map + std::string("\xFF\x00", 2);
  KImage image;
  ASSERT_TRUE(decode(image, KImage::FormatTga, s));
  EXPECT_EQ(rgbPixel(9, 0, 255), pixelAt(image, 0, 0));
  EXPECT_EQ(rgbPixel(9, 0, 0), pixelAt(image, 1, 0));
}

TEST(KImageTga, RunLengthPackets) {
  // Row of 3: repeat packet of 2, raw packet of 1; then a row of one raw
  // packet of 3.
  const std::string body("\x81\x0A\x0B\x0C"
                         "\x00\x01\x02\x03"
                         "\x02\x11\x12\x13\x21\x22\x23\x31\x32\x33",
                         18);
  // The top bit of a packet's first byte marks a repeat and the low seven bits hold the count
  // minus one: 0x81 repeats one pixel twice, 0x00 copies one and 0x02 copies three. No packet here
  // crosses a row, since that is refused.
  KImage image;
  ASSERT_TRUE(decode(image, KImage::FormatTga, tgaHeader(0, 10, 0, 0, 3, 2, 24, 0x20) + body));
  EXPECT_EQ(rgbPixel(0x0C, 0x0B, 0x0A), pixelAt(image, 1, 0));
  EXPECT_EQ(rgbPixel(3, 2, 1), pixelAt(image, 2, 0));
  EXPECT_EQ(rgbPixel(0x33, 0x32, 0x31), pixelAt(image, 2, 1));
}

TEST(KImageTga, BrokenFilesFailWithTheirMessage) {
  const std::string pixels(64, '\x01');
  // The second file has 21 bytes, enough for the header, but its ID of 5 bytes would need 23. In
  // the run-length cases, 0x82 is a run of 3 in a row of 2. The next file fills its first row and
  // then has two bytes for a raw packet of two pixels. The last one ends where the second row's
  // first packet should be.
  const struct {
    std::string bytes;
    const char *message;
  } cases[] = {
      {std::string(17, '\0'), "TGA: file is too short"},
      {std::string("\x05") + std::string(20, '\0'), "TGA: file is too short"},
      {tgaHeader(1, 1, 4, 16, 1, 1, 8, 0) + pixels, "TGA: unsupported color map entry size of 16 bits"},
      {tgaHeader(1, 1, 40, 24, 1, 1, 8, 0) + "abc", "TGA: file is too short"},
      {tgaHeader(0, 2, 0, 0, 1, 1, 12, 0) + pixels, "TGA: unsupported pixel depth of 12"},
      {tgaHeader(0, 2, 0, 0, 4, 4, 24, 0) + "abcdef", "TGA: file is too short"},
      {tgaHeader(0, 10, 0, 0, 2, 2, 24, 0) + std::string("\x82\x01\x02\x03", 4),
       "TGA: decompressing past the end of the current scanline at 0,0; length was 3"},
      {tgaHeader(0, 10, 0, 0, 2, 2, 24, 0) + std::string("\x81\x01\x02\x03\x01\x01\x02", 7),
       "TGA: end of file met while decompressing"},
      {tgaHeader(0, 10, 0, 0, 2, 2, 24, 0) + std::string("\x81\x01\x02\x03", 4),
       "TGA: end of file met while decompressing"},
  };
  for (const auto &c : cases)
    expectRefused(KImage::FormatTga, c.bytes, c.message);
}

// ---- GIF ----

const std::vector<Pixel> kGifTable = {rgbPixel(10, 20, 30), rgbPixel(200, 0, 0), rgbPixel(0, 200, 0),
                                      rgbPixel(0, 0, 200)};

TEST(KImageGif, FrameOutsideTheScreenEnlargesThePicture) {
  // Screen 4 x 3, frame 3 x 3 at (2, 1): the picture becomes 5 x 4, the
  // rest filled with the background colour (index 2).
  const std::vector<int> indices = {1, 3, 1, 3, 1, 3, 0, 0, 1};
  KImage image;
  // Each side is the larger of the screen's and the frame's far edge: max(4, 2 + 3) = 5 and max(3,
  // 1 + 3) = 4.
  ASSERT_TRUE(decode(image, KImage::FormatGif, gif(4, 3, 2, kGifTable, 2, 1, 3, 3, gifLzw(2, literalCodes(indices)))));
  ASSERT_EQ(5, image.getWidth());
  ASSERT_EQ(4, image.getHeight());
  EXPECT_FALSE(image.hasAlpha());
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) {
      const bool inFrame = x >= 2 && y >= 1;
      // Frame coordinates are picture coordinates less the frame's offset. Pixel (3, 2) is column
      // 1 of row 1 in the frame, so its index is indices[1 * 3 + 1].
      const Pixel expected = inFrame ? kGifTable[size_t(indices[size_t((y - 1) * 3 + x - 2)])] : kGifTable[2];
      EXPECT_EQ(expected, pixelAt(image, x, y)) << x << "," << y;
    }
}

TEST(KImageGif, InvalidCodeEndsTheFrameWithWhatWasWritten) {
  // Clear, 1, then 7 while the next free code is 6.
  std::vector<int> codes = {4, 1, 7, 2, 5};
  KImage image;
  LogCapture log;
  // A bad code isn't a failed decode. The pixel written before it stays and the rest of the row
  // shows index 0, which is also the background here.
  ASSERT_TRUE(decode(image, KImage::FormatGif, gif(4, 1, 0, kGifTable, 0, 0, 4, 1, gifLzw(2, codes))));
  EXPECT_TRUE(log.has("GIF: invalid LZW code"));
  EXPECT_EQ(kGifTable[1], pixelAt(image, 0, 0));
  EXPECT_EQ(kGifTable[0], pixelAt(image, 1, 0));
}

TEST(KImageGif, CodeEqualToNextFreeRepeatsThePreviousString) {
  // Clear, 1, then 6 (= next free): outputs 1, 1 1.
  KImage image;
  // Code 6 arrives before the decoder has finished that entry. It can only mean the previous
  // string followed by its own first index, so 1 becomes 1 1, and three pixels come from two
  // codes.
  ASSERT_TRUE(decode(image, KImage::FormatGif, gif(3, 1, 0, kGifTable, 0, 0, 3, 1, gifLzw(2, {4, 1, 6, 5}))));
  for (int x = 0; x < 3; ++x)
    EXPECT_EQ(kGifTable[1], pixelAt(image, x, 0)) << x;
}

TEST(KImageGif, BrokenFilesFail) {
  // The cuts below rely on this layout: 6 bytes of signature, 7 of screen descriptor, 4 * 3 of
  // colour table and 8 of graphic control, 33 in all, with the frame starting there.
  const std::string good = gif(2, 1, 0, kGifTable, 0, 0, 2, 1, gifLzw(2, literalCodes({1, 2})));
  // Header, colour table and graphic control are 33 bytes; the padding
  // meets the colour table's size rule.
  const std::string padding(16, '\0');
  std::string trailerFirst = good.substr(0, 33) + ";" + padding;
  std::string unknownBlock = good.substr(0, 33) + "\x07" + padding;
  std::string notGif = good;
  notGif[0] = 'J';
  std::string bigTable = good.substr(0, 13);
  // The low three bits are 7, so the table is announced as 2^(7 + 1) = 256 entries or 768 bytes,
  // while the file ends right after the screen descriptor.
  bigTable[10] = char(0x87); // 256 entries that are not there
  expectRefused(KImage::FormatGif, trailerFirst, "GIF: no picture before the trailer");
  expectRefused(KImage::FormatGif, unknownBlock, "GIF: unknown block");
  expectRefused(KImage::FormatGif, notGif, "GIF: not a GIF file");
  expectRefused(KImage::FormatGif, bigTable, "GIF: file is too short");
  expectRefused(KImage::FormatGif, good.substr(0, 12), "GIF: not a GIF file");
}

// ---- PNG and CgBI ----

TEST(KImageCgbi, PremultipliedBgraBecomesStraightRgba) {
  // The known picture: every pixel of an ImageMagick RGBA file.
  KImage source;
  ASSERT_TRUE(decode(source, KImage::FormatPng, dataFile("interlaced.png")));
  const std::vector<uint8_t> original = bytesOf(source);
  const int w = source.getWidth(), h = source.getHeight();
  KImage image;
  ASSERT_TRUE(decode(image, KImage::FormatPng, cgbiPng(w, h, original, true)));
  ASSERT_EQ(w, image.getWidth());
  ASSERT_EQ(h, image.getHeight());
  EXPECT_TRUE(image.hasAlpha());
  const std::vector<uint8_t> decoded = bytesOf(image);
  for (size_t i = 0; i < decoded.size(); i += 4) {
    const int a = original[i + 3];
    ASSERT_EQ(a, decoded[i + 3]) << i / 4;
    for (int c = 0; c < 3; ++c) {
      // The same rounding down as in cgbiPng, so this is the exact sample in the file and the
      // decoded colour can be checked exactly.
      const int stored = original[i + size_t(c)] * a / 255;
      ASSERT_EQ(unpremultiplied(stored, a), decoded[i + size_t(c)]) << i / 4;
      // Premultiplying loses less than one step, and dividing by alpha magnifies that loss by 255
      // / a. At alpha 51 a channel may be off by up to 6. At alpha 0 nothing of the colour can be
      // recovered, so there is no bound to check.
      if (a > 0)
        ASSERT_LE(std::abs(int(decoded[i + size_t(c)]) - int(original[i + size_t(c)])), 255 / a + 1) << i / 4;
    }
  }
}

TEST(KImageCgbi, UnpremultiplyRoundsDownAndClampsAt255) {
  // Built directly with stored (blue, green, red, alpha) samples.
  auto file = [](const std::string &bgra) {
    const std::string raw = std::string(1, '\0') + bgra;
    // One row of bgra.size() / 4 pixels. The marker's four bytes are zero here and not zero in
    // cgbiPng; the tests expect both to be taken as CgBI.
    return kPngSignature + pngChunk("CgBI", std::string(4, '\0')) + ihdr(uint32_t(bgra.size() / 4), 1, 8, 6) +
           pngChunk("IDAT", deflateData(raw, false)) + pngChunk("IEND", "");
  };
  KImage image;
  ASSERT_TRUE(decode(image, KImage::FormatPng, file(std::string("\x40\x20\x10\x80" "\xC8\x00\x64\x64" "\x05\x06\x07\x00", 12))));
  // Blue 0x40, green 0x20 and red 0x10 at alpha 128: 16 * 255 / 128 = 31.9, 32 * 255 / 128 = 63.8
  // and 64 * 255 / 128 = 127.5, all rounded down. In the next pixel blue 200 at alpha 100 would be
  // 510 and is held at 255.
  EXPECT_EQ(rgbPixel(31, 63, 127, 128), pixelAt(image, 0, 0));
  // Colour above its alpha (a damaged file) must not wrap around.
  EXPECT_EQ(rgbPixel(255, 0, 255, 100), pixelAt(image, 1, 0));
  // Alpha 0 leaves the colour as stored (only swapped).
  EXPECT_EQ(rgbPixel(7, 6, 5, 0), pixelAt(image, 2, 0));
}

TEST(KImageCgbi, RgbIsOnlySwapped) {
  const std::vector<uint8_t> rgba = {10, 20, 30, 255, 200, 100, 50, 255};
  KImage image;
  // Without alpha the builder multiplies by 255 / 255, which changes nothing, so the colours must
  // come back exactly.
  ASSERT_TRUE(decode(image, KImage::FormatPng, cgbiPng(2, 1, rgba, false)));
  EXPECT_FALSE(image.hasAlpha());
  EXPECT_EQ(rgbPixel(10, 20, 30), pixelAt(image, 0, 0));
  EXPECT_EQ(rgbPixel(200, 100, 50), pixelAt(image, 1, 0));
}

TEST(KImageCgbi, ImageDataBeyondTheHeaderSizeIsCut) {
  // 2 x 1 RGBA needs 9 bytes; the stream holds a megabyte.
  std::string raw(1 << 20, '\0');
  // Offset 1 leaves the row's filter byte at zero. The eight bytes are two opaque pixels, blue
  // first; the rest of the megabyte must be neither stored nor treated as an error.
  raw.replace(1, 8, std::string("\x10\x20\x30\xFF\x01\x02\x03\xFF", 8));
  const std::string file = kPngSignature + pngChunk("CgBI", std::string(4, '\0')) + ihdr(2, 1, 8, 6) +
                           pngChunk("IDAT", deflateData(raw, false)) + pngChunk("IEND", "");
  KImage image;
  ASSERT_TRUE(decode(image, KImage::FormatPng, file));
  EXPECT_EQ(rgbPixel(0x30, 0x20, 0x10), pixelAt(image, 0, 0));
  EXPECT_EQ(rgbPixel(3, 2, 1), pixelAt(image, 1, 0));
}

TEST(KImageCgbi, MarkerOfAnotherLengthIsSkippedWithAWarning) {
  const std::string raw("\x00\x10\x20\x30", 4);
  // The marker has five bytes where four are expected, so the file has to be read as an ordinary
  // PNG. That is why its stream has the zlib wrapper and its samples are red first.
  const std::string file = kPngSignature + pngChunk("CgBI", "12345") + ihdr(1, 1, 8, 2) +
                           pngChunk("IDAT", deflateData(raw, true)) + pngChunk("IEND", "");
  KImage image;
  LogCapture log;
  ASSERT_TRUE(decode(image, KImage::FormatPng, file));
  EXPECT_TRUE(log.has("PNG: library warning: Incorrect CgBI chunk length"));
  EXPECT_EQ(rgbPixel(0x10, 0x20, 0x30), pixelAt(image, 0, 0)); // a standard file: not swapped
}

TEST(KImagePng, BrokenFilesFailThroughTheLibraryErrorPath) {
  const std::string rgbRow("\x00\x10\x20\x30", 4);
  std::string badCrc = kPngSignature + ihdr(1, 1, 8, 2) + pngChunk("IDAT", deflateData(rgbRow, true)) +
                       pngChunk("IEND", "");
  // 8 bytes of signature, 8 of chunk length and type and 13 of body lead to index 29, inside the
  // header's CRC. The body itself stays valid, so only the checksum is wrong.
  badCrc[8 + 8 + 13] ^= 0x55; // last byte of the header's CRC
  const struct {
    std::string bytes;
    const char *message;
  } cases[] = {
      {"not a png at all", "PNG: library error:"},
      {badCrc, "PNG: library error:"},
      {kPngSignature + ihdr(1, 1, 8, 2) + pngChunk("IDAT", "garbage") + pngChunk("IEND", ""), "PNG: library error:"},
      // CgBI whose image data comes first, or whose stream is not deflate.
      {kPngSignature + pngChunk("CgBI", std::string(4, '\0')) + pngChunk("IDAT", "x") + ihdr(1, 1, 8, 6),
       "PNG: broken CgBI file"},
      {kPngSignature + pngChunk("CgBI", std::string(4, '\0')) + ihdr(1, 1, 8, 6) +
           pngChunk("IDAT", std::string("\xFF\xFF\xFF\xFF", 4)) + pngChunk("IEND", ""),
       "PNG: broken CgBI file"},
  };
  for (const auto &c : cases)
    expectRefused(KImage::FormatPng, c.bytes, c.message);
}

// Some phones write a chunk of their own before the header, which libpng
// passes over. The size check, the decoder and the asset decoder read the
// header alike: each takes such a file at its true size, and each refuses
// what libpng refuses.
TEST(KImagePng, SizeCheckAndDecodersReadTheHeaderAlike) {
  // One 7 x 5 picture in three forms: bare samples to compare with the asset decoder, rows with
  // filter bytes for a standard PNG, and the same rows with blue first for the CgBI file.
  std::string pixels, rows, bgrRows;
  for (int y = 0; y < 5; ++y) {
    rows += '\0';
    bgrRows += '\0';
    for (int x = 0; x < 7; ++x) {
      pixels += {char(x * 30), char(y * 50), char(100)};
      rows += pixels.substr(pixels.size() - 3);
      bgrRows += {char(100), char(y * 50), char(x * 30)};
    }
  }
  const std::string header = ihdr(7, 5, 8, 2), ending = pngChunk("IEND", "");
  const std::string imageData = pngChunk("IDAT", deflateData(rows, true)) + ending;
  // The case of a chunk's first letter decides: prVt is optional and may be passed over even with
  // a damaged CRC, while PRVT is critical and must be understood. A tEXt chunk is known to libpng,
  // which doesn't accept it before the header.
  std::string badCrc = pngChunk("prVt", "a");
  badCrc.back() ^= 0x55;
  const struct {
    const char *what;
    std::string bytes;
    bool read;
    bool cgbi;
  } cases[] = {
      {"header first", kPngSignature + header + imageData, true, false},
      {"private chunk before the header",
       kPngSignature + pngChunk("prVt", "phone") + header + imageData, true, false},
      {"two before the header, one with a bad CRC",
       kPngSignature + pngChunk("exTr", "") + badCrc + header + imageData, true, false},
      {"cgbi marker, then a private chunk",
       kPngSignature + pngChunk("CgBI", std::string(4, '\0')) + pngChunk("prVt", "phone") + header +
           pngChunk("IDAT", deflateData(bgrRows, false)) + ending,
       true, true},
      {"text chunk before the header",
       kPngSignature + pngChunk("tEXt", std::string("Comment\0phone", 13)) + header + imageData,
       false, false},
      {"unknown critical chunk before the header",
       kPngSignature + pngChunk("PRVT", "x") + header + imageData, false, false},
      {"header missing", kPngSignature + imageData, false, false},
      {"header truncated", kPngSignature + header.substr(0, 15), false, false},
  };
  KImage reference;
  // The first case is the plain file; each other readable case must decode to the same bytes, the
  // CgBI one included.
  ASSERT_TRUE(decode(reference, KImage::FormatPng, cases[0].bytes));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(c.bytes.data());
    int w = -1, h = -1;
    EXPECT_EQ(c.read, KImage::readSize(KImage::FormatPng, bytes, c.bytes.size(), w, h));
    KImage image;
    LogCapture log;
    EXPECT_EQ(c.read, decode(image, KImage::FormatPng, c.bytes));
    // stb reads no CgBI image data: the asset decoder is not asked.
    KPictureDecoder asset;
    if (!c.cgbi)
      EXPECT_EQ(c.read, asset.decodeMemory(bytes, c.bytes.size(), 0)) << asset.failureReason();
    if (!c.read) {
      // The capture starts after readSize and covers both decoders, so a refused file may cost one
      // line in total.
      EXPECT_EQ(1u, log.lines().size());
      continue;
    }
    EXPECT_EQ(7, w);
    EXPECT_EQ(5, h);
    EXPECT_EQ(bytesOf(reference), bytesOf(image));
    if (c.cgbi)
      continue;
    ASSERT_EQ(7, asset.width());
    ASSERT_EQ(5, asset.height());
    // The asset decoder must give three bytes a pixel with no padding between rows, 7 * 5 * 3 =
    // 105 bytes in all, to match.
    EXPECT_EQ(0, std::memcmp(asset.pixels(), pixels.data(), pixels.size()));
  }
}

// ---- hostile sizes: refused before any allocation ----

std::string pngWithSize(uint32_t w, uint32_t h, bool cgbi) {
  // The image data is 64 zero bytes whatever size is announced, so the size in the header is what
  // gets a large picture refused. CgBI files get a raw stream, the others a zlib one.
  return kPngSignature + (cgbi ? pngChunk("CgBI", std::string(4, '\0')) : std::string()) + ihdr(w, h, 8, 6) +
         pngChunk("IDAT", deflateData(std::string(64, '\0'), !cgbi)) + pngChunk("IEND", "");
}

TEST(KImageLimits, HugeOrEmptyPicturesAreRefused) {
  const std::string somePixels(256, '\x01');
  // Two limits are at work. 20000 x 1 fails on its side alone, while 16384 x 16384 fails on its
  // area, as a side of 16384 is allowed. GIF sizes include the frame: 65000 + 500 = 65500. INT_MIN
  // has no positive counterpart in an int, so the height must be negated in a wider or unsigned
  // type to print 2147483648.
  const struct {
    int kind;
    std::string bytes;
    const char *message;
  } cases[] = {
      {KImage::FormatBmp, bmp(20000, 1, 24, 0, {}, somePixels), "BMP: unsupported picture size of 20000 x 1"},
      {KImage::FormatBmp, bmp(16384, 16384, 8, 1, {}, somePixels), "BMP: unsupported picture size of 16384 x 16384"},
      {KImage::FormatBmp, bmp(0, 5, 24, 0, {}, somePixels), "BMP: unsupported picture size of 0 x 5"},
      {KImage::FormatBmp, bmp(-5, 5, 24, 0, {}, somePixels), "BMP: unsupported picture size of -5 x 5"},
      {KImage::FormatBmp, bmp(5, INT_MIN, 24, 0, {}, somePixels), "BMP: unsupported picture size of 5 x 2147483648"},
      {KImage::FormatTga, tgaHeader(0, 10, 0, 0, 16384, 16384, 24, 0) + somePixels,
       "TGA: unsupported picture size of 16384 x 16384"},
      {KImage::FormatTga, tgaHeader(0, 2, 0, 0, 0, 7, 24, 0) + somePixels, "TGA: unsupported picture size of 0 x 7"},
      {KImage::FormatTga, tgaHeader(0, 10, 0, 0, 20000, 1, 24, 0) + somePixels,
       "TGA: unsupported picture size of 20000 x 1"},
      {KImage::FormatGif, gif(0, 0, 0, kGifTable, 0, 0, 0, 0, gifLzw(2, {5})), "GIF: unsupported picture size of 0 x 0"},
      {KImage::FormatGif, gif(10, 10, 0, kGifTable, 65000, 0, 500, 1, gifLzw(2, {5})),
       "GIF: unsupported picture size of 65500 x 10"},
      {KImage::FormatGif, gif(16384, 16384, 0, kGifTable, 0, 0, 1, 1, gifLzw(2, {5})),
       "GIF: unsupported picture size of 16384 x 16384"},
      {KImage::FormatPng, pngWithSize(20000, 1, false), "PNG: library error:"},
      {KImage::FormatPng, pngWithSize(16384, 16384, false), "PNG: unsupported picture size of 16384 x 16384"},
      {KImage::FormatPng, pngWithSize(0, 1, false), "PNG: library error:"},
      {KImage::FormatPng, pngWithSize(16384, 16384, true), "PNG: unsupported picture size of 16384 x 16384"},
      {KImage::FormatPng, pngWithSize(1u << 31, 1, true), "PNG: unsupported picture size of 2147483648 x 1"},
      {KImage::FormatJpg, jpegWithSize(20000, 8), "Jpeg: unsupported picture size of 20000 x 8"},
      {KImage::FormatJpg, jpegWithSize(16384, 16384), "Jpeg: unsupported picture size of 16384 x 16384"},
      {KImage::FormatJpg, jpegWithSize(0, 8), "Jpeg: library error:"},
  };
  for (const auto &c : cases)
    expectRefused(c.kind, c.bytes, c.message);
}

// LZW data for the GIF decoder from a real encoder (no clear codes after
// the first), so runs of one colour compress as far as the format allows.
std::string gifLzwEncode(int minCodeSize, const std::vector<uint8_t> &indices) {
  const int clear = 1 << minCodeSize;
  std::string bytes;
  uint32_t buffer = 0;
  int count = 0;
  auto emit = [&](int code, int size) {
    buffer |= uint32_t(code) << count;
    count += size;
    while (count >= 8) {
      bytes += char(buffer & 0xFF);
      buffer >>= 8;
      count -= 8;
    }
  };
  // The code size follows the decoder's table, one entry behind ours.
  int size = minCodeSize + 1, decoderNext = clear + 2, emitted = 0, next = clear + 2;
  auto put = [&](int code) {
    emit(code, size);
    // The decoder adds no entry for the first code and one for each code after it. With a minimum
    // size of 2 it starts at 6 and reaches 8 with the third code, so the fourth is written with 4
    // bits. Growth ends at 12 bits and 4096 entries.
    if (emitted++ > 0 && decoderNext < 4096) {
      ++decoderNext;
      if (decoderNext >= (1 << size) && size < 12)
        ++size;
    }
  };
  std::vector<int> table(size_t(4096) << 8, -1); // (string code, next index) -> code
  emit(clear, size);
  // w is the code of the longest string matched so far. A single index is its own code, so the
  // first pixel can be taken as it is.
  int w = indices.empty() ? -1 : indices[0];
  for (size_t i = 1; i < indices.size(); ++i) {
    // A run of six 1s shows the growth: 1 is written and 1 1 becomes code 6; 6 is written and 1 1
    // 1 becomes code 7; then 7 is written. Three codes cover 1 + 2 + 3 pixels.
    int &entry = table[(size_t(w) << 8) | indices[i]];
    if (entry >= 0) {
      w = entry;
      continue;
    }
    put(w);
    // A full table is simply kept: no clear code follows, and the strings already known go on
    // being used. The reference stays valid because the table is never resized.
    if (next < 4096)
      entry = next++;
    w = indices[i];
  }
  // The last match is still pending when the pixels run out. It must go through put, since it can
  // change the size with which the end code is written.
  if (w >= 0)
    put(w);
  emit(clear + 1, size);
  if (count > 0)
    bytes += char(buffer & 0xFF);
  std::string out(1, char(minCodeSize));
  for (size_t i = 0; i < bytes.size(); i += 255) {
    const size_t n = std::min<size_t>(255, bytes.size() - i);
    out += char(n);
    out += bytes.substr(i, n);
  }
  return out + '\0';
}

// Rows of zero bytes, each with its filter byte, deflated as far as zlib can.
std::string zeroImageData(uint32_t w, uint32_t h, int bitsPerPixel) {
  // A row is its bits rounded up to whole bytes plus the filter byte: 16384 pixels of one bit take
  // 2049 bytes.
  return deflateData(std::string(size_t(h) * (1 + (size_t(w) * size_t(bitsPerPixel) + 7) / 8), '\0'), true);
}

// A small file announcing a large picture must fail at once: one log line,
// no picture-sized allocation.
TEST(KImageLimits, TinyFilesAnnouncingHugePicturesFailAtOnce) {
  const std::string somePixels(256, '\x01');
  // 23 bytes: a screen of 0x4000 x 0x1000, which is 16384 x 4096, without a colour table, then a
  // frame of the same size. The file ends before any LZW data.
  const std::string tinyGif("GIF89a\x00\x40\x00\x10\x00\x00\x00\x2C\x00\x00\x00\x00\x00\x40\x00\x10\x00", 23);
  const std::vector<Pixel> palette16(16, rgbPixel(1, 2, 3));
  const struct {
    const char *what;
    int kind;
    std::string bytes;
    const char *message;
  } cases[] = {
      {"gif screen and frame", KImage::FormatGif, tinyGif, "GIF: the data cannot fill a picture of 16384 x 4096"},
      {"gif frame far out", KImage::FormatGif, gif(10, 10, 0, kGifTable, 16383, 4095, 1, 1, gifLzw(2, {4, 1, 5})),
       "GIF: the data cannot fill a picture of 16384 x 4096"},
      // Only background beyond a frame of one pixel.
      {"gif large screen", KImage::FormatGif, gif(1100, 1000, 0, kGifTable, 0, 0, 1, 1, gifLzw(2, {4, 1, 5})),
       "GIF: the data cannot fill a picture of 1100 x 1000"},
      {"rle8 bitmap", KImage::FormatBmp, bmp(16384, 4096, 8, 1, palette16, raw({4, 1, 0, 1})),
       "BMP: the data cannot fill a picture of 16384 x 4096"},
      {"rle4 bitmap", KImage::FormatBmp, bmp(16384, -4096, 4, 2, palette16, raw({0, 1})),
       "BMP: the data cannot fill a picture of 16384 x 4096"},
      {"plain bitmap", KImage::FormatBmp, bmp(16384, 4096, 24, 0, {}, somePixels), "BMP: file is too short"},
      {"rle targa", KImage::FormatTga, tgaHeader(0, 10, 0, 0, 16384, 4096, 24, 0) + somePixels,
       "TGA: end of file met while decompressing"},
      {"png", KImage::FormatPng, pngWithSize(16384, 4096, false), "PNG: the data cannot fill a picture of 16384 x 4096"},
      {"cgbi png", KImage::FormatPng, pngWithSize(16384, 4096, true),
       "PNG: the data cannot fill a picture of 16384 x 4096"},
      // Image data of a picture twice as tall as announced is not enough.
      {"interlaced one-bit png", KImage::FormatPng,
       kPngSignature + ihdr(16384, 4096, 1, 0, true) + pngChunk("IDAT", zeroImageData(16384, 1024, 1)) + pngChunk("IEND", ""),
       "PNG: the data cannot fill a picture of 16384 x 4096"},
      {"jpeg", KImage::FormatJpg, jpegWithSize(16384, 4096), "Jpeg: the data cannot fill a picture of 16384 x 4096"},
      {"progressive jpeg", KImage::FormatJpg, jpegWithSize(16384, 4096, "progressive.jpg"),
       "Jpeg: the data cannot fill a picture of 16384 x 4096"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // An empty string would also be refused, so a builder that failed could otherwise go
    // unnoticed.
    ASSERT_FALSE(c.bytes.empty());
    // Measuring starts after the files have been built, so their own buffers don't count.
    LargestAllocation largest;
    expectRefused(c.kind, c.bytes, c.message);
    // The picture would take 16384 * 4096 * 4 bytes, 256 MiB, so a limit of 1 MiB tells clearly
    // whether it was allocated. Where allocations can't be measured, the check is left out.
    if (LargestAllocation::available())
      EXPECT_LT(largest.bytes(), 1u << 20);
  }
  // expectRefused looks for the message but doesn't count lines, so one file is decoded again to
  // see that a refusal logs exactly once.
  LogCapture log;
  KImage image;
  EXPECT_FALSE(decode(image, KImage::FormatGif, tinyGif));
  EXPECT_EQ(log.lines().size(), 1u);
}

// The limits must not refuse what a file's data really fills: pictures
// coded about as tightly as their formats allow still decode.
TEST(KImageLimits, PicturesTheirDataCanFillStillDecode) {
  auto png = [](uint32_t w, uint32_t h, int depth, int colorType, int bitsPerPixel) {
    return kPngSignature + ihdr(w, h, depth, colorType) + pngChunk("IDAT", zeroImageData(w, h, bitsPerPixel)) +
           pngChunk("IEND", "");
  };
  auto flatJpeg = [](int w, int h) {
    KImage flat;
    uint32_t *pixels = new uint32_t[size_t(w) * size_t(h)];
    KImage::fillPixels(pixels, size_t(w) * size_t(h), KImage::rgba(90, 90, 90, 255));
    // The array is handed to the picture and not freed here, while the encoder's buffer further
    // down is the caller's to release with delete[].
    flat.setPicture(w, h, false, pixels);
    KImageHandlerJpg handler;
    unsigned char *out = nullptr;
    size_t size = 0;
    // An empty string makes the decode in the loop below fail, so an encoder error still shows up
    // in the test.
    if (!handler.encode(out, size, &flat, 75))
      return std::string();
    std::string bytes(reinterpret_cast<char *>(out), size);
    delete[] out;
    return bytes;
  };
  const std::vector<uint8_t> flat(size_t(4096) * 4096, 1);
  const struct {
    const char *what;
    int kind;
    std::string bytes;
    int width, height;
  } cases[] = {
      {"gif of one colour", KImage::FormatGif, gif(4096, 4096, 0, kGifTable, 0, 0, 4096, 4096, gifLzwEncode(2, flat)),
       4096, 4096},
      // Up to a million pixels, whatever announces them.
      {"gif screen around one pixel", KImage::FormatGif,
       gif(1024, 1024, 0, kGifTable, 0, 0, 1, 1, gifLzw(2, {4, 1, 5})), 1024, 1024},
      {"png rgba of zeros", KImage::FormatPng, png(2048, 2048, 8, 6, 32), 2048, 2048},
      {"png of one bit", KImage::FormatPng, png(4096, 4096, 1, 0, 1), 4096, 4096},
      {"jpeg of one colour", KImage::FormatJpg, flatJpeg(2048, 2048), 2048, 2048},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    KImage image;
    LogCapture log;
    ASSERT_TRUE(decode(image, c.kind, c.bytes)) << (log.lines().empty() ? "" : log.lines()[0]);
    EXPECT_EQ(c.width, image.getWidth());
    EXPECT_EQ(c.height, image.getHeight());
    EXPECT_TRUE(log.lines().empty());
  }
  // The one-colour GIF really is packed about as tight as LZW goes.
  EXPECT_GT(4096.0 * 4096 / double(cases[0].bytes.size()), KImage::kLzwPixelsPerByte * 0.6);
}

// Every scan walks the whole picture: a small file of endless scans is
// refused once it passes the limit.
TEST(KImageJpeg, TooManyScansAreRefused) {
  const std::string file = dataFile("progressive.jpg");
  // FF DA starts a scan. The last scan reaches from there to the closing FF D9, the final two
  // bytes, and it can be repeated as a whole because it is complete in itself.
  const size_t lastScan = file.rfind("\xFF\xDA");
  ASSERT_NE(lastScan, std::string::npos);
  const std::string scan = file.substr(lastScan, file.size() - 2 - lastScan);
  std::string many = file.substr(0, file.size() - 2);
  const int scans = KImage::countJpegScans(reinterpret_cast<const unsigned char *>(file.data()), file.size());
  // The scans already in the file count too. If it had 10 and the limit were 100, the loop would
  // add 91 copies for a total of 101, the first number that is refused.
  for (int i = scans; i <= KImage::kMaxJpegScans; ++i)
    many += scan;
  many += "\xFF\xD9";
  expectRefused(KImage::FormatJpg, many, "Jpeg: too many scans (" + std::to_string(KImage::kMaxJpegScans + 1) + ")");
  KImage image;
  EXPECT_TRUE(decode(image, KImage::FormatJpg, file));
}

// The size a header announces, read without decoding: the size the
// decoder makes, even for a picture far too large to decode.
TEST(KImageReadSize, AnnouncedSizeWithoutDecoding) {
  const struct {
    const char *file;
    int kind;
  } files[] = {
      {"mono.bmp", KImage::FormatBmp},      {"rle8.bmp", KImage::FormatBmp},    {"rle-topleft.tga", KImage::FormatTga},
      {"interlaced.gif", KImage::FormatGif}, {"palette.png", KImage::FormatPng}, {"progressive.jpg", KImage::FormatJpg},
      {"colour420.jpg", KImage::FormatJpg},
  };
  for (const auto &f : files) {
    SCOPED_TRACE(f.file);
    const std::string bytes = dataFile(f.file);
    KImage image;
    ASSERT_TRUE(decode(image, f.kind, bytes));
    int w = -1, h = -1;
    // w and h start at -1 so that a call which reports success without setting them is caught.
    ASSERT_TRUE(KImage::readSize(f.kind, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), w, h));
    EXPECT_EQ(image.getWidth(), w);
    EXPECT_EQ(image.getHeight(), h);
  }
  const std::vector<Pixel> palette16(16, rgbPixel(1, 2, 3));
  // A size is due as soon as the header holds it: the GIF has no LZW data at all. Cut at 40 bytes,
  // it has 7 of the 10 bytes of its frame descriptor, which starts at 33, and the screen size
  // alone must not be reported, since the frame could enlarge it.
  const struct {
    const char *what;
    int kind;
    std::string bytes;
    int width, height; // -1: no size
  } cases[] = {
      {"gif frame beyond the screen", KImage::FormatGif, gif(4, 3, 2, kGifTable, 2, 1, 3, 3, ""), 5, 4},
      {"gif cut before its frame", KImage::FormatGif, gif(4, 3, 2, kGifTable, 2, 1, 3, 3, "").substr(0, 40), -1, -1},
      {"top-down bitmap", KImage::FormatBmp, bmp(7, -5, 24, 0, {}, ""), 7, 5},
      {"png too large to decode", KImage::FormatPng, pngWithSize(60000, 3, false), 60000, 3},
      {"cgbi png", KImage::FormatPng, pngWithSize(9, 8, true), 9, 8},
      {"png without its header", KImage::FormatPng, kPngSignature + pngChunk("IEND", ""), -1, -1},
      {"jpeg too large to decode", KImage::FormatJpg, jpegWithSize(20000, 9), 20000, 9},
      {"jpeg cut before its frame", KImage::FormatJpg, dataFile("grey.jpg").substr(0, 20), -1, -1},
      {"tga header only", KImage::FormatTga, tgaHeader(0, 2, 0, 0, 640, 480, 24, 0), 640, 480},
      {"unknown kind", KImage::FormatUnknown, dataFile("grey.jpg"), -1, -1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    // Libraries can write to stderr past the log, so both are checked. Each capture must be
    // fetched before the next case starts another.
    testing::internal::CaptureStderr();
    int w = -1, h = -1;
    const bool ok = KImage::readSize(c.kind, reinterpret_cast<const unsigned char *>(c.bytes.data()), c.bytes.size(), w, h);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ok, c.width >= 0);
    if (ok) {
      EXPECT_EQ(c.width, w);
      EXPECT_EQ(c.height, h);
    }
    EXPECT_TRUE(log.lines().empty());
  }
}

// A damaged file can make libjpeg warn thousands of times (every skip past
// the end of the data is another premature end): one line a decode.
TEST(KImageJpeg, WarningsReachTheLogOnceADecode) {
  const std::string half = dataFile("colour420.jpg").substr(0, dataFile("colour420.jpg").size() / 2);
  const struct {
    const char *name;
    std::string bytes;
  } cases[] = {
      {"four bytes", raw({0xFF, 0xD8, 0xFF, 0xE0})},
      {"half a picture", half},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The second round shows that the limit of one warning is counted for each decode: a flag
    // never reset would leave the second log without its line.
    for (int decodeNumber = 1; decodeNumber <= 2; ++decodeNumber) {
      LogCapture log;
      testing::internal::CaptureStderr();
      KImage image;
      // The result is ignored on purpose: the test is about the messages, whether or not a damaged
      // file yields a picture.
      decode(image, KImage::FormatJpg, c.bytes);
      const std::string err = testing::internal::GetCapturedStderr();
      int warnings = 0;
      for (const std::string &line : log.lines())
        warnings += line.find("Jpeg: library warning:") != std::string::npos;
      EXPECT_EQ(warnings, 1);
      // One warning and at most one more line, such as that of a failed decode.
      EXPECT_LE(log.lines().size(), 2u);
      size_t notes = 0;
      // Count the notes on stderr that name fill_input_buffer, which must also appear once for
      // each decode and not once for each attempt to read past the end.
      for (size_t at = err.find("fill_input_buffer"); at != std::string::npos; at = err.find("fill_input_buffer", at + 1))
        ++notes;
      EXPECT_EQ(notes, 1u);
    }
  }
}

TEST(KImageLimits, LargestAllowedSideStillDecodes) {
  std::string pixels(16384 * 3, '\x40');
  KImage image;
  // One row of 16384 * 3 bytes. The last pixel is checked because it is where a column counter
  // that is too small would go wrong.
  ASSERT_TRUE(decode(image, KImage::FormatTga, tgaHeader(0, 2, 0, 0, 16384, 1, 24, 0) + pixels));
  EXPECT_EQ(16384, image.getWidth());
  EXPECT_EQ(rgbPixel(0x40, 0x40, 0x40), pixelAt(image, 16383, 0));
}

// ---- truncated files: every decoder stops at the end of its data ----

TEST(KImageTruncation, EveryPrefixOfRealFilesFailsCleanlyOrDecodes) {
  const struct {
    const char *file;
    int kind;
    bool mustFailAtHalf;
  } files[] = {
      {"mono.bmp", KImage::FormatBmp, true},       {"rle8.bmp", KImage::FormatBmp, true},
      {"rgba32.bmp", KImage::FormatBmp, true},     {"sdl-icon.bmp", KImage::FormatBmp, true},
      {"rle.tga", KImage::FormatTga, true},        {"pal-rle.tga", KImage::FormatTga, true},
      {"rgb.tga", KImage::FormatTga, true},        {"interlaced.gif", KImage::FormatGif, false},
      {"palette-trns.png", KImage::FormatPng, true}, {"interlaced.png", KImage::FormatPng, true},
      {"rgb16.png", KImage::FormatPng, true},      {"colour420.jpg", KImage::FormatJpg, false},
      {"progressive.jpg", KImage::FormatJpg, false},
  };
  for (const auto &f : files) {
    const std::string bytes = dataFile(f.file);
    KImage whole;
    ASSERT_TRUE(decode(whole, f.kind, bytes)) << f.file;
    for (size_t length = 0; length < bytes.size(); length += length < 64 ? 1 : 5) {
      // A copy of exactly that length, so the sanitizer sees any read past it.
      std::unique_ptr<unsigned char[]> prefix(new unsigned char[std::max<size_t>(length, 1)]);
      // Length 0 still gets an array of one byte, so the decoder is given a valid pointer with a
      // size of zero rather than a null pointer.
      std::copy(bytes.begin(), bytes.begin() + std::ptrdiff_t(length), prefix.get());
      KImage image;
      markImage(image);
      LogCapture log;
      const bool ok = image.decodeImage(f.kind, prefix.get(), length);
      // A shortened file may still decode, as a GIF or JPEG with part of its pixels can, but then
      // only at the size of the whole picture. Its pixels aren't compared. A refusal must leave a
      // log line and the old picture.
      if (ok) {
        EXPECT_EQ(whole.getWidth(), image.getWidth()) << f.file << " cut at " << length;
        EXPECT_EQ(whole.getHeight(), image.getHeight()) << f.file << " cut at " << length;
      } else {
        EXPECT_FALSE(log.lines().empty()) << f.file << " cut at " << length;
        expectMarked(image);
      }
      if (f.mustFailAtHalf && length == bytes.size() / 2)
        EXPECT_FALSE(ok) << f.file;
    }
  }
}

// ---- encoders ----

struct Encoded {
  // The array form releases the buffer with delete[], which is how the encoders' output has to be
  // freed.
  std::unique_ptr<unsigned char[]> data;
  size_t size = 0;
  std::string bytes() const { return std::string(reinterpret_cast<const char *>(data.get()), size); }
};

bool encodeWith(KImageHandler &handler, const KImage &image, int quality, Encoded &out) {
  unsigned char *data = nullptr;
  size_t size = 0;
  // On failure nothing is released and out keeps what it held, so an encoder must not return false
  // and leave a buffer behind. On success the raw buffer passes to out.
  if (!handler.encode(data, size, &image, quality))
    return false;
  out.data.reset(data);
  out.size = size;
  return true;
}

TEST(KImageEncode, LosslessFormatsRoundTrip) {
  for (const char *file : {"rgb24.bmp", "rgba-rle.tga"}) {
    KImage source;
    // The fourth character tells the two names apart: '2' in rgb24.bmp and 'a' in rgba-rle.tga.
    // Adding a file to the list means looking at this test again.
    ASSERT_TRUE(decode(source, file[3] == '2' ? KImage::FormatBmp : KImage::FormatTga, dataFile(file)));
    KImageHandlerBmp bmpHandler;
    KImageHandlerTga tgaHandler;
    KImageHandlerPng pngHandler;
    const struct {
      KImageHandler *handler;
      int kind;
    } codecs[] = {{&bmpHandler, KImage::FormatBmp}, {&tgaHandler, KImage::FormatTga}, {&pngHandler, KImage::FormatPng}};
    // Each source goes through all three formats, whatever it was read from, and the alpha flag
    // has to survive along with the pixels.
    for (const auto &codec : codecs) {
      Encoded encoded;
      ASSERT_TRUE(encodeWith(*codec.handler, source, 80, encoded)) << file << " " << codec.kind;
      KImage back;
      ASSERT_TRUE(decode(back, codec.kind, encoded.bytes())) << file << " " << codec.kind;
      EXPECT_EQ(source.getWidth(), back.getWidth());
      EXPECT_EQ(source.getHeight(), back.getHeight());
      EXPECT_EQ(source.hasAlpha(), back.hasAlpha()) << file << " " << codec.kind;
      EXPECT_EQ(bytesOf(source), bytesOf(back)) << file << " " << codec.kind;
    }
  }
}

TEST(KImageEncode, BmpHeaderFields) {
  KImage source;
  source.setPicture(3, 2, false, new uint32_t[6]());
  KImageHandlerBmp handler;
  Encoded encoded;
  ASSERT_TRUE(encodeWith(handler, source, 0, encoded));
  const std::string s = encoded.bytes();
  // The bytes go through uint8_t so that a char above 127 isn't sign-extended, and the top one is
  // widened to uint32_t before the shift because shifting it by 24 as an int could overflow.
  auto le32 = [&](size_t at) { return uint32_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8 | uint8_t(s[at + 2]) << 16 | uint32_t(uint8_t(s[at + 3])) << 24); };
  // Three pixels are 9 bytes, padded to 12, for two rows after 54 bytes of headers.
  ASSERT_EQ(54u + 2 * 12, s.size());
  EXPECT_EQ("BM", s.substr(0, 2));
  EXPECT_EQ(s.size(), le32(2));
  EXPECT_EQ(54u, le32(10));
  EXPECT_EQ(40u, le32(14));
  EXPECT_EQ(3u, le32(18));
  // A positive height means that the rows are stored from the bottom up.
  EXPECT_EQ(2u, le32(22));
  EXPECT_EQ(24, uint8_t(s[28]));
  // Horizontal and vertical resolution in pixels per metre: 2835 is about 72 pixels an inch, as 72
  // * 39.37 = 2834.6.
  EXPECT_EQ(2835u, le32(38));
  EXPECT_EQ(2835u, le32(42));
}

TEST(KImageEncode, JpegKeepsThePictureAndClampsQuality) {
  // Smooth colours: what survives chroma subsampling unharmed.
  const int w = 64, h = 48;
  // The channels stay in range without wrapping, which would put sharp edges into the picture: red
  // ends at 252, green at 235, and blue falls no lower than 255 - 126 - 47 = 82.
  uint32_t *pixels = new uint32_t[w * h];
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      pixels[y * w + x] = KImage::rgba(uint8_t(x * 4), uint8_t(y * 5), uint8_t(255 - x * 2 - y), 255);
  KImage source;
  source.setPicture(w, h, false, pixels);
  KImageHandlerJpg handler;
  Encoded good, low, high;
  ASSERT_TRUE(encodeWith(handler, source, 95, good));
  ASSERT_TRUE(encodeWith(handler, source, -5, low));
  ASSERT_TRUE(encodeWith(handler, source, 500, high));
  // Quality -5 has to act as the lowest setting and give a smaller file than 95. The other
  // comparison allows equality, since it asks only that 500 is no worse than 95.
  EXPECT_LT(low.size, good.size);
  EXPECT_LE(good.size, high.size);
  KImage back;
  ASSERT_TRUE(decode(back, KImage::FormatJpg, good.bytes()));
  ASSERT_EQ(source.getWidth(), back.getWidth());
  const auto a = bytesOf(source), b = bytesOf(back);
  double total = 0;
  // The mean is taken over all four channels. Alpha is equal on both sides and adds nothing, so
  // the colours alone may differ by 2 on average.
  for (size_t i = 0; i < a.size(); ++i)
    total += std::abs(int(a[i]) - int(b[i]));
  EXPECT_LT(total / double(a.size()), 1.5);

  for (const Encoded *e : {&low, &high})
    EXPECT_TRUE(decode(back, KImage::FormatJpg, e->bytes()));
}

TEST(KImageEncode, GifAndEmptyPicturesAreRefused) {
  // Never given a picture, so each encoder must refuse it instead of writing a file of size 0 x 0.
  KImage empty;
  KImage source;
  source.setPicture(1, 1, false, new uint32_t[1]());
  KImageHandlerBmp bmpHandler;
  KImageHandlerTga tgaHandler;
  KImageHandlerPng pngHandler;
  KImageHandlerJpg jpgHandler;
  Encoded out;
  for (KImageHandler *h : std::initializer_list<KImageHandler *>{&bmpHandler, &tgaHandler, &pngHandler, &jpgHandler})
    EXPECT_FALSE(encodeWith(*h, empty, 80, out));
  KImageHandlerGif gifHandler;
  LogCapture log;
  // The source has a pixel here, so the refusal is due to the format and not to an empty picture.
  // The log capture begins after the loop above, which keeps the other encoders' messages out of
  // it.
  EXPECT_FALSE(encodeWith(gifHandler, source, 80, out));
  EXPECT_TRUE(log.has("GIF: encoding isn't supported"));
}

} // namespace
