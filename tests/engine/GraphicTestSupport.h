#pragma once
// Helpers for picture tests: fixture pictures written as files, a log
// collector, and reading back what the window shows.
#include "tests/engine/EngineLogCapture.h"
#include "tests/engine/EngineTestWindow.h"
#include "engine/sdl/KGraphicSDL.h"
#include "tests/support/TestSupport.h"

#include <stb_image_write.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace graphictest {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba &o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

inline std::ostream &operator<<(std::ostream &out, const Rgba &p) {
  return out << "(" << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a) << ")";
}

// A picture of w x h pixels of `channels` bytes each.
struct Picture {
  int w = 0, h = 0, channels = 4;
  std::vector<uint8_t> bytes;
  Picture(int width, int height, int ch) : w(width), h(height), channels(ch), bytes(size_t(width * height * ch)) {}
  uint8_t *at(int x, int y) { return &bytes[size_t((y * w + x) * channels)]; }
  void fill(int x1, int y1, int x2, int y2, std::initializer_list<uint8_t> value) {
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x) {
        int i = 0;
        for (uint8_t v : value)
          at(x, y)[i++] = v;
      }
  }
  bool writePng(const std::string &path) const {
    return stbi_write_png(path.c_str(), w, h, channels, bytes.data(), w * channels) != 0;
  }
};

// What the window shows, saved as a PNG for a person to look at.
class Screen {
public:
  // Reads the top-left w x h of the target: a smaller capture of a larger
  // screen must not make SDL write past the buffer.
  Screen(SDL_Renderer *renderer, int w, int h, const std::string &pngName) : w_(w), pixels_(size_t(w * h)) {
    const SDL_Rect area{0, 0, w, h};
    EXPECT_EQ(SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_RGBA32, pixels_.data(), w * 4), 0)
        << SDL_GetError();
    stbi_write_png(testsupport::outputPath(pngName).c_str(), w, h, 4, pixels_.data(), w * 4);
  }
  Rgba at(int x, int y) const { return pixels_[size_t(y * w_ + x)]; }

private:
  int w_;
  std::vector<Rgba> pixels_;
};

// ARGB8888 value as answered by readPixels.
inline Rgba fromArgb(uint32_t argb) {
  Rgba p;
  p.a = uint8_t(argb >> 24);
  p.r = uint8_t(argb >> 16);
  p.g = uint8_t(argb >> 8);
  p.b = uint8_t(argb);
  return p;
}

} // namespace graphictest
