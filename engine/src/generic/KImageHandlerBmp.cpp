/*
 * Reads and writes Windows bitmaps. decode checks the header, then the size, then that the data is
 * long enough, and only after that loads the palette and allocates pixels. Run-length data goes
 * through decodeRle, which drives an RleCursor; other data is converted row by row according to a
 * layout. The image is touched only by the last step, setPicture, so an early return leaves it
 * unchanged. readSize repeats just the header part, and encode writes an uncompressed file.
 */
#include "engine/src/generic/KImageHandlerBmp.h"

#include "engine/src/generic/KEngine.h"
#include "engine/src/generic/KImage.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// Returns false so that callers can log and fail in one statement.
bool tooShort() {
  KEngine::log("BMP: file is too short");
  return false;
}

// Green has six bits and moves up by 2, the others have five and move up by 3: 0xFFFF gives 248,
// 252, 248.
uint32_t pixel565(unsigned v) {
  return KImage::rgba(uint8_t(((v >> 11) & 31) << 3), uint8_t(((v >> 5) & 63) << 2), uint8_t((v & 31) << 3), 255);
}

// Run-length data: writes palette indices at a cursor. A run reaching the
// end of a row continues on the next row. Some encoders (ImageMagick among
// them) run on over the row's 4-byte padding and then end the line; so the
// first pixels past the end, as many as the padding holds, wait: an
// end-of-line or end-of-bitmap code drops them as padding, anything else
// puts them at the start of the next row.
struct RleCursor {
  uint32_t *pixels;
  const uint32_t *palette;
  int64_t width, height;
  bool topDown;
  int64_t padding; // pixels of a row's padding, at most 7
  int64_t x = 0, y = 0;
  unsigned held[8] = {};
  int64_t heldCount = 0;

  // Pixels outside the picture are dropped, since moves and long runs may carry the cursor there.
  // The cursor never goes negative, so upper bounds are enough.
  void set(int64_t px, int64_t py, unsigned index) {
    if (px < width && py < height)
      pixels[(topDown ? py : height - 1 - py) * width + px] = palette[index];
  }
  void put(unsigned index) {
    if (x >= width) {
      // With 8-bit pixels and width 5 the padding is 3. Pixels at x = 5, 6 and 7 are held; one
      // more finds heldCount at the limit and calls wrap, which puts the held ones at x = 0 to 2
      // of the next row and leaves the cursor at x = 3 for the new one.
      if (x - width == heldCount && heldCount < padding) {
        held[heldCount++] = index;
        ++x;
        return;
      }
      wrap();
    }
    set(x, y, index);
    ++x;
  }
  // Carries the cursor (past the row's end) and the held pixels over.
  void wrap() {
    // A narrow picture can spread the held pixels over several rows: at width 1 each one lands a
    // row further on.
    for (int64_t i = 0; i < heldCount; ++i)
      set((width + i) % width, y + (width + i) / width, held[i]);
    heldCount = 0;
    if (x >= width) {
      y += x / width;
      x %= width;
    }
  }
  // A row filled exactly leaves the cursor at x = width on the same row, so the end-of-line code
  // after it advances one row, not two.
  void endLine() {
    heldCount = 0;
    x = 0;
    ++y;
  }
  void move(unsigned dx, unsigned dy) {
    // The pending row end is settled first, so that the offsets count from the cursor's real
    // position.
    wrap();
    x += dx;
    y += dy;
  }
};

// Expects pos <= size and keeps it so, because size - pos is unsigned and would wrap. Only the
// end-of-bitmap code gives success; data that stops without it is a failure.
bool decodeRle(const unsigned char *d, size_t size, size_t pos, bool rle4, RleCursor &c) {
  for (;;) {
    if (size - pos < 2)
      return tooShort();
    unsigned count = d[pos], code = d[pos + 1];
    pos += 2;
    if (count > 0) {
      // RLE4 alternates the two halves of the byte, high half first: count 3 with code 0x2A gives
      // 2, 10, 2.
      for (unsigned i = 0; i < count; ++i)
        c.put(rle4 ? ((i & 1) ? code & 15 : code >> 4) : code);
    } else if (code == 0) {
      c.endLine();
    } else if (code == 1) {
      return true;
    } else if (code == 2) {
      if (size - pos < 2)
        return tooShort();
      c.move(d[pos], d[pos + 1]);
      pos += 2;
    } else {
      // Here code is a number of literal pixels, at least 3. Five RLE4 pixels take 3 bytes, and
      // the position moves on by 4 to stay even.
      size_t bytes = rle4 ? (code + 1) / 2 : code;
      if (size - pos < bytes)
        return tooShort();
      for (unsigned i = 0; i < code; ++i)
        c.put(rle4 ? ((i & 1) ? d[pos + i / 2] & 15 : d[pos + i / 2] >> 4) : d[pos + i]);
      // The limit keeps pos from passing size when the padding byte is absent at the end of the
      // data.
      pos += std::min(size - pos, (bytes + 1) & ~size_t(1));
    }
  }
}

} // namespace

