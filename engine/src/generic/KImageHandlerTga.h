#pragma once
// Targa pictures: 8-bit colour-mapped, 15/16, 24 and 32 bits, plain or RLE.
#include "engine/src/generic/KImageHandler.h"

class KImageHandlerTga : public KImageHandler {
public:
  bool decode(const unsigned char *data, size_t size, KImage *image) override;
  bool readSize(const unsigned char *data, size_t size, int64_t &width, int64_t &height) override;
  // Type 2, 24-bit or 32-bit when the image has alpha; rows from the bottom.
  bool encode(unsigned char *&outData, size_t &outSize, const KImage *image, int quality) override;
};
