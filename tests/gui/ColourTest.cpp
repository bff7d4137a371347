/*
 * Checks the colour helpers and the Colour class against fixed numbers, from hex text and HSV
 * conversion to clamping, presets and the stored byte form. The conversion helpers return their
 * results through pointers, so the tests pass in locals and compare them afterwards. The storage
 * test writes three colours to one BinaryFile, compares the raw bytes, then reads the first two
 * back in the order written.
 */
#include "gui/data/BinaryFile.h"
#include "gui/data/Colour.h"
#include "gui/util/ColourUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expectColour(const Colour &c, float r, float g, float b, float a) {
  EXPECT_FLOAT_EQ(c.r, r);
  EXPECT_FLOAT_EQ(c.g, g);
  EXPECT_FLOAT_EQ(c.b, b);
  EXPECT_FLOAT_EQ(c.a, a);
}

TEST(ColourText, HexDigitsAreLowerCaseOnly) {
  EXPECT_EQ(hexDigitValue('0'), 0);
  EXPECT_EQ(hexDigitValue('9'), 9);
  EXPECT_EQ(hexDigitValue('a'), 10);
  EXPECT_EQ(hexDigitValue('f'), 15);
  EXPECT_EQ(hexDigitValue('F'), 0);
  EXPECT_EQ(hexDigitValue('g'), 0);

  // Starting at -1, outside the 0 to 1 range, exposes a channel that hexToRgb leaves unwritten.
  float r = -1, g = -1, b = -1;
  hexToRgb("ff8000", &r, &g, &b);
  EXPECT_FLOAT_EQ(r, 1.0f);
  EXPECT_FLOAT_EQ(g, 128 / 255.0f);
  EXPECT_FLOAT_EQ(b, 0.0f);
  hexToRgb("FF8000", &r, &g, &b); // upper case reads as dark
  EXPECT_FLOAT_EQ(r, 0.0f);
  EXPECT_FLOAT_EQ(g, 128 / 255.0f);
  hexToRgb("f", &r, &g, &b); // a short text: missing digits are 0
  EXPECT_FLOAT_EQ(r, 240 / 255.0f);
  EXPECT_FLOAT_EQ(g, 0.0f);
  EXPECT_FLOAT_EQ(b, 0.0f);
}

TEST(ColourSpaces, HsvAndRgbRoundTrip) {
  // Hue is a fraction of a full turn, so 1/3 is green. Grey has no hue of its own, and the way
  // back must give 0 for it.
  struct Case {
    float h, s, v, r, g, b;
  } cases[] = {
      {0, 1, 1, 1, 0, 0},         {1.0f / 3, 1, 1, 0, 1, 0}, {2.0f / 3, 1, 1, 0, 0, 1},
      {1.0f / 6, 1, 1, 1, 1, 0},  {0.5f, 1, 1, 0, 1, 1},     {5.0f / 6, 1, 1, 1, 0, 1},
      {0, 0, 0.25f, .25f, .25f, .25f}, {0.5f, 0.5f, 0.8f, 0.4f, 0.8f, 0.8f},
  };
  for (const Case &c : cases) {
    float r, g, b;
    hsvToRgb(c.h, c.s, c.v, &r, &g, &b);
    EXPECT_NEAR(r, c.r, 1e-5) << c.h;
    EXPECT_NEAR(g, c.g, 1e-5) << c.h;
    EXPECT_NEAR(b, c.b, 1e-5) << c.h;
    float h, s, v;
    rgbToHsv(c.r, c.g, c.b, &h, &s, &v);
    EXPECT_NEAR(h, c.h, 1e-5) << c.h;
    EXPECT_NEAR(s, c.s, 1e-5) << c.h;
    EXPECT_NEAR(v, c.v, 1e-5) << c.h;
  }
  float r, g, b;
  hsvToRgb(1.0f, 1, 1, &r, &g, &b); // hue 1 is hue 0
  EXPECT_FLOAT_EQ(r, 1);
  EXPECT_FLOAT_EQ(g, 0);
  // Only completing the call matters here; the results for a NaN hue are left unchecked.
  hsvToRgb(NAN, 1, 1, &r, &g, &b); // no undefined conversion
}

TEST(Colour, SettersClampAndPresets) {
  Colour c(1.5f, -0.2f, 0.5f, 2.0f);
  expectColour(c, 1, 0, 0.5f, 1);
  c.set(NAN, 0.25f, 0.75f, 0.5f);
  expectColour(c, 0, 0.25f, 0.75f, 0.5f);

  expectColour(Colour("ff8000"), 1, 128 / 255.0f, 0, 1);
  expectColour(Colour(0.5f, 0.5f, 1, 1).multiply(Colour(0.5f, 1, 0.5f, 0.5f)), 0.25f, 0.5f, 0.5f, 0.5f);

  struct Preset {
    int index;
    float r, g, b;
  } presets[] = {{0, 1, 1, 1}, {1, 0, 0, 0}, {2, .5f, .5f, .5f}, {3, 1, 0, 0}, {4, 0, 1, 0}, {5, 0, 0, 1}};
  for (const Preset &p : presets) {
    // The starting alpha of 0.4 shows that a preset also sets alpha to 1.
    Colour k(0.1f, 0.2f, 0.3f, 0.4f);
    k.setPreset(p.index);
    expectColour(k, p.r, p.g, p.b, 1);
  }
  Colour unchanged(0.1f, 0.2f, 0.3f, 0.4f);
  unchanged.setPreset(6);
  expectColour(unchanged, 0.1f, 0.2f, 0.3f, 0.4f);
  unchanged.setPreset(-1);
  expectColour(unchanged, 0.1f, 0.2f, 0.3f, 0.4f);
}

TEST(Colour, StoredAsFourRoundedBytes) {
  BinaryFile out;
  Colour(1, 0.5f, 0, 1).writeBinary(out);
  // Channels are scaled by 255 and rounded: 0.002 gives 0.51, stored as 1, and 0.998 gives 254.49,
  // stored as 254 (0xfe).
  Colour(0.2f, 0.002f, 0.998f, 0).writeBinary(out);
  Colour odd;
  odd.r = NAN; // the fields are public; writing must stay defined
  // 1.5 scales to 382.5 and rounds to 383 (0x17f), of which the low byte 0x7f is stored.
  odd.g = 1.5f;
  odd.writeBinary(out);
  // The explicit length of 12 is needed because the data contains zero bytes, which would
  // otherwise end the string early.
  EXPECT_EQ(out.written(), std::string("\xff\x80\x00\xff"
                                       "\x33\x01\xfe\x00"
                                       "\x00\x7f\xff\xff",
                                       12));

  BinaryFile in;
  in.openBytes(out.written());
  Colour back;
  // Each read continues where the last stopped. Rounding loses precision, so 0.5 comes back as
  // 128/255.
  back.readBinary(in);
  expectColour(back, 1, 128 / 255.0f, 0, 1);
  back.readBinary(in);
  expectColour(back, 51 / 255.0f, 1 / 255.0f, 254 / 255.0f, 0);
}

} // namespace
