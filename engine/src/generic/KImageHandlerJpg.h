#pragma once
// JPEG through libjpeg, reading from and writing to memory.
#include "engine/src/generic/KImageHandler.h"

class KImageHandlerJpg : public KImageHandler {
public:
  bool decode(const unsigned char *data, size_t size, KImage *image) override;
  bool readSize(const unsigned char *data, size_t size, int64_t &width, int64_t &height) override;
  // Baseline RGB at the given quality (1 to 100).
  bool encode(unsigned char *&outData, size_t &outSize, const KImage *image, int quality) override;
};
