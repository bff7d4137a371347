#pragma once
// Windows bitmaps: 1, 4, 8, 16, 24 and 32 bits, RLE8, RLE4 and bit fields.
#include "engine/src/generic/KImageHandler.h"

class KImageHandlerBmp : public KImageHandler {
public:
  bool decode(const unsigned char *data, size_t size, KImage *image) override;
  bool readSize(const unsigned char *data, size_t size, int64_t &width, int64_t &height) override;
  // 24-bit, or 32-bit when the image has alpha; rows from the bottom.
  bool encode(unsigned char *&outData, size_t &outSize, const KImage *image, int quality) override;
};
