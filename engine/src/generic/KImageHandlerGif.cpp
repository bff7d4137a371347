/*
 * Decodes the first frame of a GIF and lays it over the background colour. findFrame walks the
 * blocks to the first image descriptor, gathering colour tables on the way; decode then sizes,
 * allocates and clears the picture, and decodeFrame expands the LZW codes into it. There,
 * CodeReader joins the sub-blocks into one stream of codes, and RowOrder says which row comes
 * next. readSize uses the same walk without a palette, so both report the same size.
 */
#include "engine/src/generic/KImageHandlerGif.h"

#include "engine/src/generic/KEngine.h"
#include "engine/src/generic/KImage.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

bool failed(const char *why) {
  KEngine::log("GIF: %s", why);
  return false;
}

// Skips data sub-blocks up to and past the zero-length terminator.
bool skipSubBlocks(const unsigned char *d, size_t size, size_t &pos) {
  // The size - pos test comes before the jump, so pos never passes size.
  while (pos < size) {
    const size_t length = d[pos++];
    if (length == 0)
      return true;
    if (size - pos < length)
      return false;
    pos += length;
  }
  return false;
}

// Codes are read least-significant bit first across the data sub-blocks.
class CodeReader {
public:
  CodeReader(const unsigned char *d, size_t size, size_t pos) : d_(d), size_(size), pos_(pos) {}

  // False once the data or the sub-blocks run out.
  bool read(int bits, unsigned &code) {
    // Codes have at most 12 bits, so the buffer never holds more than 11 + 8 = 19. For a 9-bit
    // code, bytes 0x04 and 0x01 give 0x104, and 7 bits stay for the next.
    while (count_ < bits) {
      if (blockLeft_ == 0) {
        // The zero-length block is not consumed, so later reads that need more data fail as well.
        if (pos_ >= size_ || d_[pos_] == 0)
          return false;
        blockLeft_ = d_[pos_++];
      }
      if (pos_ >= size_)
        return false;
      buffer_ |= uint32_t(d_[pos_++]) << count_;
      count_ += 8;
      --blockLeft_;
    }
    code = buffer_ & ((1u << bits) - 1);
    buffer_ >>= bits;
    count_ -= bits;
    return true;
  }

private:
  const unsigned char *d_;
  size_t size_, pos_;
  size_t blockLeft_ = 0;
  uint32_t buffer_ = 0;
  int count_ = 0;
};

// Rows of an interlaced frame arrive as 0, 8, 16.., 4, 12.., 2, 6.., 1, 3..
class RowOrder {
public:
  RowOrder(int height, bool interlaced) : height_(height), interlaced_(interlaced) {}
  int row() const { return row_; }
  void next() {
    static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    if (!interlaced_) {
      ++row_;
      return;
    }
    row_ += step[pass_];
    // A loop, because a low frame can have no rows in a pass. Height 3 goes from row 0 past 8 and
    // 4 to row 2, then to row 1; height 5 gives 0, 4, 2, 1, 3.
    while (row_ >= height_ && pass_ < 3) {
      ++pass_;
      row_ = start[pass_];
    }
  }

private:
  int height_;
  bool interlaced_;
  int pass_ = 0;
  int row_ = 0;
};

} // namespace

