/*
 * Reads and writes little-endian values through memory buffers. A whole file is loaded first, then
 * each read copies from the current position and moves it on; the position never passes the end of
 * the data. Running short sets a failed state that lasts until openBytes starts on new data, so a
 * caller can read a whole record and check once. Writing uses a separate buffer, which opening and
 * closing leave alone.
 */
#include "gui/data/BinaryFile.h"

#include "engine/src/generic/KEngine.h"

#include <cmath>
#include <cstring>
#include <cstdio>

bool BinaryFile::open(const std::string &path) {
  // The previous bytes are dropped first, so they are gone even when this open returns false.
  close();
  std::FILE *f = std::fopen(path.c_str(), "rb");
  if (!f)
    return false;
  std::string bytes;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
    bytes.append(buf, n);
  // A folder opens but cannot be read.
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok)
    return false;
  openBytes(std::move(bytes), path);
  return true;
}

void BinaryFile::openBytes(std::string bytes, const std::string &name) {
  data_ = std::move(bytes);
  name_ = name;
  pos_ = 0;
  failed_ = false;
  loggedNonFinite_ = false;
}

void BinaryFile::close() {
  data_.clear();
  data_.shrink_to_fit();
  pos_ = 0;
}

// Clearing dest first gives callers defined bytes on every path. A value cut short keeps the bytes
// that were there: with only 05 01 left, an int reads as 261 and the file counts as failed.
bool BinaryFile::take(void *dest, size_t size) {
  std::memset(dest, 0, size);
  if (failed_)
    return false;
  size_t n = size < bytesLeft() ? size : bytesLeft();
  if (n > 0)
    std::memcpy(dest, data_.data() + pos_, n);
  pos_ += n;
  if (n < size) {
    failed_ = true;
    KEngine::log("Binary file %s ends early at byte %zu", name_.c_str(), pos_);
    return false;
  }
  return true;
}

namespace {

// The files are little-endian whatever the machine.
uint32_t fromLittle32(const uint8_t *b) {
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

} // namespace

int BinaryFile::readInt() {
  uint8_t b[4];
  take(b, 4);
  return static_cast<int32_t>(fromLittle32(b));
}

bool BinaryFile::readBool() { return readInt() == 1; }

double BinaryFile::readDouble() {
  uint8_t b[8];
  take(b, 8);
  // The low half comes first in the file; writeDouble writes in the same order.
  uint64_t bits = uint64_t(fromLittle32(b)) | uint64_t(fromLittle32(b + 4)) << 32;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  // Only eight whole bytes can give a non-finite value, since missing high bytes are zero, so pos_
  // - 8 is where it starts. Each bad value reads as 0, but only the first one per file is logged.
  if (!std::isfinite(value)) {
    // Positions and radii end up in the physics engine, which aborts on them.
    if (!loggedNonFinite_)
      KEngine::log("Binary file %s holds a real that is not a number at byte %zu; read as 0",
                   name_.c_str(), pos_ - 8);
    loggedNonFinite_ = true;
    return 0.0;
  }
  return value;
}

uint8_t BinaryFile::readByte() {
  uint8_t b = 0;
  take(&b, 1);
  return b;
}

std::string BinaryFile::readString() {
  int n = readInt();
  // A zero or negative length is an empty text and uses up just the four length bytes.
  if (failed_ || n <= 0)
    return std::string();
  size_t want = static_cast<size_t>(n);
  // Never trust the stored length further than the file goes.
  size_t have = want < bytesLeft() ? want : bytesLeft();
  std::string raw = data_.substr(pos_, have);
  // The position moves by the stored length even when a NUL ends the text sooner, so the next
  // value is read from the right place.
  pos_ += have;
  if (have < want) {
    failed_ = true;
    KEngine::log("Binary file %s ends early at byte %zu (a text of %d bytes)", name_.c_str(), pos_, n);
  }
  size_t nul = raw.find('\0');
  if (nul != std::string::npos)
    raw.resize(nul);
  return raw;
}

void BinaryFile::writeInt(int value) {
  // Unsigned, so that the shifts work on the plain bit pattern of a negative value. 258 is written
  // as 02 01 00 00.
  uint32_t v = static_cast<uint32_t>(value);
  char b[4] = {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char(v >> 24)};
  out_.append(b, 4);
}

void BinaryFile::writeBool(bool value) { writeInt(value ? 1 : 0); }

void BinaryFile::writeDouble(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  writeInt(static_cast<int>(static_cast<uint32_t>(bits & 0xffffffffu)));
  writeInt(static_cast<int>(static_cast<uint32_t>(bits >> 32)));
}

void BinaryFile::writeByte(uint8_t value) { out_.push_back(static_cast<char>(value)); }

void BinaryFile::writeString(const std::string &text) {
  // The length counts the closing NUL: an empty text is stored as 1 and one zero byte. A text with
  // a NUL inside reads back only up to it.
  writeInt(static_cast<int>(text.size() + 1));
  out_.append(text);
  out_.push_back('\0');
}
