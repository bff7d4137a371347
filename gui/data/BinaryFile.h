#pragma once
// Little-endian primitives of the level binary files. Reading never fails
// loudly: a value the file no longer holds reads as its zero default. The
// first read that runs out of data is logged once and marks the file failed;
// record readers check failed() to treat the rest as absent.
//
//   bool    4 bytes, int32, true only when 1
//   int     4 bytes, int32
//   double  8 bytes, IEEE 754 (a stored NaN or infinity reads as 0.0)
//   byte    1 byte
//   string  int32 n = length + 1, then the text and a NUL
#include <cstddef>
#include <cstdint>
#include <string>

class BinaryFile {
public:
  BinaryFile() = default;

  // Reads the whole file; false when it cannot be read.
  bool open(const std::string &path);
  // Reads from bytes in memory instead of a file; name is used in log lines.
  void openBytes(std::string bytes, const std::string &name = "<memory>");
  // Forgets the file's bytes; harmless when nothing is open.
  void close();

  bool readBool();
  int readInt();
  double readDouble();
  uint8_t readByte();
  // The bytes before the first NUL of the stored n; a length beyond what the
  // file still holds takes what is left and marks the file failed.
  std::string readString();

  // Whether a read ran out of data; every later read returns its default.
  bool failed() const { return failed_; }
  size_t bytesLeft() const { return data_.size() - pos_; }
  // Gives up on the rest: the file counts as failed from here on.
  void giveUp() {
    pos_ = data_.size();
    failed_ = true;
  }

  // Write counterparts: they append to an in-memory buffer (written()),
  // which a writer saves atomically as a whole.
  void writeBool(bool value);
  void writeInt(int value);
  void writeDouble(double value);
  void writeByte(uint8_t value);
  void writeString(const std::string &text);
  const std::string &written() const { return out_; }

private:
  // Copies up to size bytes into dest, zero-filling what is missing; false
  // (and the file failed) when the value was not whole.
  bool take(void *dest, size_t size);

  std::string name_;
  std::string data_;
  size_t pos_ = 0;
  bool failed_ = false;
  bool loggedNonFinite_ = false;
  std::string out_;
};