namespace {

// The first frame and the picture it makes, found by walking the blocks
// up to its image descriptor.
struct Frame {
  int screenWidth = 0, screenHeight = 0;
  unsigned background = 0;
  int left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  size_t pos = 0; // the LZW data
  // The picture covers both screen and frame, so decodeFrame needs no clipping: a screen of 100
  // with a 20-wide frame at 90 gives 110.
  int64_t outWidth() const { return std::max<int64_t>(screenWidth, int64_t(left) + width); }
  int64_t outHeight() const { return std::max<int64_t>(screenHeight, int64_t(top) + height); }
};

// Null, or why the file has no frame. The palette (when given) takes the
// colour tables on the way.
const char *findFrame(const unsigned char *d, size_t size, Frame &frame, uint32_t *palette) {
  if (size <= 12 || std::memcmp(d, "GIF", 3) != 0)
    return "not a GIF file";
  frame.screenWidth = int(d[6] | (d[7] << 8));
  frame.screenHeight = int(d[8] | (d[9] << 8));
  const unsigned flags = d[10];
  frame.background = d[11];
  size_t pos = 13;
  // Callers check that the table fits first. The low three bits give its length: 7 means 256
  // entries, or 768 bytes. Without a palette the loop is skipped, but pos still moves past the
  // table.
  auto readColorTable = [&](unsigned tableFlags) {
    const size_t entries = size_t(1) << ((tableFlags & 7) + 1);
    for (size_t i = 0; palette && i < entries; ++i)
      palette[i] = KImage::rgba(d[pos + 3 * i], d[pos + 3 * i + 1], d[pos + 3 * i + 2], 255);
    pos += 3 * entries;
  };
  if (flags & 0x80) {
    if (size < 13 + 3 * (size_t(1) << ((flags & 7) + 1)) + 13)
      return "file is too short";
    readColorTable(flags);
  }
  for (;;) {
    if (pos >= size)
      return "file is too short";
    const unsigned block = d[pos++];
    if (block == 0x21) {
      // Extensions (the graphic control's transparency is not used).
      if (pos >= size)
        return "file is too short";
      // Steps over the extension's label; what follows is plain sub-blocks.
      ++pos;
      if (!skipSubBlocks(d, size, pos))
        return "file is too short";
    } else if (block == 0x2C) {
      if (size - pos < 9)
        return "file is too short";
      frame.left = int(d[pos] | (d[pos + 1] << 8));
      frame.top = int(d[pos + 2] | (d[pos + 3] << 8));
      frame.width = int(d[pos + 4] | (d[pos + 5] << 8));
      frame.height = int(d[pos + 6] | (d[pos + 7] << 8));
      const unsigned frameFlags = d[pos + 8];
      frame.interlaced = (frameFlags & 0x40) != 0;
      pos += 9;
      if (frameFlags & 0x80) {
        if (size - pos < 3 * (size_t(1) << ((frameFlags & 7) + 1)) + 13)
          return "file is too short";
        // The frame's own table overwrites the global one from entry 0; if it is shorter, the
        // later global entries remain.
        readColorTable(frameFlags);
      }
      frame.pos = pos;
      return nullptr;
    } else if (block == 0x3B) {
      return "no picture before the trailer";
    } else {
      return "unknown block";
    }
  }
}

} // namespace

bool KImageHandlerGif::decode(const unsigned char *d, size_t size, KImage *image) {
  uint32_t palette[256];
  // A grey ramp stands in for entries that no colour table in the file sets.
  for (int i = 0; i < 256; ++i)
    palette[i] = KImage::rgba(uint8_t(i), uint8_t(i), uint8_t(i), 255);
  Frame frame;
  if (const char *why = findFrame(d, size, frame, palette))
    return failed(why);
  const int64_t outWidth = frame.outWidth(), outHeight = frame.outHeight();
  if (!KImage::sizeAllowed("GIF", outWidth, outHeight))
    return false;
  // The picture beyond the frame is only background: it must not be much
  // more than the frame's data could fill either.
  if (!KImage::dataCanFill("GIF", outWidth, outHeight, double(size - frame.pos) * KImage::kLzwPixelsPerByte))
    return false;
  std::unique_ptr<uint32_t[]> pixels(KImage::allocatePixels(int(outWidth), int(outHeight)));
  if (!pixels)
    return failed("out of memory");
  KImage::fillPixels(pixels.get(), size_t(outWidth) * size_t(outHeight), palette[frame.background]);
  // Nothing is returned: if the codes break off or are invalid, the pixels written so far stay on
  // the background and decode still succeeds.
  decodeFrame(d, size, frame.pos, pixels.get(), int(outWidth), frame.left, frame.top, frame.width, frame.height,
              frame.interlaced, palette);
  image->setPicture(int(outWidth), int(outHeight), false, pixels.release());
  return true;
}

bool KImageHandlerGif::readSize(const unsigned char *d, size_t size, int64_t &width, int64_t &height) {
  Frame frame;
  // A non-null answer is the reason for failure; it is dropped because readSize must not log.
  if (findFrame(d, size, frame, nullptr))
    return false;
  width = frame.outWidth();
  height = frame.outHeight();
  return true;
}

