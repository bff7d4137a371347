// Code-point decoding of the six text encodings and the glyph set. Every
// text sits in a heap block of exactly its size, so AddressSanitizer
// reports any read before its start or past its terminator.
#include "engine/src/generic/KTrueText.h"
#include "tests/engine/TextTestUtf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Bytes copied into an exact-size heap block.
class ExactText {
public:
  // Adds no terminator of its own, so the bytes passed in must already end with one. A spare byte
  // here would let a read one past the terminator go unnoticed.
  explicit ExactText(const std::string &bytes) : size_(bytes.size()), data_(new char[bytes.size()]) {
    std::memcpy(data_.get(), bytes.data(), bytes.size());
  }
  const char *get() const { return data_.get(); }
  size_t size() const { return size_; }

private:
  size_t size_;
  std::unique_ptr<char[]> data_;
};

// The one-character string is built by count because appending the literal "\0" would add nothing:
// it reads as an empty C string.
std::string terminated8(const std::string &s) { return s + std::string(1, '\0'); }

// Lays the units out as bytes: encoding 3 puts the low byte first on any host, 4 reverses the
// host's order, and other values keep the host's order. For encoding 3 the unit 0xD83D becomes the
// bytes 3D D8.
std::string units16(const std::vector<uint16_t> &units, int encoding) {
  std::string out;
  std::vector<uint16_t> all = units;
  // Added before the conversion, so the terminator is a whole two-byte unit like the rest.
  all.push_back(0);
  for (uint16_t u : all) {
    unsigned char native[2];
    std::memcpy(native, &u, 2);
    if (encoding == 3) {
      out.push_back(static_cast<char>(u & 0xFF));
      out.push_back(static_cast<char>(u >> 8));
    } else if (encoding == 4) {
      out.push_back(static_cast<char>(native[1]));
      out.push_back(static_cast<char>(native[0]));
    } else {
      out.append(reinterpret_cast<char *>(native), 2);
    }
  }
  return out;
}

// Copies the values in the host's byte order with a four-byte zero at the end. The length is
// passed explicitly because a value such as 0x41 contains zero bytes that would otherwise cut the
// string short.
std::string values32(const std::vector<uint32_t> &values) {
  std::vector<uint32_t> all = values;
  all.push_back(0);
  return std::string(reinterpret_cast<const char *>(all.data()), all.size() * 4);
}

struct Walk {
  std::vector<uint32_t> forward;
  long end = 0;
  std::vector<uint32_t> backward;
  long start = -1;
};

// Reads forward from 0 until the decoder answers 0, then backward from that same position. A
// sequence cut off at the end stops the forward pass before it, so the backward pass does not meet
// those bytes either. The backward result is reversed into text order, which lets one expected
// list check both directions.
Walk walk(int encoding, const char *text) {
  Walk w;
  long pos = 0;
  while (uint32_t c = KTrueText::getNextCodePoint(encoding, text, &pos, true))
    w.forward.push_back(c);
  w.end = pos;
  while (uint32_t c = KTrueText::getNextCodePoint(encoding, text, &pos, false))
    w.backward.push_back(c);
  std::reverse(w.backward.begin(), w.backward.end());
  // At the start, backward stays there.
  EXPECT_EQ(KTrueText::getNextCodePoint(encoding, text, &pos, false), 0u);
  w.start = pos;
  return w;
}

// The bytes carry their own terminator, and the expected list leaves it out.
struct DecodeCase {
  const char *name;
  int encoding;
  std::string bytes;
  std::vector<uint32_t> expected;
};

} // namespace

