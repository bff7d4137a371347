/*
 * Scans a picture's alpha bytes and shrinks a picture to half size on the CPU, keeping no state
 * between calls. Both functions read rows packed without padding, 8 bits a channel, with alpha as
 * the fourth byte.
 */
#include "engine/sdl/KHalfSize.h"

#include <algorithm>

namespace KHalfSize {

bool allOpaque(const uint8_t *pixels, size_t pixelCount, int channels) {
  if (channels == 3)
    return true;
  if (channels != 4 || pixels == nullptr)
    return false;
  // Checked a block at a time: most pictures with alpha show a clear pixel
  // in their first rows, so the scan stops there instead of at the end.
  const size_t kBlock = 4096;
  for (size_t start = 0; start < pixelCount; start += kBlock) {
    const size_t end = std::min(pixelCount, start + kBlock);
    // ANDing keeps this at 255 only while each alpha is 255, so one test serves the whole block.
    uint8_t all = 255;
    for (size_t i = start; i < end; ++i)
      all &= pixels[i * 4 + 3];
    if (all != 255)
      return false;
  }
  return true;
}

std::vector<uint8_t> halve(const uint8_t *pixels, int width, int height, int channels, int *halfWidth,
                           int *halfHeight) {
  // Width 5 gives 3: the last output column then averages a single source column.
  const int hw = (width + 1) / 2, hh = (height + 1) / 2;
  *halfWidth = hw;
  *halfHeight = hh;
  std::vector<uint8_t> out(static_cast<size_t>(hw) * static_cast<size_t>(hh) * 4);
  const size_t pitch = static_cast<size_t>(width) * static_cast<size_t>(channels);
  for (int y = 0; y < hh; ++y) {
    const int rows = 2 * y + 1 < height ? 2 : 1;
    for (int x = 0; x < hw; ++x) {
      const int columns = 2 * x + 1 < width ? 2 : 1;
      unsigned sum[3] = {0, 0, 0}, plain[3] = {0, 0, 0}, alpha = 0;
      for (int dy = 0; dy < rows; ++dy)
        for (int dx = 0; dx < columns; ++dx) {
          const uint8_t *p = pixels + static_cast<size_t>(2 * y + dy) * pitch +
                             static_cast<size_t>(2 * x + dx) * static_cast<size_t>(channels);
          const unsigned a = channels == 4 ? p[3] : 255;
          for (int c = 0; c < 3; ++c) {
            sum[c] += p[c] * a;
            plain[c] += p[c];
          }
          alpha += a;
        }
      const unsigned n = static_cast<unsigned>(rows * columns);
      uint8_t *o = &out[(static_cast<size_t>(y) * static_cast<size_t>(hw) + static_cast<size_t>(x)) * 4];
      // Adding half the divisor rounds to nearest. Red 200 at alpha 255 beside red 0 at alpha 0
      // gives (51000 + 127) / 255 = 200, not 100. When the alphas sum to 0, the plain mean avoids
      // dividing by zero.
      for (int c = 0; c < 3; ++c)
        o[c] = static_cast<uint8_t>(alpha > 0 ? (sum[c] + alpha / 2) / alpha : (plain[c] + n / 2) / n);
      o[3] = static_cast<uint8_t>((alpha + n / 2) / n);
    }
  }
  return out;
}

} // namespace KHalfSize
