// Decodes files made by independent encoders (ImageMagick, SDL's own test
// pictures) and compares them pixel for pixel with stb_image.
#include "tests/engine/ImageTestHelpers.h"
#include "engine/src/generic/KImage.h"

#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <memory>

using namespace imagetest;

namespace {

// Holds stb's answer as four bytes per pixel, whatever the file stores. An empty rgba means the
// decode failed, so callers test that and not the sizes.
struct Reference {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// Asks stb for 4 channels, which makes it expand grey, palette and RGB sources to RGBA. The buffer
// belongs to stb, so the unique_ptr releases it with stbi_image_free on every path.
Reference stbDecode(const std::string &bytes) {
  Reference ref;
  int channels = 0;
  std::unique_ptr<stbi_uc, void (*)(void *)> pixels(
      stbi_load_from_memory(reinterpret_cast<const stbi_uc *>(bytes.data()), int(bytes.size()), &ref.width,
                            &ref.height, &channels, 4),
      stbi_image_free);
  // A null result leaves rgba empty. The size_t cast comes first so that the byte count is not
  // multiplied as int.
  if (pixels)
    ref.rgba.assign(pixels.get(), pixels.get() + size_t(ref.width) * ref.height * 4);
  return ref;
}

enum class Compare {
  Exact,
  // 5-bit and 6-bit fields: we shift, stb also copies the top bits down.
  Fields555,
  Fields565,
  // Alpha is not part of the layout: stb reads it, we answer 255.
  OpaqueRgb,
  // Two different IDCTs: small rounding differences.
  Jpeg,
};

// One row of the table: the format handed to the decoder, the answer hasAlpha() must give, and how
// strictly the pixels are compared.
struct Case {
  const char *file;
  int kind;
  bool alpha;
  Compare compare;
  // Reference file when stb cannot read the format itself (RLE bitmaps).
  const char *referenceFile;
};

class ReferenceFiles : public ::testing::TestWithParam<Case> {};

TEST_P(ReferenceFiles, DecodeLikeStbImage) {
  const Case &c = GetParam();
  const std::string bytes = dataFile(c.file);
  ASSERT_FALSE(bytes.empty()) << c.file;
  // An RLE bitmap is checked against a second file with the same picture, so rle8.bmp must match
  // what stb reads from pal8.bmp.
  const Reference ref = stbDecode(c.referenceFile ? dataFile(c.referenceFile) : bytes);
  ASSERT_FALSE(ref.rgba.empty()) << stbi_failure_reason();

  KImage image;
  // Must exist before decode() runs, so that a failure can print the first captured line.
  LogCapture log;
  ASSERT_TRUE(decode(image, c.kind, bytes)) << (log.lines().empty() ? "" : log.lines().front());
  // The size checks are fatal because the loop below indexes ref.rgba with positions taken from
  // our buffer.
  ASSERT_EQ(ref.width, image.getWidth());
  ASSERT_EQ(ref.height, image.getHeight());
  EXPECT_EQ(c.alpha, image.hasAlpha());
  const std::vector<uint8_t> ours = bytesOf(image);

  int worst = 0;
  double total = 0;
  size_t mismatches = 0, firstMismatch = 0;
  for (size_t i = 0; i < ours.size(); ++i) {
    int expected = ref.rgba[i];
    const int channel = int(i % 4);
    switch (c.compare) {
    // Drops the low three bits that stb filled in: a 5-bit 22 is 181 in stb but 176 here, and 181
    // & 0xF8 is 176. Alpha stays whole.
    case Compare::Fields555: expected &= channel == 3 ? 0xFF : 0xF8; break;
    // Green has six bits and so loses only two: 33 is 134 in stb, and 134 & 0xFC gives 132, which
    // is 33 << 2.
    case Compare::Fields565: expected &= channel == 3 ? 0xFF : channel == 1 ? 0xFC : 0xF8; break;
    case Compare::OpaqueRgb:
      if (channel == 3)
        expected = 255;
      break;
    default: break;
    }
    const int diff = std::abs(int(ours[i]) - expected);
    worst = std::max(worst, diff);
    total += diff;
    // The increment runs only for a differing byte, and its old value is zero just once, so
    // firstMismatch keeps the earliest index.
    if (diff && !mismatches++)
      firstMismatch = i;
  }
  if (c.compare == Compare::Jpeg) {
    // Two limits work together: the first catches a single byte that is 7 off, the second a small
    // shift across the picture. Every byte off by 1 passes the first but averages 1.0 and fails
    // the second.
    EXPECT_LE(worst, 6) << c.file;
    EXPECT_LT(total / double(ours.size()), 0.5) << c.file;
  } else {
    // firstMismatch is a byte index, so 10 is reported as pixel 2, channel 2.
    EXPECT_EQ(0u, mismatches) << c.file << ": first at pixel " << firstMismatch / 4 << " channel " << firstMismatch % 4
                              << " ours " << int(ours[firstMismatch]) << " stb " << int(ref.rgba[firstMismatch]);
  }
}

// The alpha column is checked apart from the pixels: sdl-axis.bmp must report no alpha even though
// its reference alpha is overridden with 255.
const Case kCases[] = {
    {"mono.bmp", KImage::FormatBmp, false, Compare::Exact, nullptr},
    {"pal4.bmp", KImage::FormatBmp, false, Compare::Exact, nullptr},
    {"pal8.bmp", KImage::FormatBmp, false, Compare::Exact, nullptr},
    {"rle8.bmp", KImage::FormatBmp, false, Compare::Exact, "pal8.bmp"},
    {"rgb24.bmp", KImage::FormatBmp, false, Compare::Exact, nullptr},
    {"rgba32.bmp", KImage::FormatBmp, true, Compare::Exact, nullptr},
    {"rgb565.bmp", KImage::FormatBmp, false, Compare::Fields565, nullptr},
    {"rgb555.bmp", KImage::FormatBmp, false, Compare::Fields555, nullptr},
    {"sdl-icon.bmp", KImage::FormatBmp, false, Compare::Exact, nullptr},
    {"sdl-button.bmp", KImage::FormatBmp, false, Compare::Exact, nullptr},
    {"sdl-axis.bmp", KImage::FormatBmp, false, Compare::OpaqueRgb, nullptr},
    {"sdl-testgles2_sdf_img_normal.bmp", KImage::FormatBmp, true, Compare::Exact, nullptr},
    {"rle.tga", KImage::FormatTga, false, Compare::Exact, nullptr},
    {"rle-topleft.tga", KImage::FormatTga, false, Compare::Exact, nullptr},
    {"pal-rle.tga", KImage::FormatTga, false, Compare::Exact, nullptr},
    {"rgba-rle.tga", KImage::FormatTga, true, Compare::Exact, nullptr},
    {"rgb.tga", KImage::FormatTga, false, Compare::Exact, nullptr},
    {"plain.gif", KImage::FormatGif, false, Compare::Exact, nullptr},
    {"interlaced.gif", KImage::FormatGif, false, Compare::Exact, nullptr},
    {"palette.png", KImage::FormatPng, false, Compare::Exact, nullptr},
    {"palette-trns.png", KImage::FormatPng, true, Compare::Exact, nullptr},
    {"grey.png", KImage::FormatPng, false, Compare::Exact, nullptr},
    {"grey2.png", KImage::FormatPng, false, Compare::Exact, nullptr},
    {"grey-trns.png", KImage::FormatPng, true, Compare::Exact, nullptr},
    {"rgb-trns.png", KImage::FormatPng, true, Compare::Exact, nullptr},
    {"rgb16.png", KImage::FormatPng, false, Compare::Exact, nullptr},
    {"rgba16.png", KImage::FormatPng, true, Compare::Exact, nullptr},
    {"interlaced.png", KImage::FormatPng, true, Compare::Exact, nullptr},
    {"colour444.jpg", KImage::FormatJpg, false, Compare::Jpeg, nullptr},
    {"colour420.jpg", KImage::FormatJpg, false, Compare::Jpeg, nullptr},
    {"progressive.jpg", KImage::FormatJpg, false, Compare::Jpeg, nullptr},
    {"grey.jpg", KImage::FormatJpg, false, Compare::Jpeg, nullptr},
};

// GoogleTest accepts only letters, digits and underscores here, so sdl-icon.bmp becomes
// sdl_icon_bmp. Names must stay unique: two files differing only in punctuation would collide.
std::string caseName(const ::testing::TestParamInfo<Case> &info) {
  std::string name;
  // The unsigned char cast matters because isalnum is undefined for negative values other than
  // EOF.
  for (const char *p = info.param.file; *p; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Files, ReferenceFiles, ::testing::ValuesIn(kCases), caseName);

// Grey with alpha has two channels, which the PNG path rejects. The test pins the exact log text
// and that no pixels remain after the refusal.
TEST(ReferenceFiles, GreyWithAlphaPngIsRefused) {
  KImage image;
  LogCapture log;
  EXPECT_FALSE(decode(image, KImage::FormatPng, dataFile("grey-alpha.png")));
  EXPECT_TRUE(log.has("PNG: unsupported number of channels (2)"));
  EXPECT_EQ(nullptr, image.getPixels());
}

} // namespace