TEST(KTextDecode, SixEncodingsForwardAndBackward) {
  // Malformed UTF-8 comes back one byte at a time: the overlong C0 80 gives 0xC0, then 0x80. Lone
  // surrogates likewise answer as themselves, while D83D DE00 joins as 0x10000 + (0x3D << 10) +
  // 0x200 = 0x1F600. Literals are split, as in "\x80" "A", because a hex escape swallows the hex
  // digits after it. The first little-endian row is spelled out byte by byte, so it checks the
  // decoder without relying on units16.
  const std::vector<DecodeCase> cases = {
      {"latin-1 bytes", 0, terminated8("A\xE9\xFF"), {0x41, 0xE9, 0xFF}},
      {"utf-8 one to four bytes", 1, terminated8("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"),
       {0x41, 0xE9, 0x20AC, 0x1F600}},
      {"utf-8 last lead byte lacks its continuation", 1, terminated8("Ab\xE2\x82"), {0x41, 0x62}},
      {"utf-8 lead byte right before the end", 1, terminated8("A\xF0"), {0x41}},
      {"utf-8 stray continuation bytes", 1, terminated8("\x80" "A\xBF\xBF"), {0x80, 0x41, 0xBF, 0xBF}},
      {"utf-8 only continuation bytes", 1, terminated8("\x80\x80\x80\x80\x80"), {0x80, 0x80, 0x80, 0x80, 0x80}},
      {"utf-8 lead byte before ascii", 1, terminated8("\xC3" "A\xE2\x82" "B"), {0xC3, 0x41, 0xE2, 0x82, 0x42}},
      {"utf-8 overlong form", 1, terminated8("\xC0\x80" "A"), {0xC0, 0x80, 0x41}},
      {"utf-8 past U+10FFFF", 1, terminated8("\xF4\x90\x80\x80"), {0xF4, 0x90, 0x80, 0x80}},
      {"utf-8 bytes that lead nothing", 1, terminated8("\xF8\xFE\xFF"), {0xF8, 0xFE, 0xFF}},
      {"utf-8 accented then stray", 1, terminated8("\xC3\xA9\x80"), {0xE9, 0x80}},
      {"utf-16 native", 2, units16({0x41, 0xD83D, 0xDE00, 0x20AC}, 2), {0x41, 0x1F600, 0x20AC}},
      {"utf-16 lone high surrogate", 2, units16({0xD83D, 0x41}, 2), {0xD83D, 0x41}},
      {"utf-16 lone low surrogate", 2, units16({0xDE00, 0x41, 0xDE00}, 2), {0xDE00, 0x41, 0xDE00}},
      {"utf-16 high surrogate at the end", 2, units16({0x41, 0xD83D}, 2), {0x41, 0xD83D}},
      {"utf-16 reversed pair", 2, units16({0xDE00, 0xD83D}, 2), {0xDE00, 0xD83D}},
      {"utf-16 little-endian", 3, std::string("A\0=\xD8\0\xDE\xAC\x20\0\0", 10), {0x41, 0x1F600, 0x20AC}},
      {"utf-16 little-endian lone low", 3, units16({0xDC00}, 3), {0xDC00}},
      {"utf-16 swapped", 4, units16({0x41, 0xD83D, 0xDE00, 0x20AC}, 4), {0x41, 0x1F600, 0x20AC}},
      {"utf-16 swapped lone high", 4, units16({0xDBFF, 0x20}, 4), {0xDBFF, 0x20}},
      {"32-bit values", 5, values32({0x41, 0x1F600, 0x110000}), {0x41, 0x1F600, 0x110000}},
      {"unknown encoding", 6, terminated8("ABC"), {}},
      {"negative encoding", -2, terminated8("ABC"), {}},
  };
  for (const DecodeCase &c : cases) {
    SCOPED_TRACE(c.name);
    ExactText text(c.bytes);
    Walk w = walk(c.encoding, text.get());
    EXPECT_EQ(w.forward, c.expected);
    EXPECT_EQ(w.backward, c.expected);
    // Equal lists alone would not show that the backward pass came all the way back to the start.
    EXPECT_EQ(w.start, 0);
  }
}

