/*
 * Checks the byte layout that BinaryFile writes and how its reader copes with short or odd data.
 * Writing collects bytes in memory, and reading takes them from a file or from a byte string. The
 * data carries no type marks, so values must be read in the order they were written. Once a read
 * runs out of bytes, failed() stays true and later reads give zero, false or an empty string.
 */
#include "gui/data/BinaryFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Takes ints so that numbers such as 0xff and character literals can share one list; each is cut
// down to a single byte.
std::string bytes(std::initializer_list<int> list) {
  std::string s;
  for (int b : list)
    s.push_back(static_cast<char>(b));
  return s;
}

TEST(BinaryFile, PrimitivesRoundTripThroughAFile) {
  BinaryFile out;
  out.writeBool(true);
  out.writeBool(false);
  out.writeInt(-2);
  out.writeInt(INT_MAX);
  out.writeDouble(-1.25);
  out.writeDouble(1e-300);
  // 200 is above the signed char range, so it comes back intact only if bytes are read as
  // unsigned.
  out.writeByte(200);
  out.writeString("wall");
  out.writeString("");
  out.writeString("caf\xc3\xa9");

  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::writeFile(dir.file("part.bin"), out.written()));
  BinaryFile in;
  ASSERT_TRUE(in.open(dir.file("part.bin")));
  EXPECT_TRUE(in.readBool());
  EXPECT_FALSE(in.readBool());
  EXPECT_EQ(in.readInt(), -2);
  EXPECT_EQ(in.readInt(), INT_MAX);
  EXPECT_EQ(in.readDouble(), -1.25);
  EXPECT_EQ(in.readDouble(), 1e-300);
  EXPECT_EQ(in.readByte(), 200);
  EXPECT_EQ(in.readString(), "wall");
  EXPECT_EQ(in.readString(), "");
  EXPECT_EQ(in.readString(), "caf\xc3\xa9");
  EXPECT_FALSE(in.failed());
  EXPECT_EQ(in.bytesLeft(), 0u);
  in.close();
}

TEST(BinaryFile, LayoutIsLittleEndianWithoutPadding) {
  BinaryFile out;
  // The stored length counts the closing NUL, so "wall" is written as 5 and followed by a zero
  // byte.
  out.writeString("wall");
  out.writeInt(0x01020304);
  // 1.0 is 0x3ff0000000000000, so little-endian order gives six zero bytes, then 0xf0 and 0x3f.
  out.writeDouble(1.0);
  // A boolean takes four bytes, like an integer.
  out.writeBool(true);
  EXPECT_EQ(out.written(), bytes({5, 0, 0, 0, 'w', 'a', 'l', 'l', 0, 4, 3, 2, 1, 0, 0, 0, 0, 0, 0,
                                  0xf0, 0x3f, 1, 0, 0, 0}));
}

TEST(BinaryFile, BooleansAreTrueOnlyForOne) {
  BinaryFile in;
  // Four integers: 2, 1, -1 and 0. Values other than 1 read as false without counting as a
  // failure.
  in.openBytes(bytes({2, 0, 0, 0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0}));
  EXPECT_FALSE(in.readBool());
  EXPECT_TRUE(in.readBool());
  EXPECT_FALSE(in.readBool());
  EXPECT_FALSE(in.readBool());
  EXPECT_FALSE(in.failed());
}

TEST(BinaryFile, StringsStopAtTheFirstNul) {
  BinaryFile in;
  // The first length covers all six bytes, including those after the inner NUL. They are consumed
  // though not returned, so the next value is read from the right place. The lengths 0 and -10
  // have no bytes after them.
  in.openBytes(bytes({6, 0, 0, 0, 'a', 'b', 0, 'c', 'd', 0, 0, 0, 0, 0, 0xf6, 0xff, 0xff, 0xff, 7, 0, 0, 0}));
  EXPECT_EQ(in.readString(), "ab");
  EXPECT_EQ(in.bytesLeft(), 12u); // all 10 bytes consumed
  EXPECT_EQ(in.readString(), ""); // n = 0: only the length
  EXPECT_EQ(in.bytesLeft(), 8u);
  EXPECT_EQ(in.readString(), ""); // n = -10: only the length
  EXPECT_EQ(in.readInt(), 7);
  EXPECT_FALSE(in.failed());
}

TEST(BinaryFile, TruncatedValuesUseWhatIsLeftThenStop) {
  BinaryFile in;
  // The two missing high bytes count as zero, so the value is 5, but the read is still marked as
  // failed.
  in.openBytes(bytes({5, 0}));
  EXPECT_EQ(in.readInt(), 5);
  EXPECT_TRUE(in.failed());
  EXPECT_EQ(in.readInt(), 0);
  EXPECT_EQ(in.readByte(), 0);
  EXPECT_EQ(in.readDouble(), 0.0);
  EXPECT_FALSE(in.readBool());
  EXPECT_EQ(in.readString(), "");

  // After the first failed read nothing more is read, even bytes that
  // would fit: the rest counts as absent.
  BinaryFile partial;
  partial.openBytes(bytes({1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(partial.readInt(), 0x04030201);
  double expected;
  uint64_t bits = 0x070605; // the three bytes left, the rest zero
  std::memcpy(&expected, &bits, sizeof expected);
  EXPECT_EQ(partial.readDouble(), expected);
  EXPECT_TRUE(partial.failed());
  EXPECT_EQ(partial.readByte(), 0);
}

TEST(BinaryFile, StringLengthIsCappedByTheBytesLeft) {
  BinaryFile in;
  // Claims two billion bytes; only three follow.
  in.openBytes(bytes({0, 0x94, 0x35, 0x77, 'a', 'b', 'c'}));
  EXPECT_EQ(in.readString(), "abc");
  EXPECT_TRUE(in.failed());
  EXPECT_EQ(in.bytesLeft(), 0u);
  EXPECT_EQ(in.readString(), "");

  BinaryFile exact;
  // The length promises four bytes and two are left. They are returned without a closing NUL, and
  // the shortfall sets failed().
  exact.openBytes(bytes({4, 0, 0, 0, 'x', 'y'}));
  EXPECT_EQ(exact.readString(), "xy");
  EXPECT_TRUE(exact.failed());
}

TEST(BinaryFile, NonFiniteRealsReadAsZero) {
  BinaryFile out;
  // A non-finite real still takes up its eight bytes when it reads as 0, so 2.5 is found where it
  // belongs.
  out.writeDouble(std::numeric_limits<double>::quiet_NaN());
  out.writeDouble(-std::numeric_limits<double>::infinity());
  out.writeDouble(2.5);
  BinaryFile in;
  in.openBytes(out.written());
  EXPECT_EQ(in.readDouble(), 0.0);
  EXPECT_EQ(in.readDouble(), 0.0);
  EXPECT_EQ(in.readDouble(), 2.5); // the file goes on
  EXPECT_FALSE(in.failed());
}

TEST(BinaryFile, MissingFileDoesNotOpen) {
  testsupport::TempDir dir;
  BinaryFile in;
  EXPECT_FALSE(in.open(dir.file("none.bin")));
  EXPECT_FALSE(in.open(dir.path())); // a folder is not a file
  // Closing must be harmless when nothing was opened, and when repeated. A read without data then
  // gives 0.
  in.close();
  in.close();
  EXPECT_EQ(in.readInt(), 0);
}

} // namespace