bool KImageHandlerBmp::decode(const unsigned char *d, size_t size, KImage *image) {
  if (size < 14)
    return tooShort();
  if (d[0] != 'B' || d[1] != 'M') {
    KEngine::log("BMP: not a bitmap file");
    return false;
  }
  if (size < 18)
    return tooShort();
  const uint32_t offset = readLe32(d + 10);
  const uint32_t headerSize = readLe32(d + 14);
  int64_t width, height;
  unsigned bpp;
  uint32_t compression = 0;
  uint64_t palettePos;
  unsigned paletteEntry;
  // The 12-byte header has 16-bit sides and three-byte palette entries; those of 40 bytes or more
  // have 32-bit sides and four-byte entries.
  if (headerSize == 12) {
    if (size < 26)
      return tooShort();
    width = readLe16(d + 18);
    height = int16_t(readLe16(d + 20));
    bpp = readLe16(d + 24);
    palettePos = 26;
    paletteEntry = 3;
  } else if (headerSize >= 40) {
    if (size < 54)
      return tooShort();
    width = int32_t(readLe32(d + 18));
    height = int32_t(readLe32(d + 22));
    bpp = readLe16(d + 28);
    compression = readLe32(d + 30);
    palettePos = 14 + uint64_t(headerSize);
    paletteEntry = 4;
  } else {
    KEngine::log("BMP: unsupported header size of %u", headerSize);
    return false;
  }
  // A negative height means rows from the top. As height has 64 bits, even -2^31 can be negated,
  // and sizeAllowed then refuses it.
  const bool topDown = height < 0;
  if (topDown)
    height = -height;

  switch (compression) {
  case 0:
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
      KEngine::log("BMP: unsupported bit depth of %d for uncompressed data", int(bpp));
      return false;
    }
    break;
  case 1:
    if (bpp != 8) {
      KEngine::log("BMP: unsupported bit depth of %d for RLE8 method", int(bpp));
      return false;
    }
    break;
  case 2:
    if (bpp != 4) {
      KEngine::log("BMP: unsupported bit depth of %d for RLE4 method", int(bpp));
      return false;
    }
    break;
  case 3:
    if (bpp != 16 && bpp != 32) {
      KEngine::log("BMP: unsupported bit depth of %d for bitfields method", int(bpp));
      return false;
    }
    break;
  default:
    KEngine::log("BMP: unsupported compression method %d", int(compression));
    return false;
  }
  // Must come before the row arithmetic below, which casts the sides to unsigned and relies on
  // them being positive and bounded.
  if (!KImage::sizeAllowed("BMP", width, height))
    return false;
  uint32_t masks[3] = {0, 0, 0};
  if (compression == 3) {
    if (size < 66)
      return tooShort();
    for (int i = 0; i < 3; ++i)
      masks[i] = readLe32(d + 54 + 4 * i);
  }
  if (offset > size)
    return tooShort();
  // Only run-length data needs this test, because the row check below makes other data hold every
  // pixel.
  if ((compression == 1 || compression == 2) &&
      !KImage::dataCanFill("BMP", width, height, double(size - offset) * KImage::kRunPixelsPerByte))
    return false;
  // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4 gives
  // 16 bytes.
  const uint64_t rowBytes = (uint64_t(width) * bpp + 31) / 32 * 4;
  if (compression != 1 && compression != 2 && rowBytes * uint64_t(height) > size - offset)
    return tooShort();

  // The palette's fixed length may reach past a short file's end; entries
  // that are not there stay black (no pixel of a sound file uses them).
  uint32_t palette[256] = {};
  if (bpp <= 8) {
    const unsigned entries = 1u << bpp;
    for (unsigned i = 0; i < entries && palettePos + paletteEntry * (i + 1) <= size; ++i) {
      const unsigned char *p = d + palettePos + paletteEntry * i;
      palette[i] = KImage::rgba(p[2], p[1], p[0], 255);
    }
  }

  const int w = int(width), h = int(height);
  std::unique_ptr<uint32_t[]> pixels(KImage::allocatePixels(w, h));
  if (!pixels) {
    KEngine::log("BMP: out of memory");
    return false;
  }
  const size_t count = size_t(w) * size_t(h);
  bool alpha = false;

  if (compression == 1 || compression == 2) {
    // Pixels that the codes skip keep palette entry 0.
    KImage::fillPixels(pixels.get(), count, palette[0]);
    const int64_t bitsPerPixel = compression == 2 ? 4 : 8;
    const int64_t rowPixels = (width * bitsPerPixel + 31) / 32 * 32 / bitsPerPixel;
    RleCursor cursor{pixels.get(), palette, width, height, topDown, rowPixels - width};
    if (!decodeRle(d, size, offset, compression == 2, cursor))
      return false;
  } else {
    std::fill(pixels.get(), pixels.get() + count, 0u);
    enum { Plain, Rgb555, Rgb565, Bgra, Xbgr, Blank } layout = Plain;
    if (compression == 3) {
      // Masks that match none of the four sets leave the layout Blank: the row loop does not run,
      // and decode succeeds with all pixels 0.
      layout = Blank;
      if (bpp == 16 && masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F)
        layout = Rgb555;
      else if (bpp == 16 && masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F)
        layout = Rgb565;
      else if (bpp == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF)
        layout = Bgra;
      else if (bpp == 32 && masks[0] == 0xFF000000u && masks[1] == 0xFF0000 && masks[2] == 0xFF00)
        layout = Xbgr;
    } else if (bpp == 16) {
      layout = Rgb555;
    } else if (bpp == 32) {
      layout = Bgra;
    }
    // Only Bgra takes its fourth byte from the file; the other layouts that store pixels set alpha
    // to 255.
    alpha = layout == Bgra;
    for (int r = 0; r < h && layout != Blank; ++r) {
      const unsigned char *src = d + offset + rowBytes * uint64_t(r);
      uint32_t *out = pixels.get() + size_t(topDown ? r : h - 1 - r) * size_t(w);
      for (int x = 0; x < w; ++x) {
        switch (layout) {
        case Plain:
          // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
          if (bpp == 1)
            out[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
          else if (bpp == 4)
            out[x] = palette[(x & 1) ? src[x >> 1] & 15 : src[x >> 1] >> 4];
          else if (bpp == 8)
            out[x] = palette[src[x]];
          else
            out[x] = KImage::rgba(src[3 * x + 2], src[3 * x + 1], src[3 * x], 255);
          break;
        case Rgb555: out[x] = KImage::rgb555(readLe16(src + 2 * x)); break;
        case Rgb565: out[x] = pixel565(readLe16(src + 2 * x)); break;
        case Bgra: out[x] = KImage::rgba(src[4 * x + 2], src[4 * x + 1], src[4 * x], src[4 * x + 3]); break;
        case Xbgr: out[x] = KImage::rgba(src[4 * x + 3], src[4 * x + 2], src[4 * x + 1], 255); break;
        case Blank: break;
        }
      }
    }
  }
  image->setPicture(w, h, alpha, pixels.release());
  return true;
}

