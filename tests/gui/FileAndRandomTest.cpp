#include "gui/util/FileUtils.h"
#include "gui/util/RandomUtils.h"
#include "tests/support/TestSupport.h"

#include "engine/platform/KRandom.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace {

TEST(Files, ExistsAndRemove) {
  testsupport::TempDir dir;
  std::string path = dir.file("a.txt");
  EXPECT_FALSE(fileExists(path));
  ASSERT_TRUE(testsupport::writeFile(path, "x"));
  EXPECT_TRUE(fileExists(path));
  EXPECT_TRUE(removeFile(path));
  EXPECT_FALSE(fileExists(path));
  EXPECT_FALSE(removeFile(path));
}

// The same hash, written out with 64-bit arithmetic, as an independent
// reference for arbitrary texts.
int32_t referenceHash(const std::string &text) {
  int64_t h = 5381;
  for (char c : text)
    h = ((h * 33 + static_cast<signed char>(c)) % 4294967296 + 4294967296) % 4294967296;
  return static_cast<int32_t>(static_cast<uint32_t>(h));
}

TEST(Files, Djb2FileKeyDigits) {
  EXPECT_EQ(djb2FileKey("", 6), "005381");
  EXPECT_EQ(djb2FileKey("", 2), "81");
  EXPECT_EQ(djb2FileKey("", 0), "0");
  EXPECT_EQ(djb2FileKey("", -3), "0");
  EXPECT_EQ(djb2FileKey("a", 8), "00177670"); // 5381 * 33 + 97
  // High bytes count as negative.
  EXPECT_EQ(djb2FileKey("\xff", 8), "00177572"); // 5381 * 33 - 1
  // A long name wraps; the key is abs(h) mod 10^n.
  std::string name = "Player One \xc3\xa9 with a rather long profile name";
  int32_t h = referenceHash(name);
  int64_t k = h < 0 ? -static_cast<int64_t>(h) : h;
  std::string digits = std::to_string(k % 1000000);
  EXPECT_EQ(djb2FileKey(name, 6), std::string(6 - digits.size(), '0') + digits);
  EXPECT_EQ(djb2FileKey(name, 12), std::to_string(k).insert(0, 12 - std::to_string(k).size(), '0'));
}

// A 7-byte text whose hash is exactly target: the bytes are the digits of
// (target - 5381 * 33^7) mod 2^32 in balanced base 33.
std::string textWithHash(uint32_t target) {
  const int k = 7;
  uint32_t start = 5381;
  for (int i = 0; i < k; ++i)
    start *= 33u;
  int64_t v = static_cast<uint32_t>(target - start);
  std::string digits(k, '\0');
  for (int i = k - 1; i >= 0; --i) {
    int64_t r = v % 33;
    if (r > 16)
      r -= 33;
    digits[i] = static_cast<char>(static_cast<signed char>(r));
    v = (v - r) / 33;
  }
  return digits;
}

TEST(Files, Djb2FileKeyOfTheMostNegativeHash) {
  std::string text = textWithHash(0x80000000u);
  ASSERT_EQ(referenceHash(text), INT32_MIN);
  // abs(INT_MIN) stays negative: the remainder keeps its minus sign, and
  // padding goes in front of it.
  EXPECT_EQ(djb2FileKey(text, 6), "-483648");
  EXPECT_EQ(djb2FileKey(text, 3), "-648");
  EXPECT_EQ(djb2FileKey(text, 9), "-147483648");
  EXPECT_EQ(djb2FileKey(text, 12), "0-2147483648");
  // Its neighbour is an ordinary negative hash.
  EXPECT_EQ(djb2FileKey(textWithHash(0x80000001u), 6), "483647");
}

TEST(Random, HelpersStayInTheirRanges) {
  KRandom::seed(99);
  double lo = 1, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    double r = random01();
    ASSERT_GE(r, 0.0);
    ASSERT_LE(r, 1.0);
    lo = std::min(lo, r);
    hi = std::max(hi, r);
    double b = randomBetween(-2, 3);
    ASSERT_GE(b, -2.0);
    ASSERT_LE(b, 3.0);
    float f = randomFloatBetween(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
    int n = randomIntBetween(3, 7);
    ASSERT_GE(n, 3);
    ASSERT_LE(n, 6);
    int back = randomIntBetween(7, 3); // b < a: a up to 2a - b - 1
    ASSERT_GE(back, 7);
    ASSERT_LE(back, 10);
  }
  EXPECT_LT(lo, 0.01);
  EXPECT_GT(hi, 0.99);
}

TEST(Random, EqualBoundsAndExtremeSpans) {
  KRandom::seed(1);
  EXPECT_EQ(randomIntBetween(5, 5), 5);
  EXPECT_EQ(randomIntBetween(INT_MIN, INT_MIN), INT_MIN);
  for (int i = 0; i < 100; ++i) {
    int v = randomIntBetween(INT_MIN, INT_MAX);
    EXPECT_LE(v, INT_MIN + KRandom::kMax);
    int w = randomIntBetween(INT_MAX, INT_MIN); // clamps instead of overflowing
    EXPECT_EQ(w, INT_MAX);
  }
}

TEST(Random, ReplaysWithTheGeneratorSeed) {
  KRandom::seed(1234);
  int a = randomIntBetween(0, 1000);
  double b = random01();
  KRandom::seed(1234);
  EXPECT_EQ(randomIntBetween(0, 1000), a);
  EXPECT_EQ(random01(), b);
}

} // namespace
