/*
 * Turns Targa bytes into 32-bit pixels and writes images back as uncompressed Targa. Decoding
 * moves one offset, pos, past the header, the id field and the colour map, then through the pixel
 * data, with every length tested before the bytes are read. The image is given its pixels only as
 * the last step, so a refused file leaves it untouched. Encoding lays down an 18-byte header and
 * lets writeBottomUpBgr fill in the rows.
 */
#include "engine/src/generic/KImageHandlerTga.h"

#include "engine/src/generic/KEngine.h"
#include "engine/src/generic/KImage.h"

#include <memory>
#include <new>

namespace {

bool tooShort() {
  KEngine::log("TGA: file is too short");
  return false;
}

} // namespace

bool KImageHandlerTga::decode(const unsigned char *d, size_t size, KImage *image) {
  // The first test must come first: d[0], the length of the id field, may be read only once 18
  // bytes are known to exist. An id of 10 bytes needs a file of at least 28.
  if (size <= 17 || size < 18 + size_t(d[0]))
    return tooShort();
  const bool hasColorMap = d[1] != 0;
  const bool rle = (d[2] & 0x08) != 0;
  const unsigned mapLength = readLe16(d + 5);
  const unsigned mapEntryBits = d[7];
  const int64_t width = readLe16(d + 12);
  const int64_t height = readLe16(d + 14);
  const unsigned depth = d[16];
  const unsigned descriptor = d[17];
  size_t pos = 18 + size_t(d[0]);

  // Entries the map doesn't fill stay 0, so any byte is a valid index.
  uint32_t palette[256] = {};
  if (hasColorMap) {
    if (mapEntryBits != 24) {
      KEngine::log("TGA: unsupported color map entry size of %d bits", int(mapEntryBits));
      return false;
    }
    // pos never exceeds size here, so the unsigned subtraction cannot wrap.
    if (size - pos < size_t(mapLength) * 3)
      return tooShort();
    // Indices are bytes: entries past 256 can never be used.
    for (unsigned i = 0; i < mapLength && i < 256; ++i) {
      const unsigned char *p = d + pos + 3 * i;
      palette[i] = KImage::rgba(p[2], p[1], p[0], 255);
    }
    // Skips the whole map, even the entries not kept: 300 entries move pos by 900 bytes though 256
    // are stored.
    pos += size_t(mapLength) * 3;
  }

  if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32) {
    KEngine::log("TGA: unsupported pixel depth of %d", int(depth));
    return false;
  }
  if (!KImage::sizeAllowed("TGA", width, height))
    return false;
  // Rounds up, so 15-bit pixels take (15 + 7) / 8 = 2 bytes.
  const size_t bytesPerPixel = (depth + 7) / 8;
  const int w = int(width), h = int(height);
  if (!rle && size - pos < size_t(w) * size_t(h) * bytesPerPixel)
    return tooShort();
  // A packet covers at most 128 pixels with at least one pixel value: data
  // that cannot hold enough packets is refused before allocating.
  if (rle && (size - pos) / (1 + bytesPerPixel) < (size_t(w) * size_t(h) + 127) / 128) {
    KEngine::log("TGA: end of file met while decompressing");
    return false;
  }
  std::unique_ptr<uint32_t[]> pixels(KImage::allocatePixels(w, h));
  if (!pixels) {
    KEngine::log("TGA: out of memory");
    return false;
  }

  auto readPixel = [&](const unsigned char *p) -> uint32_t {
    switch (depth) {
    case 8: return palette[p[0]];
    case 15:
    case 16: return KImage::rgb555(readLe16(p));
    case 24: return KImage::rgba(p[2], p[1], p[0], 255);
    default: return KImage::rgba(p[2], p[1], p[0], p[3]);
    }
  };

  const bool topDown = (descriptor & 0x20) != 0;
  const bool rightToLeft = (descriptor & 0x10) != 0;
  for (int r = 0; r < h; ++r) {
    // Rows are stored from the top, so without the top-down bit the first file row of a 4-row
    // image goes to row 3.
    uint32_t *row = pixels.get() + size_t(topDown ? r : h - 1 - r) * size_t(w);
    auto store = [&](int x, uint32_t value) { row[rightToLeft ? w - 1 - x : x] = value; };
    if (!rle) {
      // No bounds test is needed per pixel: the full size was checked before allocation.
      for (int x = 0; x < w; ++x, pos += bytesPerPixel)
        store(x, readPixel(d + pos));
      continue;
    }
    for (int x = 0; x < w;) {
      if (pos >= size) {
        KEngine::log("TGA: end of file met while decompressing");
        return false;
      }
      const unsigned packet = d[pos++];
      // The low seven bits hold the count less one: 0x83 repeats one value 4 times, 0x03 is
      // followed by 4 separate values.
      const int n = int(packet & 0x7F) + 1;
      if (x + n > w) {
        KEngine::log("TGA: decompressing past the end of the current scanline at %d,%d; length was %d", x, r, n);
        return false;
      }
      const size_t need = (packet & 0x80) ? bytesPerPixel : bytesPerPixel * size_t(n);
      if (size - pos < need) {
        KEngine::log("TGA: end of file met while decompressing");
        return false;
      }
      if (packet & 0x80) {
        const uint32_t value = readPixel(d + pos);
        for (int i = 0; i < n; ++i)
          store(x + i, value);
      } else {
        for (int i = 0; i < n; ++i)
          store(x + i, readPixel(d + pos + bytesPerPixel * size_t(i)));
      }
      pos += need;
      x += n;
    }
  }
  image->setPicture(w, h, depth == 32, pixels.release());
  return true;
}

bool KImageHandlerTga::readSize(const unsigned char *d, size_t size, int64_t &width, int64_t &height) {
  if (size <= 17)
    return false;
  width = readLe16(d + 12);
  height = readLe16(d + 14);
  return true;
}

bool KImageHandlerTga::encode(unsigned char *&outData, size_t &outSize, const KImage *image, int) {
  if (!encodable(image))
    return false;
  const int w = image->getWidth(), h = image->getHeight();
  const bool alpha = image->hasAlpha();
  const size_t bytesPerPixel = alpha ? 4 : 3;
  const size_t total = 18 + size_t(w) * size_t(h) * bytesPerPixel;
  // The array is zeroed, so header bytes not set below mean no id, no colour map and bottom-up
  // rows.
  unsigned char *out = new (std::nothrow) unsigned char[total]();
  if (!out)
    return false;
  out[2] = 2;
  writeLe16(out + 12, unsigned(w));
  writeLe16(out + 14, unsigned(h));
  out[16] = alpha ? 32 : 24;
  writeBottomUpBgr(out + 18, image, size_t(w) * bytesPerPixel);
  outData = out;
  outSize = total;
  return true;
}
