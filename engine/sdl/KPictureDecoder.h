#pragma once
// Decodes a picture file (PNG, JPEG, BMP, TGA, GIF...) with stb_image into
// 8-bit pixels. Absurd sizes are refused from the header, before any pixel
// memory is allocated.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KPictureDecoder {
public:
  static constexpr int kMaxSide = 16384;
  static constexpr long long kMaxPixels = 1LL << 26;

  KPictureDecoder() = default;
  ~KPictureDecoder();
  KPictureDecoder(const KPictureDecoder &) = delete;
  KPictureDecoder &operator=(const KPictureDecoder &) = delete;
  KPictureDecoder(KPictureDecoder &&other) noexcept;
  KPictureDecoder &operator=(KPictureDecoder &&other) noexcept;

  // wantedChannels 0 keeps the file's own channel count; 1..4 converts.
  bool decodeMemory(const unsigned char *bytes, size_t size, int wantedChannels);
  // Takes the picture KPicturePrefetch decoded ahead for this very path and
  // channel count when there is one, else reads the file now.
  bool decodeFile(const char *path, int wantedChannels);
  // Always reads the file now (what a prefetch job runs). Safe on any
  // thread: no log, no SDL.
  bool decodeFileNow(const char *path, int wantedChannels);

  unsigned char *pixels() const { return pixels_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Channels of the pixels as decoded.
  int channels() const { return channels_; }
  // A 3-channel picture's pixels as words 0x00RRGGBB (SDL's RGB888), the
  // layout its texture takes; null unless widenRgb() made them.
  const uint32_t *rgbWords() const { return words_.get(); }
  // Makes rgbWords() of a 3-channel picture; nothing for others. The
  // prefetch jobs do it so that the main thread only copies.
  void widenRgb();
  // Why the last decode failed.
  const char *failureReason() const { return reason_.c_str(); }

private:
  void reset();

  unsigned char *pixels_ = nullptr;
  int width_ = 0, height_ = 0, channels_ = 0;
  std::unique_ptr<uint32_t[]> words_;
  std::string reason_;
};
