#pragma once
// GIF pictures: the first frame, composed on the logical screen.
#include "engine/src/generic/KImageHandler.h"

#include <cstdint>

class KImageHandlerGif : public KImageHandler {
public:
  bool decode(const unsigned char *data, size_t size, KImage *image) override;
  bool readSize(const unsigned char *data, size_t size, int64_t &width, int64_t &height) override;
  // Not supported: logs and answers false.
  bool encode(unsigned char *&outData, size_t &outSize, const KImage *image, int quality) override;

private:
  // Reads the LZW data at pos and writes the frame's pixels; stops at the
  // end code, a full frame, the end of the data or a broken code.
  void decodeFrame(const unsigned char *data, size_t size, size_t pos, uint32_t *pixels, int outWidth, int left,
                   int top, int width, int height, bool interlaced, const uint32_t *palette);

  uint16_t prefix_[4096];
  uint8_t suffix_[4096];
  uint8_t stack_[4096];
};
