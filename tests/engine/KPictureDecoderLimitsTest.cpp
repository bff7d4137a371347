// The asset picture decoder on small files announcing huge pictures (or huge
// chunks): refused from the header, before stb allocates or clears them.
#include "engine/sdl/KPictureDecoder.h"
#include "tests/engine/ImageTestHelpers.h"
#include "tests/engine/LargestAllocation.h"

#include <gtest/gtest.h>

#include <string>

using namespace imagetest;

namespace {

std::string bmpHeader(int width, int height) {
  std::string s(54, '\0');
  s[0] = 'B';
  s[1] = 'M';
  putLe32(s, 2, 54);
  putLe32(s, 10, 54);
  putLe32(s, 14, 40);
  putLe32(s, 18, uint32_t(width));
  putLe32(s, 22, uint32_t(height));
  putLe16(s, 26, 1);
  putLe16(s, 28, 24);
  return s;
}

std::string pngHeader(uint32_t width, uint32_t height) {
  std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  std::string body(13, '\0');
  putBe32(body, 0, width);
  putBe32(body, 4, height);
  body[8] = 8;
  body[9] = 6;
  return s + body + std::string(4, '\0'); // stb does not check the CRC
}

bool decodeBytes(KPictureDecoder &decoder, const std::string &bytes) {
  return decoder.decodeMemory(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), 4);
}

TEST(KPictureDecoderLimits, TinyFilesAnnouncingHugePicturesAreRefusedFromTheHeader) {
  const struct {
    const char *what;
    std::string bytes;
    const char *reason;
  } cases[] = {
      {"gif", std::string("GIF89a\x00\x40\x00\x10\x00\x00\x00\x2C\x00\x00\x00\x00\x00\x40\x00\x10\x00", 23),
       "image larger than its data"},
      {"bmp", bmpHeader(16384, 4096), "image larger than its data"},
      {"png", pngHeader(16384, 4096), "image larger than its data"},
      {"jpeg", jpegWithSize(16384, 4096), "image larger than its data"},
      {"progressive jpeg", jpegWithSize(16384, 4096, "progressive.jpg"), "image larger than its data"},
      // A small picture whose image data chunk announces two gigabytes.
      {"png chunk past the end", pngHeader(4, 4) + std::string("\x7E\x00\x00\x00IDAT", 8) + std::string(64, 'x'),
       "outofdata"},
      // Just over the pixels any file may announce.
      {"bmp of a million pixels and one row", bmpHeader(1024, 1025), "image larger than its data"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.bytes.empty());
    KPictureDecoder decoder;
    LargestAllocation largest;
    EXPECT_FALSE(decodeBytes(decoder, c.bytes));
    EXPECT_STREQ(decoder.failureReason(), c.reason);
    EXPECT_EQ(decoder.pixels(), nullptr);
    if (LargestAllocation::available())
      EXPECT_LT(largest.bytes(), 1u << 20);
  }
  // Up to a million pixels any file may announce (stb then fills in what
  // a short bitmap lacks).
  KPictureDecoder decoder;
  ASSERT_TRUE(decodeBytes(decoder, bmpHeader(1024, 1024)));
  EXPECT_EQ(decoder.width(), 1024);
}

TEST(KPictureDecoderLimits, RealPicturesAndTooManyScans) {
  for (const char *file : {"interlaced.gif", "progressive.jpg", "colour420.jpg", "rgb24.bmp", "palette.png", "rgb.tga"}) {
    KPictureDecoder decoder;
    EXPECT_TRUE(decodeBytes(decoder, dataFile(file))) << file << ": " << decoder.failureReason();
  }
  // The last scan of a real file again and again.
  const std::string file = dataFile("progressive.jpg");
  const size_t lastScan = file.rfind("\xFF\xDA");
  ASSERT_NE(lastScan, std::string::npos);
  std::string many = file.substr(0, file.size() - 2);
  for (int i = 0; i < KImage::kMaxJpegScans; ++i)
    many += file.substr(lastScan, file.size() - 2 - lastScan);
  KPictureDecoder decoder;
  EXPECT_FALSE(decodeBytes(decoder, many + "\xFF\xD9"));
  EXPECT_STREQ(decoder.failureReason(), "too many scans");
}

} // namespace
