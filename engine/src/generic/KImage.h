#pragma once
// One decoded picture: 32-bit pixels whose bytes in memory are red, green,
// blue, alpha, rows from the top.
#include "engine/src/generic/KObjectBase.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class KImage : public KObjectBase {
public:
  // Largest picture any decoder accepts: outside data must not make us
  // allocate without bound.
  static const int kMaxSide = 16384;
  static const int64_t kMaxPixels = int64_t(1) << 26;

  // Kinds answered by detectFormat and taken by decodeImage.
  enum { FormatUnknown = -1, FormatBmp = 0, FormatJpg = 1, FormatTga = 2, FormatPng = 3, FormatGif = 4 };

  KImage();
  ~KImage() override;
  KImage(const KImage &) = delete;
  KImage &operator=(const KImage &) = delete;

  // The kind of picture a file name's extension names, or -1.
  static int detectFormat(const char *fileName);

  // Decodes a file held in memory; the data stays the caller's. On failure
  // the image is left as it was.
  bool decodeImage(int kind, const unsigned char *data, size_t size);

  int getWidth() const { return width_; }
  int getHeight() const { return height_; }
  bool hasAlpha() const { return hasAlpha_; }
  uint32_t *getPixels() const { return pixels_; }

  // Hands a decoded picture to the image, which frees its old pixels and
  // owns the new ones (allocated with new[]).
  void setPicture(int width, int height, bool alpha, uint32_t *pixels);

  // Helpers shared by the decoders.
  //
  // False (with one log line naming the codec) when a picture of that size
  // must not be decoded.
  static bool sizeAllowed(const char *codec, int64_t width, int64_t height);
  // width * height pixels, or null when memory is short.
  static uint32_t *allocatePixels(int width, int height);
  // Sets count pixels to value in bulk copies, so that a picture far larger
  // than the data that describes it costs little to clear.
  static void fillPixels(uint32_t *pixels, size_t count, uint32_t value);
  // A pixel with the given bytes in memory order.
  static uint32_t rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const uint8_t bytes[4] = {r, g, b, a};
    uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
  }
  // A 16-bit 5-5-5 colour (red in bits 10-14), each field shifted left by 3.
  static uint32_t rgb555(unsigned v) {
    return rgba(uint8_t(((v >> 10) & 31) << 3), uint8_t(((v >> 5) & 31) << 3), uint8_t((v & 31) << 3), 255);
  }

private:
  int width_ = 0;
  int height_ = 0;
  bool hasAlpha_ = false;
  uint32_t *pixels_ = nullptr;
};