void KImageHandlerGif::decodeFrame(const unsigned char *d, size_t size, size_t pos, uint32_t *pixels, int outWidth,
                                   int left, int top, int width, int height, bool interlaced,
                                   const uint32_t *palette) {
  if (pos >= size || width <= 0 || height <= 0)
    return;
  const unsigned minCodeSize = d[pos++];
  if (minCodeSize > 11) {
    KEngine::log("GIF: invalid LZW code");
    return;
  }
  // With a minimum size of 8, clear is 256, end is 257, the first free entry is 258 and codes
  // start at 9 bits.
  const unsigned clear = 1u << minCodeSize, end = clear + 1;
  int codeSize = int(minCodeSize) + 1;
  unsigned nextFree = clear + 2;
  // Negative means that no code has come since the start or the last clear code.
  int oldCode = -1;
  uint8_t first = 0;
  for (unsigned i = 0; i < clear; ++i) {
    prefix_[i] = 0;
    suffix_[i] = uint8_t(i);
  }

  CodeReader reader(d, size, pos);
  RowOrder order(height, interlaced);
  const int64_t total = int64_t(width) * height;
  int64_t written = 0;
  int x = 0;
  unsigned code;
  // The test on written comes first, so a full frame ends the loop even when no end code follows.
  while (written < total && reader.read(codeSize, code)) {
    if (code == clear) {
      codeSize = int(minCodeSize) + 1;
      // Old entries need no erasing: codes above nextFree are refused, so stale ones cannot be
      // reached.
      nextFree = clear + 2;
      oldCode = -1;
      continue;
    }
    if (code == end)
      break;
    int sp = 0;
    const unsigned in = code;
    // The first code after a clear must stand for a single pixel, and it adds no entry since there
    // is no previous string to extend.
    if (oldCode < 0) {
      if (code >= clear) {
        KEngine::log("GIF: invalid LZW code");
        break;
      }
      first = uint8_t(code);
      stack_[sp++] = first;
    } else {
      if (code > nextFree || (code == nextFree && nextFree >= 4096)) {
        KEngine::log("GIF: invalid LZW code");
        break;
      }
      // The code may name the entry about to be made: the previous string plus its own first
      // pixel. With a minimum size of 2, code 1 followed by code 6 pushes 1 twice and stores entry
      // 6 as prefix 1, suffix 1.
      if (code == nextFree) {
        stack_[sp++] = first;
        code = unsigned(oldCode);
      }
      bool overflow = false;
      // Follows the string from its last pixel back to its first; popping the stack later restores
      // the order. The limit of 4095 leaves room for the root pixel pushed after the loop.
      while (code >= clear) {
        if (sp >= 4095) {
          overflow = true;
          break;
        }
        stack_[sp++] = suffix_[code];
        code = prefix_[code];
      }
      if (overflow) {
        KEngine::log("GIF: stack overflow");
        break;
      }
      first = suffix_[code];
      stack_[sp++] = first;
      // A new entry is the previous string plus the first pixel of this one. Once 4096 entries
      // exist the table stays as it is until a clear code.
      if (nextFree < 4096) {
        prefix_[nextFree] = uint16_t(oldCode);
        suffix_[nextFree] = first;
        ++nextFree;
        // Storing entry 511 makes nextFree 512, so the next code is read with 10 bits.
        if (nextFree >= (1u << codeSize) && codeSize < 12)
          ++codeSize;
      }
    }
    // Uses the code as read, because the walk above has changed code.
    oldCode = int(in);
    while (sp > 0 && written < total) {
      const int y = order.row();
      pixels[size_t(top + y) * size_t(outWidth) + size_t(left + x)] = palette[stack_[--sp]];
      ++written;
      // Columns wrap at the frame's width, not the picture's; left and top shift the result into
      // place.
      if (++x == width) {
        x = 0;
        order.next();
      }
    }
  }
}

// Always fails, leaving the outputs untouched.
bool KImageHandlerGif::encode(unsigned char *&, size_t &, const KImage *, int) {
  KEngine::log("GIF: encoding isn't supported");
  return false;
}
