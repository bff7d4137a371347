#pragma once
// A 24-bit BMP of w x h grey (0x80) pixels padded to `total` bytes with a
// gap before the pixels (still a valid file): adverts must be large enough
// not to count as error pages.
#include <algorithm>
#include <cstdint>
#include <string>

namespace bmptest {

inline void putLe(std::string &s, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    s[at + size_t(i)] = char((v >> (8 * i)) & 0xff);
}

inline std::string bmp(int w, int h, size_t total) {
  const size_t row = (size_t(w) * 3 + 3) & ~size_t(3);
  const size_t pixels = row * size_t(h);
  const size_t offset = std::max<size_t>(54, total - pixels);
  std::string s(offset + pixels, char(0x80));
  std::fill(s.begin(), s.begin() + long(offset), '\0');
  s[0] = 'B';
  s[1] = 'M';
  putLe(s, 2, uint32_t(s.size()), 4);
  putLe(s, 10, uint32_t(offset), 4);
  putLe(s, 14, 40, 4);
  putLe(s, 18, uint32_t(w), 4);
  putLe(s, 22, uint32_t(h), 4);
  putLe(s, 26, 1, 2);
  putLe(s, 28, 24, 2);
  return s;
}

} // namespace bmptest