bool KImageHandlerBmp::readSize(const unsigned char *d, size_t size, int64_t &width, int64_t &height) {
  // Depth, compression and size limits are not tested here, so a size may be reported for a file
  // that decode refuses.
  if (size < 18 || d[0] != 'B' || d[1] != 'M')
    return false;
  const uint32_t headerSize = readLe32(d + 14);
  if (headerSize == 12 && size >= 26) {
    width = readLe16(d + 18);
    height = int16_t(readLe16(d + 20));
  } else if (headerSize >= 40 && size >= 54) {
    width = int32_t(readLe32(d + 18));
    height = int32_t(readLe32(d + 22));
  } else {
    return false;
  }
  if (height < 0)
    height = -height; // rows from the top
  return true;
}

bool KImageHandlerBmp::encode(unsigned char *&outData, size_t &outSize, const KImage *image, int) {
  if (!encodable(image))
    return false;
  const int w = image->getWidth(), h = image->getHeight();
  const bool alpha = image->hasAlpha();
  const size_t rowBytes = alpha ? size_t(w) * 4 : (size_t(w) * 3 + 3) & ~size_t(3);
  const size_t total = 54 + rowBytes * size_t(h);
  // The array starts zeroed, so the header fields not set below, compression among them, and the
  // row padding are already 0.
  unsigned char *out = new (std::nothrow) unsigned char[total]();
  if (!out)
    return false;
  out[0] = 'B';
  out[1] = 'M';
  writeLe32(out + 2, uint32_t(total));
  writeLe32(out + 10, 54);
  writeLe32(out + 14, 40);
  writeLe32(out + 18, uint32_t(w) & 0xFFFF);
  writeLe32(out + 22, uint32_t(h) & 0xFFFF);
  writeLe16(out + 26, 1);
  writeLe16(out + 28, alpha ? 32 : 24);
  writeLe32(out + 38, 2835);
  writeLe32(out + 42, 2835);
  // The height is stored as a positive number, which matches the bottom-up order of these rows.
  writeBottomUpBgr(out + 54, image, rowBytes);
  outData = out;
  outSize = total;
  return true;
}