// Positions advance by bytes in UTF-8 but by 16-bit units in UTF-16: the euro sign moves three, a
// surrogate pair two rather than four.
TEST(KTextDecode, PositionsCountUnitsOfTheEncoding) {
  ExactText utf8(terminated8("\xE2\x82\xAC" "A"));
  long pos = 0;
  EXPECT_EQ(KTrueText::getNextCodePoint(1, utf8.get(), &pos, true), 0x20ACu);
  EXPECT_EQ(pos, 3);
  ExactText utf16(units16({0xD83D, 0xDE00, 0x41}, 2));
  pos = 0;
  EXPECT_EQ(KTrueText::getNextCodePoint(2, utf16.get(), &pos, true), 0x1F600u);
  EXPECT_EQ(pos, 2);
  EXPECT_EQ(KTrueText::getNextCodePoint(2, utf16.get(), &pos, true), 0x41u);
  EXPECT_EQ(pos, 3);
  // At the terminator forward stays put.
  EXPECT_EQ(KTrueText::getNextCodePoint(2, utf16.get(), &pos, true), 0u);
  EXPECT_EQ(pos, 3);
  pos = -4;
  EXPECT_EQ(KTrueText::getNextCodePoint(1, utf8.get(), &pos, true), 0u);
  EXPECT_EQ(KTrueText::getNextCodePoint(1, nullptr, &pos, true), 0u);
}

namespace {


// Every forward step is either one byte answered as itself or a
// well-formed sequence whose re-encoding is exactly the bytes it took;
// backward finds the same characters; no read leaves the text.
void checkUtf8(const std::string &bytes, size_t *multiByte) {
  // A failed ASSERT returns from this helper only and the calling test goes on, so the count of
  // multi-byte characters is handed back through the pointer.
  ExactText text(terminated8(bytes));
  long pos = 0;
  std::vector<uint32_t> forward;
  for (;;) {
    // Kept so that pos - before gives the number of bytes this step took.
    long before = pos;
    uint32_t c = KTrueText::getNextCodePoint(1, text.get(), &pos, true);
    if (c == 0)
      break;
    std::string taken = bytes.substr(before, pos - before);
    if (taken.size() == 1) {
      // The cast matters where char is signed: byte 0xE9 would otherwise compare as a negative
      // number.
      ASSERT_EQ(c, static_cast<unsigned char>(taken[0])) << "at byte " << before;
    } else {
      ASSERT_LE(c, 0x10FFFFu);
      // Comparing the re-encoded bytes also catches overlong forms: C0 AF taken as 0x2F would
      // encode back to the single byte 2F and differ.
      ASSERT_EQ(encodeUtf8(c), taken) << "at byte " << before;
      ++*multiByte;
    }
    forward.push_back(c);
  }
  // Only a truncated sequence right before the end stops early.
  ASSERT_GE(pos + 4, static_cast<long>(bytes.size()));
  std::vector<uint32_t> backward;
  // Continues from where the forward pass stopped, so both passes cover the same stretch of text.
  while (uint32_t c = KTrueText::getNextCodePoint(1, text.get(), &pos, false))
    backward.push_back(c);
  EXPECT_EQ(pos, 0);
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(backward, forward);
}

} // namespace

TEST(KTextDecode, Utf8StressFileLineByLineAndWhole) {
  const char *path = "/usr/libexec/installed-tests/SDL2/utf8.txt";
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path << " (package libsdl2-tests) is missing";
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(all.size(), 10000u);
  // Drop embedded NULs: a text ends at the first one.
  all.erase(std::remove(all.begin(), all.end(), '\0'), all.end());

  size_t multiByte = 0;
  std::istringstream lines(all);
  std::string line;
  int count = 0;
  // Splitting strips the line feed, so a sequence cut off at a line's end meets the terminator. In
  // the whole-file check below, the same bytes are followed by a line feed instead.
  while (std::getline(lines, line)) {
    SCOPED_TRACE("line " + std::to_string(count + 1));
    checkUtf8(line, &multiByte);
    ++count;
  }
  EXPECT_GT(count, 250);
  EXPECT_GT(multiByte, 30u); // most of the file is malformed on purpose
  size_t ignored = 0;
  checkUtf8(all, &ignored);

  // A known sample: the Greek word in the file's first section.
  ExactText text(terminated8(all));
  std::vector<uint32_t> cps;
  long pos = 0;
  while (uint32_t c = KTrueText::getNextCodePoint(1, text.get(), &pos, true))
    cps.push_back(c);
  const std::vector<uint32_t> kosme = {0x3BA, 0x1F79, 0x3C3, 0x3BC, 0x3B5};
  EXPECT_NE(std::search(cps.begin(), cps.end(), kosme.begin(), kosme.end()), cps.end());

  // The whole file as a glyph set: many characters, sorted, none dropped
  // below 32 or at U+FEFF.
  const char *texts[] = {text.get()};
  KTrueText::buildGlyphSet(1, texts, 1);
  int size = KTrueText::getGlyphSetSize();
  EXPECT_GT(size, 200);
  // Strictly ascending order also rules out duplicates, and makes the check of entry 0 below hold
  // for the whole set.
  for (int i = 1; i < size; ++i)
    ASSERT_LT(KTrueText::getGlyphSetCodePoint(i - 1), KTrueText::getGlyphSetCodePoint(i));
  EXPECT_GE(KTrueText::getGlyphSetCodePoint(0), 32u);
}

