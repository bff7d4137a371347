#pragma once
// PNG through libpng, reading from and writing to memory; also reads the
// CgBI variant (premultiplied BGRA behind a raw deflate stream).
#include "engine/src/generic/KImageHandler.h"

#include <vector>

class KImageHandlerPng : public KImageHandler {
public:
  bool decode(const unsigned char *data, size_t size, KImage *image) override;
  // Asks libpng itself, as the decoder does, so the two cannot disagree.
  bool readSize(const unsigned char *data, size_t size, int64_t &width, int64_t &height) override;
  // The file with the chunks libpng passes over before the header (some
  // phones write one there) taken out, for a decoder that wants the header
  // first; false when nothing stands before it or libpng refuses the file.
  static bool headerFirst(const unsigned char *data, size_t size, std::vector<unsigned char> &out);
  // 8-bit RGB, or RGBA when the image has alpha; the quality is not used.
  bool encode(unsigned char *&outData, size_t &outSize, const KImage *image, int quality) override;
};
