#pragma once
// Codec interface: one handler is made for one call and deleted after it.
#include "engine/src/generic/KImage.h"
#include "engine/src/generic/KObjectBase.h"

#include <cstddef>
#include <cstdint>

class KImageHandler : public KObjectBase {
public:
  ~KImageHandler() override {}
  // Decodes a whole file held in memory into the image; false on failure,
  // with the image left unchanged.
  virtual bool decode(const unsigned char *data, size_t size, KImage *image) = 0;
  // The picture size the header announces, without decoding or logging;
  // false when the header is not there or not readable.
  virtual bool readSize(const unsigned char *data, size_t size, int64_t &width, int64_t &height) = 0;
  // Encodes the image into a new array (freed by the caller with delete[]).
  virtual bool encode(unsigned char *&outData, size_t &outSize, const KImage *image, int quality) = 0;

protected:
  // An image with pixels and a size: the only kind an encoder takes.
  static bool encodable(const KImage *image) {
    return image && image->getPixels() && image->getWidth() > 0 && image->getHeight() > 0;
  }
  // Rows from the bottom as blue, green, red (and alpha when the image has
  // it), each row starting rowBytes after the previous one.
  static void writeBottomUpBgr(unsigned char *out, const KImage *image, size_t rowBytes) {
    const size_t w = size_t(image->getWidth()), h = size_t(image->getHeight());
    const bool alpha = image->hasAlpha();
    const unsigned char *src = reinterpret_cast<const unsigned char *>(image->getPixels());
    for (size_t r = 0; r < h; ++r) {
      const unsigned char *in = src + (h - 1 - r) * w * 4;
      unsigned char *dst = out + r * rowBytes;
      for (size_t x = 0; x < w; ++x, in += 4) {
        *dst++ = in[2];
        *dst++ = in[1];
        *dst++ = in[0];
        if (alpha)
          *dst++ = in[3];
      }
    }
  }
  // Little-endian fields; callers check the bounds first.
  static unsigned readLe16(const unsigned char *p) { return p[0] | (p[1] << 8); }
  static uint32_t readLe32(const unsigned char *p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
  }
  static void writeLe16(unsigned char *p, unsigned v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
  }
  static void writeLe32(unsigned char *p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      p[i] = uint8_t(v >> (8 * i));
  }
};
