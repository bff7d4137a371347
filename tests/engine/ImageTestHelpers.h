#pragma once
// Shared by the picture decoder tests: test files, log capture, small
// builders of hand-made files.
#include "engine/src/generic/KImage.h"
#include "tests/support/TestSupport.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace imagetest {

// The path of a file of tests/engine/data/images/, found beside this header
// so the tests run from any folder; a build that names its sources by
// relative paths (a compiler cache may) finds it through the source tree.
inline std::string dataPath(const std::string &name) {
  std::string dir = __FILE__;
  dir.erase(dir.find_last_of('/') + 1);
  const char *source = std::getenv("GAME_SOURCE_DIR");
  if ((dir.empty() || dir[0] != '/') && source && *source)
    dir = std::string(source) + "/tests/engine/";
  return dir + "data/images/" + name;
}

inline std::string dataFile(const std::string &name) { return testsupport::readFile(dataPath(name)); }

inline bool decode(KImage &image, int kind, const std::string &bytes) {
  return image.decodeImage(kind, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
}

// The picture's bytes: red, green, blue, alpha per pixel.
inline std::vector<uint8_t> bytesOf(const KImage &image) {
  const uint8_t *p = reinterpret_cast<const uint8_t *>(image.getPixels());
  return std::vector<uint8_t>(p, p + size_t(image.getWidth()) * size_t(image.getHeight()) * 4);
}

// Pixel (x, y) as bytes r, g, b, a.
inline std::vector<int> pixelAt(const KImage &image, int x, int y) {
  const uint8_t *p = reinterpret_cast<const uint8_t *>(image.getPixels()) + (size_t(y) * image.getWidth() + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

// Collects what the engine logs while it lives.
class LogCapture {
public:
  LogCapture() {
    SDL_LogGetOutputFunction(&oldFunction_, &oldData_);
    SDL_LogSetOutputFunction(&LogCapture::collect, this);
  }
  ~LogCapture() { SDL_LogSetOutputFunction(oldFunction_, oldData_); }
  LogCapture(const LogCapture &) = delete;
  LogCapture &operator=(const LogCapture &) = delete;

  const std::vector<std::string> &lines() const { return lines_; }
  bool has(const std::string &line) const {
    for (const auto &l : lines_)
      if (l == line)
        return true;
    return false;
  }
  bool hasPart(const std::string &text) const {
    for (const auto &l : lines_)
      if (l.find(text) != std::string::npos)
        return true;
    return false;
  }
  void clear() { lines_.clear(); }

private:
  static void collect(void *self, int, SDL_LogPriority, const char *message) {
    static_cast<LogCapture *>(self)->lines_.push_back(message);
  }
  SDL_LogOutputFunction oldFunction_ = nullptr;
  void *oldData_ = nullptr;
  std::vector<std::string> lines_;
};

// Little builders for hand-made files.
inline void putLe16(std::string &s, size_t at, unsigned v) {
  s[at] = char(v & 0xFF);
  s[at + 1] = char((v >> 8) & 0xFF);
}
inline void putLe32(std::string &s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    s[at + i] = char((v >> (8 * i)) & 0xFF);
}
inline void putBe32(std::string &s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    s[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
}

// A JPEG of the test data with its frame header's size replaced.
inline std::string jpegWithSize(int width, int height, const char *file = "colour444.jpg") {
  std::string s = dataFile(file);
  for (size_t i = 0; i + 9 < s.size(); ++i)
    if (uint8_t(s[i]) == 0xFF && (uint8_t(s[i + 1]) == 0xC0 || uint8_t(s[i + 1]) == 0xC2)) {
      s[i + 5] = char(height >> 8);
      s[i + 6] = char(height & 0xFF);
      s[i + 7] = char(width >> 8);
      s[i + 8] = char(width & 0xFF);
      return s;
    }
  return {};
}

} // namespace imagetest