TEST(KGlyphSet, KeepsTheFirst2048AndAnswersFalseWhenFull) {
  std::string chinese;
  // Offers 2000 new characters where only 1951 places remain, so the last 49 must be refused.
  for (uint32_t c = 0x4E00; c < 0x4E00 + 2000; ++c)
    chinese += encodeUtf8(c);
  const char *texts[] = {chinese.c_str()};
  EXPECT_FALSE(KTrueText::buildGlyphSet(1, texts, 1));
  ASSERT_EQ(KTrueText::getGlyphSetSize(), 2048);
  EXPECT_EQ(KTrueText::getGlyphSetEncoding(), 1);
  // U+FFFD and 32..127 first, then 1951 new ones.
  EXPECT_EQ(KTrueText::getGlyphSetCodePoint(0), 32u);
  // Entries 0 to 95 hold 32..127, so 0x4E00 + n sits at 96 + n and the last one kept, n = 1950, at
  // 2046. U+FFFD was added early but sorts last.
  EXPECT_EQ(KTrueText::getGlyphSetCodePoint(2046), 0x4E00u + 1950);
  EXPECT_EQ(KTrueText::getGlyphSetCodePoint(2047), 0xFFFDu);
}

TEST(KGlyphSet, SkipsControlsMarksAndDuplicatesAndDecodesWithTheEncoding) {
  std::string utf16 = units16({0x41, 0x7, 0xFEFF, 0xFFFD, 0x3B1, 0x3B1, 0xD83D, 0xDE00}, 2);
  // The null entry has to be skipped, and the same text given twice must add nothing the second
  // time.
  const char *texts[] = {nullptr, utf16.c_str(), utf16.c_str()};
  EXPECT_TRUE(KTrueText::buildGlyphSet(3, texts, 2));
  EXPECT_EQ(KTrueText::getGlyphSetEncoding(), 2);
  // 97 is 32..127 plus U+FFFD, present in any set. The text adds only U+03B1 and U+1F600: 0x41 and
  // U+FFFD are already there, and 0x7 and U+FEFF are left out.
  ASSERT_EQ(KTrueText::getGlyphSetSize(), 97 + 2);
  std::vector<uint32_t> set;
  for (int i = 0; i < KTrueText::getGlyphSetSize(); ++i)
    set.push_back(KTrueText::getGlyphSetCodePoint(i));
  EXPECT_EQ(set.front(), 32u);
  EXPECT_EQ(set[95], 127u);
  EXPECT_EQ(set[96], 0x3B1u);
  EXPECT_EQ(set[97], 0xFFFDu);
  EXPECT_EQ(set[98], 0x1F600u);
  // An index just past either end answers 0 instead of reading outside the set.
  EXPECT_EQ(KTrueText::getGlyphSetCodePoint(99), 0u);
  EXPECT_EQ(KTrueText::getGlyphSetCodePoint(-1), 0u);

  // With a count of zero the null array is accepted. Each build replaces the previous set, so the
  // two characters added above are gone and the base 97 remain.
  EXPECT_TRUE(KTrueText::buildGlyphSet(0, nullptr, 1));
  EXPECT_EQ(KTrueText::getGlyphSetSize(), 97);
}
