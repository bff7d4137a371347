#pragma once
// PNG through libpng, reading from and writing to memory; also reads the
// CgBI variant (premultiplied BGRA behind a raw deflate stream).
#include "engine/src/generic/KImageHandler.h"

class KImageHandlerPng : public KImageHandler {
public:
  bool decode(const unsigned char *data, size_t size, KImage *image) override;
  bool readSize(const unsigned char *data, size_t size, int64_t &width, int64_t &height) override;
  // 8-bit RGB, or RGBA when the image has alpha; the quality is not used.
  bool encode(unsigned char *&outData, size_t &outSize, const KImage *image, int quality) override;
};
