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
  // A picture up to this size costs little whatever file announces it; a
  // larger one must be no larger than its data could fill.
  static const int64_t kFreePixels = int64_t(1) << 20;
  // Most pixels one byte of a file can fill, by coding: an LZW code gives
  // at most 4096 pixels and one that long takes 12 bits; each 8 x 8 block
  // of a JPEG takes at least one bit; deflate gives at most 1032 bytes for
  // one; a run-length pair of two bytes gives at most 255 pixels.
  static const int64_t kLzwPixelsPerByte = 2731;
  static const int64_t kJpegPixelsPerByte = 512;
  static const int64_t kDeflateBytesPerByte = 1032;
  static const int64_t kRunPixelsPerByte = 128;
  // Every scan of a JPEG walks the whole picture: more than this many make
  // a small file cost as much time as a huge one.
  static const int kMaxJpegScans = 100;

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
  // The size of the picture a file announces, read from its header only
  // (nothing is decoded, nothing logged); false when there is none.
  static bool readSize(int kind, const unsigned char *data, size_t size, int &width, int &height);

  // For tests: called with the kind at the start of every decodeImage, on
  // the thread that decodes; null for none.
  using DecodeObserver = void (*)(int kind);
  static void setDecodeObserver(DecodeObserver observer);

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
  // False (with one log line naming the codec) when a picture of that size
  // is larger than kFreePixels and than the data could fill.
  static bool dataCanFill(const char *codec, int64_t width, int64_t height, double fillablePixels);
  // Start-of-scan markers in a JPEG file (0xFF 0xDA, which the coded data
  // never holds); markers inside other segments count too.
  static int countJpegScans(const unsigned char *data, size_t size);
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
